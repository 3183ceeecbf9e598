// server: the remote CDU HTTP server. A browser asks for "/cdu.html" (the CDU screen), the key
// paths ("/A", "/EXEC" ...) and the page of the document folder that shows them.
//
// Created last by the plugin's enable step and deleted first by its disable step, on the main
// thread. The constructor binds and listens, then starts threads of its own: I/O threads that
// accept, answer and close the connections (HTTP/1.0, one request per connection), and the server's
// thread, which hands over the key presses that waited for room. They reach the avionics only
// through the CduHandOver (the screen rendered under its lock, key presses queued for the main
// thread's poll) and never call the simulator.
#pragma once

#include "webcdu/CduHandOver.h"
#include "webcdu/ServerLimits.h"
#include "webcdu/WebServerCore.h"

#include <string>
#include <thread>

namespace Quillon::server {

class server {
public:
    static constexpr const char* defaultPort = "18387";

    // Binds `address` ("0::0" for both IPv6 and IPv4, "0.0.0.0" for IPv4 only) on `port` ("0" for
    // any free port) and starts the threads. `docroot` is the absolute document folder. A failure to
    // resolve, bind or listen throws a std::exception (boost::system::system_error naming the
    // step); nothing is left running then.
    server(CduHandOver cdu, const std::string& address, const std::string& docroot,
           const std::string& port = defaultPort, const ServerLimits& limits = ServerLimits());
    // Stops the service (closing the listening socket and every connection) and waits for the
    // threads to end. Never throws.
    ~server();
    server(const server&) = delete;
    server& operator=(const server&) = delete;

    unsigned short port() const { return core_.port(); }

private:
    // The thread's body: runs the service until stop; an error escaping a handler is logged and the
    // service goes on.
    void run();

    WebServerCore core_;
    std::thread thread_;
};

} // namespace Quillon::server
