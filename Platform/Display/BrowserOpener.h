#pragma once
// Opens the screen's address in the desktop's web browser without putting
// the token on a command line, where other users of the machine could read
// it: the browser is given a private file that forwards to the address.

#include <filesystem>
#include <optional>
#include <string>

namespace display {

class BrowserOpener {
public:
    BrowserOpener() = default;
    ~BrowserOpener();
    BrowserOpener(const BrowserOpener&) = delete;
    BrowserOpener& operator=(const BrowserOpener&) = delete;

    // Returns what went wrong, or nothing once the browser was started; the
    // browser shows `title` while it forwards to the address.
    std::optional<std::string> open(const std::string& address, const std::string& title);

private:
    std::filesystem::path m_forwardFile;  // removed when the program ends
};

}  // namespace display
