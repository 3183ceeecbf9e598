/*
 * Builds the fixed HTTP/1.0 texts once, in a function-local static map keyed by status code, and
 * answers from it. statusLine and stockReplyBody look the code up and fall back to the 500 entry,
 * stockReply fills a WebReply from them, and toBuffers lays out a reply as a list of buffers.
 * These buffers point into the reply and into the static texts, which are never changed after they
 * are built.
 */
#include "webcdu/WebReply.h"

#include <map>

namespace Quillon::server {

namespace {

struct StatusTexts {
    std::string line;
    std::string body;
};

const std::map<int, StatusTexts>& statusTable() {
    // Built on first use by the lambda; C++ makes this initialisation thread-safe even when
    // several threads call it first at once.
    static const std::map<int, StatusTexts> table = [] {
        const std::pair<int, const char*> reasons[] = {{200, "OK"},
                                                       {201, "Created"},
                                                       {202, "Accepted"},
                                                       {204, "No Content"},
                                                       {300, "Multiple Choices"},
                                                       {301, "Moved Permanently"},
                                                       {302, "Moved Temporarily"},
                                                       {304, "Not Modified"},
                                                       {400, "Bad Request"},
                                                       {401, "Unauthorized"},
                                                       {403, "Forbidden"},
                                                       {404, "Not Found"},
                                                       {405, "Method Not Allowed"},
                                                       {500, "Internal Server Error"},
                                                       {501, "Not Implemented"},
                                                       {502, "Bad Gateway"},
                                                       {503, "Service Unavailable"}};
        std::map<int, StatusTexts> texts;
        for (const auto& [code, reason] : reasons) {
            const std::string number = std::to_string(code);
            StatusTexts& entry = texts[code];
            // Every reply claims HTTP/1.0, whatever version the request named, for example
            // "HTTP/1.0 404 Not Found\r\n".
            entry.line = "HTTP/1.0 " + number + " " + reason + "\r\n";
            // 200 keeps an empty body, so a stock 200 reply carries Content-Length 0.
            if (code != 200)
                entry.body = std::string("<html><head><title>") + reason + "</title></head><body><h1>" +
                             number + " " + reason + "</h1></body></html>";
        }
        return texts;
    }();
    return table;
}

const StatusTexts& statusTexts(int status) {
    const auto& table = statusTable();
    const auto found = table.find(status);
    // A code not in the table, such as 418, gets the 500 line and body. at(500) cannot throw,
    // since 500 is among the entries.
    return found != table.end() ? found->second : table.at(500);
}

// No terminating NUL, so each buffer covers exactly two bytes.
const char headerSeparator[] = {':', ' '};
const char lineEnd[] = {'\r', '\n'};

} // namespace

const std::string& statusLine(int status) {
    return statusTexts(status).line;
}

const std::string& stockReplyBody(int status) {
    return statusTexts(status).body;
}

std::string mimeTypeForExtension(const std::string& extension) {
    static const std::map<std::string, std::string> types = {{"gif", "image/gif"},  {"htm", "text/html"},
                                                             {"html", "text/html"}, {"jpg", "image/jpeg"},
                                                             {"png", "image/png"},  {"css", "text/css"}};
    const auto found = types.find(extension);
    // The extension is given without the dot and must match in case, so "PNG" or "jpeg" gives
    // "text/plain".
    return found != types.end() ? found->second : "text/plain";
}

WebReply WebReply::stockReply(int status) {
    WebReply reply;
    reply.status = status;
    reply.content = stockReplyBody(status);
    reply.headers = {{"Content-Length", std::to_string(reply.content.size())}, {"Content-Type", "text/html"}};
    return reply;
}

void WebReply::dropBody() {
    content.clear();
    // Releasing the file and zeroing fileBytes makes bodyBytes 0, while the headers, including any
    // Content-Length, remain for HEAD.
    file.reset();
    fileBytes = 0;
}

std::vector<boost::asio::const_buffer> WebReply::toBuffers() const {
    std::vector<boost::asio::const_buffer> buffers;
    // Four buffers per header, plus the status line, the blank line and the content, so the vector
    // never grows.
    buffers.reserve(headers.size() * 4 + 3);
    buffers.push_back(boost::asio::buffer(statusLine(status)));
    for (const WebHeader& header : headers) {
        buffers.push_back(boost::asio::buffer(header.name));
        buffers.push_back(boost::asio::buffer(headerSeparator));
        buffers.push_back(boost::asio::buffer(header.value));
        buffers.push_back(boost::asio::buffer(lineEnd));
    }
    buffers.push_back(boost::asio::buffer(lineEnd));
    // Empty content still adds a zero-size buffer. The file part is not included: the connection
    // sends it after these.
    buffers.push_back(boost::asio::buffer(content));
    return buffers;
}

} // namespace Quillon::server
