/*
 * Fills an entry's fixed-size name fields and matches entries by pid alone.
 */
#include "Classes/ProcessInfo.h"

#include <algorithm>
#include <cstring>

namespace {

template <std::size_t N>
void copyCut(char (&field)[N], std::string_view text)
{
    // One byte is kept for the terminator, so a 20-byte procName keeps its first 16.
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

bool ProcessInfo::operator==(int otherPid) const
{
    return pid == otherPid;
}

void ProcessInfo::setProcName(std::string_view name)
{
    copyCut(procName, name);
}

void ProcessInfo::setUserName(std::string_view name)
{
    copyCut(userName, name);
}
