#pragma once
// The TLS settings of the screen's server: TLS 1.2 and 1.3 only, forward-
// secret AEAD ciphers, no compression and no renegotiation. Only the
// network units include this.

#include <memory>
#include <string>

namespace boost::asio::ssl {
class context;
}

namespace display {

struct TlsCredentials;

struct TlsContextResult {
    std::unique_ptr<boost::asio::ssl::context> context;  // null when `error` says why
    std::string error;
};

TlsContextResult makeServerContext(const TlsCredentials& credentials);

}  // namespace display
