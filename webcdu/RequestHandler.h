// RequestHandler: turns a parsed request into a reply, on the server's thread. "/cdu.html" is the
// CDU screen as HTML, each key path hands one CDU key press to the main thread, anything else is a
// static document of the document folder. A request that another site's page may have made, or that
// is not a GET, is refused first (RequestAdmission.h).
#pragma once

#include "webcdu/CduHandOver.h"
#include "webcdu/WebReply.h"
#include "webcdu/WebRequest.h"

#include <string>

namespace Quillon::server {

class RequestHandler {
public:
    // `docroot`: the absolute document folder; a trailing separator is dropped.
    RequestHandler(const std::string& docroot, CduHandOver cdu);

    // Never throws: a failure while answering becomes the stock reply 500.
    void handleRequest(const WebRequest& request, WebReply& reply) const;

    // Percent escapes (two bytes read as a hexadecimal number the way a formatted stream reads
    // one) and "+" as a space. false for a "%" without two bytes after it or without a number in them.
    static bool urlDecode(const std::string& in, std::string& out);

    // true when `path` is a key path and its key was handed over.
    bool pressKey(const std::string& path) const;

    // The CDU key name (as the key datarefs name them) of a key path, or nullptr.
    static const char* keyNameForPath(const std::string& path);

    const std::string& docroot() const { return docroot_; }

private:
    void answer(const WebRequest& request, WebReply& reply) const;

    std::string docroot_;
    CduHandOver cdu_;
    std::string machine_name_;
};

} // namespace Quillon::server
