// How the memory page and the process page put the core's figures on
// screen: the gauge's angle, the process row's memory field, and which
// processes the pages keep out of sight. The texts themselves are the
// core's (Classes/FigureText).
#ifndef CLASSES_PAGEFIGURES_H
#define CLASSES_PAGEFIGURES_H

#include "SysLib/util/StringData.h"

// The gauge spans -75 degrees (nothing in use) to +75 degrees (all of the
// device's memory in use), upright at half. Single precision, so that a
// 128 MB device turns exactly as ((64 - free) / 64) x 75. A device whose
// total is unknown (a failed read gives 0) leaves the needle at the start.
float needleAngle(float freeMB, int totalMB);

// "12.50MB", cut to the nine characters of the row's memory field.
StringData memSizeText(float megabytes);

// The program itself ("Velmark_1") and its companion daemon ("BrixServer"),
// in any letter case.
bool isCompanionProcess(const char* procName);

#endif
