#include "cdu/pages/PageRTE1.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/ArrivalSelection.h"
#include "cdu/pages/CompanyRouteFiles.h"
#include "cdu/pages/CompanyRouteLoad.h"
#include "cdu/pages/WaitingAirways.h"
#include "nav/Airport.h"
#include "nav/FixOverlay.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "navdb/NavDatabase.h"
#include "perf/model/FMSPerformance.h"

#include <exception>
#include <vector>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;

namespace {

const std::string boxes(4, '\x1d');
const std::string dashes(10, '-');
constexpr std::size_t fieldWidth = 10;

// Right-aligned in ten columns, or dashes when empty.
std::string field(const std::string& text) {
    if (text.empty())
        return dashes;
    return text.size() < fieldWidth ? std::string(fieldWidth - text.size(), ' ') + text : text;
}

// The airport of that ident when the database holds exactly one.
bool findOneAirport(Corvane::Database::NavDatabase& database, const std::string& ident, Airport& found) {
    std::vector<Airport> airports;
    if (database.findAirports(ident, airports) != 1 || airports.size() != 1)
        return false;
    found = airports.front();
    return true;
}

} // namespace

PageRTE1::PageRTE1(PageContext& context) : RoutePageBase(context, PageId::Route) {
    using Corvane::CDU::PageField;
    using Corvane::CDU::Side;
    const auto entryField = [this](unsigned line, Side side, const char* name, void (PageRTE1::*enter)()) {
        declareField(PageField::entryAt(line, side, name, [this, enter](const std::string&) {
                         (this->*enter)();
                         return Corvane::CDU::EntryOutcome::Answered;
                     }).takingEmpty());
    };
    entryField(1, Side::Left, "ORIGIN", &PageRTE1::enterOrigin);
    entryField(2, Side::Left, "RUNWAY", &PageRTE1::enterRunway);
    declareField(promptFor(3, Side::Left, "<REQUEST", PageId::RouteRequest));
    entryField(4, Side::Left, "SAVE", &PageRTE1::saveRoute);
    declareField(PageField::promptAt(5, Side::Left, "PRINT", [this] { pressPrint(); }));
    entryField(1, Side::Right, "DEST", &PageRTE1::enterDestination);
    entryField(2, Side::Right, "FLT NO", &PageRTE1::enterFlightNumber);
    entryField(3, Side::Right, "CO ROUTE", &PageRTE1::loadCompanyRoute);
    declareField(PageField::promptAt(4, Side::Right, "RTE COPY", [this] { copyRoute(); }));
    declareField(promptFor(5, Side::Right, "ALTN>", PageId::Alternate));
}

const FlightRoute& PageRTE1::shownRoute() const {
    return *plans().shownRoute();
}

void PageRTE1::enter() {
    const Colour white = Colour::White;
    writeTitle("    RTE 1", Align::Left, Colour::Cyan, TextSize::Large);
    writeLabel(1, Align::Left, "ORIGIN", true, white, TextSize::Small);
    writeLabel(1, Align::Right, "DEST", false, white, TextSize::Small);
    writeLine(1, Align::Left, boxes, white, TextSize::Large);
    writeLine(1, Align::Right, boxes, white, TextSize::Large);
    writeLabel(2, Align::Left, "RUNWAY", true, white, TextSize::Small);
    writeLabel(2, Align::Right, "FLT NO", true, white, TextSize::Small);
    writeLabel(3, Align::Left, "ROUTE", true, white, TextSize::Small);
    writeLabel(3, Align::Right, "CO ROUTE", true, white, TextSize::Small);
    writeLine(3, Align::Left, "<REQUEST", white, TextSize::Large);
    writeLine(3, Align::Right, dashes, white, TextSize::Large);
    writeLabel(5, Align::Left, std::string(24, '-'), false, white, TextSize::Small);
    writeLine(5, Align::Right, "ALTN>", white, TextSize::Large);
    writeLine(6, Align::Left, "<RTE 2", white, TextSize::Large);
    writeLine(6, Align::Right, "ACTIVATE>", white, TextSize::Large);
    copy_complete_ = false;
}

void PageRTE1::update(bool) {
    const Colour white = Colour::White;
    const FlightRoute& route = shownRoute();
    writeRouteTitle(1, routePageCount(route, context().waitingAirways(), plans().displayedSlot()));
    const Airport* origin = route.origin();
    const Airport* destination = route.destination();
    std::string runway = "     ";
    if (origin != nullptr)
        runway = origin->active_runway_ != nullptr ? origin->activeRunwayIdent() + "  " : "----";
    rewriteLine(1, origin != nullptr ? origin->id() : boxes,
                destination != nullptr ? destination->id() : boxes, white, TextSize::Large);
    rewriteLine(2, runway, field(route.flightNumber()), white, TextSize::Large);
    rewriteLine(3, "<REQUEST", field(route.companyRouteName()), white, TextSize::Large);
    // A company route being read into the route shown: the route changes once the file is read.
    screen().clearRow(11);
    if (context().companyRouteLoad().loadingInto(plans().displayedSlot()))
        writeLabel(6, Align::Centre, "LOADING ROUTE", false, white, TextSize::Small);
    writeLineSixPrompts();
    if (copy_complete_)
        writeCopyComplete();
    if (!showsRouteToActivate())
        return;
    writeLabel(4, Align::Left, " ROUTE", false, white, TextSize::Small);
    writeLine(4, Align::Left, "<SAVE", white, TextSize::Large);
    writeLabel(5, Align::Left, " ROUTE  ", false, white, TextSize::Small);
    writeLine(5, Align::Left, "<PRINT", white, TextSize::Large);
    if (!copy_complete_)
        writeLine(4, Align::Right, "RTE COPY>", white, TextSize::Small);
}

// Shown from the copy until the page is entered again, also when the copy went over the active route and
// the displayed route is no longer the one to activate.
void PageRTE1::writeCopyComplete() {
    writeLabel(4, Align::Right, "RTE COPY", false, Colour::White, TextSize::Small);
    writeLine(4, Align::Right, " COMPLETE", Colour::White, TextSize::Large);
}

// Every entry that changes the route goes in by the rule of the flight plans: into a modification of
// the active route, else into the displayed route; what it does beyond the route belongs to the flight of
// the route it edits.
void PageRTE1::enterOrigin() {
    const std::string entry = screen().scratchpad();
    if (shownRoute().origin() != nullptr && entry.empty()) {
        screen().setScratchpad(shownRoute().origin()->id());
        return;
    }
    Airport airport;
    if (!findOneAirport(*navDatabase(), entry, airport)) {
        screen().postMessage("NOT IN DATABASE");
        return;
    }
    screen().setScratchpad("");
    FlightRoute& route = *context().routeToEdit();
    if (route.origin() != nullptr)
        route.clear();
    route.insertOrigin(airport);
    route.setActiveWaypointIndex(0);
    const auto transitionAltitude = static_cast<float>(airport.transition_alt_ft_.m_rep);
    context().afterRouteEdit(
        route, [overlay = &context().fixOverlay(), performance = performance(), transitionAltitude] {
            overlay->clear();
            performance->reset();
            performance->setTransitionAltitude(transitionAltitude);
        });
}

void PageRTE1::enterDestination() {
    const std::string entry = screen().scratchpad();
    if (shownRoute().destination() != nullptr && entry.empty()) {
        screen().setScratchpad(shownRoute().destination()->id());
        return;
    }
    Airport airport;
    const bool found = findOneAirport(*navDatabase(), entry, airport);
    if (shownRoute().origin() == nullptr) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    if (!found) {
        screen().postMessage("NOT IN DATABASE");
        return;
    }
    FlightRoute& route = *context().routeToEdit();
    if (route.destination() != nullptr) {
        try {
            route.deleteWaypoint(route.destinationIndex());
            context().arrivalSelection().reset();
        } catch (const std::exception&) {
            screen().postMessage("INTERNAL ERROR");
        }
    }
    screen().setScratchpad("");
    route.appendDestination(airport);
    const double levelFt = airport.transition_level_ft_.m_rep;
    const auto level = static_cast<float>(levelFt > 0 ? levelFt : airport.transition_alt_ft_.m_rep);
    context().afterRouteEdit(
        route, [performance = performance(), level] { performance->setTransitionLevel(level); });
}

// The runway is only selected; the DEPARTURES page puts it into the route. It is tried on a copy of the
// origin first, so that a runway the origin lacks begins no modification.
void PageRTE1::enterRunway() {
    const std::string runway = screen().scratchpad().substr(0, 5);
    const Airport* shownOrigin = shownRoute().origin();
    if (shownOrigin == nullptr || !Airport(*shownOrigin).selectRunway(runway)) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    context().routeToEdit()->selectOriginRunway(runway);
    screen().setScratchpad("");
}

// DEL deletes the flight number, as an empty scratchpad does; it is no flight number itself. FLT NO
// shows ten characters: a longer entry is refused whole rather than shown cut or over the runway.
void PageRTE1::enterFlightNumber() {
    const std::string entry = screen().scratchpad();
    if (entry.size() > fieldWidth) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    context().routeToEdit()->setFlightNumber(entry == "DELETE" ? std::string() : entry);
    screen().setScratchpad("");
}

// A route file needs a name, and DEL is none: it would save or load a file named DELETE.
bool PageRTE1::refusedRouteName(const std::string& name) {
    if (name.empty())
        screen().postMessage("ENTER FILE NAME FIRST");
    else if (name == "DELETE")
        screen().postMessage("INVALID DELETE");
    else
        return false;
    return true;
}

// Without its prompt (the displayed route is not the one to activate) the key does nothing. The name
// becomes the company-route name, which CO ROUTE shows in ten characters.
void PageRTE1::saveRoute() {
    if (!showsRouteToActivate())
        return;
    const std::string name = screen().scratchpad();
    if (refusedRouteName(name))
        return;
    if (name.size() > fieldWidth) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    const CompanyRouteFiles::Outcome outcome = CompanyRouteFiles::save(context(), shownRoute(), name);
    // The name it was saved under, which changes nothing that is flown.
    if (outcome == CompanyRouteFiles::Outcome::Done)
        context().shownRouteInPlace()->setCompanyRouteName(name);
    if (outcome != CompanyRouteFiles::Outcome::NotFound)
        screen().setScratchpad("");
}

void PageRTE1::loadCompanyRoute() {
    const std::string name = screen().scratchpad();
    if (refusedRouteName(name))
        return;
    if (!CompanyRouteFiles::isPlainFileName(name)) {
        screen().postMessage("ROUTE NOT FOUND");
        return;
    }
    if (context().companyRouteLoad().start(context(), *performance(), CompanyRouteFiles::folder() + name) !=
        CompanyRouteFiles::Outcome::NotFound)
        screen().setScratchpad("");
}

void PageRTE1::copyRoute() {
    if (!showsRouteToActivate())
        return;
    const bool overActiveRoute = otherRouteSlot(plans().displayedSlot()) == plans().activeSlot();
    context().copyDisplayedRoute();
    // The displayed route is no longer the one to activate: its SAVE and PRINT prompts go.
    if (overActiveRoute)
        showPage(PageId::Route);
    copy_complete_ = true;
    writeCopyComplete();
}

void PageRTE1::pressPrint() {
    if (showsRouteToActivate())
        screen().postMessage("PAPER JAM");
}

void PageRTE1::activate() {
    if (showsRouteToActivate()) {
        gotoPerfInitPage();
        return;
    }
    const FlightRoute& route = shownRoute();
    if (route.origin() == nullptr || route.destination() == nullptr) {
        screen().postMessage("INCOMPLETE ROUTE");
        return;
    }
    context().startModification(plans().displayedSlot());
    performance()->retryPredictions();
}

void PageRTE1::pressNextPage() {
    if (shownRoute().origin() == nullptr)
        return;
    context().showPage({PageId::RouteLater, 0});
}

} // namespace VorlundQ8
