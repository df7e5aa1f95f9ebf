#include "Platform/Display/Display.h"

#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/RunLoop.h"

namespace display {

namespace {

server::ResourceResolver mountFolders(const DisplayFolders& folders)
{
    server::ResourceResolver files;
    files.mount("/", folders.client);
    for (std::size_t i = 0; i < folders.resources.size(); ++i)
        files.mount(std::string(server::RequestRouter::kResourcePrefix) + std::to_string(i) + "/", folders.resources[i]);
    return files;
}

}  // namespace

Display::Display(toolkit::RunLoop& runLoop, server::AccessToken token, const DisplayFolders& folders, server::ServerSettings settings)
    : m_files(mountFolders(folders)),
      m_screen(m_files),
      m_server(runLoop.ioContext(), m_screen, m_files, std::move(token), std::move(settings))
{
    // The tracker calls this once per turn that changed something, so an idle
    // screen costs nothing; with nobody watching, nothing is encoded.
    toolkit::ChangeTracker::shared().setListener([this](const toolkit::ChangeBatch& batch) {
        if (m_server.browserCount() > 0)
            m_server.publish(m_screen.encodeChanges(batch));
    });
}

Display::~Display()
{
    toolkit::ChangeTracker::shared().setListener(nullptr);
}

base::Result<std::uint16_t> Display::start() { return m_server.start(); }

}  // namespace display
