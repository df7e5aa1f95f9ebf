// What the foundation asked of the C library, for tests of sizes and waits
// that leave no other trace: the byte counts of fread calls and the time-outs
// of select calls, recorded while a recorder is alive. The calls themselves
// go through to the C library unchanged.
#pragma once

#include <sys/time.h>

#include <cstddef>
#include <optional>
#include <vector>

class CallRecorder
{
public:
    CallRecorder();
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    // Bytes asked of each fread (size times count), in order.
    const std::vector<std::size_t>& freadSizes() const { return m_freadSizes; }
    // Each select's time-out; nothing for a wait without limit.
    const std::vector<std::optional<timeval>>& selectTimeouts() const { return m_selectTimeouts; }

    static CallRecorder* active();
    void recordFread(std::size_t bytes) { m_freadSizes.push_back(bytes); }
    void recordSelect(const timeval* timeout) { m_selectTimeouts.push_back(timeout ? std::optional(*timeout) : std::nullopt); }

private:
    std::vector<std::size_t> m_freadSizes;
    std::vector<std::optional<timeval>> m_selectTimeouts;
};
