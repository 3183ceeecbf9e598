// The names a Host header may give: the machine's own from its name, the resolver's local domain and
// the hosts file, and the listed ones; literal addresses and "localhost" always.
#include "webcdu/OwnHostNames.h"

#include <gtest/gtest.h>

using Quillon::server::OwnHostNames;

namespace {

// Only the line holding the machine's own name ("vm") adds names: a commented-out line, another
// machine's line, a name after "#" and a line without an address are all passed over, as the
// refused "vm.commented.example", "printer" and "other" below show.
const char* const hostsFile = "127.0.0.1\tlocalhost\n"
                              "# 127.0.0.9 vm.commented.example vm\n"
                              "127.0.1.1 vm.example.lan vm   # this machine\n"
                              "10.0.0.5 printer\n"
                              "10.0.0.6 other # vm\n"
                              "garbage\n";
// Only the "domain" line gives a suffix for the machine's name; the "search" line does not, so
// "vm.corp.example" is accepted and "vm.other.example" refused.
const char* const resolverFile = "nameserver 10.0.0.1\n"
                                 "domain corp.example\n"
                                 "search other.example\n";

} // namespace

TEST(OwnHostNames, TheMachinesNameWithAndWithoutItsDomainWithDotLocalAndTheListedNames) {
    // The listed names are split on commas, spaces and tabs, with empty entries dropped; matching
    // ignores case, as "Vm.Local:18387" and "TABLET-ALIAS" show.
    const OwnHostNames names("VM", hostsFile, resolverFile, "cdu-panel.home, Sim-PC\ttablet-alias,,");
    struct Case {
        const char* host;
        bool accepted;
    };
    const Case cases[] = {
        {"vm", true},
        {"VM:18387", true},
        {"vm.local", true},
        {"Vm.Local:18387", true},
        {"vm.example.lan", true},  // from the hosts file
        {"vm.corp.example", true}, // the resolver's local domain
        {"cdu-panel.home", true},
        {"sim-pc:80", true},
        {"TABLET-ALIAS", true},
        {"localhost", true},
        {"127.0.0.1:1", true},
        {"192.168.1.20", true},
        {"[::1]:2", true},
        {"[fd00::2]", true},
        {"vm.other.example", false}, // a search domain is not the machine's
        {"vm.commented.example", false},
        {"printer", false},
        {"other", false},
        {"vm.evil.example", false},
        {"vm.local.evil.example", false},
        {"evil.example", false},
        {"localhost.evil.example", false},
        {"1.2.3", false},
        {"127.0.0.1:80x", false},
        {"[::1", false},
        {"", false},
        {":80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names.accepts(c.host), c.accepted) << c.host;
}

TEST(OwnHostNames, AMachineNameWithItsDomainGivesItsShortNameToo) {
    // A domain of "." adds no name, so the set holds only the full name, its first label and that
    // label with ".local".
    const OwnHostNames names("sim.example.lan", "", "domain .\n", "");
    EXPECT_EQ(names.names(), (std::set<std::string>{"sim", "sim.example.lan", "sim.local"}));
}

TEST(OwnHostNames, WithoutAMachineNameOnlyTheListedNamesAndAddresses) {
    // With no machine name, the hosts and resolver files add nothing, and ".local" alone is not a
    // name.
    const OwnHostNames names("", hostsFile, resolverFile, "panel");
    EXPECT_EQ(names.names(), (std::set<std::string>{"panel"}));
    EXPECT_TRUE(names.accepts("127.0.0.1"));
    EXPECT_FALSE(names.accepts(".local"));
}
