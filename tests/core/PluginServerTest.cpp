// The remote CDU server as the plugin frame creates it: last on enable, in any case, dual stack
// first and IPv4 when that fails.
#include "tests/kit/LoopbackClient.h"
#include "tests/kit/SamplePlugin.h"

#include "standin/Control.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

namespace {

constexpr unsigned short remoteCduPort = 18387;

// Holds the remote CDU's port on one address family, as another program would.
class PortHolder {
public:
    explicit PortHolder(bool ipv6) {
        descriptor_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        int on = 1;
        // Connections of earlier tests may linger in TIME_WAIT on the port.
        ::setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (ipv6) {
            ::setsockopt(descriptor_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_port = htons(remoteCduPort);
            address.sin6_addr = in6addr_any;
            bound_ = ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        } else {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(remoteCduPort);
            address.sin_addr.s_addr = htonl(INADDR_ANY);
            bound_ = ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        bound_ = bound_ && ::listen(descriptor_, 1) == 0;
    }
    ~PortHolder() { ::close(descriptor_); }
    bool bound() const { return bound_; }

private:
    int descriptor_ = -1;
    bool bound_ = false;
};

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class PluginServerTest : public testkit::LoadedPluginTest {};

TEST_F(PluginServerTest, TheServerShowsTheCduOnceThePluginIsEnabledAndStopsOnDisable) {
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    standin::step(3);
    const testkit::HttpReply reply = testkit::httpGet(remoteCduPort, "/cdu.html");
    EXPECT_EQ(reply.status, 200) << reply.statusLine;
    EXPECT_EQ(countOf(standin::debugOutput(), "[Q8]"), 0) << standin::debugOutput();
    plugin.disable();
    EXPECT_ANY_THROW(testkit::httpGet(remoteCduPort, "/cdu.html"));
    EXPECT_EQ(standin::offThreadCalls(), 0);
}

TEST_F(PluginServerTest, WithoutAnFmsTheServerSaysTheCduIsNotAvailable) {
    boost::filesystem::remove(aircraft_.pluginPath("Resources/toga.dat"));
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    EXPECT_EQ(testkit::httpGet(remoteCduPort, "/cdu.html").status, 503);
    EXPECT_EQ(testkit::httpGet(remoteCduPort, "/EXEC").status, 503);
    plugin.disable();
}

TEST_F(PluginServerTest, WhenDualStackCannotBindTheServerRunsOnIpv4WithOneLogLine) {
    PortHolder ipv6(true);
    ASSERT_TRUE(ipv6.bound());
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    const std::string log = standin::debugOutput();
    EXPECT_EQ(countOf(log, "[Q8] Can't create webserver for CDU in dual stack mode, defaulting to IPv4 instead. "), 1)
        << log;
    EXPECT_EQ(countOf(log, "[Q8]"), 1) << log;
    EXPECT_EQ(testkit::httpGet(remoteCduPort, "/cdu.html").status, 200);
    plugin.disable();
}

TEST_F(PluginServerTest, WhenNeitherAddressBindsThePluginRunsWithoutAServer) {
    PortHolder ipv6(true), ipv4(false);
    ASSERT_TRUE(ipv6.bound());
    ASSERT_TRUE(ipv4.bound());
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    const std::string log = standin::debugOutput();
    EXPECT_EQ(countOf(log, "[Q8] Can't create webserver for CDU, neither IPv6 nor IPv4, giving up. "), 1) << log;
    EXPECT_EQ(standin::flightLoopCount(), 4u); // the plugin frame's two and the two gauges'

    EXPECT_NO_THROW(standin::step(5));
    plugin.disable();
}

} // namespace
