// Which requests the remote CDU answers at all. It listens on the network so that a tablet can show
// the CDU, and a key path presses a key on a plain GET, so a web page of any other site open in a
// browser on the network could press keys (a cross-site request) or read the screen (a name of its
// own rebound to this machine). Such requests are refused before anything is done: one whose Origin
// is not the server's own, or whose Referer or Sec-Fetch-Site says another site's page asked (an
// image or a no-cors fetch carries no Origin), one whose Host is neither a literal address,
// "localhost" nor the machine's own name; methods other than GET are not allowed. A client that sends
// none of these headers (HTTP/1.0 tools) is no web page and is answered.
#pragma once

#include "webcdu/WebRequest.h"

#include <string>

namespace Quillon::server {

// This machine's name as the system gives it, or empty.
std::string machineName();

// 0 when the request may be answered; else the status to refuse it with (403 or 405).
int refusalStatus(const WebRequest& request, const std::string& machine);

// A Host header's value: a literal IPv4 address, a literal IPv6 address in brackets, "localhost" or
// `machine` (names compared without case), followed by an optional ":" and port digits.
bool isOwnHost(const std::string& host, const std::string& machine);

// An Origin header's value is the server's own when it names the page's host as the request's Host
// header does, over http; a Referer's when it is the address of a page there.
bool isOwnOrigin(const std::string& origin, const std::string& host);
bool isOwnPage(const std::string& referer, const std::string& host);

} // namespace Quillon::server
