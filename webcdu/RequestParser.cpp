/*
 * Drives RequestParser's state machine one byte at a time. consume looks at the current state and
 * the next byte, then either appends the byte to the method, URI, version numbers or last header
 * of the WebRequest and moves on, or returns Bad when the byte cannot follow. The request line
 * must be method, one space, URI, one space, then "HTTP/", digits, a dot, digits and CR LF; header
 * lines follow until an empty line. State persists between calls and fields are only appended to,
 * so a reused WebRequest must be emptied first.
 */
#include "webcdu/RequestParser.h"

#include <climits>

namespace Quillon::server {

namespace {

// Seven-bit ASCII only, so bytes 128 to 255 are never token characters.
bool isCharacter(unsigned char byte) {
    return byte <= 127;
}

// Bytes 0 to 31 and DEL. Tab counts as a control, so it is refused inside the URI and header
// values and is allowed only as the leading whitespace of a continuation line.
bool isControl(unsigned char byte) {
    return byte <= 31 || byte == 127;
}

// None of these may appear in a method or a header name.
bool isSeparator(unsigned char byte) {
    switch (byte) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '@':
    case ',':
    case ';':
    case ':':
    case '\\':
    case '"':
    case '/':
    case '[':
    case ']':
    case '?':
    case '=':
    case '{':
    case '}':
    case ' ':
    case '\t':
        return true;
    default:
        return false;
    }
}

bool isTokenCharacter(unsigned char byte) {
    return isCharacter(byte) && !isControl(byte) && !isSeparator(byte);
}

bool isDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

// A version number with more digits than an int holds makes the head bad instead of overflowing.
bool appendDigit(int& number, unsigned char digit) {
    const int value = digit - '0';
    // Checks the bound before multiplying. For digit 7 the bound is (2147483647-7)/10 = 214748364,
    // so 214748364 still takes the digit and becomes exactly INT_MAX; for digit 8 the bound is
    // 214748363, so 214748364 is refused.
    if (number > (INT_MAX - value) / 10)
        return false;
    number = number * 10 + value;
    return true;
}

} // namespace

// Only the state returns to the start; whatever the request already holds is left as it is.
void RequestParser::reset() {
    state_ = State::MethodStart;
}

RequestParser::Result RequestParser::consume(WebRequest& request, char character) {
    const auto byte = static_cast<unsigned char>(character);
    const Result undecided = Result::Undecided;
    switch (state_) {
    // A leading non-token byte, including a CR LF before the request line, makes the head Bad.
    case State::MethodStart:
        if (!isTokenCharacter(byte))
            break;
        state_ = State::Method;
        request.method.push_back(character);
        return undecided;
    case State::Method:
        // One space ends the method. With two spaces, as in "GET  /", the second space ends an
        // empty URI, and then '/' is not 'H', so the head is Bad.
        if (byte == ' ') {
            state_ = State::Uri;
            return undecided;
        }
        if (!isTokenCharacter(byte))
            break;
        request.method.push_back(character);
        return undecided;
    case State::Uri:
        // The URI may be empty and may hold any non-control byte, including bytes above 127; no
        // decoding happens here.
        if (byte == ' ') {
            state_ = State::HttpH;
            return undecided;
        }
        if (isControl(byte))
            break;
        request.uri.push_back(character);
        return undecided;
    // The protocol name is matched letter by letter and case-sensitively, so "http/" is Bad.
    case State::HttpH:
        if (byte != 'H')
            break;
        state_ = State::HttpT1;
        return undecided;
    case State::HttpT1:
        if (byte != 'T')
            break;
        state_ = State::HttpT2;
        return undecided;
    case State::HttpT2:
        if (byte != 'T')
            break;
        state_ = State::HttpP;
        return undecided;
    case State::HttpP:
        if (byte != 'P')
            break;
        state_ = State::HttpSlash;
        return undecided;
    case State::HttpSlash:
        if (byte != '/')
            break;
        // The version fields are zeroed only here, so a head that never reaches "HTTP/" leaves
        // them as they were.
        request.version_major = 0;
        request.version_minor = 0;
        state_ = State::MajorStart;
        return undecided;
    case State::MajorStart:
    case State::Major:
        // A dot is taken only after at least one digit, so "HTTP/.1" is Bad; too many digits are
        // Bad through appendDigit.
        if (byte == '.' && state_ == State::Major) {
            state_ = State::MinorStart;
            return undecided;
        }
        if (!isDigit(byte) || !appendDigit(request.version_major, byte))
            break;
        state_ = State::Major;
        return undecided;
    case State::MinorStart:
    case State::Minor:
        // The minor number ends only with CR, which must be followed by LF. "HTTP/1.10\r\n" gives
        // major 1 and minor 10, while "HTTP/1.1\n" is Bad.
        if (byte == '\r' && state_ == State::Minor) {
            state_ = State::Newline1;
            return undecided;
        }
        if (!isDigit(byte) || !appendDigit(request.version_minor, byte))
            break;
        state_ = State::Minor;
        return undecided;
    case State::Newline1:
        if (byte != '\n')
            break;
        state_ = State::HeaderLineStart;
        return undecided;
    case State::HeaderLineStart:
        // A CR at the start of a line begins the blank line that ends the head.
        if (byte == '\r') {
            state_ = State::Newline3;
            return undecided;
        }
        // Leading whitespace folds the line into the previous header's value, and before any
        // header it is Bad. The fold's whitespace is dropped, so "X: a\r\n b" gives the value
        // "ab".
        if (!request.headers.empty() && (byte == ' ' || byte == '\t')) {
            state_ = State::HeaderContinuation;
            return undecided;
        }
        if (!isTokenCharacter(byte))
            break;
        // The name starts with this byte; the value stays empty until the colon.
        request.headers.push_back(WebHeader{std::string(1, character), std::string()});
        state_ = State::HeaderName;
        return undecided;
    case State::HeaderContinuation:
        // A folded line of only whitespace adds nothing and ends like any value line.
        if (byte == '\r') {
            state_ = State::Newline2;
            return undecided;
        }
        if (byte == ' ' || byte == '\t')
            return undecided;
        if (isControl(byte))
            break;
        request.headers.back().value.push_back(character);
        state_ = State::HeaderValue;
        return undecided;
    case State::HeaderName:
        // Whitespace before the colon is Bad, since space is a separator and so not a token
        // character.
        if (byte == ':') {
            state_ = State::SpaceBeforeValue;
            return undecided;
        }
        if (!isTokenCharacter(byte))
            break;
        request.headers.back().name.push_back(character);
        return undecided;
    case State::SpaceBeforeValue:
        // Exactly one space must follow the colon, so "Host:x" and "Host:\r\n" are Bad. Any
        // further spaces become part of the value.
        if (byte != ' ')
            break;
        state_ = State::HeaderValue;
        return undecided;
    case State::HeaderValue:
        if (byte == '\r') {
            state_ = State::Newline2;
            return undecided;
        }
        if (isControl(byte))
            break;
        request.headers.back().value.push_back(character);
        return undecided;
    case State::Newline2:
        if (byte != '\n')
            break;
        state_ = State::HeaderLineStart;
        return undecided;
    case State::Newline3:
        if (byte != '\n')
            break;
        // Good comes on the LF of the blank line. The state stays at Newline3, so reset is needed
        // before another head.
        return Result::Good;
    }
    // Every break above ends here.
    return Result::Bad;
}

} // namespace Quillon::server
