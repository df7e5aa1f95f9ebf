// The server's TLS path over real loopback sockets, driven by an OpenSSL
// client of the test's own that trusts only the server's self-signed
// certificate: HTTP with a kept connection, a WebSocket both ways, the close
// the server starts, and a client that speaks no TLS.
#include "Platform/Server/TlsCredentials.h"
#include "Platform/Server/WebServer.h"

#include "Platform/Toolkit/RunLoop.h"

#include <gtest/gtest.h>

#include "LoopbackClient.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace server;

namespace {

// Answers every request with its own target, and records what the
// WebSockets do.
class RecordingHandler final : public WebHandler {
public:
    HttpResponse handleRequest(const HttpRequest& request) override
    {
        requests.push_back(request.target);
        return HttpResponse::plain(404, "no " + request.target);
    }
    UpgradeAnswer checkUpgrade(const HttpRequest&) override { return {}; }
    void onOpen(ConnectionId connection) override { opened = connection; }
    base::Status onMessage(ConnectionId, std::string_view text) override
    {
        messages.emplace_back(text);
        return base::Done{};
    }
    void onClose(ConnectionId) override { closed = true; }

    std::vector<std::string> requests;
    std::optional<ConnectionId> opened;
    std::vector<std::string> messages;
    bool closed = false;
};

struct OpenSslFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    void operator()(SSL* connection) const { SSL_free(connection); }
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(X509* certificate) const { X509_free(certificate); }
};

// A TLS client on a non-blocking loopback socket that trusts one
// certificate and checks it names 127.0.0.1. `pump` does what the
// connection allows now: the handshake, then writing what was queued and
// reading what has come; the server's loop turns between pumps.
class TlsClient {
public:
    TlsClient(std::uint16_t port, const std::string& trustedCertificatePem)
        // A small receive buffer makes the server's large writes partial.
        : m_socket(connectToLoopback(port, 4096)), m_context(SSL_CTX_new(TLS_client_method()))
    {
        // A write to a connection the server has closed fails rather than
        // ending the test program.
        std::signal(SIGPIPE, SIG_IGN);
        SSL_CTX_set_verify(m_context.get(), SSL_VERIFY_PEER, nullptr);
        std::unique_ptr<BIO, OpenSslFree> pem(
            BIO_new_mem_buf(trustedCertificatePem.data(), static_cast<int>(trustedCertificatePem.size())));
        std::unique_ptr<X509, OpenSslFree> trusted(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr));
        X509_STORE_add_cert(SSL_CTX_get_cert_store(m_context.get()), trusted.get());
        m_connection.reset(SSL_new(m_context.get()));
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_connection.get()), "127.0.0.1");
        SSL_set_mode(m_connection.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        SSL_set_fd(m_connection.get(), m_socket);
        SSL_set_connect_state(m_connection.get());
    }
    ~TlsClient()
    {
        m_connection.reset();
        ::close(m_socket);
    }
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    bool connected() const { return m_socket >= 0; }
    void send(const std::string& bytes) { m_outgoing += bytes; }

    void pump()
    {
        if (m_ended)
            return;
        ERR_clear_error();
        if (!handshaken()) {
            if (const int done = SSL_do_handshake(m_connection.get()); done != 1) {
                noteStop(done);
                return;
            }
        }
        while (!m_ended && !m_outgoing.empty()) {
            const int wrote = SSL_write(m_connection.get(), m_outgoing.data(), static_cast<int>(m_outgoing.size()));
            if (wrote <= 0) {
                noteStop(wrote);
                break;
            }
            m_outgoing.erase(0, static_cast<std::size_t>(wrote));
        }
        char chunk[16 * 1024];
        while (!m_ended) {
            const int got = SSL_read(m_connection.get(), chunk, sizeof chunk);
            if (got <= 0) {
                noteStop(got);
                break;
            }
            m_received.append(chunk, static_cast<std::size_t>(got));
        }
    }

    bool handshaken() const { return SSL_is_init_finished(m_connection.get()) == 1; }
    // What has come, for the test to take apart.
    std::string& received() { return m_received; }
    bool sentEverything() const { return m_outgoing.empty(); }
    // The server ended TLS with its close alert.
    bool closeNotified() const { return m_closeNotified; }
    // The connection ended any other way: what went wrong.
    const std::string& failure() const { return m_failure; }
    bool ended() const { return m_ended; }

private:
    void noteStop(int result)
    {
        const int error = SSL_get_error(m_connection.get(), result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return;
        m_ended = true;
        if (error == SSL_ERROR_ZERO_RETURN) {
            m_closeNotified = true;
            // Our own alert back and the end of our side, as a browser
            // does; the server waits for both before it lets go.
            SSL_shutdown(m_connection.get());
            ::shutdown(m_socket, SHUT_WR);
            return;
        }
        char text[256];
        ERR_error_string_n(ERR_peek_last_error(), text, sizeof text);
        m_failure = "SSL error " + std::to_string(error) + ": " + text;
    }

    int m_socket;
    std::unique_ptr<SSL_CTX, OpenSslFree> m_context;
    std::unique_ptr<SSL, OpenSslFree> m_connection;
    std::string m_outgoing;
    std::string m_received;
    bool m_ended = false;
    bool m_closeNotified = false;
    std::string m_failure;
};

struct Frame {
    int opcode = 0;
    std::string payload;
};

// Takes the first whole frame off what a server sent (its frames are never
// masked), if it has all come.
std::optional<Frame> takeFrame(std::string& bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    std::size_t header = 2;
    std::uint64_t length = byte(1) & 0x7f;
    if (length >= 126) {
        const std::size_t lengthBytes = length == 126 ? 2 : 8;
        if (bytes.size() < header + lengthBytes)
            return std::nullopt;
        length = 0;
        for (std::size_t at = 0; at < lengthBytes; ++at)
            length = length << 8 | byte(header + at);
        header += lengthBytes;
    }
    if (bytes.size() < header + length)
        return std::nullopt;
    Frame frame{byte(0) & 0x0f, bytes.substr(header, length)};
    bytes.erase(0, header + length);
    return frame;
}

// How often `text` occurs in `within`.
std::size_t occurrences(const std::string& within, const std::string& text)
{
    std::size_t count = 0;
    for (auto at = within.find(text); at != std::string::npos; at = within.find(text, at + text.size()))
        ++count;
    return count;
}

// A server listening with TLS on a free port of 127.0.0.1.
class TlsServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = makeSelfSigned(CertificateNames::of({"localhost"}, {"127.0.0.1"}), "Velmark test");
        ASSERT_TRUE(made) << made.error().text;
        credentials.emplace(std::move(*made));
        auto listening = server.listen("127.0.0.1", 0, &*credentials);
        ASSERT_TRUE(listening) << listening.error().text;
        port = *listening;
    }
    void TearDown() override
    {
        server.stop();
        runLoop.runUntilIdle();
    }

    // Pumps `client` and turns the server's loop until `done` holds, or the
    // client's connection ends; `done` may take what it looks at, so it is
    // asked once a pump only.
    template <typename Done>
    bool pumpUntil(TlsClient& client, Done done)
    {
        bool finished = false;
        runUntil(runLoop, [&] {
            if (!finished) {
                client.pump();
                finished = done();
            }
            return finished || client.ended();
        });
        return finished;
    }

    // A client whose handshake is done and whose upgrade was answered, with
    // the answer's headers taken off what it received.
    // On a failure the test has it recorded and goes no further.
    std::unique_ptr<TlsClient> openWebSocket()
    {
        auto client = std::make_unique<TlsClient>(port, credentials->certificatePem);
        client->send(kUpgrade);
        if (!pumpUntil(*client, [&] { return client->received().find("\r\n\r\n") != std::string::npos; })) {
            ADD_FAILURE() << "no answer to the upgrade; " << client->failure();
            return client;
        }
        EXPECT_EQ(client->received().rfind("HTTP/1.1 101 ", 0), 0u) << client->received();
        client->received().erase(0, client->received().find("\r\n\r\n") + 4);
        EXPECT_TRUE(runUntil(runLoop, [&] { return handler.opened.has_value(); })) << "the handler never saw the socket open";
        return client;
    }

    toolkit::RunLoop runLoop;
    RecordingHandler handler;
    WebServer server{runLoop.ioContext(), handler};
    std::optional<TlsCredentials> credentials;
    std::uint16_t port = 0;
};

}  // namespace

TEST_F(TlsServer, AnswersRequestsOverTlsAndKeepsTheConnectionForTheNext)
{
    TlsClient client(port, credentials->certificatePem);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(pumpUntil(client, [&] { return client.handshaken(); })) << "no handshake; " << client.failure();

    const std::string answerHead = "HTTP/1.1 404 ";
    for (const std::string target : {"/first", "/second"}) {
        SCOPED_TRACE(target);
        client.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_TRUE(pumpUntil(client, [&] { return client.received().find("\r\n\r\nno " + target) != std::string::npos; }))
            << "no answer; " << client.failure() << "; received: " << client.received();
    }
    EXPECT_EQ(occurrences(client.received(), answerHead), 2u) << client.received();
    EXPECT_EQ(client.received().find("Connection: close"), std::string::npos) << client.received();
    EXPECT_EQ(handler.requests, (std::vector<std::string>{"/first", "/second"}));
    client.pump();
    EXPECT_FALSE(client.ended()) << client.failure();
}

TEST_F(TlsServer, CarriesWebSocketMessagesBothWaysLargeOnesAcrossManyRecords)
{
    auto client = openWebSocket();
    ASSERT_FALSE(HasFailure());

    client->send(clientFrame("hello over TLS"));
    EXPECT_TRUE(pumpUntil(*client, [&] { return !handler.messages.empty(); })) << client->failure();
    EXPECT_EQ(handler.messages, (std::vector<std::string>{"hello over TLS"}));

    // A varied large message, so that a lost, repeated or reordered piece of
    // one of its many records shows.
    std::string large;
    for (int line = 0; large.size() < 300 * 1024; ++line)
        large += "line " + std::to_string(line) + ";";
    const std::vector<std::string> sent{"a small one", large};
    for (const auto& text : sent)
        server.send(*handler.opened, std::make_shared<const std::string>(text));
    std::vector<std::string> arrived;
    EXPECT_TRUE(pumpUntil(*client, [&] {
        while (auto frame = takeFrame(client->received())) {
            EXPECT_EQ(frame->opcode, 0x1);
            arrived.push_back(std::move(frame->payload));
        }
        return arrived.size() >= sent.size();
    })) << arrived.size() << " of the messages arrived; " << client->failure();
    ASSERT_EQ(arrived.size(), sent.size());
    EXPECT_EQ(arrived[0], sent[0]);
    EXPECT_TRUE(arrived[1] == sent[1]) << "the large message arrived changed: " << arrived[1].size() << " of " << sent[1].size()
                                       << " bytes";
}

TEST_F(TlsServer, AClosingServerSendsTheCloseFrameThenTheCloseAlert)
{
    auto client = openWebSocket();
    ASSERT_FALSE(HasFailure());

    server.close(*handler.opened, "shown the door");
    std::optional<Frame> closing;
    ASSERT_TRUE(pumpUntil(*client, [&] { return (closing = takeFrame(client->received())).has_value(); }))
        << "no close frame; " << client->failure();
    EXPECT_EQ(closing->opcode, 0x8);
    EXPECT_EQ(closing->payload, std::string("\x03\xf0") + "shown the door");  // 1008, policy violation

    // The client answers the close as a browser does; the server then ends
    // TLS with its alert before the TCP connection goes.
    client->send(clientFrame(closing->payload.substr(0, 2), 0x8));
    EXPECT_TRUE(pumpUntil(*client, [&] { return client->closeNotified(); })) << "no close alert; " << client->failure();
    EXPECT_TRUE(client->received().empty()) << "bytes after the close frame: " << client->received().size();
    EXPECT_TRUE(runUntil(runLoop, [&] { return handler.closed; })) << "the handler was not told the socket closed";
}

TEST_F(TlsServer, AClientThatSpeaksNoTlsGetsNoAnswerAndIsClosed)
{
    struct Row {
        const char* what;
        std::string sent;
    } rows[] = {
        {"an HTTP request", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
        {"a WebSocket upgrade", kUpgrade},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        IdleClient plain(port);
        ASSERT_TRUE(plain.connected());
        plain.send(row.sent);
        EXPECT_TRUE(runUntil(runLoop, [&] { return plain.closedByServer(); })) << "the connection stayed open";
        EXPECT_EQ(plain.answer().find("HTTP/"), std::string::npos) << plain.answer();
    }
    EXPECT_TRUE(handler.requests.empty());
    EXPECT_FALSE(handler.opened);
}
