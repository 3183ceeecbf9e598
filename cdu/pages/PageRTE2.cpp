/*
 * Shows the later RTE pages, which list the displayed route's VIA and TO pairs a page at a time
 * and take VIA and TO entries on each line. Entries edit the route the flight plans choose for
 * editing, and refusals are checked against the shown route first. A VIA airway is not inserted at
 * once: it waits in the context's waiting-airways store for the displayed slot until a TO entry or
 * a crossing airway ends it. Until then update shows it as an extra pair ending in a
 * discontinuity. update recomputes page_count_ and clamps page_index_, which NEXT and PREV PAGE
 * then move within.
 */
#include "cdu/pages/PageRTE2.h"

#include "cdu/ScreenCell.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "navdb/NavDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Airway;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

namespace {

// The TO value that marks a pair as ending in a route discontinuity; update draws THEN over boxes
// in its place.
const char discontinuity[] = "DISCONTINUITY";
// Shown in both columns of the entry line, the one after the last pair.
const std::string noEntry(5, '-');

// NotAPosition lets toPosition hand the text on to the database search; OutOfRange refuses it
// outright.
enum class PositionEntry { NotAPosition, OutOfRange, Position };

// A VIA that a departure, an arrival or an approach (or one of their transitions) put into the route: its
// legs leave the route through the page that chose it, with its runway, its transitions and what comes
// after the destination; DELETE of an airway would only make them directs.
bool namesProcedure(const FlightRoute& route, const std::string& via) {
    // Only a waypoint whose role is neither plain nor a discontinuity makes the VIA a procedure; a
    // VIA with no such waypoint, or none at all, gives false.
    for (const Waypoint& waypoint : route.waypoints()) {
        if (waypoint.viaId() != via)
            continue;
        const Corvane::Navigation::WaypointRole role = waypoint.role();
        if (role != Corvane::Navigation::WaypointRole::Plain &&
            role != Corvane::Navigation::WaypointRole::Discontinuity)
            return true;
    }
    return false;
}

// Finite and non-negative with the limit included, so 90 and 180 pass and any negative value
// fails.
bool inRange(double value, double limit) {
    return std::isfinite(value) && value >= 0 && value <= limit;
}
// 59.9 passes and 60.0 fails.
bool validMinutes(double minutes) {
    return std::isfinite(minutes) && minutes >= 0 && minutes < 60;
}

// "N4712.5E00830.2" (degrees and minutes, named N47E008) or "N47E008" (whole degrees, named as typed).
// A southern or western position is named with a minus sign after its letter, "S-33W-70".
PositionEntry parsePosition(const std::string& entry, Waypoint& position) {
    char northSouth = 0, eastWest = 0;
    int latitudeDegrees = 0, longitudeDegrees = 0;
    float latitudeMinutes = 0, longitudeMinutes = 0;
    std::string ident = entry;
    // For "N4712.5E00830.2" this reads N, 47, 12.5, E, 8 and 30.2, six fields; when the minutes do
    // not match, whole degrees are tried instead.
    const int withMinutes = std::sscanf(entry.c_str(), "%c%2d%4f%c%3d%4f", &northSouth, &latitudeDegrees,
                                        &latitudeMinutes, &eastWest, &longitudeDegrees, &longitudeMinutes);
    if (withMinutes != 6) {
        // Reset because a partial first scan may already have stored minutes.
        latitudeMinutes = longitudeMinutes = 0;
        if (std::sscanf(entry.c_str(), "%c%d%c%d", &northSouth, &latitudeDegrees, &eastWest,
                        &longitudeDegrees) != 4)
            return PositionEntry::NotAPosition;
    }
    // Any other letter, lowercase included, is no position, so the text goes on to the database
    // search.
    if ((northSouth != 'N' && northSouth != 'S') || (eastWest != 'E' && eastWest != 'W'))
        return PositionEntry::NotAPosition;
    // For example, 47 degrees 12.5 minutes gives 47 + 12.5 / 60 = 47.2083 degrees.
    const double latitude = latitudeDegrees + latitudeMinutes / 60.0;
    const double longitude = longitudeDegrees + longitudeMinutes / 60.0;
    // Parts and total are both checked: N9030.0 passes the degree and minute tests, but 90.5
    // exceeds 90 and is refused.
    if (!inRange(latitudeDegrees, 90) || !inRange(longitudeDegrees, 180) || !validMinutes(latitudeMinutes) ||
        !validMinutes(longitudeMinutes) || !inRange(latitude, 90) || !inRange(longitude, 180))
        return PositionEntry::OutOfRange;
    const int latitudeSign = northSouth == 'S' ? -1 : 1;
    const int longitudeSign = eastWest == 'W' ? -1 : 1;
    // Only a degrees-and-minutes entry gets a made-up ident; "N4712.5E00830.2" becomes "N47E008",
    // and "S3330.0W07015.0" becomes "S-33W-70" through the signed values.
    if (withMinutes == 6) {
        char name[32];
        std::snprintf(name, sizeof name, "%c%02d%c%03d", northSouth, latitudeSign * latitudeDegrees, eastWest,
                      longitudeSign * longitudeDegrees);
        ident = name;
    }
    // The sign goes onto the combined value, so southern and western positions become negative
    // degrees.
    position = Waypoint(ident, Corvane::Geometry::latitudeFromDegrees(latitudeSign * latitude),
                        Corvane::Geometry::longitudeFromDegrees(longitudeSign * longitude), "", "");
    return PositionEntry::Position;
}

} // namespace

// Each lambda keeps only its line; beginEntry adds the page index when the key is pressed, so the
// same fields serve every later page.
PageRTE2::PageRTE2(PageContext& context) : RoutePageBase(context, PageId::RouteLater) {
    for (int line = 1; line <= pairsPerPage; ++line) {
        const auto key = static_cast<unsigned>(line);
        declareField(PageField::entryAt(key, Side::Left, "VIA", [this, line](const std::string&) {
                         enterVia(line);
                         return EntryOutcome::Answered;
                     }).takingEmpty());
        declareField(PageField::entryAt(key, Side::Right, "TO", [this, line](const std::string&) {
                         enterTo(line);
                         return EntryOutcome::Answered;
                     }).takingEmpty());
    }
}

void PageRTE2::enter() {
    writeTitle("    RTE 1", Align::Left, Colour::Cyan, TextSize::Large);
    writePageNumber(2, 2, Colour::White, TextSize::Small);
    writeLabel(1, Align::Left, "VIA", true, Colour::White, TextSize::Small);
    writeLabel(1, Align::Right, "TO", false, Colour::White, TextSize::Small);
    writeLabel(6, Align::Left, std::string(24, '-'), false, Colour::White, TextSize::Small);
    writeLine(6, Align::Left, "<RTE 2", Colour::White, TextSize::Large);
    writeLine(6, Align::Right, "ACTIVATE>", Colour::White, TextSize::Large);
}

void PageRTE2::update(bool) {
    const FlightRoute& shown = *plans().shownRoute();
    const std::vector<std::string> list = shown.viaToList();
    const std::vector<Airway>& pending = pendingAirways(shown);
    // viaToList alternates VIA and TO, so the pairs are half its length; a waiting airway adds one
    // more pair.
    const int routePairs = static_cast<int>(list.size() / 2);
    const int pairs = routePairs + (pending.empty() ? 0 : 1);
    page_count_ = laterRoutePageCount(pairs);
    // Keeps the index on a page that still exists after the route shrank, for example after a
    // delete or an erase.
    if (page_index_ >= page_count_)
        page_index_ = page_count_ - 1;
    // Numbered counting RTE page 1, so the later pages start at 2 and the total is one more than
    // page_count_.
    writeRouteTitle(page_index_ + 2, page_count_ + 1);
    writeLabel(1, Align::Left, "VIA", true, Colour::White, TextSize::Small);
    writeLabel(1, Align::Right, "TO", false, Colour::White, TextSize::Small);
    for (unsigned row = 2; row <= 11; ++row)
        screen().clearRow(row);
    // The pair index at the page's first line: page index 1 starts at pair pairsPerPage.
    const int first = page_index_ * pairsPerPage;
    const auto onThisPage = [&](int pair) { return pair >= first && pair < first + pairsPerPage; };
    const auto writePair = [&](int pair, const std::string& via, const std::string& to) {
        const unsigned line = static_cast<unsigned>(pair - first + 1);
        writeLine(line, Align::Left, via, Colour::White, TextSize::Large);
        if (to == discontinuity) {
            writeLabel(line, Align::Centre, "THEN", false, Colour::White, TextSize::Small);
            writeLine(line, Align::Right, std::string(5, '\x1d'), Colour::White, TextSize::Large);
        } else {
            writeLine(line, Align::Right, to, Colour::White, TextSize::Large);
        }
    };
    for (int pair = first; pair < routePairs && onThisPage(pair); ++pair)
        writePair(pair, list[static_cast<std::size_t>(2 * pair)],
                  list[static_cast<std::size_t>(2 * pair + 1)]);
    // The waiting airway comes right after the route's pairs, drawn as ending in a discontinuity.
    if (!pending.empty() && onThisPage(routePairs))
        writePair(routePairs, pending.front().name(), discontinuity);
    // The dashed entry line follows every pair, so it appears only on the page that has room below
    // the last one.
    if (onThisPage(pairs)) {
        const unsigned line = static_cast<unsigned>(pairs - first + 1);
        writeLine(line, Align::Left, noEntry, Colour::White, TextSize::Large);
        writeLine(line, Align::Right, noEntry, Colour::White, TextSize::Large);
    }
    writeLabel(6, Align::Left, std::string(24, '-'), false, Colour::White, TextSize::Small);
    writeLineSixPrompts();
}

// The returned vector is the store's own, so clearing or assigning it changes what update shows.
std::vector<Airway>& PageRTE2::pendingAirways(const FlightRoute& route) {
    return context().waitingAirways().goingOn(route, plans().displayedSlot());
}

void PageRTE2::prepare(const PageRequest& request) {
    if (request.subPage >= 0)
        page_index_ = request.subPage;
}

void PageRTE2::modificationErased(RouteSlot slot) {
    // Airways waiting on an erased modification are dropped with it.
    context().waitingAirways().forget(slot);
}

FlightRoute& PageRTE2::routeToEdit() {
    return *context().routeToEdit();
}

// Asked of the route the entry would edit, so that a refused entry begins no modification. Without a
// destination there is no last waypoint to go on from.
bool PageRTE2::refusedWithoutDestination(const std::string& entry) {
    if (entry == "DELETE" || plans().shownRoute()->destinationIndex() > 0)
        return false;
    screen().postMessage("INVALID ENTRY");
    return true;
}

bool PageRTE2::beginEntry(int line, Entry& entry) {
    entry.text = screen().scratchpad();
    if (refusedWithoutDestination(entry.text))
        return false;
    entry.route = &routeToEdit();
    entry.list = entry.route->viaToList();
    entry.pairs = entry.list.size() / 2;
    entry.pair = static_cast<std::size_t>(pairsPerPage * page_index_ + line - 1);
    return true;
}

void PageRTE2::enterVia(int line) {
    Entry entry;
    if (!beginEntry(line, entry))
        return;
    FlightRoute& route = *entry.route;
    std::vector<Airway>& pending = pendingAirways(route);
    if (entry.text == "DELETE") {
        // DELETE on the waiting airway's own line clears it; on a route pair it removes the
        // airway, unless the VIA is DIRECT or belongs to a procedure.
        if (!pending.empty() && entry.pair == entry.pairs) {
            pending.clear();
            screen().setScratchpad("");
        } else if (entry.pair < entry.pairs && entry.via() != "DIRECT" &&
                   !namesProcedure(route, entry.via())) {
            screen().setScratchpad("");
            route.deleteAirway(entry.via(), entry.to());
        } else {
            screen().postMessage("INAVLID DELETE");
        }
        return;
    }
    // A new VIA goes only on the entry line, which sits one line lower while an airway waits.
    if (entry.pair != entry.pairs + (pending.empty() ? 0 : 1)) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    if (pending.empty())
        viaAirway(route, entry.text);
    else
        viaSecondAirway(route, entry.text);
}

// The first airway named so that contains the route's last waypoint waits for its end.
void PageRTE2::viaAirway(FlightRoute& route, const std::string& name) {
    // The database fills the slot's waiting list directly, and the list is kept only if one of the
    // airways contains the last waypoint.
    std::vector<Airway>& pending = context().waitingAirways().of(plans().displayedSlot());
    pending.clear();
    navDatabase()->findAirways(name, pending);
    // beginEntry has made sure a destination exists, so the waypoint just before it is the route's
    // last waypoint.
    const Waypoint& last = route.waypointAt(route.destinationIndex() - 1);
    if (std::any_of(pending.begin(), pending.end(),
                    [&](const Airway& airway) { return airway.contains(last); })) {
        screen().setScratchpad("");
        return;
    }
    // Emptied so that no airway is left waiting after a mismatch.
    pending.clear();
    screen().postMessage("AWY/WPT MISMATCH");
}

// A second airway ends the waiting one where they cross, after the route's last waypoint, and waits in
// its place.
void PageRTE2::viaSecondAirway(FlightRoute& route, const std::string& name) {
    std::vector<Airway> next;
    navDatabase()->findAirways(name, next);
    std::vector<Airway>& pending = pendingAirways(route);
    const Waypoint& start = route.waypointAt(route.destinationIndex() - 1);
    const Corvane::Database::NavDatabase& database = *navDatabase();
    // The first waiting airway that holds the start and meets a crossing airway beyond it is
    // inserted up to the crossing. Then every airway of the new name waits, not just the one that
    // crossed.
    for (const Airway& waiting : pending) {
        if (!waiting.contains(start))
            continue;
        for (const Airway& crossing : next) {
            if (!database.airwaysIntersect(waiting, crossing))
                continue;
            const Waypoint intersection = database.findAirwayIntersection(waiting, crossing);
            if (!waiting.isBefore(start, intersection))
                continue;
            route.insertAirway(waiting, intersection, route.destinationIndex() - 1);
            pending = next;
            screen().setScratchpad("");
            return;
        }
    }
    // No pair fitted: the route and the waiting airway are left as they were.
    screen().postMessage("AWY/AWY MISMATCH");
}

void PageRTE2::enterTo(int line) {
    Entry entry;
    if (!beginEntry(line, entry))
        return;
    FlightRoute& route = *entry.route;
    if (entry.text == "DELETE") {
        if (entry.pair < entry.pairs && entry.via() == "DIRECT")
            toDelete(route, entry.to());
        else
            screen().postMessage("INAVLID DELETE");
        return;
    }
    // The entry line, or the waiting airway's own line, which comes where the entry line would.
    if (entry.pair != entry.pairs) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    // While an airway waits, a latitude and longitude is not tried as a position; the text goes
    // straight to the database.
    const bool airwayWaits = !pendingAirways(route).empty();
    if (!airwayWaits && toPosition(route, entry.text))
        return;
    // The shared candidate list is what SELECT DESIRED WPT offers when several waypoints match.
    context().selectionCandidates().clear();
    if (navDatabase()->findAll(entry.text, context().selectionCandidates()) == 0) {
        screen().postMessage("NOT IN DATABASE");
        return;
    }
    if (airwayWaits)
        toAlongAirway(route);
    else
        toWaypoint(route);
}

// Every direct waypoint of that ident goes, and the waypoint after it becomes direct.
void PageRTE2::toDelete(FlightRoute& route, const std::string& ident) {
    try {
        route.deleteDirectWaypoints(ident);
    } catch (const std::exception&) {
        screen().postMessage("INVALID ENTRY");
    }
    // Cleared even when the delete threw and posted INVALID ENTRY.
    screen().setScratchpad("");
}

bool PageRTE2::toPosition(FlightRoute& route, const std::string& entry) {
    Waypoint position;
    switch (parsePosition(entry, position)) {
    case PositionEntry::NotAPosition:
        return false;
    case PositionEntry::OutOfRange:
        screen().postMessage("INVALID ENTRY");
        return true;
    case PositionEntry::Position:
        break;
    }
    screen().setScratchpad("");
    insertBeforeDestination(route, position, "");
    return true;
}

// One waypoint of that ident goes before the destination; several go through SELECT DESIRED WPT.
void PageRTE2::toWaypoint(FlightRoute& route) {
    screen().setScratchpad("");
    if (context().selectionCandidates().size() == 1) {
        insertBeforeDestination(route, context().selectionCandidates().front(), "");
        return;
    }
    // The request names this page, the route and the destination index, where the chosen waypoint
    // is inserted.
    context().requestWaypointSelection({this, &route, route.destinationIndex(), nullptr});
    showPage(PageId::SelectDesiredWaypoint);
}

// The waiting airway ends at the first candidate further along it than the route's last waypoint.
void PageRTE2::toAlongAirway(FlightRoute& route) {
    std::vector<Airway>& pending = pendingAirways(route);
    bool inserted = false;
    // Every candidate further along goes in, not only the first. lastIndex is read again each time
    // because each insertion moves the destination and so the last waypoint.
    for (const Airway& airway : pending) {
        if (!airway.contains(route.waypointAt(route.destinationIndex() - 1)))
            continue;
        for (const Waypoint& candidate : context().selectionCandidates()) {
            const int lastIndex = route.destinationIndex() - 1;
            if (!airway.contains(candidate) || !airway.isBefore(route.waypointAt(lastIndex), candidate))
                continue;
            try {
                route.insertAirway(airway, candidate, lastIndex);
                inserted = true;
            } catch (const std::runtime_error& error) {
                // A failed insertion shows its error text in the scratchpad, which a successful
                // insertion later clears again.
                screen().setScratchpad(error.what());
            }
        }
    }
    if (inserted)
        screen().setScratchpad("");
    else
        screen().postMessage("AWY/WPT MISMATCH");
    // The waiting airway is dropped whether it was ended or not.
    pending.clear();
}

void PageRTE2::insertBeforeDestination(FlightRoute& route, const Waypoint& waypoint, const std::string& via) {
    try {
        // Inserted at the destination's index, so the waypoint lands just before the destination.
        route.insertWaypoint(waypoint, route.destinationIndex(), via, false, false);
    } catch (const std::exception&) {
        screen().postMessage("INVALID ENTRY");
    }
}

void PageRTE2::pressNextPage() {
    if (page_index_ < page_count_ - 1)
        ++page_index_;
}

void PageRTE2::pressPrevPage() {
    // From the first later page, PREV PAGE goes back to RTE page 1.
    if (page_index_ > 0)
        --page_index_;
    else
        showPage(PageId::Route);
}

} // namespace VorlundQ8
