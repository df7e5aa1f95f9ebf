#pragma once
// Opens the screen's address in the desktop's web browser without putting
// the token on a command line, where other users of the machine could read
// it: the browser is given a private file that forwards to the address.

#include "Platform/Base/Result.h"

#include <filesystem>
#include <string>

namespace server {

class BrowserOpener {
public:
    BrowserOpener() = default;
    ~BrowserOpener();
    BrowserOpener(const BrowserOpener&) = delete;
    BrowserOpener& operator=(const BrowserOpener&) = delete;

    // Done once the browser was started; the browser shows `title` while
    // it forwards to the address.
    base::Status open(const std::string& address, const std::string& title);

private:
    std::filesystem::path m_forwardFile;  // removed when the program ends
};

}  // namespace server
