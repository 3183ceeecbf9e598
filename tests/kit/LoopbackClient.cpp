/*
 * Wraps a TCP socket that connects to a numeric IPv4 or IPv6 address, with no name lookup. The
 * constructor parses the address and opens the socket, connecting at once unless asked not to. In
 * that case `bindSource` can pick the local address before `connect`. Reads go through
 * `readUntil`, which polls against one deadline and stops when a completion test says enough data
 * has arrived. `readAll` waits for the peer to close, and `readHttpReply` waits for a full header
 * plus its Content-Length body. The free functions parse a reply, make a one-shot HTTP/1.0 GET,
 * and report this machine's first network address and short host name.
 */
#include "LoopbackClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testkit {

LoopbackClient::LoopbackClient(unsigned short port, const std::string& host, bool connectNow)
    : name_(host + ":" + std::to_string(port)) {
    // Both views alias the same storage; IPv4 is tried first, and the family that parses decides
    // which view is filled.
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address_);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address_);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        address_length_ = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        address_length_ = sizeof(sockaddr_in6);
    } else {
        // Names such as "localhost" are rejected because only numeric text is parsed.
        throw std::runtime_error("not a numeric address: " + host);
    }
    // SOCK_CLOEXEC keeps the descriptor from being inherited by a program started with exec.
    descriptor_ = ::socket(address_.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor_ < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    if (connectNow) {
        try {
            connect();
        } catch (...) {
            ::close(descriptor_);
            throw;
        }
    }
}

// Called later when `connectNow` is false, for instance after `bindSource`.
void LoopbackClient::connect() {
    if (::connect(descriptor_, reinterpret_cast<const sockaddr*>(&address_), address_length_) != 0)
        throw std::runtime_error("connect to " + name_ + ": " + std::strerror(errno));
}

void LoopbackClient::bindSource(const std::string& source) {
    sockaddr_storage own{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&own);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&own);
    socklen_t length = 0;
    // The source must be of the server's family. Its port is left 0, so the system chooses the
    // local port.
    if (address_.ss_family == AF_INET && inet_pton(AF_INET, source.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
    } else if (address_.ss_family == AF_INET6 && inet_pton(AF_INET6, source.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    } else {
        throw std::runtime_error("not a numeric address of the server's family: " + source);
    }
    // Only meaningful before `connect`; a connected socket already has its source.
    if (::bind(descriptor_, reinterpret_cast<const sockaddr*>(&own), length) != 0)
        throw std::runtime_error("bind to " + source + ": " + std::strerror(errno));
}

LoopbackClient::~LoopbackClient() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool LoopbackClient::send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return (false) instead of
        // SIGPIPE ending the process.
        const ssize_t count = ::send(descriptor_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += static_cast<size_t>(count);
    }
    return true;
}

template <typename Complete>
std::string LoopbackClient::readUntil(std::chrono::milliseconds timeout, Complete complete) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::string data;
    // Reset on every read, and set only when the peer closes or a receive fails.
    closed_ = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return data;
        pollfd waiting{descriptor_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // A timed-out or failed poll returns what has arrived so far and leaves `closed_` false.
        if (ready <= 0)
            return data;
        char block[4096];
        const ssize_t count = ::recv(descriptor_, block, sizeof block, 0);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero bytes means an orderly close, and receive errors are treated the same way.
        if (count <= 0) {
            closed_ = true;
            return data;
        }
        data.append(block, static_cast<size_t>(count));
        // Completion is tested after whole blocks, so the result may hold bytes beyond the
        // completed message.
        if (complete(data))
            return data;
    }
}

std::string LoopbackClient::readAll(std::chrono::milliseconds timeout) {
    // Never complete, so this reads until the peer closes or the time runs out.
    return readUntil(timeout, [](const std::string&) { return false; });
}

std::string LoopbackClient::readHttpReply(std::chrono::milliseconds timeout) {
    return readUntil(timeout, [](const std::string& data) {
        // With the head ending at byte 40 and a Content-Length of 10, the reply is complete at 54
        // bytes; without that header it is complete when the head ends.
        const size_t headEnd = data.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return false;
        const HttpReply reply = parseHttpReply(data);
        // The header is looked up with exactly this spelling.
        const auto length = reply.headers.find("Content-Length");
        const size_t bodyLength = length == reply.headers.end() ? 0 : std::stoul(length->second);
        return data.size() >= headEnd + 4 + bodyLength;
    });
}

HttpReply parseHttpReply(const std::string& bytes) {
    HttpReply reply;
    const size_t headEnd = bytes.find("\r\n\r\n");
    // Without a blank line, the reply is returned with its default fields.
    if (headEnd == std::string::npos)
        return reply;
    const size_t lineEnd = bytes.find("\r\n");
    reply.statusLine = bytes.substr(0, lineEnd);
    // The status code is read from offset 9, after "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200. At
    // least 12 characters are needed to hold three digits.
    if (reply.statusLine.size() >= 12)
        reply.status = std::atoi(reply.statusLine.c_str() + 9);
    size_t at = lineEnd + 2;
    while (at < headEnd) {
        const size_t end = bytes.find("\r\n", at);
        const std::string line = bytes.substr(at, end - at);
        const size_t colon = line.find(':');
        // Spaces after the colon are skipped; a line without a colon is ignored, and a repeated
        // name keeps its last value.
        const size_t value = line.find_first_not_of(' ', colon + 1);
        if (colon != std::string::npos)
            reply.headers[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
        at = end + 2;
    }
    // The body is everything after the blank line, whatever Content-Length says.
    reply.body = bytes.substr(headEnd + 4);
    return reply;
}

HttpReply httpGet(unsigned short port, const std::string& path, const std::string& host) {
    LoopbackClient client(port, host);
    // HTTP/1.0 makes the server close after its reply, which is what ends `readAll`.
    client.send("GET " + path + " HTTP/1.0\r\n\r\n");
    return parseHttpReply(client.readAll());
}

std::string networkAddress() {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return std::string();
    std::string found;
    // Takes the first IPv4 interface that is up and not loopback, in the order the system lists
    // them; the result is empty if there is none or the listing fails.
    for (const ifaddrs* entry = interfaces; entry != nullptr && found.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {0};
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text,
                    sizeof text);
        found = text;
    }
    ::freeifaddrs(interfaces);
    return found;
}

std::string machineShortName() {
    char name[256] = {0};
    ::gethostname(name, sizeof name - 1);
    const std::string full(name);
    // Keeps the text up to the first dot, or the whole name when there is none.
    return full.substr(0, full.find('.'));
}

} // namespace testkit
