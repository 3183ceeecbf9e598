#include "perf/pages/PageAltn.h"

#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "navdb/NavDatabase.h"
#include "perf/model/AlternateAirports.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

#include <algorithm>

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::Navigation::Airport;

namespace {

// Only this many airports get a line. selectedLine never searches past this count, so an airport
// in fifth place or lower cannot be selected or diverted to.
constexpr unsigned shownAlternates = 4;

// The one airport of this ident, or none.
bool findOneAirport(Corvane::Database::NavDatabase& database, const std::string& ident, Airport& airport) {
    // An ident that matches several airports counts as not found, the same as one that matches
    // none, so both callers post NOT IN DATABASE in either case.
    std::vector<Airport> found;
    database.findAirports(ident, found);
    if (found.size() != 1)
        return false;
    airport = found.front();
    return true;
}

} // namespace

PageAltn::PageAltn(PageContext& context) : FMSPageBase(context) {
    // Every line reads the empty scratchpad too: an airport's line selects it, ALTN INHIBIT finds no airport.
    for (unsigned line = 1; line <= shownAlternates; ++line)
        declareField(
            PageField::entryAt(line, Side::Left, "ALTN " + std::to_string(line),
                               [this, line](const std::string& entry) { return enterAlternate(line, entry); })
                .takingEmpty()
                .erasing([this, line] { return eraseAlternate(line); }));
    // ALTN REQUEST and WXR REQUEST only post SATCOM UNAVAIL; they change neither the page nor the
    // list.
    for (const unsigned line : {5u, 6u})
        declareField(PageField::promptAt(line, Side::Left, line == 5 ? "ALTN REQUEST" : "WXR REQUEST",
                                         [this] { screen().postMessage("SATCOM UNAVAIL"); }));
    // An entry here is looked up as an airport to inhibit. DELETE clears every inhibited ident at
    // once, not one of them.
    declareField(PageField::entryAt(5, Side::Right, "ALTN INHIBIT",
                                    [this](const std::string& entry) { return enterInhibited(entry); })
                     .takingEmpty()
                     .erasing([this] {
                         alternates().clearInhibited();
                         return EntryOutcome::Taken;
                     }));
    declareField(PageField::promptAt(6, Side::Right, "DIVERT NOW", [this] { divertNow(); }));
}

// The list belongs to the model and is reached through the shared systems, which must have it set;
// the page itself keeps only the selected ident.
AlternateAirportList& PageAltn::alternates() const {
    return *systems().alternates;
}

// Writes only the static labels and prompts; update rewrites the airport lines, the inhibit line
// and the DIVERT NOW line on every pass.
void PageAltn::enter() {
    writeTitle("ALTN", Align::Centre, White, Large);
    writeLabel(1, Align::Centre, "ETA", false, White, Small);
    writeLabel(1, Align::Right, "FUEL", false, White, Small);
    writeLabel(5, Align::Left, "ALTN", true, White, Small);
    writeLabel(5, Align::Right, "ALTN INHIBIT", false, White, Small);
    writeLine(5, Align::Left, "<REQUEST", White, Large);
    writeLabel(6, Align::Left, "WXR", true, White, Small);
    writeLine(6, Align::Left, "<REQUEST", White, Large);
}

int PageAltn::selectedLine() const {
    if (selected_airport_.empty())
        return 0;
    const std::vector<Airport>& airports = alternates().airports();
    const std::size_t shown = std::min<std::size_t>(shownAlternates, airports.size());
    for (std::size_t line = 1; line <= shown; ++line)
        if (airports[line - 1].id() == selected_airport_)
            return static_cast<int>(line);
    return 0;
}

bool PageAltn::selectionValid() const {
    return selectedLine() != 0;
}

void PageAltn::writeAlternateLine(unsigned line) {
    // Precondition: line is at most the list's size, as update checks before calling. The selected
    // line shows its ident large with <SEL> at column 5; the others show small, with blanks over
    // any old <SEL>.
    const Airport& airport = alternates().airports()[line - 1];
    const bool selected = static_cast<int>(line) == selectedLine();
    const TextSize size = selected ? Large : Small;
    writeLine(line, Align::Left, airport.id(), White, size);
    writeLine(line, Align::Left, selected ? "<SEL>" : "     ", White, Large, 5);
    // The estimates run on from the route's predictions: while a pass has failed they would be the last
    // good pass's, which no other page shows any more.
    if (!performance()->predictionsValid(plans().activeRouteOrNull())) {
        writeLine(line, Align::Right, "----Z  --.->", White, size);
        return;
    }
    // Fuel at the airport in tonnes is takeoff fuel less the predicted cumulative burn: 20000 kg
    // with 14500 kg burnt shows 5.5.
    const double fuelT =
        (performance()->takeoffFuelKg() - airport.estimated().cummulative_fuel_consumed_.m_rep) / 1000;
    writeLine(line, Align::Right,
              timeOfDay(airport.estimated().overfly_time_.m_rep) + formatText("Z %5.1f>", fuelT), White,
              size);
}

void PageAltn::update(bool) {
    const std::vector<Airport>& airports = alternates().airports();
    // An airport that has left the lines shown (the new destination, one inhibited, one farther now)
    // takes its selection and the prompt with it.
    if (!selectionValid())
        selected_airport_.clear();
    for (unsigned line = 1; line <= shownAlternates; ++line) {
        if (line <= airports.size()) {
            writeAlternateLine(line);
        } else {
            // A shorter list leaves no airport of the last one standing.
            screen().clearRow(2 * line);
        }
    }

    // At most two idents show, the second first: with inhibited A then B the line reads B/A, with
    // only A it reads ----/A, and with none it shows the dashes.
    const std::vector<std::string>& inhibited = alternates().inhibitedIdents();
    std::string inhibitLine = "----/----";
    if (inhibited.size() >= 2)
        inhibitLine = inhibited[1] + "/" + inhibited[0];
    else if (inhibited.size() == 1)
        inhibitLine = "----/" + inhibited[0];
    writeLine(5, Align::Right, inhibitLine, White, Large);

    // The selected ident and the prompt appear only while the selection stands on a shown line;
    // otherwise blanks as wide as the old text overwrite both.
    if (selectionValid()) {
        writeLabel(6, Align::Right, selected_airport_, false, White, Small);
        writeLine(6, Align::Right, "DIVERT NOW>", White, Large);
    } else {
        writeLabel(6, Align::Right, "     ", false, White, Small);
        writeLine(6, Align::Right, std::string(12, ' '), White, Large);
    }
}

// DELETE on any line drops the selection, whichever line it stood on, and removes that line's
// airport; a line past the list's end removes nothing but is still taken.
EntryOutcome PageAltn::eraseAlternate(unsigned line) {
    selected_airport_.clear();
    const std::vector<Airport>& airports = alternates().airports();
    if (line <= airports.size())
        alternates().removePilotAlternate(airports[line - 1].id());
    return EntryOutcome::Taken;
}

EntryOutcome PageAltn::enterAlternate(unsigned line, const std::string& entry) {
    // Exactly four characters are read as an ident to add; any other length, the empty scratchpad
    // included, only selects the line.
    if (entry.size() == 4) {
        Airport airport;
        if (!findOneAirport(*navDatabase(), entry, airport)) {
            screen().postMessage("NOT IN DATABASE");
            return EntryOutcome::Answered;
        }
        alternates().addPilotAlternate(airport.id());
        return EntryOutcome::Taken;
    }
    // A line without an airport selects none.
    const std::vector<Airport>& airports = alternates().airports();
    selected_airport_ = line <= airports.size() ? airports[line - 1].id() : std::string();
    return EntryOutcome::Answered;
}

EntryOutcome PageAltn::enterInhibited(const std::string& entry) {
    Airport airport;
    // The entry's length is not checked here: any entry that names exactly one airport is
    // inhibited.
    if (!findOneAirport(*navDatabase(), entry, airport)) {
        screen().postMessage("NOT IN DATABASE");
        return EntryOutcome::Answered;
    }
    alternates().inhibit(airport.id());
    return EntryOutcome::Taken;
}

// Without an active route there is nothing to divert.
void PageAltn::divertNow() {
    // The selection is checked again because it may have left the shown lines since the last
    // update, and a modification is only begun with an active route to change.
    if (!selectionValid() || !plans().hasActiveRoute())
        return;
    // The airport is copied by value, so the target stays fixed whatever the modification does to
    // the list.
    const Airport airport = alternates().airports()[static_cast<std::size_t>(selectedLine() - 1)];
    context().beginModification()->divertTo(airport);
}

} // namespace VorlundQ8
