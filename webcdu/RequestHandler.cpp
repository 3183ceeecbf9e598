/*
 * Answers each request by checking admission, decoding the path, then rendering the screen for
 * /cdu.html, pressing a key for a key path, or reading a document under docroot_. HEAD is answered
 * as GET would be, with the body dropped afterwards. handleRequest returns true when reply is
 * filled now, and false when the answer will come through the LaterReply.
 */
#include "webcdu/RequestHandler.h"

#include "cdu/CduKeyDatarefs.h"
#include "cdu/CduKeys.h"
#include "cdu/PageManager.h"
#include "webcdu/DocumentFolder.h"
#include "webcdu/HeldKeyPresses.h"
#include "webcdu/RequestAdmission.h"
#include "webcdu/ServerLog.h"

#include <locale>
#include <sstream>

namespace Quillon::server {

namespace {

void answerWith(WebReply& reply, const std::string& type) {
    reply.status = 200;
    // Content-Length comes from the body already set and replaces any earlier headers, so this
    // must follow setting the content.
    reply.headers = {{"Content-Length", std::to_string(reply.bodyBytes())}, {"Content-Type", type}};
}

WebReply contentReply(std::string content, const std::string& type) {
    WebReply reply;
    reply.content = std::move(content);
    answerWith(reply, type);
    return reply;
}

WebReply pressedReply() {
    return contentReply(std::string(), "text/plain");
}

std::string extensionOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // Only the last path segment is looked at: "/x/app.js" gives "js", and "/a.b/c" gives nothing.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

} // namespace

RequestHandler::RequestHandler(const std::string& docroot, CduHandOver cdu, HeldKeyPresses* held)
    : docroot_(docroot), cdu_(cdu), held_(held), host_names_(OwnHostNames::ofThisMachine()) {
    // Trailing slashes are trimmed, but a root of "/" keeps its slash.
    while (docroot_.size() > 1 && docroot_.back() == '/')
        docroot_.pop_back();
}

bool RequestHandler::urlDecode(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%') {
            // Two characters must follow '%', so a trailing "%4" is refused.
            if (i + 3 > in.size())
                return false;
            std::istringstream escape(in.substr(i + 1, 2));
            escape.imbue(std::locale::classic());
            int value = 0;
            // A non-hex escape such as "%zz" fails the parse and the whole path is refused.
            if (!(escape >> std::hex >> value))
                return false;
            out += static_cast<char>(value & 0xff);
            i += 2;
        } else if (in[i] == '+') {
            out += ' ';
        } else {
            out += in[i];
        }
    }
    return true;
}

bool RequestHandler::handOver(const VorlundQ8::CduKey& key) const {
    // available() is checked first so that keys is not used when the CDU is unavailable.
    return cdu_.available() && cdu_.keys->pushRemoteKey(key);
}

bool RequestHandler::handleRequest(const WebRequest& request, WebReply& reply,
                                   const LaterReply& later) const {
    try {
        if (request.method != "HEAD")
            return answer(request, reply, later);
        // The headers GET would have, Content-Length included.
        LaterReply laterWithoutContent;
        // An empty later stays empty, so answer() sees no later and answers at once.
        if (later)
            laterWithoutContent = [later](WebReply whole) {
                whole.dropBody();
                later(std::move(whole));
            };
        const bool now = answer(request, reply, laterWithoutContent);
        // The body is dropped after the answer, so the Content-Length of the GET answer is kept.
        reply.dropBody();
        return now;
    } catch (const std::exception& error) {
        logServerError(std::string("a request failed: ") + error.what());
    } catch (...) {
        logServerError("a request failed");
    }
    // Any exception becomes a 500 that counts as answered now.
    reply = WebReply::stockReply(500);
    return true;
}

void RequestHandler::handleRequest(const WebRequest& request, WebReply& reply) const {
    handleRequest(request, reply, LaterReply());
}

bool RequestHandler::answer(const WebRequest& request, WebReply& reply, const LaterReply& later) const {
    if (const int refusal = refusalStatus(request, host_names_)) {
        reply = WebReply::stockReply(refusal);
        // A 405 names the allowed methods in an Allow header.
        if (refusal == 405)
            reply.headers.push_back({"Allow", "GET, HEAD"});
        return true;
    }
    std::string path;
    // A NUL byte would cut the path short when it becomes a file name.
    if (!urlDecode(request.uri, path) || path.find('\0') != std::string::npos) {
        reply = WebReply::stockReply(400);
        return true;
    }
    // The screen is rendered rather than read from docroot_, and this comes before the path checks
    // below.
    if (path == "/cdu.html") {
        reply = cdu_.available() ? contentReply(cdu_.screen->renderHtml(), "text/html")
                                 : WebReply::stockReply(503);
        return true;
    }
    // Refusing ".." anywhere and any path not starting with '/' keeps file reads under docroot_.
    if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos) {
        reply = WebReply::stockReply(400);
        return true;
    }
    if (path.back() == '/')
        path += "index.html";
    // Key paths are matched after "index.html" has been appended.
    if (const VorlundQ8::CduKey* key = VorlundQ8::cduKeyForWebPath(path)) {
        if (!mayPressKey(request)) {
            reply = WebReply::stockReply(403);
            return true;
        }
        // HEAD is safe: it is told what a press would answer, and presses nothing.
        if (request.method == "HEAD") {
            reply = pressedReply();
            return true;
        }
        // A press that cannot be handed over (no FMS, or the queue stays full) is not reported as done.
        if (!cdu_.available() || held_ == nullptr || !later) {
            // One direct push with no holding, so a full queue gives 503.
            reply = handOver(*key) ? pressedReply() : WebReply::stockReply(503);
            return true;
        }
        // The callback holds its own copy of later, since it may run after answer() returns. A
        // true result means the press went through at once and the callback is never called.
        if (held_->press(*key, [answerLater = later](bool handedOver) {
                answerLater(handedOver ? pressedReply() : WebReply::stockReply(503));
            })) {
            reply = pressedReply();
            return true;
        }
        // false tells the caller that the reply will come through later.
        return false;
    }
    WebReply document;
    if (!readDocument(docroot_, path, document)) {
        reply = WebReply::stockReply(404);
        return true;
    }
    // The content type follows the path's extension.
    answerWith(document, mimeTypeForExtension(extensionOf(path)));
    reply = std::move(document);
    return true;
}

} // namespace Quillon::server
