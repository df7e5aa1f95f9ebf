#include "tests/Support/ChildProcess.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace testing_support {

ChildProcess::ChildProcess(const std::string& shortName, std::size_t residentBytes)
{
    int ready[2];
    if (::pipe(ready) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // Only async-signal-safe work from here: the parent may have threads.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::prctl(PR_SET_NAME, shortName.c_str());
        if (residentBytes > 0) {
            void* block = ::mmap(nullptr, residentBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block != MAP_FAILED)
                std::memset(block, 1, residentBytes);
        }
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early gives end of file here,
    // not an endless wait.
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!started)
        throw std::runtime_error("child did not start");
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool ChildProcess::running()
{
    if (m_reaped)
        return false;
    // With WNOHANG, waitpid returns 0 while the child runs and its id once it has been collected.
    m_reaped = ::waitpid(m_pid, nullptr, WNOHANG) == m_pid;
    return !m_reaped;
}

bool ChildProcess::endsWithin(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (running()) {
        // Checked after running(), so even a bound of zero looks at the child once.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

ZombieProcess::ZombieProcess(const std::string& shortName)
{
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        ::prctl(PR_SET_NAME, shortName.c_str());
        ::_exit(0);
    }
    // Waits for the exit and leaves the child to be collected later.
    siginfo_t exited{};
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &exited, WEXITED | WNOWAIT) != 0)
        throw std::runtime_error("waitid failed");
}

ZombieProcess::~ZombieProcess()
{
    ::waitpid(m_pid, nullptr, 0);
}

std::string uniqueShortName(const std::string& letters)
{
    return letters + std::to_string(::getpid());
}

}  // namespace testing_support
