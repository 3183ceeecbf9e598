/*
 * Turns the CDU and the flight into an Observation and holds each screen and each tried entry to
 * the sweep's rules, each check returning its findings as rule name and detail. observe copies
 * every row with its styles and the page state. It also reduces the active route and the
 * performance entries to text, so that a before and an after can be compared as strings.
 * checkScreen looks at one Observation alone. checkEntry and checkActiveFlight compare the
 * Observation taken before a key with the one taken after it, and checkEntry reads the field's row
 * from FieldTable to know what the key was meant to do.
 */
#include "ScreenRules.h"

#include "SweepCockpit.h"

#include "tests/kit/CduScreen.h"

#include "core/FMS.h"
#include "nav/FlightRoute.h"
#include "standin/Control.h"

#include <cstdio>
#include <regex>
#include <sstream>

namespace sweeptest {

namespace {

using VorlundQ8::PageId;

// One header line with the active leg index and the SID, STAR and approach ids, then one line per
// waypoint. Without an active route the text is empty, so losing the route shows up as a change
// too.
std::string flownRouteOf(const VorlundQ8::FMSPageManager& cdu) {
    const Corvane::Navigation::FlightRoute* route = cdu.activeRouteOrNull();
    if (route == nullptr)
        return "";
    std::ostringstream text;
    text << "active " << route->activeWaypointIndex() << " SID " << route->sidId() << " STAR "
         << route->starId() << " APP " << route->approachId() << "\n";
    char position[64];
    // The buffer is emptied for each computed point and refilled for each other point, so no
    // coordinates carry over from the waypoint before.
    for (const Corvane::Navigation::Waypoint& waypoint : route->waypoints()) {
        // A point the legs compute on every frame ("(INTC)", "(1200)") is named by its leg, not its place.
        if (waypoint.id().rfind('(', 0) == 0)
            position[0] = '\0';
        else
            std::snprintf(position, sizeof position, " %.6f %.6f", waypoint.position().latitude().degrees(),
                          waypoint.position().longitude().degrees());
        // The raw m_rep values are printed, so any change to a restriction changes the text,
        // whatever its unit.
        text << waypoint.id() << position << " spd " << waypoint.restriction().speed_restriction_kts_.m_rep
             << " alt " << waypoint.restriction().altitude_restriction1_ft_.m_rep << " type "
             << static_cast<int>(waypoint.restriction().altitude_restriction_type_) << "\n";
    }
    return text.str();
}

// One line holding every crew performance entry; checkActiveFlight compares it whole, before and
// after a key.
std::string performanceEntriesOf(const VorlundQ8::FMSPerformance& performance) {
    std::ostringstream text;
    text << "CRZ ALT " << performance.cruiseAltitudeFt() << ", COST INDEX " << performance.costIndex()
         << ", RESERVES " << performance.reservesKg() << ", FLAPS " << performance.takeoffFlap() << ", CG "
         << performance.takeoffCgPct() << ", TOGW " << performance.takeoffGrossWeightKg() << ", V1 "
         << performance.v1Kt() << ", VR " << performance.vrKt() << ", V2 " << performance.v2Kt();
    return text.str();
}

bool matches(const std::string& text, const std::regex& pattern) {
    return std::regex_search(text, pattern);
}

// A message that says the entry was not taken (the predictions' alerts, "UNABLE CRZ ALT" among them,
// come after an entry was taken).
bool isRefusal(const std::string& message) {
    // Only the start of the message is compared, so a refusal followed by more text, such as a
    // name after "NOT IN DATABASE", still counts.
    static const char* const refusals[] = {"INVALID",           "INAVLID",
                                           "NOT IN DATABASE",   "AWY/",
                                           "INCOMPLETE ROUTE",  "NO ACTIVE RUNWAY",
                                           "UNABLE THRUST LIM", "ENTER FILE NAME",
                                           "ROUTE NOT FOUND",   "ROUTE COULD NOT BE SAVED",
                                           "INTERNAL ERROR"};
    for (const char* refusal : refusals)
        if (message.rfind(refusal, 0) == 0)
            return true;
    return false;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Codes 28 and 176 print as 'o', 29 as '#', and any other code outside printable ASCII as its
// number in braces, e.g. {7}. A report then shows every cell on one line of plain text.
std::string rowPicture(const std::string& row) {
    std::string shown;
    for (char character : row) {
        const unsigned char code = static_cast<unsigned char>(character);
        if (code == 28 || code == 176)
            shown += 'o';
        else if (code == 29)
            shown += '#';
        else if (code < 32 || code > 126)
            shown += "{" + std::to_string(code) + "}";
        else
            shown += character;
    }
    return shown;
}

const char* ownRowDescription(unsigned row) {
    static const char* const names[] = {"title",  "label 1",    "line 1", "label 2", "line 2", "label 3",
                                        "line 3", "label 4",    "line 4", "label 5", "line 5", "label 6",
                                        "line 6", "scratchpad", "row 14", "row 15"};
    return names[row];
}

} // namespace

Observation observe(const SweepCockpit& cockpit) {
    const VorlundQ8::FMSPageManager& cdu = cockpit.cdu();
    Observation seen;
    for (unsigned row = 0; row < Corvane::CDU::PageManager::rowCount; ++row) {
        const testkit::CduStyledRow styled = testkit::cduStyledRow(cdu, row);
        seen.rows.push_back(styled.text);
        seen.styles.push_back(styled.style);
    }
    seen.scratchpad = cdu.scratchpad();
    seen.message = cdu.currentMessage();
    seen.page = cdu.currentPageId();
    // Without a page the sub-page is taken as 0 rather than read from the manager.
    seen.subPage = seen.page == PageId::None ? 0 : cdu.shownPageIndex();
    const VorlundQ8::FMSPerformance& performance = cockpit.fms().performance_;
    seen.predictions = performance.predictionsValid(cdu.activeRouteOrNull());
    seen.activeRoute = cdu.hasActiveRoute();
    seen.displaysActiveRoute = cdu.displaysActiveRoute();
    seen.modification = cdu.modificationPending();
    // Airborne is read from the simulator's on-ground dataref rather than from the FMS.
    seen.airborne = standin::getInt("sim/flightmodel/failures/onground_any") == 0;
    seen.flownRoute = flownRouteOf(cdu);
    seen.performanceEntries = performanceEntriesOf(performance);
    seen.droppedCharacters = cdu.lostCharacters();
    return seen;
}

std::vector<Finding> checkScreen(const Observation& seen) {
    // Matches e.g. "1.5e+03" or "2E-5". A capital E must be followed by a sign, so an ident like
    // "1E" does not match.
    static const std::regex exponent("[0-9]\\.?[0-9]*e[+-]?[0-9]|[0-9]E[+-][0-9]");
    static const std::regex notANumber("nan|inf|(^|[^A-Z])(NAN|INF)([^A-Z]|$)");
    // Matches "-0", "-00" or "-0.0" standing alone, e.g. in " -0.00 ". A letter, digit or point
    // before the minus, as in "A-0", keeps it from matching.
    static const std::regex negativeZero("(^|[^A-Z0-9.])-0+(\\.0*)?([^0-9.]|$)");
    // Matches a point with zeros only and no digit before it, e.g. " .00 "; "1.00" does not match.
    static const std::regex bareFraction("(^|[^0-9])\\.0+([^0-9]|$)");
    static const std::regex timeOfDay("[0-9]{4}Z");
    // A minus sign before a figure, not within an ident; temperatures (followed by the degree sign)
    // and percentages (the derates) may be negative.
    static const std::regex negative("(^|[^A-Z0-9.])-[0-9]+(\\.[0-9]+)?(?![0-9.\\x1c\\xb0%])");
    std::vector<Finding> found;
    for (unsigned row = 0; row < seen.rows.size(); ++row) {
        const std::string& text = seen.rows[row];
        for (char character : text) {
            const unsigned char code = static_cast<unsigned char>(character);
            // The font check runs on every row, the scratchpad included. It reports only the first
            // foreign character of a row.
            const bool inFont = code == 28 || code == 29 || code == 176 || (code >= 32 && code <= 126);
            if (!inFont) {
                found.push_back({rule::format, std::string(ownRowDescription(row)) + " holds character " +
                                                   std::to_string(code) + ", which the font does not draw"});
                break;
            }
        }
        // The scratchpad shows what the crew typed.
        if (row > 12)
            continue;
        const std::string where = std::string(ownRowDescription(row)) + " [" + rowPicture(text) + "]";
        if (matches(text, exponent))
            found.push_back({rule::format, where + " shows a figure in exponent notation"});
        if (matches(text, notANumber))
            found.push_back({rule::format, where + " shows nan or inf"});
        if (matches(text, negativeZero))
            found.push_back({rule::format, where + " shows -0"});
        if (matches(text, bareFraction))
            found.push_back({rule::format, where + " shows a decimal point and zeros only"});
        // Times that are no predictions: POS INIT's clock, and POS REPORT's time the last fix was passed.
        const bool clock = seen.page == PageId::PosInit && row == 8;
        const bool timePassed = seen.page == PageId::PosReport && row == 2;
        if (!seen.predictions && !clock && !timePassed && matches(text, timeOfDay))
            found.push_back({rule::predictions, where + " shows a time of day without predictions"});
        // The label of a line is the row above it. Row 0 takes itself as label, which is harmless
        // because only even rows can count as signed.
        const std::string& label = seen.rows[row > 0 ? row - 1 : 0];
        const bool signedFigure = row % 2 == 0 && (label.find("SLOPE") != std::string::npos ||
                                                   label.find("VTK ERROR") != std::string::npos);
        if (!signedFigure && matches(text, negative))
            found.push_back({rule::predictions, where + " shows a negative figure"});
    }
    return found;
}

std::vector<Finding> checkEntry(const Field& field, const TriedEntry& entry, const Observation& before,
                                const Observation& after) {
    std::vector<Finding> found;
    const bool pageChanged = after.page != before.page || after.subPage != before.subPage;
    const bool messageShown = !after.message.empty();
    const bool kept = after.scratchpad == before.scratchpad;
    // A Nothing key must leave the page, the scratchpad and rows 0 to 12 as they were. Every
    // difference is gathered into one finding.
    if (field.use == KeyUse::Nothing) {
        // A key without action changes nothing. Rule 3 has what was typed and left without a message
        // reported as a silent refusal, which the pages' own rule excepts by name (EntrySweepTest.cpp).
        std::string changed;
        if (pageChanged)
            changed += " showed another page;";
        // A message counts as a change only with an empty scratchpad. With text typed, a message
        // is the refusal expected from a key without action.
        if (messageShown && entry.text.empty())
            changed += " posted " + quoted(after.message) + ";";
        if (!kept)
            changed += " changed the scratchpad to " + quoted(after.scratchpad) + ";";
        // The rows are compared only when the page stayed, and only the first changed row is
        // named.
        for (unsigned row = 0; !pageChanged && row <= 12; ++row)
            if (after.rows[row] != before.rows[row]) {
                changed += std::string(" changed ") + ownRowDescription(row) + " from [" +
                           rowPicture(before.rows[row]) + "] to [" + rowPicture(after.rows[row]) + "];";
                break;
            }
        if (!changed.empty())
            found.push_back({rule::noAction, "the page gives this key no action, yet it" + changed});
        if (!entry.text.empty() && kept && !messageShown && !pageChanged)
            found.push_back({rule::refusal, entry.text == "DELETE"
                                                ? "DELETE stays in the scratchpad without a message"
                                                : "refused without a message"});
        return found;
    }
    // Prompts and empty-scratchpad tries are covered only by the other rules.
    if (field.use == KeyUse::Prompt || entry.text.empty())
        return found;

    // The table's expectation yields to the field's acceptance in the state shown. Refuses turns
    // every entry except DELETE into a refusal, and Either accepts both outcomes.
    Expect expect = entry.expect;
    if (field.acceptance) {
        const Acceptance now = field.acceptance(before);
        if (now == Acceptance::Refuses && entry.text != "DELETE")
            expect = Expect::Refuse;
        else if (now == Acceptance::Either)
            expect = Expect::Either;
    }
    const bool refused = isRefusal(after.message);
    // Taken means the scratchpad changed without a refusal message. Example: "180" typed, the
    // scratchpad empty afterwards and no message, so accepted.
    const bool accepted = !kept && !refused;
    // An entry that left the scratchpad as it was, posted no message and stayed on the page is a
    // silent refusal.
    if (kept && !messageShown && !pageChanged) {
        if (entry.text == "DELETE")
            found.push_back({rule::refusal, "DELETE stays in the scratchpad without a message"});
        else
            found.push_back({rule::refusal, "refused without a message"});
    }
    // A refusal must leave what was typed in the scratchpad.
    if (refused && !kept)
        found.push_back(
            {rule::refusal, "refused with " + quoted(after.message) + " but the scratchpad lost it"});
    if (accepted && expect == Expect::Refuse)
        found.push_back({rule::refusal, "accepted as " + field.takes + ": its line now [" +
                                            rowPicture(after.rows[2 * lineOf(field.key)]) + "]"});
    if (!accepted && expect == Expect::Take)
        found.push_back({rule::readback,
                         "not taken as " + field.takes + (messageShown ? ": " + quoted(after.message) : "")});
    // The readback is checked only when the page stayed, because after a page change row 2×line
    // belongs to another page.
    if (accepted && expect != Expect::Refuse && field.readback && entry.text != "DELETE" && !pageChanged) {
        const std::string& line = after.rows[2 * lineOf(field.key)];
        // Every text the readback lists must appear in the line; the first one missing is
        // reported, and the loop stops there.
        for (const std::string& shown : field.readback(entry.text))
            if (line.find(shown) == std::string::npos) {
                found.push_back({rule::readback, "taken, but its line [" + rowPicture(line) +
                                                     "] does not show " + quoted(shown)});
                break;
            }
    }
    return found;
}

std::vector<Finding> checkActiveFlight(const Field& field, const Observation& before,
                                       const Observation& after) {
    std::vector<Finding> found;
    // Without an active route before the key, nothing is checked.
    if (!before.activeRoute)
        return found;
    if (after.flownRoute != before.flownRoute) {
        std::string detail = "the active route changed without EXEC";
        if (!after.activeRoute) {
            detail += ": no route is active any more";
        } else {
            std::istringstream was(before.flownRoute), is(after.flownRoute);
            std::string wasLine, isLine;
            // Both texts are read line by line until a pair differs. That pair is reported, with
            // the header line first so a leg change shows as its index.
            while (std::getline(was, wasLine) && std::getline(is, isLine) && wasLine == isLine) {
            }
            detail += ": [" + wasLine + "] became [" + isLine + "]";
        }
        found.push_back({rule::activeFlight, detail});
    }
    // On these pages the crew edits performance entries, so a change there is the key's intended
    // effect and is not reported.
    static const PageId performancePages[] = {PageId::PerfInit, PageId::ThrustLimit, PageId::Takeoff,
                                              PageId::Approach, PageId::Climb,       PageId::Cruise,
                                              PageId::Descent};
    bool onPerformancePage = false;
    for (PageId page : performancePages)
        onPerformancePage = onPerformancePage || page == field.page;
    if (!onPerformancePage && after.performanceEntries != before.performanceEntries)
        found.push_back({rule::activeFlight, "the performance entries changed: " + before.performanceEntries +
                                                 " became " + after.performanceEntries});
    return found;
}

PageNumber pageNumberOf(const Observation& seen) {
    // Example: a title ending " 2/3" gives {2, 3}. The number must end the row, and without a
    // match the result is {0, 0}.
    static const std::regex number(" ([0-9]+)/([0-9]+)$");
    std::smatch found;
    if (!std::regex_search(seen.rows[0], found, number))
        return {};
    return {std::stoi(found[1]), std::stoi(found[2])};
}

// True when any line row from 2 to 10 holds a non-blank cell; row 12 is not looked at.
bool showsLines(const Observation& seen) {
    for (unsigned row = 2; row <= 10; row += 2)
        if (seen.rows[row].find_first_not_of(' ') != std::string::npos)
            return true;
    return false;
}

std::string screenPicture(const Observation& seen) {
    std::string picture;
    // Row numbers are padded to two columns, and each row is framed by '|' so that trailing spaces
    // stay visible.
    for (unsigned row = 0; row <= 13; ++row)
        picture += "    " + std::string(row < 10 ? " " : "") + std::to_string(row) + " |" +
                   rowPicture(seen.rows[row]) + "|\n";
    return picture;
}

} // namespace sweeptest
