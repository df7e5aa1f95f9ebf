// ProcList: reads the lists file "ProcList.xml", whose root "processList"
// holds "blackList" and "whiteList" elements of "processName" names.
#ifndef CLASSES_PROCLIST_H
#define CLASSES_PROCLIST_H

#include <vector>

#include "Platform/Base/Result.h"
#include "SysLib/util/StringData.h"

// Appends the names of the file's lists to `blackList` and `whiteList`, in
// document order. On failure prints the lists' own message on standard
// error and returns, with both lists unchanged, an error that names the
// file and says what is wrong with it. The file must meet the trust rule
// of the files that decide access (a lists file decides what a clean run
// as root ends). It is read without network access and without
// substituting entities, so neither an external entity nor an entity
// expansion can reach a name.
base::Status readProcList(const char* path, std::vector<StringData>& blackList, std::vector<StringData>& whiteList);

#endif
