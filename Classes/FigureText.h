// The core's figures as text, the same on the pages and in velmark-snapshot:
// the memory line, a process's details, memory and CPU share, and the name
// filter both apply to the process list.
#ifndef CLASSES_FIGURETEXT_H
#define CLASSES_FIGURETEXT_H

#include "SysLib/util/StringData.h"

// "<free label>23.50MB <total label>128MB".
StringData memLineText(const StringData& freeLabel, float freeMB, const StringData& totalLabel, int totalMB);
// "128MB": a whole number of megabytes.
StringData wholeMBText(int megabytes);
// "12.50MB", however long.
StringData megabytesText(float megabytes);
// "ID:1 USER:root".
StringData procDetailText(int pid, const char* userName);
// "CPU:3.20%".
StringData cpuLoadText(float percent);

// True when `text` occurs in `name`, ASCII case ignored; an empty text
// occurs everywhere.
bool containsNoCase(const char* name, const char* text);

#endif
