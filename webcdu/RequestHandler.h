// RequestHandler: turns a parsed request into a reply, on the server's thread. "/cdu.html" is the
// CDU screen as HTML, each key path hands one CDU key press to the main thread, anything else is a
// static document of the document folder. A request for a name that is not this machine's, or that is
// neither GET nor HEAD, is refused first, and a key press that another site's page may have asked for
// (RequestAdmission.h). HEAD is answered as GET without the content.
#pragma once

#include "webcdu/CduHandOver.h"
#include "webcdu/OwnHostNames.h"
#include "webcdu/WebReply.h"
#include "webcdu/WebRequest.h"

#include <functional>
#include <string>

namespace VorlundQ8 {
struct CduKey;
} // namespace VorlundQ8

namespace Quillon::server {

class HeldKeyPresses;

class RequestHandler {
public:
    using LaterReply = std::function<void(WebReply)>;

    // `docroot`: the absolute document folder; a trailing separator is dropped. With `held`, a key
    // press that finds the key queue full waits there for room instead of being refused. The machine's
    // names are read now (OwnHostNames::ofThisMachine).
    RequestHandler(const std::string& docroot, CduHandOver cdu, HeldKeyPresses* held = nullptr);

    // Fills `reply` and returns true, except for a key press that waits for room in the key queue:
    // then it returns false and `later` receives the reply, on the held presses' thread, once the
    // press is handed over or refused. Never throws: a failure while answering becomes the stock
    // reply 500.
    bool handleRequest(const WebRequest& request, WebReply& reply, const LaterReply& later) const;
    // Without waiting: a key press that the queue cannot take now is refused with 503.
    void handleRequest(const WebRequest& request, WebReply& reply) const;

    // Percent escapes (two bytes read as a hexadecimal number the way a formatted stream reads
    // one) and "+" as a space. false for a "%" without two bytes after it or without a number in them.
    static bool urlDecode(const std::string& in, std::string& out);

    const std::string& docroot() const { return docroot_; }

private:
    bool answer(const WebRequest& request, WebReply& reply, const LaterReply& later) const;
    // true when the key was handed over to the key datarefs.
    bool handOver(const VorlundQ8::CduKey& key) const;

    std::string docroot_;
    CduHandOver cdu_;
    HeldKeyPresses* held_;
    OwnHostNames host_names_;
};

} // namespace Quillon::server
