// Which requests the remote CDU answers. It listens on the network so that a tablet can show the CDU,
// and a key path presses a key on a plain GET, so a web page of another site open in a browser on the
// network could try to press keys (a cross-site request) or read the screen (a name of its own rebound
// to this machine). So:
// - every request whose Host is not one of this machine's names (OwnHostNames.h) is refused, and every
//   method but GET and HEAD;
// - a key path is refused when another site's page asked: a foreign Origin or Referer, or a
//   Sec-Fetch-Site other than same-origin or none. It must also carry the header that the CDU's page
//   sets, or its own page's Origin or Referer: an image, a form, a script, a frame or a no-cors fetch of
//   another site's page can send none of these when that page withholds its Referer, and a script of
//   another site could set the header only after a CORS preflight, which the server never grants.
//   Programs on the network send the header too. Only a request over loopback for "localhost" or a
//   loopback address (or with no Host at all) needs nothing, since a browser marks every request it
//   sends there with Sec-Fetch-Site; to any other name, the machine's own or 0.0.0.0 among them, it
//   sends a bare one, even when that name leads to loopback.
// The page and its documents are not state-changing: another site may link to them.
#pragma once

#include "webcdu/OwnHostNames.h"
#include "webcdu/WebRequest.h"

#include <string>

namespace Quillon::server {

// The header, with any value, that marks a key press sent on purpose.
constexpr const char* keyPressHeader = "X-Remote-CDU";

// 0 when the request may be answered; else the status to refuse it with (403 or 405).
int refusalStatus(const WebRequest& request, const OwnHostNames& names);

// Whether a request for a key path (already admitted by refusalStatus) may press its key.
bool mayPressKey(const WebRequest& request);

// An Origin header's value is the server's own when it names the page's host as the request's Host
// header does, over http; a Referer's when it is the address of a page there.
bool isOwnOrigin(const std::string& origin, const std::string& host);
bool isOwnPage(const std::string& referer, const std::string& host);

} // namespace Quillon::server
