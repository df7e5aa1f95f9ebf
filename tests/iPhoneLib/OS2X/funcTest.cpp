/*
 * Checks three free functions with plain tables: text encoding for URLs, the application's
 * directory, and the decision to bring up a network. The last is fed invented interface lists
 * through a controller, so the result does not depend on the machine's own network.
 */
#include "iPhoneLib/OS2X/func.h"

#include "Platform/Toolkit/Bundle.h"
#include "Platform/Toolkit/NetworkController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(URLEncode, EncodesPercentSpaceAndHighBytesOnly)
{
    struct Row {
        std::string input;
        std::string expected;
    };
    // Hex digits come out in lower case. A percent sign is encoded even if it already begins an
    // escape, so encoding twice turns a space into %20 and then %2520. The lengths given
    // explicitly keep an embedded zero byte in the string.
    const Row rows[] = {
        {std::string("a b%c", 5), "a%20b%25c"},
        {"\x80", "%80"},
        {"\xE4\xB8\xAD", "%e4%b8%ad"},
        {"\xFF", "%ff"},
        // URL punctuation is the caller's to keep: a whole query passes through.
        {"x=1&y=2", "x=1&y=2"},
        {"http://h/p?q=a+b#f", "http://h/p?q=a+b#f"},
        {"%%", "%25%25"},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(URLEncode(row.input), row.expected);
    }
}

TEST(getAppPath, TheBundleDirectoryWithoutTrailingSeparator)
{
    // The bundle path is shared by the whole process, so it is put back at the end for later
    // tests.
    const std::string saved = toolkit::Bundle::main().path();
    toolkit::Bundle::setMainPath("/opt/Velmark.app/");
    EXPECT_EQ(getAppPath(), "/opt/Velmark.app");
    toolkit::Bundle::setMainPath(saved);
}

TEST(StartNetwork, AsksForTheEdgeOnlyWhenNothingIsUp)
{
    using toolkit::NetworkInterface;
    const NetworkInterface loopback{"lo", true, true, true, true};
    const NetworkInterface wifi{"wlan0", true, true, false, true};
    const NetworkInterface edgeUp{"pdp_ip0", true, true, false, true};
    const NetworkInterface edgeDown{"pdp_ip0", false, false, false, false};
    struct Row {
        const char* what;
        std::vector<NetworkInterface> interfaces;
        bool started;
        bool askedForEdge;
    };
    // Loopback alone does not count as a network. Asking for the edge and succeeding are separate
    // results: with only loopback the request is made, yet the function returns false.
    const Row rows[] = {
        {"a network is up", {loopback, wifi}, true, false},
        {"the edge is up", {edgeUp}, true, false},
        {"the edge can be brought up", {loopback, edgeDown}, true, true},
        {"no connection to bring up", {loopback}, false, true},
        {"no interfaces at all", {}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The callback reads the row by reference, which is valid because the controller ends with
        // the same loop pass.
        toolkit::NetworkController controller([&row] { return row.interfaces; });
        EXPECT_EQ(StartNetwork(controller), row.started);
        EXPECT_EQ(controller.keepsEdgeUp(), row.askedForEdge);
    }
}

} // namespace
