// A plain TCP client for tests of the servers on loopback: connect, send bytes, read until the
// peer closes, each step bounded in time, and the reply split into status, headers and body.
#pragma once

#include "Patience.h"

#include <chrono>
#include <map>
#include <string>
#include <sys/socket.h>

namespace testkit {

class LoopbackClient {
public:
    // Opens a socket for `host` (a numeric IPv4 or IPv6 address) and `port` and, unless told not
    // to, connects it; throws std::runtime_error.
    LoopbackClient(unsigned short port, const std::string& host = "127.0.0.1", bool connectNow = true);
    void connect();
    // Before connect(): the client's own address (a numeric one of this machine, as 127.0.0.2 on
    // loopback), so that a test can stand for several machines; throws std::runtime_error.
    void bindSource(const std::string& source);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    // false when the peer has closed or reset the connection.
    bool send(const std::string& bytes);
    // Everything until the peer closes, or what arrived when `timeout` ran out (closed() false).
    std::string readAll(std::chrono::milliseconds timeout = kPatience);
    // One HTTP reply: until its head and as many body bytes as its Content-Length say have come,
    // or the peer closes, or `timeout` runs out; for peers that keep the connection open.
    std::string readHttpReply(std::chrono::milliseconds timeout = kPatience);
    // Whether the last read saw the peer close (an orderly end or a reset).
    bool closed() const { return closed_; }
    int descriptor() const { return descriptor_; }

private:
    sockaddr_storage address_{};
    unsigned address_length_ = 0;
    std::string name_;
    // Reads until `complete` holds for what arrived, the peer closes or the time runs out.
    template <typename Complete> std::string readUntil(std::chrono::milliseconds timeout, Complete complete);
    int descriptor_ = -1;
    bool closed_ = false;
};

struct HttpReply {
    int status = 0;
    std::string statusLine;
    std::map<std::string, std::string> headers;
    std::string body;
};

// Splits raw reply bytes; status 0 when there is no complete head.
HttpReply parseHttpReply(const std::string& bytes);

// One request for `path` ("GET <path> HTTP/1.0"), the whole reply.
HttpReply httpGet(unsigned short port, const std::string& path, const std::string& host = "127.0.0.1");

// An IPv4 address of this machine other than loopback, as a tablet on the network reaches it; empty
// when the machine has none.
std::string networkAddress();
// The machine's name as the system gives it, without its domain.
std::string machineShortName();

} // namespace testkit
