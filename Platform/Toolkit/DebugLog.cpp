/*
 * Writes messages to standard error while a flag is on. The flag gets its first value from the
 * environment on first use, and setDebugLogging replaces it.
 */
#include "Platform/Toolkit/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace toolkit {

namespace {
bool& debugFlag()
{
    // Runs once, so changing the variable later has no effect.
    static bool on = [] {
        const char* value = std::getenv("VELMARK_TOOLKIT_DEBUG");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}
} // namespace

void setDebugLogging(bool on)
{
    debugFlag() = on;
}

void debugLog(const char* format, ...)
{
    if (!debugFlag())
        return;
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("toolkit: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
}

} // namespace toolkit
