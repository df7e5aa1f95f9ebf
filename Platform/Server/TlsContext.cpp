#include "Platform/Server/TlsContext.h"

#include "Platform/Server/TlsCredentials.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl/context.hpp>

#include <openssl/ssl.h>

namespace server {

namespace ssl = boost::asio::ssl;

namespace {

// TLS 1.2 suites with ECDHE key exchange and an AEAD cipher; TLS 1.3's own
// suites are all of that kind and stay OpenSSL's defaults.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

}  // namespace

base::Result<std::unique_ptr<ssl::context>> makeServerContext(const TlsCredentials& credentials)
{
    auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1 || SSL_CTX_set_cipher_list(native, kTls12Ciphers) != 1)
        return base::Error{0, "the TLS library refuses the server's protocol settings"};
    boost::system::error_code error;
    context->use_certificate_chain(boost::asio::buffer(credentials.certificatePem), error);
    if (!error)
        context->use_private_key(boost::asio::buffer(credentials.privateKeyPem.text()), ssl::context::pem, error);
    if (error)
        return base::Error{0, "the TLS library refuses the certificate: " + error.message()};
    return context;
}

}  // namespace server
