// Request handling: the screen, key presses, static documents of a temporary document folder, and
// the exact bytes of replies.
#include "webcdu/RequestHandler.h"

#include "cdu/CduKeyDatarefs.h"
#include "cdu/PageManager.h"
#include "tests/kit/Patience.h"
#include "tests/kit/SimTest.h"
#include "webcdu/DocumentFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageManager;
using Corvane::CDU::TextSize;
using Quillon::server::CduHandOver;
using Quillon::server::RequestHandler;
using Quillon::server::WebReply;
using Quillon::server::WebRequest;
using VorlundQ8::CduKeyDatarefs;

namespace {

// Appends the reply's buffers in order, so a test can compare the exact bytes sent, status line
// and headers included.
std::string bytesOf(const WebReply& reply) {
    std::string bytes;
    for (const auto& buffer : reply.toBuffers())
        bytes.append(static_cast<const char*>(buffer.data()), buffer.size());
    return bytes;
}

// Matches the name exactly, case included, and returns the first match; "(none)" shows plainly in
// a failed comparison when the header is absent.
std::string header(const WebReply& reply, const std::string& name) {
    for (const auto& h : reply.headers)
        if (h.name == name)
            return h.value;
    return "(none)";
}

class RequestHandlerTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        keys_ = std::make_unique<CduKeyDatarefs>();
        // The screen is given known text so the rendered page can be checked; the first test looks
        // for the "M" of "MENU".
        manager_.writeText(0, Align::Centre, "MENU", Colour::White, TextSize::Large, 0, 0);
        manager_.writeText(2, Align::Left, "<FMC", Colour::Green, TextSize::Large, 0, 0);
        docroot_.write("index.html", "<html>top</html>");
        docroot_.write("sub/index.html", "<html>sub</html>");
        docroot_.write("style.css", "body{}");
        docroot_.write("image.png", "PNG");
        docroot_.write("notes", "plain notes");
        docroot_.write("upper.HTML", "upper");
        docroot_.write("a b.txt", "spaced");
        // A folder literally named "%2e%2e": only "%25" escapes reach it, which shows that a path
        // is decoded once.
        docroot_.write("%2e%2e/secret", "literal percent folder");
        // Links pointing out of the folder and into it, and a named pipe: the second test expects
        // 404 for every one of them.
        outside_.write("secret", "outside the folder");
        ::symlink((outside_.path() + "/secret").c_str(), (docroot_.path() + "/outside.html").c_str());
        ::symlink((docroot_.path() + "/index.html").c_str(), (docroot_.path() + "/inside.html").c_str());
        ::symlink(outside_.path().c_str(), (docroot_.path() + "/outsidefolder").c_str());
        ::symlink((docroot_.path() + "/sub").c_str(), (docroot_.path() + "/subfolder").c_str());
        ::mkfifo((docroot_.path() + "/pipe").c_str(), 0644);
    }

    // A GET of a client on this machine.
    WebReply answer(const std::string& uri, const RequestHandler& handler) {
        WebRequest request;
        request.method = "GET";
        request.uri = uri;
        request.fromLoopback = true;
        WebReply reply;
        handler.handleRequest(request, reply);
        return reply;
    }
    WebReply answer(const std::string& uri) { return answer(uri, handler()); }
    // Each call makes a new handler over the same screen and key queue, so presses made through
    // any of them show when keys_ is polled.
    RequestHandler handler() { return RequestHandler(docroot_.path(), CduHandOver{&manager_, keys_.get()}); }

    PageManager manager_;
    std::unique_ptr<CduKeyDatarefs> keys_;
    testkit::TempDir docroot_{"orlavex-docroot"};
    testkit::TempDir outside_{"orlavex-outside"};
};

struct HandlerCase {
    const char* uri;
    int status;
    const char* type;
    // Expected body; nullptr for the stock body of the status.
    const char* body;
};

} // namespace

TEST_F(RequestHandlerTest, AnswersEachPathAsItsKind) {
    const std::string screen = manager_.renderHtml();
    ASSERT_NE(screen.find(">M</div>"), std::string::npos);
    // Query strings are not stripped; escapes and "+" are decoded before matching; key paths are
    // case-sensitive ("/a" is 404); a folder is served only with its trailing slash; repeated
    // slashes collapse; the type goes by exact extension ("upper.HTML" is text/plain); a bad
    // escape or an escaped NUL is 400 even where the rest names a file.
    const HandlerCase cases[] = {
        {"/cdu.html", 200, "text/html", screen.c_str()},
        {"/cdu.html?x=1", 404, "text/html", nullptr},
        {"/cdu%2ehtml", 200, "text/html", screen.c_str()},
        {"/A", 200, "text/plain", ""},
        {"/%41", 200, "text/plain", ""},
        {"/MINUS", 200, "text/plain", ""},
        {"/a", 404, "text/html", nullptr},
        {"/", 200, "text/html", "<html>top</html>"},
        {"/index.html", 200, "text/html", "<html>top</html>"},
        {"/sub/", 200, "text/html", "<html>sub</html>"},
        {"//sub//index.html", 200, "text/html", "<html>sub</html>"},
        {"/sub", 404, "text/html", nullptr},
        {"/style.css", 200, "text/css", "body{}"},
        {"/image.png", 200, "image/png", "PNG"},
        {"/notes", 200, "text/plain", "plain notes"},
        {"/upper.HTML", 200, "text/plain", "upper"},
        {"/a+b.txt", 200, "text/plain", "spaced"},
        {"/a%20b.txt", 200, "text/plain", "spaced"},
        {"/missing.html", 404, "text/html", nullptr},
        {"", 400, "text/html", nullptr},
        {"index.html", 400, "text/html", nullptr},
        {"/a%", 400, "text/html", nullptr},
        {"/a%4", 400, "text/html", nullptr},
        {"/%zz", 400, "text/html", nullptr},
        {"/%00", 400, "text/html", nullptr},
        {"/index.html%00.png", 400, "text/html", nullptr},
        {"/cdu.html%00", 400, "text/html", nullptr},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.uri);
        const WebReply reply = answer(c.uri);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(header(reply, "Content-Type"), c.type);
        // A reply without its own body carries the stock body of its status.
        EXPECT_EQ(reply.content, c.body ? std::string(c.body) : Quillon::server::stockReplyBody(c.status));
        EXPECT_EQ(header(reply, "Content-Length"), std::to_string(reply.content.size()));
        // Exactly two headers, Content-Length first and Content-Type second.
        ASSERT_EQ(reply.headers.size(), 2u);
        EXPECT_EQ(reply.headers[0].name, "Content-Length");
    }
}

TEST_F(RequestHandlerTest, NothingOutsideTheFolderNorAnythingButRegularFilesIsServed) {
    struct PathCase {
        const char* uri;
        int status;
    };
    // Any ".." segment, whether escaped or written with "+" for spaces, is 400; a link to a file
    // or folder, inside or out, and anything not a regular file is 404. A "." segment passes, but
    // "/sub/." ends on a folder and is 404 like "/sub".
    const PathCase cases[] = {
        {"/../secret", 400},
        {"/%2e%2e/secret", 400},
        {"/%2E%2e/secret", 400},
        {"/.%2e/secret", 400},
        {"/sub/..%2fsecret", 400},
        {"/sub/%2e./%2e./secret", 400},
        {"/..", 400},
        {"/sub/..", 400},
        {"/+..+/secret", 400},
        // Decoded once only: this is a folder literally named "%2e%2e" inside the document folder.
        {"/%252e%252e/secret", 200},
        {"/outside.html", 404},
        {"/inside.html", 404},
        {"/outsidefolder/secret", 404},
        {"/subfolder/index.html", 404},
        {"/subfolder/", 404},
        {"/pipe", 404},
        {"/./index.html", 200},
        {"/sub/.", 404},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.uri);
        const auto started = std::chrono::steady_clock::now();
        const WebReply reply = answer(c.uri);
        // A named pipe opened to be read would hold the answer for ever.
        EXPECT_LT(std::chrono::steady_clock::now() - started, testkit::kPatience);
        EXPECT_EQ(reply.status, c.status);
        // Whatever the status, the outside file's text never appears in a body.
        EXPECT_EQ(reply.content.find("outside the folder"), std::string::npos);
    }
}

// A document larger than any page's is not served at all, and the log names it. One larger than a
// block is answered with its open file, not its bytes: the connection sends it a block at a time.
TEST_F(RequestHandlerTest, ADocumentLargerThanAnyPagesIsNotServed) {
    // A file exactly at maxDocumentBytes is still served; the 1 GiB one is refused. resize_file
    // extends both files without writing their contents.
    const auto limit = Quillon::server::maxDocumentBytes;
    docroot_.write("largest.png", "");
    docroot_.write("huge.png", "");
    std::filesystem::resize_file(docroot_.path() + "/largest.png", limit);
    std::filesystem::resize_file(docroot_.path() + "/huge.png", std::uintmax_t{1} << 30);
    testkit::CaptureStreams streams;
    // At this size the reply holds the open file and its length instead of its bytes: content
    // stays empty while Content-Length gives the full size.
    const WebReply largest = answer("/largest.png");
    EXPECT_EQ(largest.status, 200);
    EXPECT_EQ(header(largest, "Content-Length"), std::to_string(limit));
    EXPECT_EQ(largest.content, "");
    ASSERT_NE(largest.file, nullptr);
    EXPECT_EQ(largest.fileBytes, limit);
    // A HEAD reports the same Content-Length but has no body and opens no file.
    WebRequest head;
    head.method = "HEAD";
    head.uri = "/largest.png";
    head.fromLoopback = true;
    WebReply headers;
    handler().handleRequest(head, headers);
    EXPECT_EQ(header(headers, "Content-Length"), std::to_string(limit));
    EXPECT_EQ(headers.bodyBytes(), 0u);
    EXPECT_EQ(headers.file, nullptr);
    // 1 << 30 is 1073741824, the size the log line prints.
    EXPECT_EQ(answer("/huge.png").status, 404);
    EXPECT_EQ(streams.err(), "Remote CDU: not serving " + docroot_.path() + "/huge.png: 1073741824 bytes, " +
                                 "more than a document may have (" + std::to_string(limit) + ")\n");
}

TEST_F(RequestHandlerTest, AKeyPathPressesItsKeyOnTheNextPoll) {
    const auto handler = this->handler();
    // The press is only queued: the 200 comes back before any poll, and the scratchpad changes
    // only when keys_ is polled.
    EXPECT_EQ(answer("/A", handler).status, 200);
    EXPECT_EQ(manager_.scratchpad(), "") << "the reply does not wait for the key";
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "A");

    // One poll applies all presses in order: "1", a space, "/", ".", "-", then "%42" decoded to B,
    // and CLR removes that B, leaving "A1 /.-".
    for (const char* uri : {"/1", "/SP", "/SL", "/DOT", "/MINUS", "/%42", "/CLR"})
        EXPECT_EQ(answer(uri, handler).status, 200) << uri;
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "A1 /.-") << "B typed, then cleared";
}

TEST_F(RequestHandlerTest, EveryKeyPathNamesADistinctKey) {
    std::vector<std::string> paths;
    for (int line = 1; line <= 6; ++line) {
        paths.push_back("/LLSK" + std::to_string(line));
        paths.push_back("/RLSK" + std::to_string(line));
    }
    for (char c = 'A'; c <= 'Z'; ++c)
        paths.push_back(std::string("/") + c);
    for (char c = '0'; c <= '9'; ++c)
        paths.push_back(std::string("/") + c);
    for (const char* path :
         {"/MCDUMENU", "/INITREF", "/FMCCOMM", "/VNAV",   "/PREVPAGE", "/NEXTPAGE", "/RTE",
          "/FIX",      "/LEGS",    "/HOLD",    "/DEPARR", "/ALTN",     "/PROG",     "/EXEC",
          "/NAVRAD",   "/SP",      "/DEL",     "/SL",     "/CLR",      "/DOT",      "/MINUS"})
        paths.emplace_back(path);
    // 12 line select keys, 26 letters, 10 digits and 21 named keys make 69, which must equal
    // keyCount; the set then proves they name 69 distinct keys.
    ASSERT_EQ(paths.size(), CduKeyDatarefs::keyCount);
    std::set<const VorlundQ8::CduKey*> keys;
    for (const std::string& path : paths) {
        const VorlundQ8::CduKey* key = VorlundQ8::cduKeyForWebPath(path);
        ASSERT_NE(key, nullptr) << path;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), CduKeyDatarefs::keyCount);
    // Lookup is exact: lowercase, out-of-range, trailing-slash and slash-less paths find nothing.
    for (const char* notAKey : {"/a", "/LLSK7", "/mcdu_menu", "/A/", "A", "MCDUMENU"})
        EXPECT_EQ(VorlundQ8::cduKeyForWebPath(notAKey), nullptr) << notAKey;
}

TEST_F(RequestHandlerTest, WithoutTheFmsTheScreenAndKeysAre503AndNothingIsTouched) {
    // An empty hand-over has neither screen nor key queue.
    const RequestHandler noFms(docroot_.path(), CduHandOver{});
    EXPECT_EQ(answer("/cdu.html", noFms).status, 503);
    EXPECT_EQ(answer("/A", noFms).status, 503);
    EXPECT_EQ(answer("/", noFms).status, 200) << "the page still loads and can say so";
    // A bad escape is still 400 without the FMS: the path is checked before the FMS is needed.
    EXPECT_EQ(answer("/a%", noFms).status, 400);
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "");
}

TEST_F(RequestHandlerTest, APressThatCannotBeQueuedIsNotReportedAsDone) {
    // Fills the key queue until pushRemoteKey reports no room; the press that follows is 503 and
    // never applied, and after a poll drains the queue the same press is 200.
    while (keys_->pushRemoteKey(*VorlundQ8::cduKeyForWebPath("/B"))) {
    }
    EXPECT_EQ(answer("/A").status, 503);
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad().find('A'), std::string::npos);
    EXPECT_EQ(answer("/A").status, 200);
}

TEST(UrlDecode, EscapesAreReadAsAFormattedStreamReadsAHexNumber) {
    struct DecodeCase {
        std::string in;
        bool ok;
        std::string out;
    };
    // Each escape takes the next two characters and reads them as a stream reads a hex number:
    // leading space and a sign are allowed ("%-1" wraps to 0xff), reading stops at a non-hex
    // character, which is dropped ("%1g2" gives 0x01 then "2"). Fewer than two characters, or no
    // digit, fails.
    const DecodeCase cases[] = {
        {"/%41", true, "/A"},
        {"%4a%4A", true, "JJ"},
        {"a+b", true, "a b"},
        {"%2B", true, "+"},
        {"% 9", true, "\x09"},
        {"%-1", true, "\xff"},
        {"%+5x", true, "\x05x"},
        {"%1g2", true,
         "\x01"
         "2"},
        {"%", false, ""},
        {"ab%4", false, ""},
        {"%zz", false, ""},
        {"%- ", false, ""},
        {"", true, ""},
        {"%41%", false, ""},
        {"%%41", false, ""},
    };
    for (const DecodeCase& c : cases) {
        // Starts non-empty, so a success shows the output replaced and not appended to.
        std::string out = "left over";
        EXPECT_EQ(RequestHandler::urlDecode(c.in, out), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
}

TEST(WebReply, StockRepliesAreExactBytes) {
    // The stock 400 body is 89 bytes; the stock 200 has an empty body.
    EXPECT_EQ(bytesOf(WebReply::stockReply(400)),
              "HTTP/1.0 400 Bad Request\r\nContent-Length: 89\r\nContent-Type: text/html\r\n\r\n"
              "<html><head><title>Bad Request</title></head><body><h1>400 Bad Request</h1></body></html>");
    EXPECT_EQ(bytesOf(WebReply::stockReply(200)),
              "HTTP/1.0 200 OK\r\nContent-Length: 0\r\nContent-Type: text/html\r\n\r\n");
    const std::pair<int, const char*> lines[] = {{200, "OK"},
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
    for (const auto& [code, reason] : lines) {
        const std::string number = std::to_string(code);
        EXPECT_EQ(Quillon::server::statusLine(code), "HTTP/1.0 " + number + " " + reason + "\r\n");
        if (code != 200) {
            EXPECT_EQ(Quillon::server::stockReplyBody(code), std::string("<html><head><title>") + reason +
                                                                 "</title></head><body><h1>" + number + " " +
                                                                 reason + "</h1></body></html>");
        }
    }
    // Codes without a reason of their own, 1xx and 418 included, get the 500 status line and body.
    for (int unknown : {0, 100, 418, 999}) {
        EXPECT_EQ(Quillon::server::statusLine(unknown), "HTTP/1.0 500 Internal Server Error\r\n");
        EXPECT_EQ(Quillon::server::stockReplyBody(unknown), Quillon::server::stockReplyBody(500));
    }
    // A reply built by hand keeps status 200 and only its own headers; an empty value is still
    // written after ": ".
    WebReply custom;
    custom.headers = {{"A", "1"}, {"B", ""}};
    custom.content = "xyz";
    EXPECT_EQ(bytesOf(custom), "HTTP/1.0 200 OK\r\nA: 1\r\nB: \r\n\r\nxyz");
}

TEST(WebReply, ContentTypesByExactExtension) {
    // Extensions match exactly and by case: "HTML", "js", "jpeg" and no extension all fall back to
    // text/plain.
    const std::pair<const char*, const char*> types[] = {
        {"gif", "image/gif"}, {"htm", "text/html"},  {"html", "text/html"},  {"jpg", "image/jpeg"},
        {"png", "image/png"}, {"css", "text/css"},   {"HTML", "text/plain"}, {"js", "text/plain"},
        {"", "text/plain"},   {"jpeg", "text/plain"}};
    for (const auto& [extension, type] : types)
        EXPECT_EQ(Quillon::server::mimeTypeForExtension(extension), type) << extension;
}
