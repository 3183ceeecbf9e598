/*
 * Serves one client connection. start arms the read deadline and reads with non-blocking
 * read_some, waiting for readability only when the socket is empty. Each chunk goes through the
 * parser, and a complete head goes to the RequestHandler, whose reply is written at once or, for a
 * held key press, posted back later. A file body follows in blocks read with pread, then the
 * manager stops the connection. Every asynchronous handler holds a shared_ptr to the connection
 * and first checks stopped_, which stop sets before closing the socket.
 */
#include "webcdu/connection.h"

#include "util/RegularFile.h"
#include "webcdu/ConnectionManager.h"
#include "webcdu/RequestHandler.h"

#include <algorithm>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <cerrno>
#include <unistd.h>

namespace Quillon::server {

connection::connection(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& peer,
                       ConnectionManager& manager, RequestHandler& handler, const ServerLimits& limits)
    : socket_(std::move(socket)), manager_(manager), handler_(handler), limits_(limits),
      deadline_(socket_.get_executor()), peer_(peer) {
    // Taken from the peer address, not from any header.
    request_.fromLoopback = peer_.is_loopback();
}

connection::Unread connection::unreadBytes() {
    boost::system::error_code error;
    // Nothing is reported once stopped, when the socket holds no bytes, or when asking fails.
    if (stopped_ || socket_.available(error) == 0 || error)
        return Unread::Nothing;
    std::array<char, 8192> peeked;
    const size_t count =
        socket_.receive(boost::asio::buffer(peeked), boost::asio::socket_base::message_peek, error);
    if (error || count == 0)
        return Unread::Nothing;
    // A copy of the parser, which the real read then repeats.
    RequestParser parser = parser_;
    WebRequest request = request_;
    // Only up to 8192 peeked bytes are judged, on copies that leave the real parser untouched. A
    // longer head, a head that is not complete yet, or one already Bad counts as PartOfHead.
    return parser.parse(request, peeked.data(), peeked.data() + count).first == RequestParser::Result::Good
               ? Unread::WholeHead
               : Unread::PartOfHead;
}

void connection::start() {
    // Armed once here, so the read deadline covers the whole head, not each read.
    armDeadline(limits_.readTimeout);
    // Reads are made here, never in the background, so that the socket holds whatever this thread has
    // not handled yet (unreadBytes()).
    boost::system::error_code error;
    socket_.non_blocking(true, error);
    read();
}

// One system call when bytes have come, as they have for a client whose head came with its connection.
void connection::read() {
    boost::system::error_code error;
    const size_t bytes = socket_.read_some(boost::asio::buffer(buffer_), error);
    // would_block means the socket is empty, so the connection waits for readability instead of
    // blocking the I/O thread.
    if (error == boost::asio::error::would_block)
        awaitBytes();
    else
        handleRead(error, bytes);
}

void connection::awaitBytes() {
    socket_.async_wait(
        boost::asio::ip::tcp::socket::wait_read,
        [self = shared_from_this()](const boost::system::error_code& error) { self->handleReadable(error); });
}

void connection::handleReadable(const boost::system::error_code& waitError) {
    // A failed or cancelled wait reaches handleRead as an error with zero bytes.
    if (stopped_ || waitError)
        handleRead(waitError, 0);
    else
        read();
}

void connection::handleRead(const boost::system::error_code& error, size_t bytes) {
    if (stopped_)
        return;
    if (error) {
        // operation_aborted follows stop's close or cancel. Any other error, end of stream
        // included, makes the manager stop the connection.
        if (error != boost::asio::error::operation_aborted)
            manager_.stop(shared_from_this());
        return;
    }
    // Counted across reads, so a head spread over many small reads still reaches maxHeadBytes.
    head_bytes_ += bytes;
    last_heard_ = std::chrono::steady_clock::now();
    const auto [result, end] = parser_.parse(request_, buffer_.data(), buffer_.data() + bytes);
    (void)end; // bytes after the head are ignored: no bodies, no second request
    if (result == RequestParser::Result::Good) {
        replying_ = true;
        const auto self = shared_from_this();
        const bool answeredNow = handler_.handleRequest(
            request_, reply_, [self](WebReply reply) { self->replyLater(std::move(reply)); });
        manager_.answering(self);
        if (answeredNow)
            writeReply();
        else
            armDeadline(limits_.keyHoldLimit + limits_.writeTimeout);
    } else if (result == RequestParser::Result::Bad || head_bytes_ >= limits_.maxHeadBytes) {
        manager_.answering(shared_from_this());
        reply_ = WebReply::stockReply(400);
        writeReply();
    } else if (bytes < buffer_.size()) {
        awaitBytes(); // a read that did not fill the buffer emptied the socket
    } else {
        // A full buffer may leave more bytes in the socket, so the connection reads again without
        // waiting.
        read();
    }
}

void connection::writeReply() {
    replying_ = true;
    // Re-arming replaces the read or hold deadline.
    armDeadline(limits_.writeTimeout);
    // The buffers point into reply_, which lives as long as the connection that the lambda holds.
    boost::asio::async_write(socket_, reply_.toBuffers(),
                             [self = shared_from_this()](const boost::system::error_code& error, size_t) {
                                 self->handleWrite(error);
                             });
}

void connection::replyLater(WebReply reply) {
    // Runs on the held presses' thread. Posting moves the reply onto the socket's executor, so
    // reply_ and the socket are touched only there.
    boost::asio::post(socket_.get_executor(),
                      [self = shared_from_this(), reply = std::move(reply)]() mutable {
                          // A connection stopped in the meantime, for example by its deadline,
                          // drops the late reply.
                          if (self->stopped_)
                              return;
                          self->reply_ = std::move(reply);
                          self->writeReply();
                      });
}

void connection::handleWrite(const boost::system::error_code& error) {
    if (stopped_)
        return;
    // Until the whole file part is sent, each finished write is followed by the next block.
    if (!error && file_bytes_sent_ < reply_.fileBytes) {
        writeNextBlock();
        return;
    }
    if (!error) {
        boost::system::error_code ignored;
        // After a complete reply both directions are shut down before the close.
        socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    }
    // Reached on success too, so the manager stops the connection after each finished reply: one
    // request per connection.
    if (error != boost::asio::error::operation_aborted)
        manager_.stop(shared_from_this());
}

void connection::writeNextBlock() {
    last_heard_ = std::chrono::steady_clock::now();
    const size_t wanted =
        static_cast<size_t>(std::min<std::uint64_t>(buffer_.size(), reply_.fileBytes - file_bytes_sent_));
    ssize_t read = 0;
    do
        read =
            ::pread(reply_.file->descriptor(), buffer_.data(), wanted, static_cast<off_t>(file_bytes_sent_));
    while (read < 0 && errno == EINTR);
    // Shortened or failing since it was opened: the length told tells the client its copy is cut short.
    if (read <= 0) {
        manager_.stop(shared_from_this());
        return;
    }
    file_bytes_sent_ += static_cast<std::uint64_t>(read);
    boost::asio::async_write(socket_, boost::asio::buffer(buffer_.data(), static_cast<size_t>(read)),
                             [self = shared_from_this()](const boost::system::error_code& error, size_t) {
                                 self->handleWrite(error);
                             });
}

void connection::armDeadline(std::chrono::milliseconds timeout) {
    // expires_after cancels any earlier wait on this timer, whose handler then sees
    // operation_aborted.
    deadline_.expires_after(timeout);
    deadline_.async_wait(
        [self = shared_from_this()](const boost::system::error_code& error) { self->handleDeadline(error); });
}

void connection::handleDeadline(const boost::system::error_code& error) {
    // A cancelled wait, or one re-armed since it fired, is not this deadline.
    if (error == boost::asio::error::operation_aborted || stopped_ ||
        deadline_.expiry() > boost::asio::steady_timer::clock_type::now())
        return;
    // A deadline that really expired drops the connection whether it was reading, holding a key
    // press or writing.
    manager_.stop(shared_from_this());
}

void connection::stop() {
    if (stopped_)
        return;
    // Set first, so that handlers already queued return early.
    stopped_ = true;
    boost::system::error_code ignored;
    deadline_.cancel(ignored);
    // Closing ends the outstanding wait or write, whose handler then sees stopped_ and returns.
    socket_.close(ignored);
}

} // namespace Quillon::server
