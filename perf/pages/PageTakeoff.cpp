/*
 * Draws the TAKEOFF REF page from the performance model and from the speed proposal held in the
 * page context. The constructor declares the page's keys through declareFields. enter writes the
 * parts that never change: the title, the separator and the prompt texts. update redraws the page
 * number and the shown sub-page on every call. Sub-page 1 holds flaps, thrust, CG and trim,
 * runway, weights and the three V-speeds; sub-page 2 holds the winds, the slope and the clearance
 * heights. Changing sub-page clears the rows before the next update draws the other one.
 */
#include "perf/pages/PageTakeoff.h"

#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"
#include "perf/pages/TakeoffSpeedProposal.h"

#include <cmath>
#include <stdexcept>

namespace VorlundQ8 {

using namespace PageStyle;
using Mode = ThrustLimitModes::Mode;

namespace {

// writeClearanceHeight compares against this exactly. A height entered as 1000 therefore also
// shows in the small default style.
constexpr float defaultClearanceHeightFt = 1000.0f;

// Each name is padded to six characters so that a short name fully overwrites a longer one left on
// the line. Takeoff, and any mode not listed, shows as "TO    ".
const char* thrustModeName(Mode mode) {
    switch (mode) {
    case Mode::Takeoff1:
        return "TO 1  ";
    case Mode::Takeoff2:
        return "TO 2  ";
    case Mode::DeratedTakeoff:
        return "D-TO  ";
    case Mode::DeratedTakeoff1:
        return "D-TO 1";
    case Mode::DeratedTakeoff2:
        return "D-TO 2";
    default:
        return "TO    ";
    }
}

} // namespace

// performance_ is set in the initialiser list before declareFields runs in the body, and the key
// lambdas declared there dereference it.
PageTakeoff::PageTakeoff(PageContext& context) : FMSPageBase(context), performance_(performance()) {
    declareFields();
}

// The proposal lives in the page context, not in this page, so the THRUST LIM page's proposals
// land in the same object this page shows.
TakeoffSpeedProposal& PageTakeoff::proposal() const {
    return context().takeoffSpeedProposal();
}

// Called after each entry that changes an input of the speeds, so the proposed V-speeds follow the
// latest flaps, weight, wind and slope.
void PageTakeoff::proposeSpeeds() {
    proposal().propose(*performance_, screen());
}

// Zero-based, while update numbers the sub-pages 1 and 2 for display.
int PageTakeoff::shownPageIndex() const {
    return second_page_ ? 1 : 0;
}

void PageTakeoff::enter() {
    writeTitle("TAKEOFF REF", Align::Centre, White, Large);
    writeLabel(6, Align::Left, separatorLine(), false, White, Small);
    writePromptTexts();
}

// The entering flag is ignored; both sub-pages are fully redrawn on every call.
void PageTakeoff::update(bool) {
    writePageNumber(second_page_ ? 2 : 1, 2, White, Small);
    if (second_page_)
        writeSecondPage();
    else
        writeFirstPage();
}

void PageTakeoff::writeFirstPage() {
    const FMSPerformance& performance = *performance_;
    writeLabel(1, Align::Left, "FLAPS", true, White, Small);
    // A flap of -1 or below means none has been entered yet, and two entry boxes ask for it.
    writeLine(1, Align::Left,
              performance.takeoffFlap() <= -1 ? entryBoxes(2) : formatText("%2d", performance.takeoffFlap()),
              White, Large);

    writeLabel(2, Align::Left, "THRUST", true, White, Small);
    // An assumed temperature takes precedence; without one the line shows the outside temperature,
    // truncated toward zero.
    const double temperature = performance.hasAssumedTemperature() ? performance.assumedTemperatureC()
                                                                   : performance.leadingEdgeTemperatureC();
    writeLine(2, Align::Left, formatText("%2d", truncated(temperature)), White, Large);
    writeLine(2, Align::Left, degreesCelsius(), White, Small, 3);
    writeLine(2, Align::Left, thrustModeName(performance.thrustLimitMode()), White, Large, 6);

    writeLabel(3, Align::Left, "CG   TRIM", false, White, Small);
    // -1 is the value enterCg stores on DELETE, so only an entered CG shows a figure and a trim.
    if (performance.takeoffCgPct() > -1) {
        writeLine(3, Align::Left, formatText("%2d", truncated(performance.takeoffCgPct())), White, Large);
        // The trim is cut down to a quarter unit. For example, 6.6 gives trunc(26.4) = 26, then 26
        // / 4 = 6.5, shown as "6.50".
        const double shownTrim = std::trunc(4 * static_cast<double>(stab_trim_)) / 4;
        writeLine(3, Align::Left, formatText("%.2f", shownTrim), White, Small, 5);
    } else {
        writeLine(3, Align::Left, entryBoxes(2), White, Large);
        // Blanks over the trim columns, so a trim from before a DELETE does not stay on the line.
        writeLine(3, Align::Left, "    ", White, Large, 5);
    }
    writeLine(3, Align::Left, "%", White, Small, 2);

    writeLabel(4, Align::Left, "RWY/POS", true, White, Small);
    // The runway comes from the active route's origin; the position part always shows dashes.
    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    const Corvane::Navigation::Airport* origin = route != nullptr ? route->origin() : nullptr;
    if (origin != nullptr && origin->active_runway_ != nullptr)
        writeLine(4, Align::Left, origin->active_runway_->id() + "/---", White, Large);
    else
        writeLine(4, Align::Left, "---/---", White, Large);
    writeLabel(4, Align::Centre, "GR WT", false, White, Small);
    // Kilograms shown as tonnes with one decimal. For example, 152340 kg shows as "152.3".
    writeLine(4, Align::Centre, formatText("%5.1f", performance.shownGrossWeightKg() / 1000.0), White, Large);

    writeLabel(5, Align::Left, "TAKEOFF DATA", true, White, Small);
    writeLine(5, Align::Left, "<REQUEST", White, Large);

    writeLabel(1, Align::Right, "V1", false, White, Small);
    writeLabel(2, Align::Right, "VR", false, White, Small);
    writeLabel(3, Align::Right, "V2", false, White, Small);
    writeLabel(1, Align::Right, ref_speeds_on_ ? "REF" : "   ", false, White, Small, 6);
    writeSpeedLines();

    writeLabel(4, Align::Right, "TOGW", false, White, Small);
    const double takeoffWeightKg = performance.takeoffGrossWeightKg();
    // -1 is the value stored on DELETE of the TOGW, so only an entered weight shows a figure.
    writeLine(4, Align::Right, takeoffWeightKg > -1 ? formatText("%5.1f", takeoffWeightKg / 1000) : "---.-",
              White, Large);

    writeLabel(5, Align::Right, "REF SPDS", false, White, Small);
    // Whichever of ON and OFF is in force is large and green; the other is small and white.
    writeLine(5, Align::Right, "ON", ref_speeds_on_ ? Green : White, ref_speeds_on_ ? Large : Small);
    writeLine(5, Align::Right, "<>", White, Small, 2);
    writeLine(5, Align::Right, "OFF", ref_speeds_on_ ? White : Green, ref_speeds_on_ ? Small : Large, 4);
}

void PageTakeoff::writeSpeedLines() {
    const FMSPerformance& performance = *performance_;
    const float proposed[3] = {proposal().v1Kt, proposal().vrKt, proposal().v2Kt};
    const float published[3] = {performance.v1Kt(), performance.vrKt(), performance.v2Kt()};
    // Each line on its own: the selected speed, else the proposed one to select, else none.
    for (unsigned line = 1; line <= 3; ++line) {
        const float selected = published[line - 1];
        if (selected > 0)
            writeLine(line, Align::Right, formatText(" %3.0f", static_cast<double>(selected)), White, Large);
        else if (proposed[line - 1] > 0)
            writeLine(line, Align::Right, formatText("%3.0f>", static_cast<double>(proposed[line - 1])),
                      White, Small);
        else
            writeLine(line, Align::Right, " ---", White, Large);
        // A second column, at 6, shows the proposal in small text beside the speed while REF SPDS
        // is on. When REF SPDS is off, it is blanked.
        if (!ref_speeds_on_)
            writeLine(line, Align::Right, "   ", White, Large, 6);
        else if (proposed[line - 1] > 0)
            writeLine(line, Align::Right, formatText("%3.0f", static_cast<double>(proposed[line - 1])), White,
                      Small, 6);
    }
}

void PageTakeoff::writeSecondPage() {
    const FMSPerformance& performance = *performance_;
    writeLabel(3, Align::Left, "WIND", true, White, Small);
    // The line shows dashes only while both values are 0, as after a typed runway wind. The % 360
    // shows an entered 360/15 as "000/15".
    if (wind_direction_deg_ > 0 || wind_speed_kt_ > 0)
        writeLine(3, Align::Left,
                  formatText("%03d/%2d", truncated(wind_direction_deg_) % 360, truncated(wind_speed_kt_)),
                  White, Large);
    else
        writeLine(3, Align::Left, "---/-- ", White, Large);

    writeLabel(4, Align::Left, "RWY WIND", true, White, Small);
    const float headwind = performance.runwayHeadwindKt();
    // The sign picks the letter and the magnitude is rounded by %2.0f. For example, -7.4 shows as
    // "T 7  ".
    if (std::fabs(headwind) > 0)
        writeLine(4, Align::Left, formatText("%c%2.0f  ", headwind > 0 ? 'H' : 'T', std::fabs(headwind)),
                  White, Large);
    else
        writeLine(4, Align::Left, "     ", White, Large);

    writeLabel(5, Align::Left, "SLOPE", true, White, Small);
    const float slope = performance.runwaySlopePct();
    // The sign is printed explicitly, so -1.5 shows as "-1.5 ". Exactly 0 shows dashes, as does no
    // entry.
    writeLine(5, Align::Left,
              std::fabs(slope) > 0 ? formatText("%+.1f ", static_cast<double>(slope)) : "---  ", White,
              Large);

    writeLabel(2, Align::Right, "ACCEL HT", false, White, Small);
    writeClearanceHeight(2, performance.accelerationHeightFt());
    writeLabel(3, Align::Right, "THR REDUCTION", false, White, Small);
    writeClearanceHeight(3, performance.thrustReductionHeightFt());
    // The armed climb rating sits on the THR REDUCTION line at column 8. Any armed mode other than
    // Climb1 or Climb2 shows as "  CLB".
    const Mode armed = performance.armedThrustLimitMode();
    writeLine(3, Align::Right,
              armed == Mode::Climb1   ? "CLB 1"
              : armed == Mode::Climb2 ? "CLB 2"
                                      : "  CLB",
              White, Large, 8);
}

// The default height is shown small; an entered one large, with small units.
void PageTakeoff::writeClearanceHeight(unsigned line, float heightFt) {
    if (heightFt == defaultClearanceHeightFt) {
        writeLine(line, Align::Right, "1000FT", White, Small);
        return;
    }
    // The number and its units are written as two pieces, so that the units can be small while the
    // figure is large.
    writeLine(line, Align::Right, formatText("%4d", truncated(heightFt)), White, Large, 2);
    writeLine(line, Align::Right, "FT", White, Small);
}

// With two sub-pages a single flag suffices. Rows 1 to 10 are cleared so that no text of the other
// sub-page survives; the next update writes the new one.
void PageTakeoff::pressNextPage() {
    second_page_ = !second_page_;
    for (unsigned row = 1; row <= 10; ++row)
        screen().clearRow(row);
}

// With only two sub-pages, going back and going forward reach the same page.
void PageTakeoff::pressPrevPage() {
    pressNextPage();
}

} // namespace VorlundQ8
