/*
 * Builds the lower-case set of names this machine answers to: the system's name, its short form
 * and ".local" form, resolver domain lines, hosts-file lines that name the machine, and the
 * variable's list. Host header values are then stripped of their port by nameOf and checked
 * against that set, against literal addresses and against "localhost".
 */
#include "webcdu/OwnHostNames.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace Quillon::server {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Splits on white space, so a blank or comment-only line gives no fields.
std::vector<std::string> words(const std::string& line) {
    std::istringstream stream(line);
    return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

// With no '#', find gives npos and substr keeps the whole line.
std::string withoutComment(const std::string& line) {
    return line.substr(0, line.find('#'));
}

bool isLiteralAddress(const std::string& name) {
    in6_addr ipv6{};
    in_addr ipv4{};
    // Only a bracketed form counts as IPv6. A bare "::1" fails the IPv4 parse, and "[]" is too
    // short to count as bracketed.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        return ::inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), &ipv6) == 1;
    return ::inet_pton(AF_INET, name.c_str(), &ipv4) == 1;
}

std::string fileText(const char* path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

OwnHostNames OwnHostNames::ofThisMachine() {
    char machine[256] = {0};
    // Writing at most size-1 bytes into a zeroed buffer keeps the name terminated. On failure the
    // name is empty, which skips every name derived from it.
    if (::gethostname(machine, sizeof machine - 1) != 0)
        machine[0] = '\0';
    const char* listed = std::getenv(hostsVariable);
    return OwnHostNames(machine, fileText("/etc/hosts"), fileText("/etc/resolv.conf"),
                        listed != nullptr ? listed : "");
}

OwnHostNames::OwnHostNames(const std::string& machine, const std::string& hostsFile,
                           const std::string& resolverFile, const std::string& listed) {
    const std::string full = lowerCase(machine);
    // For example, "Pilot.Example.net" gives full "pilot.example.net" and short "pilot", then adds
    // "pilot.local". A name with no dot gives short equal to full.
    const std::string shortName = full.substr(0, full.find('.'));
    if (!shortName.empty()) {
        names_.insert({full, shortName, shortName + ".local"});
        // The resolver's local domain, as its configuration says or else as the machine's name has it.
        std::istringstream resolver(resolverFile);
        for (std::string line; std::getline(resolver, line);) {
            const std::vector<std::string> fields = words(withoutComment(line));
            // "domain lan" adds "pilot.lan", while "domain ." (the root) is skipped.
            if (fields.size() >= 2 && fields[0] == "domain" && fields[1] != ".")
                names_.insert(shortName + "." + lowerCase(fields[1]));
        }
        // A hosts line that names the machine gives its other names, the one with its domain first.
        std::istringstream hosts(hostsFile);
        for (std::string line; std::getline(hosts, line);) {
            std::vector<std::string> fields = words(withoutComment(line));
            if (fields.size() < 2)
                continue;
            fields.erase(fields.begin());
            for (std::string& name : fields)
                name = lowerCase(name);
            if (std::find_if(fields.begin(), fields.end(), [&](const std::string& name) {
                    return name == full || name == shortName;
                }) != fields.end())
                names_.insert(fields.begin(), fields.end());
        }
    }
    // For example, "cdu,alias cdu2" gives three names.
    std::string separated = listed;
    std::replace(separated.begin(), separated.end(), ',', ' ');
    for (const std::string& name : words(separated))
        names_.insert(lowerCase(name));
}

std::optional<std::string> OwnHostNames::nameOf(const std::string& host) {
    // The port follows the last colon that is not inside an IPv6 address's brackets.
    std::string name = host;
    const size_t colon = host.rfind(':');
    // A ']' after the last colon means that colon lies inside IPv6 brackets. So "[::1]:8080" has a
    // port, while "[::1]" has none.
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        // "pilot:80" gives "pilot" and "pilot:x" gives none. "pilot:" has no non-digit after its
        // colon, so it gives "pilot".
        if (host.find_first_not_of("0123456789", colon + 1) != std::string::npos)
            return std::nullopt;
        name = host.substr(0, colon);
    }
    if (name.empty())
        return std::nullopt;
    return name;
}

bool OwnHostNames::accepts(const std::string& host) const {
    const std::optional<std::string> name = nameOf(host);
    if (!name)
        return false;
    const std::string lower = lowerCase(*name);
    // A literal address is accepted whatever its value, and the name set is checked in lower case.
    return isLiteralAddress(*name) || lower == "localhost" || names_.count(lower) != 0;
}

bool OwnHostNames::namesLoopback(const std::string& host) {
    const std::optional<std::string> name = nameOf(host);
    if (!name)
        return false;
    if (lowerCase(*name) == "localhost")
        return true;
    in_addr ipv4{};
    if (::inet_pton(AF_INET, name->c_str(), &ipv4) == 1)
        return (ntohl(ipv4.s_addr) >> 24) == 127;
    in6_addr ipv6{};
    // IN6_IS_ADDR_LOOPBACK matches only ::1, not ::ffff:127.0.0.1.
    return name->size() > 2 && name->front() == '[' && name->back() == ']' &&
           ::inet_pton(AF_INET6, name->substr(1, name->size() - 2).c_str(), &ipv6) == 1 &&
           IN6_IS_ADDR_LOOPBACK(&ipv6);
}

} // namespace Quillon::server
