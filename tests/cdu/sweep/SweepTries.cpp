/*
 * Runs the work of a forked sweep child and writes its results through a Writer as records, which
 * record() joins and records() splits. probe follows a screen's ways and walks its sub-pages with
 * NEXT PAGE and PREV PAGE. runTries presses keys with entries on one sub-page. Each observation
 * goes through the screen rules, the entry and active-flight checks and a fresh redraw of the
 * page. stateFingerprint writes the CDU's and the FMS's state out as text; runTries compares it
 * before and after each try, so a child stops at the first try that changed anything. Every visit
 * follows a path, clears the scratchpad and runs a frame before it observes.
 */
#include "SweepTries.h"

#include "cdu/pages/FMSPageBase.h"
#include "core/FMS.h"
#include "nav/FlightRoute.h"

#include <algorithm>
#include <sstream>

namespace sweeptest {

namespace {

using VorlundQ8::PageId;

// A finding with the screen it shows and, for a try, what the key's field takes in the state shown before
// the key; the predictions are those of that state.
void writeFindings(const Writer& write, const std::vector<Finding>& findings, const Observation& seen,
                   const std::string& tryIndex = "", const std::string& fieldNow = "",
                   const Observation* before = nullptr) {
    // A try is judged against the state before its key, so that state's predictions flag is
    // written when it is given. probe passes none, and the screen shown supplies the flag.
    const bool predictions = (before != nullptr ? *before : seen).predictions;
    for (const Finding& finding : findings)
        write(record({"finding", finding.rule, finding.detail, screenPicture(seen), tryIndex, fieldNow,
                      predictions ? "1" : "0"}));
}

bool reached(const Observation& seen, const Screen& screen) {
    // rows[0] is the title row. A non-empty titleShows must appear in it as a substring, as "DATA"
    // must for RTE 1 DATA, which shares the Legs page id with the plain legs.
    return seen.page == screen.page &&
           (screen.titleShows.empty() || seen.rows[0].find(screen.titleShows) != std::string::npos);
}

std::string numbered(const PageNumber& number) {
    // {2, 3} gives "2/3".
    return std::to_string(number.page) + "/" + std::to_string(number.count);
}

void routeText(std::ostringstream& text, const Corvane::Navigation::FlightRoute* route) {
    // A missing route writes "none", so a route that appears or disappears still changes the
    // fingerprint.
    if (route == nullptr) {
        text << "none\n";
        return;
    }
    // Fields are separated by spaces, with one line for the route and one per waypoint, so a
    // change in any printed field changes the text.
    text << route->size() << " active " << route->activeWaypointIndex() << " show " << route->showIndex()
         << " " << route->sidId() << " " << route->sidTransitionId() << " " << route->starId() << " "
         << route->starTransitionId() << " " << route->approachId() << " " << route->approachTransitionId()
         << " " << route->companyRouteName() << " " << route->flightNumber() << "\n";
    for (const Corvane::Navigation::Waypoint& waypoint : route->waypoints()) {
        text << waypoint.id() << " " << waypoint.viaId() << " ";
        // A point the legs compute on every frame ("(INTC)") is named by its leg, not its place.
        if (waypoint.id().rfind('(', 0) != 0)
            text << waypoint.position().latitude().degrees() << " "
                 << waypoint.position().longitude().degrees();
        // m_rep is the stored number of each restriction, printed without units.
        text << " " << waypoint.restriction().speed_restriction_kts_.m_rep << " "
             << waypoint.restriction().altitude_restriction1_ft_.m_rep << " "
             << static_cast<int>(waypoint.restriction().altitude_restriction_type_) << "\n";
    }
}

// Everything of the CDU and the flight that a later try could meet, apart from the shown page itself:
// the routes and their slots, the performance entries, the radios, the IRS's entries, the alternates
// and the sub-page each page shows.
std::string stateFingerprint(const SweepCockpit& cockpit) {
    const VorlundQ8::FMS& fms = cockpit.fms();
    const VorlundQ8::FMSPageManager& cdu = cockpit.cdu();
    std::ostringstream text;
    // Ten significant digits keep small float changes visible. At the default of six, 47.43541 and
    // 47.43542 would both print as 47.4354 and a try that moved a waypoint would look unchanged.
    text.precision(10);
    // The three slots and the pending flag are written back to back with no separator.
    text << static_cast<int>(cdu.displayedSlot()) << static_cast<int>(cdu.activeSlot())
         << static_cast<int>(cdu.slotToActivate()) << cdu.modificationPending() << "\n";
    routeText(text, cdu.shownRoute(VorlundQ8::RouteSlot::Route1));
    routeText(text, cdu.shownRoute(VorlundQ8::RouteSlot::Route2));
    routeText(text, cdu.modification());
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    text << performance.cruiseAltitudeFt() << " " << performance.costIndex() << " "
         << performance.reservesKg() << " " << performance.costIndexKeptForEcon() << " "
         << performance.takeoffFlap() << " " << performance.takeoffCgPct() << " "
         << performance.takeoffGrossWeightKg() << " " << performance.approachGrossWeightKg() << " "
         << performance.runwaySlopePct() << " " << performance.runwayHeadwindKt() << " "
         << performance.speedLimits().restriction_alt_ft << " " << performance.speedLimits().restriction_kt
         << " " << performance.speedIntervention().cduSpeedSelected << " "
         << performance.speedIntervention().selectedSpeedKt << " "
         << performance.speedIntervention().selectedMach << " " << performance.v1Kt() << " "
         << performance.vrKt() << " " << performance.v2Kt() << " " << performance.transitionAltitudeFt()
         << " " << performance.transitionLevelFt() << " " << performance.accelerationHeightFt() << " "
         << performance.thrustReductionHeightFt() << " " << static_cast<int>(performance.vnavPhase()) << "\n";
    const VorlundQ8::FMCRadios& radios = fms.radios_;
    text << radios.nav1_frequency_.get() << " " << radios.nav2_frequency_.get() << " "
         << radios.adf1_frequency_.get() << " " << radios.adf2_frequency_.get() << " "
         << radios.nav1_obs_.get() << " " << radios.nav2_obs_.get() << " "
         << static_cast<int>(radios.nav1_mode_) << static_cast<int>(radios.nav2_mode_)
         << radios.nav1_course_manual_ << radios.nav2_course_manual_ << "\n";
    text << fms.irs_.rnp_ << " " << fms.irs_.gps_nav_ << fms.irs_.vor_dme_nav_ << "\n";
    // The pilot's alternate idents, in the order the list keeps them.
    for (const std::string& ident : fms.alternates_.pilotIdents())
        text << ident << " ";
    text << "\n";
    // Every page's sub-page index goes in, so a try that moves another page's sub-page also counts
    // as a change.
    for (int id = 0; id < VorlundQ8::FMSPageManager::pageCount; ++id)
        text << cdu.pageById(static_cast<PageId>(id))->shownPageIndex() << " ";
    return text.str();
}

// The page drawn afresh on a blank screen must look as the page after the key and its frame: nothing
// of an earlier draw may stay. A page that starts anew when entered (its sub-page back to the first)
// is not compared.
std::vector<Finding> checkFreshDraw(SweepCockpit& cockpit, const Observation& after) {
    VorlundQ8::FMSPageManager& cdu = cockpit.cdu();
    Corvane::CDU::PageBase* page = cdu.currentPage();
    // With no current page, or with an observation that showed no page, there is nothing to
    // redraw.
    if (page == nullptr || after.page == PageId::None)
        return {};
    // Blanking the rows first means anything left from an earlier draw shows up as a difference.
    // enter, update(true) and the manager's update then draw the page again from the start.
    cdu.clearPageRows();
    page->enter();
    page->update(true);
    cdu.update();
    const Observation fresh = observe(cockpit);
    if (fresh.page != after.page || fresh.subPage != after.subPage)
        return {};
    // Blank cells carry no style a crew sees.
    const auto sameRow = [&](unsigned row) {
        // Text must match exactly; styles are compared only where the cell is not a space.
        if (fresh.rows[row] != after.rows[row])
            return false;
        for (std::size_t column = 0; column < fresh.rows[row].size(); ++column)
            if (fresh.rows[row][column] != ' ' && fresh.styles[row][column] != after.styles[row][column])
                return false;
        return true;
    };
    std::string rows, shown;
    // Rows 0 to 12, thirteen in all, the same rows runTries compares.
    for (unsigned row = 0; row <= 12; ++row)
        if (!sameRow(row)) {
            // Differences in rows 3 and 7 give "3, 7", followed by each row's text and styles from
            // both draws.
            rows += (rows.empty() ? "" : ", ") + std::to_string(row);
            shown += "; row " + std::to_string(row) + " [" + fresh.rows[row] + "] [" + fresh.styles[row] +
                     "], after the key [" + after.rows[row] + "] [" + after.styles[row] + "]";
        }
    if (rows.empty())
        return {};
    return {{rule::freshDraw, pageName(after.page) + " drawn afresh differs in rows " + rows + shown}};
}

// Keeps only findings whose rule and detail match none of `already`. runTries passes the faults
// the entry screen showed before any key, so a try reports only new ones.
std::vector<Finding> without(const std::vector<Finding>& found, const std::vector<Finding>& already) {
    std::vector<Finding> fresh;
    for (const Finding& finding : found) {
        const bool seen = std::any_of(already.begin(), already.end(), [&](const Finding& other) {
            return other.rule == finding.rule && other.detail == finding.detail;
        });
        if (!seen)
            fresh.push_back(finding);
    }
    return fresh;
}

} // namespace

std::string record(const std::vector<std::string>& fields) {
    std::string text;
    // {"try", "4"} becomes try, 0x1f, 4, 0x1e: the separator goes between fields and the
    // terminator after the last one.
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += (i ? "\x1f" : "") + fields[i];
    return text + "\x1e";
}

std::vector<std::vector<std::string>> records(const std::string& text) {
    std::vector<std::vector<std::string>> all;
    std::size_t start = 0;
    // Each 0x1e ends a record, and text after the last one is not returned. "a\x1fb\x1e" gives
    // {{"a", "b"}}.
    for (std::size_t end = text.find('\x1e'); end != std::string::npos; end = text.find('\x1e', start)) {
        std::vector<std::string> fields;
        const std::string one = text.substr(start, end - start);
        std::size_t from = 0;
        for (std::size_t cut = one.find('\x1f'); cut != std::string::npos; cut = one.find('\x1f', from)) {
            fields.push_back(one.substr(from, cut - from));
            from = cut + 1;
        }
        // The last field has no 0x1f after it and is taken once the loop ends. An empty record
        // therefore yields one empty field.
        fields.push_back(one.substr(from));
        all.push_back(fields);
        start = end + 1;
    }
    return all;
}

void probe(SweepCockpit& cockpit, const Screen& screen, const Writer& write) {
    for (std::size_t way = 0; way < screen.ways.size(); ++way) {
        // What the page itself could not place counts from the last step to it on.
        const Path& path = screen.ways[way];
        // The count of lost characters is read after all but the last step, so characters that
        // pages on the way could not place are not charged to this screen.
        cockpit.follow(Path(path.begin(), path.end() - 1));
        std::size_t lostBefore = cockpit.cdu().lostCharacters();
        cockpit.follow({path.back()});
        // Clearing removes any text the path typed, such as "SEA", before the screen is observed.
        cockpit.clearScratchpad();
        cockpit.frame();
        const Observation first = observe(cockpit);
        if (!reached(first, screen)) {
            // MENU before the next way, so that way starts from the MCDU MENU.
            cockpit.follow({Key::Menu});
            continue;
        }
        const PageNumber number = pageNumberOf(first);
        const auto visit = [&](const Observation& seen, int steps, bool forward) {
            const PageNumber shown = pageNumberOf(seen);
            // Later RTE sub-pages report RouteLater and still carry the screen's own name.
            const bool samePage =
                seen.page == screen.page || (screen.page == PageId::Route && seen.page == PageId::RouteLater);
            const std::string base = samePage ? screen.name : pageName(seen.page);
            // For example "RTE 1 2/3"; a title without n/m keeps the bare name.
            const std::string name = shown.count > 0 ? base + " " + numbered(shown) : base;
            write(record({"subpage", name, std::to_string(way), std::to_string(steps),
                          forward ? "next" : "prev", std::to_string(static_cast<int>(seen.page)),
                          std::to_string(seen.subPage)}));
            std::vector<Finding> found = checkScreen(seen);
            // A sub-page from 2 on that shows no line data is reported under the page-count rule.
            if (shown.page >= 2 && !showsLines(seen))
                found.push_back({rule::pageCount, "sub-page " + numbered(shown) + " shows no lines"});
            if (cockpit.cdu().lostCharacters() > lostBefore)
                found.push_back({rule::format, std::to_string(cockpit.cdu().lostCharacters() - lostBefore) +
                                                   " characters did not fit their row"});
            writeFindings(write, found, seen);
            // Resetting the mark makes each visit report only characters lost since the previous
            // one.
            lostBefore = cockpit.cdu().lostCharacters();
        };
        visit(first, 0, true);
        // A title without n/m has no sub-pages. Returning here also skips the remaining ways,
        // because this one already reached the screen.
        if (number.count == 0)
            return;
        // Forward to the last sub-page and once beyond it.
        for (int step = 1; step <= number.count - number.page + 1; ++step) {
            cockpit.press(Key::NextPage);
            cockpit.frame();
            const Observation seen = observe(cockpit);
            const PageNumber shown = pageNumberOf(seen);
            const int expected = number.page + step;
            if (expected > number.count) {
                if (shown.page > number.count || shown.count != number.count)
                    writeFindings(
                        write,
                        {{rule::pageCount, "NEXT PAGE from the last sub-page " + numbered(number) +
                                               " shows " + numbered(shown) + " on " + pageName(seen.page)}},
                        seen);
                break;
            }
            if (shown.page != expected || shown.count != number.count) {
                writeFindings(
                    write,
                    {{rule::pageCount, "NEXT PAGE from " + numbered({expected - 1, number.count}) +
                                           " shows " + numbered(shown) + " on " + pageName(seen.page)}},
                    seen);
                break;
            }
            visit(seen, step, true);
        }
        // Back from the sub-page the way came in to those before it.
        cockpit.follow(screen.ways[way]);
        cockpit.frame();
        for (int step = 1; step < number.page; ++step) {
            cockpit.press(Key::PrevPage);
            cockpit.frame();
            const Observation seen = observe(cockpit);
            const PageNumber shown = pageNumberOf(seen);
            if (shown.page != number.page - step) {
                writeFindings(
                    write,
                    {{rule::pageCount, "PREV PAGE from " + numbered({number.page - step + 1, number.count}) +
                                           " shows " + numbered(shown) + " on " + pageName(seen.page)}},
                    seen);
                break;
            }
            visit(seen, step, false);
        }
        return;
    }
    // Written only when no way showed the page.
    write(record({"unreached"}));
}

void runTries(SweepCockpit& cockpit, const SubPage& subPage, const std::vector<Try>& tries, std::size_t first,
              const Writer& write) {
    cockpit.follow(subPage.path);
    cockpit.clearScratchpad();
    cockpit.frame();
    Observation shown = observe(cockpit);
    const std::string index = std::to_string(first);
    write(record({"try", index}));
    // A way that no longer leads to the recorded page and sub-page ends the child at once, and the
    // failure is charged to try `first`.
    if (shown.page != subPage.page || shown.subPage != subPage.subPage) {
        write(record({"finding", rule::broken,
                      "the way " + pathText(subPage.path) + " did not lead back to the screen",
                      screenPicture(shown), index}));
        write(record({"stopped", index}));
        return;
    }
    // Both are taken once, on the entry screen. Each try is measured against this state and this
    // set of findings.
    const std::string state = stateFingerprint(cockpit);
    const std::vector<Finding> alreadyShown = checkScreen(shown);
    for (std::size_t number = first; number < tries.size(); ++number) {
        const Try& one = tries[number];
        const std::string tryIndex = std::to_string(number);
        write(record({"try", tryIndex}));
        // Runs ahead of the entry and of `before`, so whatever it advances is part of the state
        // the key is judged from.
        cockpit.passDueCycles();
        // "DELETE" means pressing DEL rather than typing the word. An empty text presses the key
        // on an empty scratchpad.
        if (one.entry.text == "DELETE")
            cockpit.press(Key::Delete);
        else if (!one.entry.text.empty())
            cockpit.type(one.entry.text);
        const Observation before = observe(cockpit);
        cockpit.press(one.key);
        cockpit.frame();
        const Observation after = observe(cockpit);
        const Field& field = fieldFor(subPage.page, subPage.subPage, one.key);
        std::vector<Finding> found = without(checkScreen(after), alreadyShown);
        // Counted across the key alone, so only this try's overflow is reported.
        if (after.droppedCharacters > before.droppedCharacters)
            found.push_back(
                {rule::format, std::to_string(after.droppedCharacters - before.droppedCharacters) +
                                   " characters did not fit their row"});
        for (const Finding& finding : checkEntry(field, one.entry, before, after))
            found.push_back(finding);
        for (const Finding& finding : checkActiveFlight(field, before, after))
            found.push_back(finding);
        for (const Finding& finding : checkFreshDraw(cockpit, after))
            found.push_back(finding);
        // The field's state is taken from `before`, the state the key acted on.
        writeFindings(write, found, after, tryIndex, fieldNowName(fieldNow(field, before)), &before);

        // On to the next try here only when this one left everything as it was.
        const bool copied = !after.scratchpad.empty() && after.scratchpad != before.scratchpad;
        cockpit.clearScratchpad();
        const Observation cleared = observe(cockpit);
        bool unchanged = !copied && cleared.page == shown.page && cleared.subPage == shown.subPage;
        // After the clear, the screen must match the entry screen row for row in both text and
        // style.
        for (unsigned row = 0; unchanged && row <= 12; ++row)
            unchanged = cleared.rows[row] == shown.rows[row] && cleared.styles[row] == shown.styles[row];
        // Any difference ends this child, and the "stopped" record names this try. The next try
        // then starts in a new child.
        if (!unchanged || stateFingerprint(cockpit) != state) {
            write(record({"stopped", tryIndex}));
            return;
        }
    }
    // Every try from `first` on left things as they were, so the last index is reported.
    write(record({"stopped", std::to_string(tries.size() - 1)}));
}

} // namespace sweeptest
