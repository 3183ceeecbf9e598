// How a VOR receiver came by its frequency, as the NAV RADIO page shows it (M, P, R, A).
#pragma once

namespace VorlundQ8 {

enum class TuningMode : int {
    Manual = 0,    // the pilot's frequency or the ILS; the automatic steps leave it alone
    Procedure = 1, // the navaid of the active procedure leg
    Route = 2,     // a navaid of the route ahead
    Auto = 3,      // a nearby station pair for the radio position
};

} // namespace VorlundQ8
