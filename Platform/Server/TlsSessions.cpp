// The sessions over TLS over TCP: their one instantiation.
#include "Platform/Server/WebSessions.h"

namespace server {

void startTlsSession(const std::shared_ptr<ServerState>& server, tcp::socket socket)
{
    std::make_shared<HttpSession<TlsStream>>(server, TlsStream(std::move(socket), *server->m_tls))->start();
}

}  // namespace server
