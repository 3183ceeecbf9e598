// The head of one HTTP request as the parser reads it, and a header line of a request or a reply.
#pragma once

#include <string>
#include <vector>

namespace Quillon::server {

struct WebHeader {
    std::string name;
    std::string value;
};

struct WebRequest {
    std::string method;
    std::string uri;
    int version_major = 0;
    int version_minor = 0;
    std::vector<WebHeader> headers;
};

} // namespace Quillon::server
