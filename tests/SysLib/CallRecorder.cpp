#include "CallRecorder.h"

#include <dlfcn.h>
#include <sys/select.h>

#include <cstdio>

namespace {

CallRecorder* g_recorder = nullptr;

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

CallRecorder::CallRecorder() { g_recorder = this; }
CallRecorder::~CallRecorder() { g_recorder = nullptr; }
CallRecorder* CallRecorder::active() { return g_recorder; }

// The test program's own definitions come before the C library's (and the
// sanitizers'), so every call in the program passes through here.
extern "C" std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* stream)
{
    static const auto real = next<std::size_t (*)(void*, std::size_t, std::size_t, FILE*)>("fread");
    if (g_recorder)
        g_recorder->recordFread(size * count);
    return real(buffer, size, count, stream);
}

extern "C" int select(int count, fd_set* read, fd_set* write, fd_set* error, timeval* timeout)
{
    static const auto real = next<int (*)(int, fd_set*, fd_set*, fd_set*, timeval*)>("select");
    if (g_recorder)
        g_recorder->recordSelect(timeout);
    return real(count, read, write, error, timeout);
}
