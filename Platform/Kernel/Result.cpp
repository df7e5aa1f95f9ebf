#include "Platform/Kernel/Result.h"

#include <cstring>

namespace kernel {

Error errnoError(int code, std::string_view context)
{
    char buffer[256];
    // GNU strerror_r returns the text, not always in `buffer`.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return Error{code, std::string(context) + ": " + text};
}

}  // namespace kernel
