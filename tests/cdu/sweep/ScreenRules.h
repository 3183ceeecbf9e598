// What the sweep sees of the CDU and the flight before and after a key, and the rules it holds every
// screen and every entry to. Each rule answers with the findings that break it; the test names the
// state, the screen, the key and the entry.
#pragma once

#include "FieldTable.h"
#include "SweepKeys.h"

#include "cdu/PageIds.h"

#include <string>
#include <vector>

namespace sweeptest {

class SweepCockpit;

struct Observation {
    std::vector<std::string> rows;   // rows 0 to 15, 24 characters each, a blank cell a space
    std::vector<std::string> styles; // colour and size letters per cell, as testkit::cduStyledRow gives
    std::string scratchpad;
    std::string message; // the newest message; empty without one
    std::size_t messages = 0;
    VorlundQ8::PageId page = VorlundQ8::PageId::None;
    int subPage = 0;
    bool predictions = false; // the active route's predictions are available and valid
    bool activeRoute = false;
    bool displaysActiveRoute = false;
    bool modification = false;
    bool airborne = false;
    std::string flownRoute;            // the active route as flown: legs, restrictions, active leg
    std::string performanceEntries;    // what the crew entered for the active flight's performance
    std::size_t droppedCharacters = 0; // characters the screen could not place in their row
};

Observation observe(const SweepCockpit& cockpit);

// The rules.
namespace rule {
constexpr const char* format = "1 format";
constexpr const char* predictions = "2 predictions and signs";
constexpr const char* refusal = "3 refused entries";
constexpr const char* readback = "4 read back";
constexpr const char* pageCount = "5 page count";
constexpr const char* freshDraw = "6 fresh draw";
constexpr const char* activeFlight = "7 active flight";
constexpr const char* noAction = "key without action";
constexpr const char* broken = "try broke down";
} // namespace rule

struct Finding {
    std::string rule;
    std::string detail;
};

// Rules 1 and 2 on the whole screen.
std::vector<Finding> checkScreen(const Observation& seen);
// Rules 3 and 4 and the keys without action: what a key did with what was typed.
std::vector<Finding> checkEntry(const Field& field, const TriedEntry& entry, const Observation& before,
                                const Observation& after);
// Rule 7: what a key did to the active flight.
std::vector<Finding> checkActiveFlight(const Field& field, const Observation& before,
                                       const Observation& after);
// Rule 5 on one sub-page: its number n/m as the title shows it; 0/0 without one.
struct PageNumber {
    int page = 0;
    int count = 0;
};
PageNumber pageNumberOf(const Observation& seen);
bool showsLines(const Observation& seen);

// Rows 0 to 13 one above the other, cells that are not printable shown as their code.
std::string screenPicture(const Observation& seen);

} // namespace sweeptest
