// The main run loop: one thread runs an Asio io_context that carries posted
// tasks, the timers, termination signals and whatever sockets others put on
// it (the display's server). Only the main thread touches the toolkit; other
// threads hand it work through post(), and work that would block the loop
// runs on a thread of its own through runInBackground().
#pragma once

#include "Platform/Toolkit/Clock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace boost::asio {
class io_context;
}

namespace toolkit {

class Timer;

class RunLoop {
public:
    // Pass a manual clock in tests. A new loop is not the main one until
    // makeMain() says so.
    explicit RunLoop(std::unique_ptr<Clock> clock = std::make_unique<SystemClock>());
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Makes this the main run loop until it is destroyed: the one the
    // toolkit's timers, animations and posts use. A fatal error while
    // another loop is the main one, since the toolkit has one main thread.
    void makeMain();
    // The main run loop, or nullptr when none was made main.
    static RunLoop* current();
    // The main run loop; a fatal error when none was made main.
    static RunLoop& main();
    // Tells run loops apart even when one reuses another's address.
    std::uint64_t generation() const { return m_generation; }

    boost::asio::io_context& ioContext();
    Clock& clock() { return *m_clock; }
    TimePoint now() const { return m_clock->now(); }

    // Queues a task for the main thread; callable from any thread. Tasks run
    // in the order posted, each on a later pass, never inside post().
    void post(std::function<void()> task);

    // Runs `work` on a thread of its own, then posts `done` to this loop.
    // The loop waits for unfinished work when it is destroyed, so `work`
    // may use what outlives the loop; `done` is dropped if the loop ends
    // before it runs.
    void runInBackground(std::function<void()> work, std::function<void()> done);
    // Waits until every work handed to runInBackground() has finished and
    // posted its `done` (which runs on a later pass); false when `limit`
    // passed first. For tests, whose clock does not move by itself.
    bool waitForBackgroundWork(std::chrono::milliseconds limit);

    // Runs until stop(); the program's loop.
    void run();
    // Makes run() return after the current task; callable from any thread.
    void stop();
    // Runs every ready task and due timer, including those they make ready,
    // and returns how many ran. Does not wait for anything.
    std::size_t runUntilIdle();
    // Manual clock only: moves time forward by `duration`, firing the timers
    // due on the way in due order and running what they post in between.
    void advanceBy(Duration duration);

    // Calls `handler` with the signal number on SIGINT or SIGTERM, on the
    // main thread, each time one arrives.
    void handleTerminationSignals(std::function<void(int)> handler);

    std::optional<TimePoint> nextTimerDue() const;
    std::size_t timerCount() const;
    // How many handlers run() has served; a loop that sleeps between timers
    // serves a few per timer, one that spins serves thousands.
    std::uint64_t handlersServed() const;

private:
    friend class Timer;
    void addTimer(Timer& timer);
    void removeTimer(Timer& timer);
    bool fireOneDueTimer();
    void armWakeTimer();
    void joinFinishedWorkers();

    struct Impl;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Impl> m_impl;
    std::uint64_t m_generation;
};

} // namespace toolkit
