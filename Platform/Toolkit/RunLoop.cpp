#include "Platform/Toolkit/RunLoop.h"

#include "Platform/Toolkit/GuardedCall.h"
#include "Platform/Toolkit/Timer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace toolkit {

namespace {
RunLoop* s_main = nullptr;
std::atomic<std::uint64_t> s_nextGeneration{1};
// A task that re-posts itself forever would keep runUntilIdle busy for good.
constexpr std::size_t kMaxIdleRounds = 1'000'000;
} // namespace

struct RunLoop::Impl {
    boost::asio::io_context io;
    boost::asio::steady_timer wakeTimer{io};
    std::unique_ptr<boost::asio::signal_set> signals;
    std::function<void(int)> signalHandler;
    // Keyed by due time, then by scheduling order.
    std::map<std::pair<TimePoint, std::uint64_t>, Ref<Timer>> timers;
    std::uint64_t nextSequence = 1;
    std::atomic<bool> stopRequested{false};
    // The due time the wake timer waits for. Re-arming it cancels the
    // pending wait, and the cancelled wait completes at once, so it is only
    // re-armed when the earliest due time really changed.
    std::optional<TimePoint> armedFor;
    std::uint64_t handlersServed = 0;
    // Threads of runInBackground(); joined once none is at work, and when
    // the loop goes.
    std::vector<std::thread> workers;
    std::mutex workMutex;
    std::condition_variable workFinished;
    std::size_t workInFlight = 0;

    void awaitSignal()
    {
        signals->async_wait([this](const boost::system::error_code& error, int signal) {
            if (error)
                return;
            if (signalHandler)
                signalHandler(signal);
            awaitSignal();
        });
    }
};

RunLoop::RunLoop(std::unique_ptr<Clock> clock)
    : m_clock(std::move(clock)), m_impl(std::make_unique<Impl>()), m_generation(s_nextGeneration++)
{
}

RunLoop::~RunLoop()
{
    // Background work may still post to the io_context and use what its
    // caller handed it: it ends before anything else goes.
    for (std::thread& worker : m_impl->workers)
        worker.join();
    if (s_main == this)
        s_main = nullptr;
    auto timers = std::move(m_impl->timers);
    for (auto& [key, timer] : timers)
        timer->m_loop = nullptr;
    timers.clear();
    if (m_impl->signals) {
        boost::system::error_code ignored;
        m_impl->signals->cancel(ignored);
    }
    m_impl.reset(); // drops queued tasks and what they hold
}

void RunLoop::makeMain()
{
    if (s_main && s_main != this) {
        std::fprintf(stderr, "toolkit: another run loop is already the main one\n");
        std::abort();
    }
    s_main = this;
}

RunLoop* RunLoop::current()
{
    return s_main;
}

RunLoop& RunLoop::main()
{
    if (!s_main) {
        std::fprintf(stderr, "toolkit: no run loop was made the main one\n");
        std::abort();
    }
    return *s_main;
}

boost::asio::io_context& RunLoop::ioContext()
{
    return m_impl->io;
}

void RunLoop::post(std::function<void()> task)
{
    boost::asio::post(m_impl->io, [task = std::move(task)] { guardedCall(task); });
}

void RunLoop::runInBackground(std::function<void()> work, std::function<void()> done)
{
    joinFinishedWorkers();
    {
        std::lock_guard lock(m_impl->workMutex);
        ++m_impl->workInFlight;
    }
    // Shared, so that it is still there to run when no thread could take it.
    auto job = std::make_shared<std::function<void()>>([this, work = std::move(work), done = std::move(done)] {
        guardedCall(work);
        post(done);
        std::lock_guard lock(m_impl->workMutex);
        --m_impl->workInFlight;
        m_impl->workFinished.notify_all();
    });
    try {
        m_impl->workers.emplace_back([job] { (*job)(); });
    } catch (const std::system_error& error) {
        // Out of threads: the work still gets done, and its done still
        // comes, only the loop waits for it this once.
        std::fprintf(stderr, "toolkit: no thread for background work (%s); it runs on the loop\n", error.what());
        (*job)();
    }
}

bool RunLoop::waitForBackgroundWork(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_impl->workMutex);
    const bool finished = m_impl->workFinished.wait_for(lock, limit, [this] { return m_impl->workInFlight == 0; });
    lock.unlock();
    joinFinishedWorkers();
    return finished;
}

void RunLoop::joinFinishedWorkers()
{
    // Only the main thread starts workers, so none starts meanwhile; one
    // that has counted itself out has nothing left but to return.
    {
        std::lock_guard lock(m_impl->workMutex);
        if (m_impl->workInFlight != 0)
            return;
    }
    for (std::thread& worker : m_impl->workers)
        worker.join();
    m_impl->workers.clear();
}

void RunLoop::run()
{
    m_impl->stopRequested = false;
    auto work = boost::asio::make_work_guard(m_impl->io);
    m_impl->io.restart();
    armWakeTimer();
    while (!m_impl->stopRequested) {
        // Handlers others put on the io_context (sockets) are guarded too.
        m_impl->handlersServed += guardedCall([this] { return m_impl->io.run_one(); });
        // A manual clock does not move while we wait, so only a real one
        // can have made timers due.
        if (!m_clock->manual()) {
            while (fireOneDueTimer()) {
            }
            armWakeTimer();
        }
        if (m_impl->io.stopped())
            break;
    }
}

void RunLoop::stop()
{
    m_impl->stopRequested = true;
    // Wakes run_one() on the main thread.
    boost::asio::post(m_impl->io, [] {});
}

std::size_t RunLoop::runUntilIdle()
{
    std::size_t total = 0;
    for (std::size_t round = 0; round < kMaxIdleRounds; ++round) {
        m_impl->io.restart();
        std::size_t ran = guardedCall([this] { return m_impl->io.poll(); });
        while (fireOneDueTimer())
            ++ran;
        if (ran == 0)
            break;
        total += ran;
    }
    return total;
}

void RunLoop::advanceBy(Duration duration)
{
    ManualClock* manual = m_clock->manual();
    if (!manual) {
        std::fprintf(stderr, "toolkit: advanceBy needs a manual clock\n");
        std::abort();
    }
    const TimePoint target = manual->now() + duration;
    runUntilIdle();
    for (auto due = nextTimerDue(); due && *due <= target; due = nextTimerDue()) {
        manual->advanceTo(*due);
        runUntilIdle();
    }
    manual->advanceTo(target);
    runUntilIdle();
}

void RunLoop::handleTerminationSignals(std::function<void(int)> handler)
{
    m_impl->signalHandler = std::move(handler);
    if (m_impl->signals)
        return;
    m_impl->signals = std::make_unique<boost::asio::signal_set>(m_impl->io, SIGINT, SIGTERM);
    m_impl->awaitSignal();
}

std::optional<TimePoint> RunLoop::nextTimerDue() const
{
    if (m_impl->timers.empty())
        return std::nullopt;
    return m_impl->timers.begin()->first.first;
}

std::uint64_t RunLoop::handlersServed() const
{
    return m_impl->handlersServed;
}

std::size_t RunLoop::timerCount() const
{
    return m_impl->timers.size();
}

void RunLoop::addTimer(Timer& timer)
{
    timer.m_sequence = m_impl->nextSequence++;
    m_impl->timers.emplace(std::pair{timer.m_fireTime, timer.m_sequence}, Ref<Timer>(&timer));
    armWakeTimer();
}

void RunLoop::removeTimer(Timer& timer)
{
    // The map holds a reference; keep the timer alive until we are done.
    Ref<Timer> keep(&timer);
    m_impl->timers.erase({timer.m_fireTime, timer.m_sequence});
}

bool RunLoop::fireOneDueTimer()
{
    if (m_impl->timers.empty())
        return false;
    auto first = m_impl->timers.begin();
    if (first->first.first > now())
        return false;
    Ref<Timer> timer = std::move(first->second);
    m_impl->timers.erase(first);
    timer->fire();
    return true;
}

void RunLoop::armWakeTimer()
{
    if (m_clock->manual())
        return;
    auto due = nextTimerDue();
    if (due == m_impl->armedFor)
        return;
    m_impl->armedFor = due;
    if (!due) {
        m_impl->wakeTimer.cancel();
        return;
    }
    // The system clock is the steady clock, so its time points carry over.
    m_impl->wakeTimer.expires_at(std::chrono::steady_clock::time_point(due->time_since_epoch()));
    m_impl->wakeTimer.async_wait([this](const boost::system::error_code& error) {
        if (error)
            return;
        m_impl->armedFor.reset();
        while (fireOneDueTimer()) {
        }
        armWakeTimer();
    });
}

} // namespace toolkit
