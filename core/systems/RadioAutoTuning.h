// RadioAutoTuning: one run of the radios' automatic tuning, at the end of their four-second cycle.
// NAV1 takes the destination's ILS on the final approach; a receiver not in manual mode takes the
// navaid of the active procedure leg, else a navaid of the route ahead; receivers left in auto mode
// take a pair of nearby stations that cross at a good angle for the radio position.
#pragma once

#include "core/systems/NavaidFilters.h"
#include "core/systems/TuningMode.h"

namespace Corvane {
namespace Database {
class NavDatabase;
}
namespace Navigation {
class FlightRoute;
class Waypoint;
} // namespace Navigation
} // namespace Corvane

namespace VorlundQ8 {

class FMCRadios;
class IRSSystem;

class RadioAutoTuning {
public:
    RadioAutoTuning(FMCRadios& radios, const IRSSystem& irs, Corvane::Database::NavDatabase& navDatabase)
        : radios_(radios), irs_(irs), nav_database_(navDatabase) {}
    // The route steps follow the active route; null while none is active.
    void run(const Corvane::Navigation::FlightRoute* activeRoute);

private:
    void tuneDestinationIls(const Corvane::Navigation::FlightRoute& route);
    // True when a procedure navaid was tuned, which ends the route steps.
    bool tuneProcedureNavaid(const Corvane::Navigation::FlightRoute& route);
    void tuneRouteNavaid(const Corvane::Navigation::FlightRoute& route);
    void tuneAutoPair();
    // Navaids near the present position that may be auto-tuned, DME stations first, nearest first: the
    // database's own records, valid until its next look-up, so that only the pair chosen is copied.
    NavaidPointers pairCandidates() const;
    // Tunes the first receiver not in manual mode into `mode`.
    void tuneFirstAvailable(int frequencyKhz, TuningMode mode);
    void choosePair(const NavaidPointers& candidates);

    FMCRadios& radios_;
    const IRSSystem& irs_;
    Corvane::Database::NavDatabase& nav_database_;
};

// The frequency (kHz) of the navaid a procedure leg flies by, or 0 when it has none.
int procedureNavaidFrequency(const Corvane::Navigation::Waypoint& leg);

} // namespace VorlundQ8
