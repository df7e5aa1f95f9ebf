// A forked child process that gives itself a short name and sleeps until it
// is ended, for tests and benchmarks that need real processes of their own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace testing_support {

class ChildProcess {
public:
    // Returns once the child carries `shortName` (at most 15 bytes) and has
    // written `residentBytes` of memory, so it shows that much resident.
    explicit ChildProcess(const std::string& shortName, std::size_t residentBytes = 0);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Ends and reaps the child if it still runs.
    ~ChildProcess();

    pid_t pid() const { return m_pid; }
    // True when the child ended (and was reaped) within `bound`.
    bool endsWithin(std::chrono::milliseconds bound);
    // True while the child has not ended; reaps it when it has.
    bool running();

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// A child that gave itself a short name and exited, held unreaped: a zombie
// for as long as this object lives.
class ZombieProcess {
public:
    // Returns once the child has exited.
    explicit ZombieProcess(const std::string& shortName);
    ZombieProcess(const ZombieProcess&) = delete;
    ZombieProcess& operator=(const ZombieProcess&) = delete;
    ~ZombieProcess();

    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// A name unique to this test process, so parallel test runs never pick
// each other's children: `letter` + this process's id.
std::string uniqueShortName(const std::string& letters);

}  // namespace testing_support
