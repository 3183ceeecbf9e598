// The remote CDU server's request head parser, fed in two pieces as a connection may receive it,
// and a head it accepts answered by the request handler from a document folder. The handler must
// never answer with a file from outside that folder, not even its length to HEAD.
#include "FuzzSupport.h"

#include "webcdu/RequestHandler.h"
#include "webcdu/RequestParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

using namespace Quillon::server;

namespace {

const char kPage[] = "<html>page</html>";
const char kSecret[] = "outside the document folder";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string docroot = fuzz::workFolder() + "/docroot";
    std::filesystem::create_directories(docroot + "/sub");
    const auto write = [](const std::string& path, const char* text) {
        fuzz::writeFile(path, reinterpret_cast<const std::uint8_t*>(text),
                        std::char_traits<char>::length(text));
    };
    write("docroot/index.html", kPage);
    write("docroot/sub/page.css", kPage);
    write("secret.txt", kSecret);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const char* text = reinterpret_cast<const char*>(data) + 1;
    const char* end = text + (size - 1);
    const char* split = text + std::min<std::size_t>(data[0], size - 1);

    RequestParser parser;
    WebRequest request;
    auto [result, rest] = parser.parse(request, text, split);
    if (result == RequestParser::Result::Undecided)
        std::tie(result, rest) = parser.parse(request, split, end);
    if (result != RequestParser::Result::Good)
        return 0;

    static const RequestHandler handler(fuzz::workFolder() + "/docroot/", CduHandOver{});
    WebReply reply;
    handler.handleRequest(request, reply);
    // Without an FMS only documents of the folder can be answered with 200 (to HEAD, their headers).
    const std::string page = kPage;
    if (reply.status == 200 &&
        (reply.content != (request.method == "HEAD" ? std::string() : page) || reply.headers.empty() ||
         reply.headers.front().value != std::to_string(page.size())))
        std::abort();
    return 0;
}
