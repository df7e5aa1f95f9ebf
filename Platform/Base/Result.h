// The result of a call in the platform layers that can fail: a value, or an
// error with a code and a text the caller can print in its own message.
// Header-only, so every platform library and the application share it.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace base {

struct Error {
    int code = 0;      // errno-style code (ESRCH: the task has ended); 0 when no system call failed
    std::string text;  // human-readable description, without a line end
};

// An Error from an errno value, prefixing what was being done.
inline Error errnoError(int code, std::string_view context)
{
    char buffer[256];
    // GNU strerror_r returns the text, not always in `buffer`.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return Error{code, std::string(context) + ": " + text};
}

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    // By value, so that `for (x : *call())` does not outlive the result.
    T value() && { return std::get<T>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    T operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

struct Done {};
// The result of a call that gives nothing back but can fail.
using Status = Result<Done>;

}  // namespace base
