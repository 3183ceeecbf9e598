// The HTTP request head parser: a table of heads fed whole and one byte at a time, and random bytes.
#include "webcdu/RequestParser.h"

#include <gtest/gtest.h>
#include <random>

using Quillon::server::RequestParser;
using Quillon::server::WebHeader;
using Quillon::server::WebRequest;
using Result = RequestParser::Result;

namespace {

struct ParserCase {
    const char* name;
    std::string head;
    Result result;
    // Checked when the result is Good.
    std::string method = "";
    std::string uri = "";
    int major = 0;
    int minor = 0;
    std::vector<WebHeader> headers = {};
};

const std::string end = "\r\n\r\n";

const std::vector<ParserCase> parserCases = {
    {"plain", "GET / HTTP/1.0" + end, Result::Good, "GET", "/", 1, 0, {}},
    {"version 1.1", "GET /x HTTP/1.1" + end, Result::Good, "GET", "/x", 1, 1, {}},
    {"version 12.34", "GET /x HTTP/12.34" + end, Result::Good, "GET", "/x", 12, 34, {}},
    {"largest int version",
     "GET / HTTP/2147483647.2147483647" + end,
     Result::Good,
     "GET",
     "/",
     2147483647,
     2147483647,
     {}},
    {"major beyond an int", "GET / HTTP/2147483648.0" + end, Result::Bad},
    {"minor beyond an int", "GET / HTTP/1.99999999999" + end, Result::Bad},
    {"any method token", "BREW /pot HTTP/1.0" + end, Result::Good, "BREW", "/pot", 1, 0, {}},
    {"empty uri", "GET  HTTP/1.0" + end, Result::Good, "GET", "", 1, 0, {}},
    {"two spaces before a uri", "GET  /x HTTP/1.0" + end, Result::Bad},
    {"bare line feed", "GET / HTTP/1.0\n\n", Result::Bad},
    {"version without dot", "GET / HTTP/1\r\n\r\n", Result::Bad},
    {"version without minor", "GET / HTTP/1.\r\n\r\n", Result::Bad},
    {"lower-case protocol", "GET / http/1.0" + end, Result::Bad},
    {"method byte above 127", "G\xc9T / HTTP/1.0" + end, Result::Bad},
    {"uri byte above 127 kept", "GET /\xc9t\xe9 HTTP/1.0" + end, Result::Good, "GET", "/\xc9t\xe9", 1, 0, {}},
    {"nul in the uri", std::string("GET /a\0b HTTP/1.0", 17) + end, Result::Bad},
    {"tab in the uri", "GET /a\tb HTTP/1.0" + end, Result::Bad},
    {"separator in the method", "GE/T / HTTP/1.0" + end, Result::Bad},
    {"headers",
     "GET / HTTP/1.0\r\nHost: a\r\nConnection: keep-alive" + end,
     Result::Good,
     "GET",
     "/",
     1,
     0,
     {{"Host", "a"}, {"Connection", "keep-alive"}}},
    {"header without space", "GET / HTTP/1.0\r\nHost:a" + end, Result::Bad},
    {"header with two spaces",
     "GET / HTTP/1.0\r\nHost:  a" + end,
     Result::Good,
     "GET",
     "/",
     1,
     0,
     {{"Host", " a"}}},
    {"empty header value", "GET / HTTP/1.0\r\nX: " + end, Result::Good, "GET", "/", 1, 0, {{"X", ""}}},
    {"continuation line",
     "GET / HTTP/1.0\r\nX: ab\r\n \t cd\r\n\tef" + end,
     Result::Good,
     "GET",
     "/",
     1,
     0,
     {{"X", "abcdef"}}},
    {"continuation before any header", "GET / HTTP/1.0\r\n x" + end, Result::Bad},
    {"separator in a header name", "GET / HTTP/1.0\r\nA(b: c" + end, Result::Bad},
    {"control in a header value", "GET / HTTP/1.0\r\nA: b\x01" + end, Result::Bad},
    {"header line ending in a bare line feed", "GET / HTTP/1.0\r\nA: b\n\r\n", Result::Bad},
    {"blank line without its line feed", "GET / HTTP/1.0\r\n\rX", Result::Bad},
    {"unfinished head", "GET / HTTP/1.0\r\nHost: a\r\n", Result::Undecided},
    {"nothing", "", Result::Undecided},
};

// Compares every parsed field with the case; ASSERT_EQ on the header count returns from this
// helper on a mismatch, so the loop below never indexes past the shorter vector.
void expectRequest(const ParserCase& c, const WebRequest& request) {
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.uri, c.uri);
    EXPECT_EQ(request.version_major, c.major);
    EXPECT_EQ(request.version_minor, c.minor);
    ASSERT_EQ(request.headers.size(), c.headers.size());
    for (size_t i = 0; i < c.headers.size(); ++i) {
        EXPECT_EQ(request.headers[i].name, c.headers[i].name);
        EXPECT_EQ(request.headers[i].value, c.headers[i].value);
    }
}

} // namespace

// Each case is parsed twice, once as one range and once one byte per call, and both runs must end
// with the table's result.
TEST(RequestParser, HeadsFedWholeAndByteByByteGiveTheSameResult) {
    for (const ParserCase& c : parserCases) {
        SCOPED_TRACE(c.name);
        // Bytes after the head are left for the caller.
        const std::string fed = c.head + "TRAILING";
        WebRequest whole;
        RequestParser wholeParser;
        // parse returns the result together with the iterator where it stopped reading.
        const auto [result, stop] = wholeParser.parse(whole, fed.begin(), fed.end());
        EXPECT_EQ(result, c.result);
        if (result == Result::Good) {
            EXPECT_EQ(std::string(stop, fed.end()), "TRAILING");
            expectRequest(c, whole);
        }

        WebRequest pieces;
        RequestParser pieceParser;
        Result last = Result::Undecided;
        size_t decidedAt = 0;
        // The same parser and request are reused across calls, so its state must carry over
        // between one-byte ranges; the loop ends at the first decided result, leaving decidedAt at
        // the byte that decided it.
        for (size_t i = 0; i < c.head.size() && last == Result::Undecided; ++i) {
            last = pieceParser.parse(pieces, c.head.begin() + i, c.head.begin() + i + 1).first;
            decidedAt = i;
        }
        EXPECT_EQ(last, c.result);
        if (last == Result::Good) {
            // No early Good: for "GET / HTTP/1.0\r\n\r\n", 18 bytes, the decision must come at
            // index 17, the final line feed.
            EXPECT_EQ(decidedAt, c.head.size() - 1) << "only the last line feed decides";
            expectRequest(c, pieces);
        }
    }
}

// After a Bad result, reset must drop the failed state so the next head parses from its start; '('
// is a separator and cannot appear in a method.
TEST(RequestParser, ResetStartsAFreshHead) {
    RequestParser parser;
    WebRequest request;
    const std::string bad = "G(";
    EXPECT_EQ(parser.parse(request, bad.begin(), bad.end()).first, Result::Bad);
    parser.reset();
    WebRequest fresh;
    const std::string head = "GET /x HTTP/1.0" + end;
    EXPECT_EQ(parser.parse(fresh, head.begin(), head.end()).first, Result::Good);
    EXPECT_EQ(fresh.uri, "/x");
}

TEST(RequestParser, RandomBytesNeverBreakIt) {
    // A fixed seed makes every run draw the same inputs, so a failure can be replayed.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 300);
    // Printable heads with random damage reach deeper states than pure noise.
    const std::string alphabet = "GET /HTP1.0\r\n: \tab";
    // Indexes into the alphabet, so both bounds are inclusive and the last valid index is size
    // minus one.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    int decided = 0;
    // Odd rounds feed any byte from 0 to 255; even rounds feed only alphabet characters, which
    // build request lines and headers more often.
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        const int size = length(random);
        for (int i = 0; i < size; ++i)
            input += round % 2 ? static_cast<char>(byte(random)) : alphabet[pick(random)];
        WebRequest request;
        RequestParser parser;
        const auto [result, stop] = parser.parse(request, input.begin(), input.end());
        // Whatever the result, the stop iterator must stay inside the fed range and never run past
        // its end.
        ASSERT_TRUE(stop >= input.begin() && stop <= input.end());
        if (result != Result::Undecided)
            ++decided;
        // Method and uri are built from input bytes only, so together they can never hold more
        // bytes than were fed.
        EXPECT_LE(request.method.size() + request.uri.size(), input.size());
    }
    // At least one round must reach Good or Bad, so a parser that always answered Undecided would
    // fail here.
    EXPECT_GT(decided, 0);
}
