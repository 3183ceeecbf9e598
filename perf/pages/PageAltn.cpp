#include "perf/pages/PageAltn.h"

#include "cdu/pages/FMSPageManager.h"
#include "nav/FlightRoute.h"
#include "navdb/NavDatabase.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

#include <algorithm>

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::Navigation::Airport;

namespace {

constexpr unsigned shownAlternates = 4;
constexpr std::size_t mostPilotAlternates = 4;
constexpr std::size_t mostInhibited = 2;

// The one airport of this ident, or none.
bool findOneAirport(Corvane::Database::NavDatabase& database, const std::string& ident, Airport& airport) {
    std::vector<Airport> found;
    database.findAirports(ident, found);
    if (found.size() != 1)
        return false;
    airport = found.front();
    return true;
}

// Appends an ident to a list that keeps at most `most`, the oldest going first.
void appendNewest(std::vector<std::string>& idents, const std::string& ident, std::size_t most) {
    if (idents.size() >= most)
        idents.erase(idents.begin());
    idents.push_back(ident);
}

} // namespace

PageAltn::PageAltn(FMSPageManager* manager) : FMSPageBase(manager), performance_(performance()) {}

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
    const std::vector<Airport>& airports = manager_->altn_airports_;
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
    const Airport& airport = manager_->altn_airports_[line - 1];
    const bool selected = static_cast<int>(line) == selectedLine();
    const TextSize size = selected ? Large : Small;
    writeLine(line, Align::Left, airport.id(), White, size);
    writeLine(line, Align::Left, selected ? "<SEL>" : "     ", White, Large, 5);
    // The estimates run on from the route's predictions: while a pass has failed they would be the last
    // good pass's, which no other page shows any more.
    if (!performance_->predictionsValid(manager_->activeRouteOrNull())) {
        writeLine(line, Align::Right, "----Z  --.->", White, size);
        return;
    }
    const double fuelT =
        (performance_->takeoffFuelKg() - airport.estimated().cummulative_fuel_consumed_.m_rep) / 1000;
    writeLine(line, Align::Right,
              timeOfDay(airport.estimated().overfly_time_.m_rep) + formatText("Z %5.1f>", fuelT), White,
              size);
}

void PageAltn::update(bool) {
    const std::vector<Airport>& airports = manager_->altn_airports_;
    // An airport that has left the lines shown (the new destination, one inhibited, one farther now)
    // takes its selection and the prompt with it.
    if (!selectionValid())
        selected_airport_.clear();
    for (unsigned line = 1; line <= shownAlternates; ++line) {
        if (line <= airports.size()) {
            writeAlternateLine(line);
        } else {
            // A shorter list leaves no airport of the last one standing.
            manager_->clearRow(2 * line);
        }
    }

    const std::vector<std::string>& inhibited = manager_->altn_idents_;
    std::string inhibitLine = "----/----";
    if (inhibited.size() >= 2)
        inhibitLine = inhibited[1] + "/" + inhibited[0];
    else if (inhibited.size() == 1)
        inhibitLine = "----/" + inhibited[0];
    writeLine(5, Align::Right, inhibitLine, White, Large);

    if (selectionValid()) {
        writeLabel(6, Align::Right, selected_airport_, false, White, Small);
        writeLine(6, Align::Right, "DIVERT NOW>", White, Large);
    } else {
        writeLabel(6, Align::Right, "     ", false, White, Small);
        writeLine(6, Align::Right, std::string(12, ' '), White, Large);
    }
}

void PageAltn::enterAlternate(int line) {
    const std::string entry = manager_->scratchpad();
    std::vector<std::string>& pilotAlternates = manager_->altn_pilot_idents_;
    const std::vector<Airport>& airports = manager_->altn_airports_;
    if (entry == "DELETE") {
        selected_airport_.clear();
        if (static_cast<std::size_t>(line) <= airports.size()) {
            const std::string ident = airports[static_cast<std::size_t>(line - 1)].id();
            if (!pilotAlternates.empty() && pilotAlternates[0] == ident)
                pilotAlternates.erase(pilotAlternates.begin());
            if (pilotAlternates.size() >= 2 && pilotAlternates[1] == ident)
                pilotAlternates.erase(pilotAlternates.begin() + 1);
        }
        manager_->setScratchpad("");
        return;
    }
    if (entry.size() == 4) {
        Airport airport;
        if (!findOneAirport(*navDatabase(), entry, airport)) {
            manager_->postMessage("NOT IN DATABASE");
            return;
        }
        manager_->setScratchpad("");
        appendNewest(pilotAlternates, airport.id(), mostPilotAlternates);
        return;
    }
    // A line without an airport selects none.
    selected_airport_ = static_cast<std::size_t>(line) <= airports.size()
                            ? airports[static_cast<std::size_t>(line - 1)].id()
                            : std::string();
}

void PageAltn::pressLLSK1() {
    enterAlternate(1);
}
void PageAltn::pressLLSK2() {
    enterAlternate(2);
}
void PageAltn::pressLLSK3() {
    enterAlternate(3);
}
void PageAltn::pressLLSK4() {
    enterAlternate(4);
}
void PageAltn::pressLLSK5() {
    manager_->postMessage("SATCOM UNAVAIL");
}
void PageAltn::pressLLSK6() {
    manager_->postMessage("SATCOM UNAVAIL");
}

void PageAltn::pressRLSK5() {
    const std::string entry = manager_->scratchpad();
    if (entry == "DELETE") {
        manager_->altn_idents_.clear();
        manager_->setScratchpad("");
        return;
    }
    Airport airport;
    if (!findOneAirport(*navDatabase(), entry, airport)) {
        manager_->postMessage("NOT IN DATABASE");
        return;
    }
    manager_->setScratchpad("");
    appendNewest(manager_->altn_idents_, airport.id(), mostInhibited);
}

// Without an active route there is nothing to divert.
void PageAltn::pressRLSK6() {
    if (!selectionValid() || !manager_->hasActiveRoute())
        return;
    const Airport airport = manager_->altn_airports_[static_cast<std::size_t>(selectedLine() - 1)];
    manager_->beginModification()->divertTo(airport);
}

} // namespace VorlundQ8
