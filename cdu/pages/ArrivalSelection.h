// What the crew has chosen on ARRIVALS and the route does not hold yet (a STAR or approach waiting for
// its transition), and the runways those choices leave to the other list. It belongs to the CDU's
// model, not to the page: a new destination from any page (RTE, DEP/ARR INDEX) resets it.
#pragma once

#include "nav/Approach.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"

#include <optional>
#include <string>
#include <vector>

namespace VorlundQ8 {

struct ArrivalSelection {
    std::optional<Corvane::Navigation::Transition> chosenStarTransition;
    std::optional<Corvane::Navigation::StandardRoute<1>> starChoice;
    std::optional<Corvane::Navigation::Approach> approachChoice;
    bool starAllRunways = true;
    std::vector<std::string> starRunways;
    bool approachAllRunways = true;
    std::vector<std::string> approachRunways;
    // Moved on by every reset, so that the page shows its first page again.
    unsigned resets = 0;

    void reset() {
        const unsigned count = resets + 1;
        *this = ArrivalSelection{};
        resets = count;
    }
};

} // namespace VorlundQ8
