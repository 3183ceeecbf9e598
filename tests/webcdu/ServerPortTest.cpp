// The remote CDU's port setting: the environment names the port; anything but a port number names
// none, with a reason.
#include "webcdu/ServerPort.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Quillon::server::portSetting;
using Quillon::server::portVariable;

TEST(ServerPort, TheEnvironmentNamesThePort) {
    struct Case {
        const char* value; // nullptr: not set
        const char* port;
        bool problem;
    };
    const Case cases[] = {
        {nullptr, "18387", false}, {"", "18387", false},
        {"0", "0", false},         {"18400", "18400", false},
        {"00080", "80", false},    {"65535", "65535", false},
        {"65536", "", true},       {"-1", "", true},
        {" 80", "", true},         {"80x", "", true},
        {"abc", "", true},         {"1e3", "", true},
        {"999999", "", true},      {"18446744073709551617", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            ::setenv(portVariable, c.value, 1);
        else
            ::unsetenv(portVariable);
        const auto setting = portSetting();
        EXPECT_EQ(setting.port, c.port);
        EXPECT_EQ(!setting.problem.empty(), c.problem) << setting.problem;
    }
    ::unsetenv(portVariable);
}

} // namespace
