// How the memory page and the process page put the core's figures on
// screen: the gauge's angle, the texts of the memory line and of a process
// row, and which processes the pages keep out of sight.
#ifndef CLASSES_PAGEFIGURES_H
#define CLASSES_PAGEFIGURES_H

#include "SysLib/util/StringData.h"

// The gauge spans -75 degrees (nothing in use) to +75 degrees (all of the
// device's memory in use), upright at half. Single precision, so that a
// 128 MB device turns exactly as ((64 - free) / 64) x 75. A device whose
// total is unknown (a failed read gives 0) leaves the needle at the start.
float needleAngle(float freeMB, int totalMB);

// "<free label>23.50MB <total label>128MB".
StringData memLineText(const StringData& freeLabel, float freeMB, const StringData& totalLabel, int totalMB);
// "128MB": the total at the end of the gauge's scale.
StringData wholeMBText(int megabytes);
// "12.50MB", cut to nine characters.
StringData memSizeText(float megabytes);
// "ID:1 USER:root".
StringData procDetailText(int pid, const char* userName);
// "CPU:3.20%".
StringData cpuLoadText(float percent);

// The program itself ("Velmark_1") and its companion daemon ("BrixServer"),
// in any letter case.
bool isCompanionProcess(const char* procName);
// True when `text` occurs in `name`, ASCII case ignored; an empty text
// occurs everywhere.
bool containsNoCase(const char* name, const char* text);

#endif
