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
    // Not from the head: the connection sets it when the client is on this machine (loopback).
    bool fromLoopback = false;
};

} // namespace Quillon::server
