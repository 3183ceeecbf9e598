// RouteFileCheck: a route file is outside input (hand-edited, damaged, cut short), and the archive
// library trusts what it reads: it reserves whatever a count says, and it compares a closing tag with
// the element name it expects only as far as the closing tag reaches. So a file is checked, in one
// pass and in memory bounded by its size, before the library reads it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Corvane {
namespace Navigation {

class RouteFileCheck {
public:
    // Far above any flight plan (a waypoint takes a few kilobytes).
    static constexpr std::size_t maximumBytes = 16u * 1024u * 1024u;
    // The archive nests about a dozen levels deep.
    static constexpr std::size_t maximumDepth = 64;

    // Throws std::runtime_error "Route file is damaged: ..." with the line, unless the text is well
    // formed: a prolog, then one root element; every tag closed by a tag of the same name; quoted
    // attributes; character references only; and every "count" element, which gives the number of
    // items of the collection it opens, equal to the number of "item" elements beside it. `between`, when
    // given, is called every 64 KiB of the text (a read in steps pauses there; it may throw to stop).
    static void check(const std::string& text, const std::function<void()>& between = {});
};

} // namespace Navigation
} // namespace Corvane
