#pragma once
// The TLS settings of the screen's server: TLS 1.2 and 1.3 only, forward-
// secret AEAD ciphers, no compression and no renegotiation. Only the
// network units include this.

#include "Platform/Base/Result.h"

#include <memory>

namespace boost::asio::ssl {
class context;
}

namespace server {

struct TlsCredentials;

base::Result<std::unique_ptr<boost::asio::ssl::context>> makeServerContext(const TlsCredentials& credentials);

}  // namespace server
