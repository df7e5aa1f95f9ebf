// Fatal assertions of the foundation library. A failed check prints the
// standard report (program, source unit, line, function, expression) and
// aborts. The unit and line are passed in rather than taken from the
// compiler, because they are part of what the report promises to name.
#ifndef SYSLIB_UTIL_VASSERT_H
#define SYSLIB_UTIL_VASSERT_H

#include <cerrno>
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void vAssertFail(const char* expression, const char* unit, unsigned line, const char* function)
{
    std::fprintf(stderr, "%s: %s:%u: %s: Assertion `%s' failed.\n", program_invocation_short_name, unit, line,
                 function, expression);
    std::fflush(stderr);
    std::abort();
}

// Checks expr; on failure reports it as "unit:line: function: Assertion
// `expr' failed." on the standard error stream and aborts. Never compiled out.
#define V_ASSERT_AT(expr, unit, line, function) \
    ((expr) ? static_cast<void>(0) : vAssertFail(#expr, unit, line, function))

#endif
