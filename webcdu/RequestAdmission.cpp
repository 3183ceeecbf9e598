#include "webcdu/RequestAdmission.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <unistd.h>

namespace Quillon::server {

namespace {

bool sameWithoutCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool isLiteralAddress(const std::string& name) {
    in6_addr ipv6{};
    in_addr ipv4{};
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        return ::inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), &ipv6) == 1;
    return ::inet_pton(AF_INET, name.c_str(), &ipv4) == 1;
}

} // namespace

std::string machineName() {
    char name[256] = {0};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

bool isOwnHost(const std::string& host, const std::string& machine) {
    // The port follows the last colon that is not inside an IPv6 address's brackets.
    std::string name = host;
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        if (host.find_first_not_of("0123456789", colon + 1) != std::string::npos)
            return false;
        name = host.substr(0, colon);
    }
    if (name.empty())
        return false;
    return isLiteralAddress(name) || sameWithoutCase(name, "localhost") ||
           (!machine.empty() && sameWithoutCase(name, machine));
}

bool isOwnOrigin(const std::string& origin, const std::string& host) {
    const std::string own = "http://" + host;
    return sameWithoutCase(origin, own);
}

bool isOwnPage(const std::string& referer, const std::string& host) {
    const std::string own = "http://" + host;
    return sameWithoutCase(referer.substr(0, own.size()), own) &&
           (referer.size() == own.size() || referer[own.size()] == '/');
}

int refusalStatus(const WebRequest& request, const std::string& machine) {
    const WebHeader* host = nullptr;
    for (const WebHeader& header : request.headers) {
        if (!sameWithoutCase(header.name, "Host"))
            continue;
        if (!isOwnHost(header.value, machine) || (host != nullptr && host->value != header.value))
            return 403;
        host = &header;
    }
    const std::string ownHost = host != nullptr ? host->value : std::string();
    for (const WebHeader& header : request.headers) {
        if (sameWithoutCase(header.name, "Origin") &&
            (host == nullptr || !isOwnOrigin(header.value, ownHost)))
            return 403;
        // A page's GET of an image or a no-cors fetch carries no Origin; the browser still says whose
        // page asked, by the page's address or, for https and loopback, in so many words ("none" is
        // the user's own navigation: an address typed, a bookmark).
        if (sameWithoutCase(header.name, "Referer") && (host == nullptr || !isOwnPage(header.value, ownHost)))
            return 403;
        if (sameWithoutCase(header.name, "Sec-Fetch-Site") && header.value != "same-origin" &&
            header.value != "none")
            return 403;
    }
    return request.method == "GET" ? 0 : 405;
}

} // namespace Quillon::server
