// WebReply: the answer to one request (status, headers, content), its bytes on the wire, and the
// fixed texts of HTTP/1.0 replies: status lines, stock bodies and content types.
#pragma once

#include "webcdu/WebRequest.h"

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sablek {
class RegularFile;
} // namespace Sablek

namespace Quillon::server {

struct WebReply {
    // A document larger than this is not held: it is sent from its file a block of this size at a time,
    // through the buffer its connection read the request into (connection.h).
    static constexpr std::size_t blockBytes = 8192;

    int status = 200;
    std::vector<WebHeader> headers;
    std::string content;
    // After `content`, the first `fileBytes` of this open file (its size when it was opened).
    std::shared_ptr<const Sablek::RegularFile> file;
    std::uint64_t fileBytes = 0;

    std::uint64_t bodyBytes() const { return content.size() + fileBytes; }
    // Headers only, as for HEAD.
    void dropBody();

    // The status, its stock body, and the headers "Content-Length" and "Content-Type" "text/html".
    static WebReply stockReply(int status);

    // The status line, each header as "name: value\r\n", a blank line and the content (the file is
    // the connection's to send). The buffers refer to this reply, which must outlive the write.
    std::vector<boost::asio::const_buffer> toBuffers() const;
};

// "HTTP/1.0 200 OK\r\n" and the others; the 500 line for a code not in the table.
const std::string& statusLine(int status);
// Empty for 200; a small HTML page naming the status for the other codes (500's for unknown ones).
const std::string& stockReplyBody(int status);
// By exact, case-sensitive extension; "text/plain" for any other.
std::string mimeTypeForExtension(const std::string& extension);

} // namespace Quillon::server
