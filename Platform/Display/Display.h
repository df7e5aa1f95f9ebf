#pragma once
// The toolkit's screen served to web browsers: the server on the main run
// loop, the client and resource folders it serves, and a batch of changes
// sent after every turn of the run loop that changed something.

#include "Platform/Server/ScreenServer.h"
#include "Platform/Server/ResourceResolver.h"
#include "Platform/Display/ToolkitScreen.h"

#include <filesystem>
#include <vector>

namespace toolkit {
class RunLoop;
}

namespace display {

struct DisplayFolders {
    std::filesystem::path client;                  // the web client's files
    std::vector<std::filesystem::path> resources;  // images and local pages
};

class Display {
public:
    Display(toolkit::RunLoop& runLoop, server::AccessToken token, const DisplayFolders& folders, server::ServerSettings settings);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    base::Result<std::uint16_t> start();
    // The address to open, with the token.
    std::string address() const { return m_server.address(); }

private:
    server::ResourceResolver m_files;
    ToolkitScreen m_screen;
    server::ScreenServer m_server;
};

}  // namespace display
