// ProcList: reads the lists file "ProcList.xml", whose root "processList"
// holds "blackList" and "whiteList" elements of "processName" names.
#ifndef CLASSES_PROCLIST_H
#define CLASSES_PROCLIST_H

#include <vector>

#include "SysLib/util/StringData.h"

// Appends the names of the file's lists to `blackList` and `whiteList`, in
// document order, and returns true; on failure prints why on standard output
// and returns false with both lists unchanged. The file is read without
// network access and without substituting entities, so neither an external
// entity nor an entity expansion can reach a name.
bool readProcList(const char* path, std::vector<StringData>& blackList, std::vector<StringData>& whiteList);

#endif
