// The server's WebSocket connections over real loopback sockets, driven by
// a bare client of the test's own: what a browser that stops reading costs.
#include "Platform/Server/WebServer.h"

#include "Platform/Toolkit/RunLoop.h"

#include <gtest/gtest.h>

#include "LoopbackClient.h"
#include "LoopbackListener.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace server;

namespace {

using Clock = std::chrono::steady_clock;

// Accepts every upgrade and remembers the last connection opened.
class AcceptingHandler final : public WebHandler {
public:
    HttpResponse handleRequest(const HttpRequest&) override { return HttpResponse::plain(404, "no"); }
    UpgradeAnswer checkUpgrade(const HttpRequest&) override { return {}; }
    void onOpen(ConnectionId connection) override { opened = connection; }
    base::Status onMessage(ConnectionId, std::string_view) override { return base::Done{}; }
    void onClose(ConnectionId) override { closed = true; }

    std::optional<ConnectionId> opened;
    bool closed = false;
};

// A client socket that upgrades at /socket and then reads only when told,
// with a small receive buffer so that the server's output backs up soon.
class SlowClient {
public:
    explicit SlowClient(std::uint16_t port) : m_socket(connectToLoopback(port, 4096))
    {
        m_connected = m_socket >= 0 && ::write(m_socket, kUpgrade.data(), kUpgrade.size()) == static_cast<ssize_t>(kUpgrade.size());
    }
    ~SlowClient() { ::close(m_socket); }

    bool connected() const { return m_connected; }
    // Reads what has arrived, keeping the last bytes for a look.
    void drain()
    {
        char chunk[65536];
        for (ssize_t got; (got = ::read(m_socket, chunk, sizeof chunk)) > 0;) {
            m_received += static_cast<std::size_t>(got);
            m_tail = (m_tail + std::string(chunk, static_cast<std::size_t>(got)));
            m_tail.erase(0, m_tail.size() > kTailBytes ? m_tail.size() - kTailBytes : 0);
        }
    }
    std::size_t received() const { return m_received; }
    bool tailHolds(const std::string& text) const { return m_tail.find(text) != std::string::npos; }

private:
    int m_socket = -1;
    bool m_connected = false;
    std::size_t m_received = 0;
    static constexpr std::size_t kTailBytes = 256;
    std::string m_tail;
};

TEST(WebServer, ABrowserThatStopsReadingIsDroppedAndWhatWasBeingWrittenStaysValid)
{
    toolkit::RunLoop runLoop;
    AcceptingHandler handler;
    ServerLimits limits;
    limits.pendingOutputBytes = 1 << 20;
    WebServer server(runLoop.ioContext(), handler, limits);
    const auto listening = server.listen("127.0.0.1", 0);
    ASSERT_TRUE(listening) << listening.error().text;

    SlowClient client(*listening);
    ASSERT_TRUE(client.connected());
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!handler.opened && Clock::now() < deadline) {
        runLoop.runUntilIdle();
        std::this_thread::yield();
    }
    ASSERT_TRUE(handler.opened);

    // 16 MB in messages the server alone holds, as it holds a batch once
    // every other browser has taken it: far more than the kernel's buffers
    // and the 1 MB limit together.
    for (int message = 0; message < 256; ++message) {
        server.send(*handler.opened, std::make_shared<const std::string>(64 * 1024, 'x'));
        runLoop.runUntilIdle();
    }
    // The client reads at last: the write that was under way when the server
    // gave up must still read live memory, and then comes the close.
    const std::string reason = "too much unread output";
    while (!client.tailHolds(reason) && Clock::now() < deadline) {
        client.drain();
        runLoop.runUntilIdle();
        std::this_thread::yield();
    }
    EXPECT_TRUE(client.tailHolds(reason));
    EXPECT_LT(client.received(), std::size_t{16} << 20);
    server.stop();
    runLoop.runUntilIdle();
}

// A server on a loopback port with `limits`, answering through a `Handler`.
template <typename Handler = AcceptingHandler>
struct LoopbackServer {
    explicit LoopbackServer(const ServerLimits& limits)
        : server(runLoop.ioContext(), handler, limits), listening(server.listen("127.0.0.1", 0))
    {
    }
    ~LoopbackServer()
    {
        server.stop();
        runLoop.runUntilIdle();
    }

    toolkit::RunLoop runLoop;
    Handler handler;
    WebServer server;
    base::Result<std::uint16_t> listening;
};

// Limits with `places` for plain HTTP connections and `sockets` for screens.
ServerLimits withPlaces(std::size_t places, std::size_t sockets = ServerLimits{}.screenSockets)
{
    ServerLimits limits;
    limits.httpConnections = places;
    limits.screenSockets = sockets;
    return limits;
}

}  // namespace

TEST(WebServer, ConnectionsAreCappedAndTheLongestWaitingGivesWayToANewcomer)
{
    LoopbackServer served(withPlaces(4, 4));
    ASSERT_TRUE(served.listening) << served.listening.error().text;
    auto& runLoop = served.runLoop;
    const auto& listening = served.listening;

    // Thirty connections that never send a request: all but the last four go.
    std::vector<std::unique_ptr<IdleClient>> idle;
    for (int i = 0; i < 30; ++i) {
        idle.push_back(std::make_unique<IdleClient>(*listening));
        ASSERT_TRUE(idle.back()->connected());
        runLoop.runUntilIdle();
    }
    auto closedCount = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto& client) { return client->closedByServer(); });
    };
    EXPECT_TRUE(runUntil(runLoop, [&] { return closedCount() >= 26; }));
    EXPECT_EQ(closedCount(), 26);
    for (int i = 26; i < 30; ++i)
        EXPECT_FALSE(idle[static_cast<std::size_t>(i)]->closedByServer()) << i;

    // A newcomer is served at once, and a WebSocket still opens.
    IdleClient page(*listening);
    page.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(runUntil(runLoop, [&] { page.closedByServer(); return page.answer().find("\r\n\r\nno") != std::string::npos; }));
    SlowClient browser(*listening);
    ASSERT_TRUE(browser.connected());
    EXPECT_TRUE(runUntil(runLoop, [&] { return served.handler.opened.has_value(); }));
}

// A connection kept for a next request is the first to give way once the
// places are full, and a browser sending on it just then loses its request:
// a full server closes each connection after its answer instead.
TEST(WebServer, AnAnswerKeepsItsConnectionOnlyWhileThereIsRoom)
{
    LoopbackServer served(withPlaces(4));
    ASSERT_TRUE(served.listening) << served.listening.error().text;
    auto& runLoop = served.runLoop;
    const auto& listening = served.listening;
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    auto answered = [](IdleClient& client) { return client.answer().find("\r\n\r\nno") != std::string::npos; };

    IdleClient roomy(*listening);
    roomy.send(request);
    EXPECT_TRUE(runUntil(runLoop, [&] { roomy.closedByServer(); return answered(roomy); }));
    runLoop.runUntilIdle();
    EXPECT_FALSE(roomy.closedByServer());
    EXPECT_EQ(roomy.answer().find("Connection: close"), std::string::npos) << roomy.answer();

    std::vector<std::unique_ptr<IdleClient>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<IdleClient>(*listening));
        runLoop.runUntilIdle();
    }
    IdleClient crowded(*listening);
    crowded.send(request);
    EXPECT_TRUE(runUntil(runLoop, [&] { return crowded.closedByServer() && answered(crowded); })) << crowded.answer();
    EXPECT_NE(crowded.answer().find("Connection: close"), std::string::npos) << crowded.answer();
}

// A browser opens connections before it has requests for them: one that
// gave way at once to a flood of newcomers would close before the browser
// sent on it. The newcomer waits in the listening queue instead until the
// longest waiting has had its time (ServerLimits::giveWayAfter), and is then
// served.
TEST(WebServer, AWaitingConnectionGivesWayOnlyAfterAMoment)
{
    LoopbackServer served(withPlaces(2));
    ASSERT_TRUE(served.listening) << served.listening.error().text;
    auto& runLoop = served.runLoop;
    const auto& listening = served.listening;

    const auto opened = Clock::now();
    IdleClient oldest(*listening);
    IdleClient younger(*listening);
    runLoop.runUntilIdle();
    IdleClient newcomer(*listening);
    newcomer.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(runUntil(runLoop, [&] { return oldest.closedByServer(); }));
    // The server started the wait after the connection opened here.
    EXPECT_GE(Clock::now() - opened, std::chrono::milliseconds(50));
    EXPECT_TRUE(runUntil(runLoop, [&] { newcomer.closedByServer(); return newcomer.answer().find("\r\n\r\nno") != std::string::npos; }));
    EXPECT_FALSE(younger.closedByServer());
}

TEST(WebServer, TheCapsFitTheDescriptorLimit)
{
    const ServerLimits wanted;
    struct Row {
        std::size_t descriptors, screenSockets, httpConnections;
    } rows[] = {
        {1u << 20, 256, 64},  // only the numbers below 1024 are shared with the program
        {1024, 256, 64},
        {256, 93, 23},
        {64, 16, 4},
        {32, 2, 2},
        {8, 2, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.descriptors);
        const ServerLimits fitted = connectionBudget(wanted, row.descriptors);
        EXPECT_EQ(fitted.screenSockets, row.screenSockets);
        EXPECT_EQ(fitted.httpConnections, row.httpConnections);
    }
}

namespace {

// Lets a socket in once it says "let me in"; answers anything else.
class WordGate final : public SocketGate {
public:
    GateStep take(std::string_view message) override
    {
        GateStep step;
        if (message == "let me in")
            step.outcome = GateStep::Outcome::Admitted;
        else
            step.reply = "say the word";
        return step;
    }
};

class GatedHandler final : public WebHandler {
public:
    HttpResponse handleRequest(const HttpRequest&) override { return HttpResponse::plain(404, "no"); }
    UpgradeAnswer checkUpgrade(const HttpRequest&) override
    {
        UpgradeAnswer answer;
        answer.gate = std::make_shared<WordGate>();
        return answer;
    }
    void onOpen(ConnectionId connection) override { opened.push_back(connection); }
    base::Status onMessage(ConnectionId, std::string_view) override { return base::Done{}; }
    void onClose(ConnectionId) override {}

    std::vector<ConnectionId> opened;
};

}  // namespace

TEST(WebServer, ASocketOpensOnlyThroughItsGateAndThenKeepsItsPlace)
{
    ServerLimits limits = withPlaces(2, 2);
    limits.giveWayAfter = std::chrono::milliseconds(0);
    LoopbackServer<GatedHandler> served(limits);
    ASSERT_TRUE(served.listening) << served.listening.error().text;
    auto& runLoop = served.runLoop;
    const auto& listening = served.listening;
    auto& handler = served.handler;
    auto& server = served.server;

    IdleClient screen(*listening);
    screen.send(kUpgrade);
    ASSERT_TRUE(runUntil(runLoop, [&] { screen.closedByServer(); return screen.answer().find("\r\n\r\n") != std::string::npos; }));
    screen.send(clientFrame("hello?"));
    EXPECT_TRUE(runUntil(runLoop, [&] { screen.closedByServer(); return screen.answer().find("say the word") != std::string::npos; }));
    EXPECT_TRUE(handler.opened.empty());
    screen.send(clientFrame("let me in"));
    EXPECT_TRUE(runUntil(runLoop, [&] { return handler.opened.size() == 1; }));

    // A socket still at its gate is open to anyone and gives way like any
    // such connection; the one that passed keeps its place.
    IdleClient waiting(*listening);
    waiting.send(kUpgrade);
    ASSERT_TRUE(runUntil(runLoop, [&] { waiting.closedByServer(); return waiting.answer().find("\r\n\r\n") != std::string::npos; }));
    std::vector<std::unique_ptr<IdleClient>> newcomers;
    for (int i = 0; i < 2; ++i)
        newcomers.push_back(std::make_unique<IdleClient>(*listening));
    EXPECT_TRUE(runUntil(runLoop, [&] { return waiting.closedByServer(); }));
    EXPECT_FALSE(screen.closedByServer());
    EXPECT_EQ(handler.opened.size(), 1u);

    // The program's end tells the screen it is going away (1001).
    server.stop();
    EXPECT_TRUE(runUntil(runLoop, [&] { return screen.closedByServer(); }));
    EXPECT_NE(screen.answer().find("\x03\xe9" "the program is ending"), std::string::npos);
}

TEST(WebServer, ServesOnASocketThatAlreadyListens)
{
    toolkit::RunLoop runLoop;
    AcceptingHandler handler;
    WebServer server(runLoop.ioContext(), handler);
    const int listening = loopbackListener();
    ASSERT_GE(listening, 0);
    const auto port = server.adopt(listening);
    ASSERT_TRUE(port) << port.error().text;
    IdleClient page(*port);
    page.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(runUntil(runLoop, [&] { page.closedByServer(); return page.answer().find("\r\n\r\nno") != std::string::npos; }));
    server.stop();
    runLoop.runUntilIdle();
}
