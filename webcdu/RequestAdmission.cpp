#include "webcdu/RequestAdmission.h"

#include <strings.h>

namespace Quillon::server {

namespace {

bool sameWithoutCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

const WebHeader* header(const WebRequest& request, const char* name) {
    for (const WebHeader& header : request.headers)
        if (sameWithoutCase(header.name, name))
            return &header;
    return nullptr;
}

} // namespace

bool isOwnOrigin(const std::string& origin, const std::string& host) {
    const std::string own = "http://" + host;
    return sameWithoutCase(origin, own);
}

bool isOwnPage(const std::string& referer, const std::string& host) {
    const std::string own = "http://" + host;
    return sameWithoutCase(referer.substr(0, own.size()), own) &&
           (referer.size() == own.size() || referer[own.size()] == '/');
}

int refusalStatus(const WebRequest& request, const OwnHostNames& names) {
    const WebHeader* host = nullptr;
    for (const WebHeader& header : request.headers) {
        if (!sameWithoutCase(header.name, "Host"))
            continue;
        if (!names.accepts(header.value) || (host != nullptr && host->value != header.value))
            return 403;
        host = &header;
    }
    return request.method == "GET" || request.method == "HEAD" ? 0 : 405;
}

bool mayPressKey(const WebRequest& request) {
    const WebHeader* host = header(request, "Host");
    bool ownPageAsked = false;
    for (const WebHeader& header : request.headers) {
        const bool origin = sameWithoutCase(header.name, "Origin");
        // A page's GET of an image or a no-cors fetch carries no Origin; the browser still says whose
        // page asked, by the page's address or, for https and loopback, in so many words ("none" is
        // the user's own navigation: an address typed, a bookmark).
        const bool referer = sameWithoutCase(header.name, "Referer");
        if (origin || referer) {
            if (host == nullptr ||
                !(origin ? isOwnOrigin(header.value, host->value) : isOwnPage(header.value, host->value)))
                return false;
            ownPageAsked = true;
        }
        if (sameWithoutCase(header.name, "Sec-Fetch-Site") && header.value != "same-origin" &&
            header.value != "none")
            return false;
    }
    // A browser sends a bare request (no header of the page's, no Origin or Referer, no Sec-Fetch-Site)
    // to any name that is not a loopback address or "localhost", whatever the name resolves to: such a
    // request may be another site's page, also when it comes over loopback. To "localhost" and the
    // loopback addresses a browser always says whose page asked. Every browser sends a Host.
    const bool onlyLoopbackCouldAsk =
        request.fromLoopback && (host == nullptr || OwnHostNames::namesLoopback(host->value));
    return ownPageAsked || onlyLoopbackCouldAsk || header(request, keyPressHeader) != nullptr;
}

} // namespace Quillon::server
