// What the runner says about the remote CDU: the port the plugin logged, or the plugin's reason for
// having no server, never a port that another program answers on.
#include "RemoteCduAnnouncement.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteCduAnnouncement, TellsWhatThePluginLogged) {
    struct Case {
        const char* log;
        const char* said;
    };
    const Case cases[] = {
        {"Orlavex: remote CDU listening on port 18387\n", "remote CDU at http://localhost:18387/"},
        // An airport load restarts the server: the last start counts.
        {"Orlavex: remote CDU listening on port 18387\nOrlavex: remote CDU listening on port 40001\n",
         "remote CDU at http://localhost:40001/"},
        {"[Q8] Can't create webserver for CDU, neither IPv6 nor IPv4, giving up. bind: Address already in "
         "use\n",
         "no remote CDU: Can't create webserver for CDU, neither IPv6 nor IPv4, giving up. bind: Address "
         "already in use"},
        {"", "no remote CDU: the plugin started no server"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runner::remoteCduAnnouncement(c.log), c.said) << c.log;
}

} // namespace
