/*
 * Lists the waypoint candidates that the context holds for SELECT DESIRED WAYPOINT. Each frame
 * sorts that shared list by distance from the IRS position, when there is one, and writes at most
 * six candidates: ident and kind in the small label, a navaid's frequency on the left and the
 * position on the right. A left line key passes only its line number to the context's
 * chooseSelectionCandidate.
 */
#include "cdu/pages/PageWptSel.h"

#include "core/systems/IRSSystem.h"
#include "nav/IRS.h"
#include "nav/Navaid.h"

#include <cstdio>
#include <memory>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Navaid;
using Corvane::Navigation::Waypoint;

namespace {

// Six lines on the screen, matching the six left prompts declared by the constructor.
constexpr unsigned linesShown = 6;
constexpr unsigned lastPageRow = 12;

// The kind's label text, with its trailing blank, and the printf format its frequency is shown
// with.
struct NavaidKind {
    const char* text;
    const char* frequencyFormat;
};

// By the navaid's flags, in this order; none for a navaid of no known kind.
std::optional<NavaidKind> kindOf(const Navaid& navaid) {
    // The order decides mixed flags: an NDB flag wins over all others, VOR over LOC, and a bare
    // DME flag is reached only when no other is set.
    if (navaid.ndb_flag_)
        return NavaidKind{"NDB ", "%5.1f"};
    if (navaid.vor_flag_)
        return NavaidKind{navaid.dme_flag_ ? "VORDME " : "VOR ", "%5.2f"};
    if (navaid.loc_flag_)
        return NavaidKind{navaid.dme_flag_ ? "LOCDME " : "LOC ", "%5.2f"};
    if (navaid.dme_flag_)
        return NavaidKind{"DME ", "%5.2f"};
    return std::nullopt;
}

} // namespace

// Each prompt captures its own line number, 1 to 6, whether or not a candidate is shown on that
// line.
PageWptSel::PageWptSel(PageContext& context) : FMSPageBase(context) {
    for (unsigned line = 1; line <= linesShown; ++line)
        declareField(Corvane::CDU::PageField::promptAt(
            line, Corvane::CDU::Side::Left, "candidate " + std::to_string(line),
            [this, line] { this->context().chooseSelectionCandidate(static_cast<int>(line)); }));
}

void PageWptSel::enter() {
    writeTitle("SELECT DESIRED WAYPOINT", Align::Left, Colour::White, TextSize::Large);
}

void PageWptSel::update(bool) {
    WaypointCandidates& candidates = context().selectionCandidates();
    // With no position the list is left in the order it already has.
    const Corvane::Navigation::LatLonPair* presentPosition = irs()->position();
    if (presentPosition != nullptr)
        candidates.sort([&](const Waypoint& a, const Waypoint& b) {
            return a.distanceTo(*presentPosition) < b.distanceTo(*presentPosition);
        });
    // All twelve rows are cleared so that fewer candidates than on the last frame leave no stale
    // lines.
    for (unsigned row = 1; row <= lastPageRow; ++row)
        screen().clearRow(row);
    // Bounded both by the six lines and by the number of candidates.
    for (unsigned line = 1; line <= linesShown && line <= candidates.size(); ++line) {
        const Waypoint& candidate = candidates[line - 1];
        // The default for a plain waypoint or a navaid of no known kind; its frequency stays
        // empty.
        std::string label = candidate.id() + " WPT";
        std::string frequency;
        const Navaid* navaid = candidate.asNavaid();
        if (const std::optional<NavaidKind> kind = navaid ? kindOf(*navaid) : std::nullopt) {
            label = candidate.id() + " " + kind->text;
            char text[32];
            // Divides by 1000 before formatting: frequency_ 113900 gives 113.9, printed as
            // "113.90" with a VOR's format.
            std::snprintf(text, sizeof text, kind->frequencyFormat, navaid->frequency_ / 1000.0);
            frequency = text;
        }
        writeLabel(line, Align::Left, label, false, Colour::White, TextSize::Small);
        writeLine(line, Align::Left, frequency, Colour::White, TextSize::Large);
        writeLine(line, Align::Right, candidate.positionText(), Colour::White, TextSize::Large);
    }
}

} // namespace VorlundQ8
