// The sessions over plain TCP: their one instantiation.
#include "Platform/Server/WebSessions.h"

namespace server {

void startPlainSession(const std::shared_ptr<ServerState>& server, tcp::socket socket)
{
    std::make_shared<HttpSession<PlainStream>>(server, PlainStream(std::move(socket)))->start();
}

}  // namespace server
