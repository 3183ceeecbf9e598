// The names by which a client may ask for this machine in a request's Host header. Besides literal
// addresses and "localhost": the machine's name with and without its domain and with ".local"
// (multicast DNS), and the names listed in ORLAVEX_REMOTE_CDU_HOSTS (an alias in a tablet's hosts
// file, a name in the network's DNS). Any other name may be another site's own, rebound to this
// machine's address so that its page could read the screen.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace Quillon::server {

// Names separated by commas or white space, read when the server starts.
constexpr const char* hostsVariable = "ORLAVEX_REMOTE_CDU_HOSTS";

class OwnHostNames {
public:
    // This machine's: its name as the system gives it, its domain as the resolver's local domain
    // (/etc/resolv.conf) or the names /etc/hosts gives it, and the variable's names. Reads no network.
    static OwnHostNames ofThisMachine();

    // `machine`: the system's name for the machine; `hostsFile`, `resolverFile`: the texts of the
    // hosts file and the resolver's configuration; `listed`: the variable's value.
    OwnHostNames(const std::string& machine, const std::string& hostsFile, const std::string& resolverFile,
                 const std::string& listed);

    // A Host header's value: a literal IPv4 address, a literal IPv6 address in brackets, "localhost" or
    // one of the names (without case), followed by an optional ":" and port digits.
    bool accepts(const std::string& host) const;

    // Whether a Host header's value names this machine as only loopback can: "localhost", an address
    // of 127.0.0.0/8 or [::1] (not 0.0.0.0, nor an IPv4 address written as IPv6), with an optional port.
    static bool namesLoopback(const std::string& host);
    // A Host header's value without its port; none when what follows the colon is no port.
    static std::optional<std::string> nameOf(const std::string& host);

    // The names, in lower case.
    const std::set<std::string>& names() const { return names_; }

private:
    std::set<std::string> names_;
};

} // namespace Quillon::server
