// connection: one accepted TCP connection, answered once and closed. Shared between the
// ConnectionManager's set and the asynchronous operations in flight; it lives until both let go.
// Everything here runs on the thread of the I/O service its socket belongs to, but replyLater().
#pragma once

#include "webcdu/RequestParser.h"
#include "webcdu/ServerLimits.h"
#include "webcdu/WebReply.h"
#include "webcdu/WebRequest.h"

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <memory>

namespace Quillon::server {

class ConnectionManager;
class RequestHandler;

class connection : public std::enable_shared_from_this<connection> {
public:
    // `socket`: accepted, of the service whose thread runs this connection; `peer`: its client's address
    // as AddressShares counts it.
    connection(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& peer,
               ConnectionManager& manager, RequestHandler& handler, const ServerLimits& limits);
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    // Starts reading the request head, within the read deadline.
    void start();
    // Closes the socket and cancels the deadline. Never throws; a second call does nothing.
    void stop();

    // Still waiting for (the rest of) its request head.
    bool awaitingRequest() const { return !replying_ && !stopped_; }
    // What the client sent that this thread has not read yet: nothing, more of the head (or bytes that
    // cannot make one), or the rest of a whole head, which the thread has only not come to yet.
    enum class Unread { Nothing, PartOfHead, WholeHead };
    Unread unreadBytes();
    // Sending a document from its file (WebReply::file): its client's place is the first to go, after
    // those still waiting for their heads, when newcomers find the server full.
    bool sendingDocument() const { return replying_ && !stopped_ && reply_.file != nullptr; }
    // When the client last sent something, took a block of its document (or connected), so that the
    // manager can tell the slowest.
    std::chrono::steady_clock::time_point lastHeard() const { return last_heard_; }
    // The client's address as AddressShares counts it (unspecified when the peer had already gone).
    const boost::asio::ip::address& peer() const { return peer_; }

private:
    // Reads what the socket holds now, or waits until it holds something.
    void read();
    void awaitBytes();
    void handleReadable(const boost::system::error_code& waitError);
    void handleRead(const boost::system::error_code& error, size_t bytes);
    void writeReply();
    // Any thread: the reply to a request that waited, written on this connection's own thread.
    void replyLater(WebReply reply);
    void handleWrite(const boost::system::error_code& error);
    // The next block of the document's file, through the buffer the request was read into.
    void writeNextBlock();
    void armDeadline(std::chrono::milliseconds timeout);
    void handleDeadline(const boost::system::error_code& error);

    boost::asio::ip::tcp::socket socket_;
    ConnectionManager& manager_;
    RequestHandler& handler_;
    // The request head's reads, then the blocks of a document sent from its file.
    std::array<char, WebReply::blockBytes> buffer_;
    WebRequest request_;
    RequestParser parser_;
    WebReply reply_;

    const ServerLimits& limits_;
    boost::asio::steady_timer deadline_;
    size_t head_bytes_ = 0;
    std::uint64_t file_bytes_sent_ = 0;
    boost::asio::ip::address peer_;
    std::chrono::steady_clock::time_point last_heard_ = std::chrono::steady_clock::now();
    bool replying_ = false;
    bool stopped_ = false;
};

using connection_ptr = std::shared_ptr<connection>;

} // namespace Quillon::server
