// The remote CDU server as the plugin frame creates it: last on enable, in any case, dual stack
// first and IPv4 when that fails, on the port that the environment names (18387 by default).
#include "tests/kit/LoopbackClient.h"
#include "tests/kit/SamplePlugin.h"

#include "standin/Control.h"
#include "webcdu/ServerPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Holds a port on one address family, as another program would; port 0 takes any free one.
class PortHolder {
public:
    explicit PortHolder(bool ipv6, unsigned short port = 0) {
        descriptor_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        int on = 1;
        // Connections of earlier tests may linger in TIME_WAIT on the port.
        ::setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (ipv6) {
            ::setsockopt(descriptor_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_port = htons(port);
            address.sin6_addr = in6addr_any;
            bound_ = ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        } else {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_ANY);
            bound_ = ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        bound_ = bound_ && ::listen(descriptor_, 1) == 0;
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        if (bound_ && ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
            port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    }
    ~PortHolder() { ::close(descriptor_); }
    bool bound() const { return bound_; }
    unsigned short port() const { return port_; }

private:
    int descriptor_ = -1;
    bool bound_ = false;
    unsigned short port_ = 0;
};

// Makes the plugin's next enable serve on this port.
void servePluginOn(unsigned short port) {
    ::setenv(Quillon::server::portVariable, std::to_string(port).c_str(), 1);
}

// One row of a served screen as text: each cell's character (escaped ones as '#'), blanks elsewhere.
std::string servedRow(const std::string& html, unsigned row) {
    std::string text(24, ' ');
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "id=\"R%02u", row);
    for (size_t at = html.find(prefix); at != std::string::npos; at = html.find(prefix, at + 1)) {
        const size_t column = std::stoul(html.substr(at + 8, 2));
        const size_t character = at + 12;
        if (column < text.size() && character < html.size())
            text[column] = html[character] == '&' ? '#' : html[character];
    }
    return text;
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class PluginServerTest : public testkit::LoadedPluginTest {
protected:
    // Starts and enables the plugin, then runs three frames; the port its server took, 0 for none.
    static unsigned short enableAndServe(standin::PluginLibrary& plugin) {
        plugin.start();
        plugin.enable();
        standin::step(3);
        return testkit::remoteCduPort();
    }
};

TEST_F(PluginServerTest, TheServerShowsTheCduOnceThePluginIsEnabledAndStopsOnDisable) {
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    const unsigned short port = enableAndServe(plugin);
    ASSERT_NE(port, 0) << standin::debugOutput();
    const testkit::HttpReply reply = testkit::httpGet(port, "/cdu.html");
    EXPECT_EQ(reply.status, 200) << reply.statusLine;
    EXPECT_EQ(countOf(standin::debugOutput(), "[Q8]"), 0) << standin::debugOutput();
    plugin.disable();
    EXPECT_ANY_THROW(testkit::httpGet(port, "/cdu.html"));
    EXPECT_EQ(standin::offThreadCalls(), 0);
}

// The web page mirrors the CDU: without power (a cold and dark start) the CDU is dark, so the served
// screen is blank and keys pressed there change nothing; once powered it shows MENU and takes keys.
TEST_F(PluginServerTest, AnUnpoweredCduServesABlankScreenAndTakesNoKeys) {
    standin::setFloat("powerM", 0.0f);
    standin::setFloat("elec/buspowerR", 0.0f);
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    const unsigned short port = enableAndServe(plugin);
    ASSERT_NE(port, 0) << standin::debugOutput();
    auto screen = [port] {
        const testkit::HttpReply reply = testkit::httpGet(port, "/cdu.html");
        EXPECT_EQ(reply.status, 200) << reply.statusLine;
        return reply.body;
    };
    EXPECT_EQ(screen(), "");
    // MENU, then IDENT and POS INIT from the page prompts, and letters for the scratchpad.
    for (const char* key : {"/MCDUMENU", "/LLSK1", "/LLSK6", "/RLSK6", "/INITREF", "/A", "/B"}) {
        EXPECT_EQ(testkit::httpGet(port, key).status / 100, 2) << key;
        standin::step(2);
        EXPECT_EQ(screen(), "") << key;
    }

    standin::setFloat("powerM", 1.0f);
    standin::setFloat("elec/buspowerR", 1.0f);
    standin::step(2);
    const std::string menu = screen();
    EXPECT_EQ(servedRow(menu, 0), "        MCDU MENU       ") << menu;
    EXPECT_EQ(servedRow(menu, 13), std::string(24, ' ')) << "nothing typed while dark";
    EXPECT_EQ(testkit::httpGet(port, "/A").status / 100, 2);
    standin::step(2);
    EXPECT_EQ(servedRow(screen(), 13), "A" + std::string(23, ' '));

    // Power lost again: dark at once, whatever the page goes on writing.
    standin::setFloat("elec/buspowerR", 0.0f);
    standin::step(2);
    EXPECT_EQ(screen(), "");
    plugin.disable();
    EXPECT_EQ(standin::offThreadCalls(), 0);
}

TEST_F(PluginServerTest, WithoutAnFmsTheServerSaysTheCduIsNotAvailable) {
    boost::filesystem::remove(aircraft_.pluginPath("Resources/toga.dat"));
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    EXPECT_EQ(testkit::httpGet(testkit::remoteCduPort(), "/cdu.html").status, 503);
    EXPECT_EQ(testkit::httpGet(testkit::remoteCduPort(), "/EXEC").status, 503);
    plugin.disable();
}

TEST_F(PluginServerTest, WhenDualStackCannotBindTheServerRunsOnIpv4WithOneLogLine) {
    PortHolder ipv6(true);
    ASSERT_TRUE(ipv6.bound());
    servePluginOn(ipv6.port());
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    const std::string log = standin::debugOutput();
    EXPECT_EQ(
        countOf(log, "[Q8] Can't create webserver for CDU in dual stack mode, defaulting to IPv4 instead. "),
        1)
        << log;
    EXPECT_EQ(countOf(log, "[Q8]"), 1) << log;
    EXPECT_EQ(testkit::remoteCduPort(), ipv6.port());
    EXPECT_EQ(testkit::httpGet(ipv6.port(), "/cdu.html").status, 200);
    plugin.disable();
}

TEST_F(PluginServerTest, WhenNeitherAddressBindsThePluginRunsWithoutAServer) {
    PortHolder ipv6(true);
    ASSERT_TRUE(ipv6.bound());
    PortHolder ipv4(false, ipv6.port());
    ASSERT_TRUE(ipv4.bound());
    servePluginOn(ipv6.port());
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    const std::string log = standin::debugOutput();
    EXPECT_EQ(countOf(log, "[Q8] Can't create webserver for CDU, neither IPv6 nor IPv4, giving up. "), 1)
        << log;
    EXPECT_EQ(testkit::remoteCduPort(), 0) << log;
    EXPECT_EQ(standin::flightLoopCount(), 4u); // the plugin frame's two and the two gauges'

    EXPECT_NO_THROW(standin::step(5));
    plugin.disable();
}

// A port setting that names no port is refused, not taken for the default: the plugin starts no server
// and says why.
TEST_F(PluginServerTest, APortSettingThatNamesNoPortStartsNoServer) {
    for (const char* value : {"abc", "-1", "65536", "18446744073709551617"}) {
        SCOPED_TRACE(value);
        ::setenv(Quillon::server::portVariable, value, 1);
        standin::clearDebugOutput();
        standin::PluginLibrary plugin(testkit::samplePluginLibrary());
        EXPECT_EQ(enableAndServe(plugin), 0);
        const std::string log = standin::debugOutput();
        EXPECT_EQ(
            countOf(log, std::string("[Q8] Can't create webserver for CDU: ORLAVEX_REMOTE_CDU_PORT=\"") +
                             value + "\" is no port number (0 to 65535)\n"),
            1)
            << log;
        EXPECT_EQ(countOf(log, "[Q8]"), 1) << log;
        plugin.disable();
    }
}

// Without its document folder the server would answer every page with 404: the plugin starts none
// and says why, whether the aircraft's folder is unknown or the document folder is missing.
TEST_F(PluginServerTest, WithoutItsDocumentFolderNoServerStartsAndTheLogSaysWhy) {
    struct Case {
        const char* name;
        std::function<void()> breakFolder;
        const char* cause;
    };
    const Case cases[] = {
        {"document folder missing",
         [this] { boost::filesystem::remove_all(aircraft_.pluginPath("Resources/docroot")); },
         "Resources/docroot"},
        {"aircraft path unknown",
         [] {
             standin::Config config = standin::config();
             config.aircraftPath.clear();
             standin::reset(config);
             standin::initGraphics();
         },
         "The user aircraft's path is not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakFolder();
        standin::clearDebugOutput();
        standin::PluginLibrary plugin(testkit::samplePluginLibrary());
        plugin.start();
        plugin.enable();
        const std::string log = standin::debugOutput();
        EXPECT_EQ(countOf(log, "[Q8] Can't create webserver for CDU: "), 1) << log;
        EXPECT_NE(log.find(c.cause), std::string::npos) << log;
        EXPECT_EQ(countOf(log, "[Q8]"), 1) << log;
        EXPECT_EQ(testkit::remoteCduPort(), 0) << log;
        plugin.disable();
    }
}

} // namespace
