// RequestParser: reads the head of one HTTP request (request line and header lines, up to the blank
// line) byte by byte into a WebRequest. It keeps its state between feeds, so a head may arrive in
// any number of pieces. Nothing after the blank line is read: the server takes no request bodies.
#pragma once

#include "webcdu/WebRequest.h"

#include <utility>

namespace Quillon::server {

class RequestParser {
public:
    enum class Result { Good, Bad, Undecided };

    RequestParser() = default;
    void reset();

    // One byte: Good once the blank line that ends a well-formed head is complete, Bad as soon as
    // the head cannot be well formed (final for this request), otherwise Undecided.
    Result consume(WebRequest& request, char byte);

    // Consumes from `begin` up to the first byte whose result is not Undecided; returns that
    // result and the position after that byte, or Undecided and `end`.
    template <typename Iterator>
    std::pair<Result, Iterator> parse(WebRequest& request, Iterator begin, Iterator end) {
        while (begin != end) {
            const Result result = consume(request, *begin++);
            if (result != Result::Undecided)
                return {result, begin};
        }
        return {Result::Undecided, end};
    }

private:
    enum class State {
        MethodStart,
        Method,
        Uri,
        HttpH,
        HttpT1,
        HttpT2,
        HttpP,
        HttpSlash,
        MajorStart,
        Major,
        MinorStart,
        Minor,
        Newline1,
        HeaderLineStart,
        HeaderContinuation,
        HeaderName,
        SpaceBeforeValue,
        HeaderValue,
        Newline2,
        Newline3
    };

    State state_ = State::MethodStart;
};

} // namespace Quillon::server
