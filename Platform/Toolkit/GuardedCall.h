// Runs one piece of main-thread work (a posted task, a timer's callback, a
// socket handler); an exception it lets out is reported and goes no
// further, so one faulty handler cannot end the program.
#pragma once

#include <cstdio>
#include <exception>

namespace toolkit {

template <class Work>
auto guardedCall(Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "toolkit: a run loop handler threw: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "toolkit: a run loop handler threw an unknown exception\n");
    }
    return decltype(work())();
}

} // namespace toolkit
