/*
 * Builds the CRZ page on VnavPage's cruise altitude and speed fields, with an ECON/LRC prompt.
 * update always writes the title, the cruise altitude and the prompt. With valid predictions,
 * writePredictedLines adds the cruise speed, the N1 and the maximum and optimum altitudes from the
 * cruise tables, the step climb, and the destination's ETA and fuel. Without valid predictions,
 * clearPredictedLines blanks those lines instead. NEXT PAGE goes to DES and PREV PAGE to CLB.
 */
#include "perf/pages/PageCRZ.h"

#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

#include <stdexcept>

namespace VorlundQ8 {

using namespace PageStyle;

namespace {
// A step climb rises this much above the cruise altitude: at FL350 the page shows STEP TO FL390.
constexpr double stepSizeFt = 4000;
// Within this distance of the step point the AT line reads NOW instead of a time and distance.
constexpr double stepDueWithinNm = 0.5;
// Wide enough for the time and a distance of four digits.
const std::string stepBlanks(14, ' ');
} // namespace

PageCRZ::PageCRZ(PageContext& context) : VnavPage(context) {
    declareCruiseAltitude(1);
    declareSpeed(2);
    declareField(Corvane::CDU::PageField::promptAt(6, Corvane::CDU::Side::Right, "ECON/LRC",
                                                   [this] { performance_->toggleLongRangeCruise(); }));
}

void PageCRZ::enter() {
    const char* labels[4] = {"CRZ ALT", "ECON SPD", "N1", "STEP"};
    for (unsigned line = 1; line <= 4; ++line)
        writeLabel(line, Align::Left, labels[line - 1], true, White, Small);
    writeLine(4, Align::Left, "ICAO", White, Large);
    writeLabel(5, Align::Left, separatorLine(), false, White, Small);
    writeLabel(3, Align::Right, "ETA/FUEL", false, White, Small);
    writeLabel(4, Align::Right, "MAX", false, White, Small);
    writeLabel(4, Align::Right, "OPT", false, White, Small, 7);
}

// Gives for example ACT LRC CRZ, or ACT ECON CRZ CLB in a cruise climb; a selected speed replaces
// the ECON or LRC word.
std::string PageCRZ::title() const {
    const FMSPerformance& performance = *performance_;
    const VnavPhase phase = performance.vnavPhase();
    if (!isCruisePhase(phase))
        return "CRZ";
    std::string mode = performance.longRangeCruiseSelected() ? "LRC " : "ECON ";
    if (performance.speedIntervention().cduSpeedSelected)
        mode = selectedSpeedMode();
    return "ACT " + mode + "CRZ" + (phase == VnavPhase::CruiseClimb ? " CLB" : "");
}

void PageCRZ::update(bool) {
    const FMSPerformance& performance = *performance_;
    writeVnavTitle(title(), 2);
    writeCruiseAltitude();
    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    if (performance.predictionsValid(route))
        writePredictedLines();
    else
        clearPredictedLines();
    // The destination label is written even when the predicted lines are blank.
    if (const Corvane::Navigation::Airport* destination = route != nullptr ? route->destination() : nullptr)
        writeLabel(3, Align::Right, destination->id(), false, White, Small, 9);
    writeLine(6, Align::Right, performance.longRangeCruiseSelected() ? "ECON>" : " LRC>", White, Large);
}

void PageCRZ::writePredictedLines() {
    const FMSPerformance& performance = *performance_;
    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    const double cruiseMach = performance.cruiseMach(route);
    // A selected speed shows as it was typed, in magenta: a CAS before the cruise Mach, or the Mach.
    const SpeedIntervention intervention = performance.speedIntervention();
    const bool selected = intervention.cduSpeedSelected;
    // A selected CAS shows in magenta, with the cruise Mach after it in white from column 3; a
    // selected Mach, or no selection at all, shows a single Mach.
    if (selected && !(intervention.selectedMach > 0)) {
        writeLine(2, Align::Left, formatText("%3d", intervention.selectedSpeedKt), Magenta, Large);
        writeLine(2, Align::Left, "/" + machText(cruiseMach) + " ", White, Large, 3);
    } else {
        // Magenta marks a selected speed or a Mach climb target, and the trailing blanks cover the
        // longer CAS/Mach text.
        writeLine(2, Align::Left,
                  (selected ? machText(intervention.selectedMach, true) : machText(cruiseMach)) + "    ",
                  selected || performance.climbSpeedIsMach() ? Magenta : White, Large);
    }
    writeTableLines();
    writeStepClimb();

    const Corvane::Navigation::Airport* destination = route->destination();
    if (destination == nullptr)
        return;
    writeLabel(3, Align::Right, destination->id(), false, White, Small, 9);
    // Flown past (a missed approach), its time is one passed, not an ETA.
    if (route->activeWaypointIndex() > static_cast<std::uint32_t>(route->destinationIndex())) {
        writeLine(3, Align::Right, "----Z/--.-", White, Large);
        return;
    }
    // Fuel at the destination in tonnes is takeoff fuel less the predicted cumulative burn; %04.1f
    // pads it to four characters, so 5.5 t shows as 05.5.
    const double fuelT =
        (performance.takeoffFuelKg() - destination->estimated().cummulative_fuel_consumed_.m_rep) / 1000;
    writeLine(3, Align::Right,
              timeOfDay(destination->estimated().overfly_time_.m_rep) + "Z/" + formatText("%04.1f", fuelT),
              White, Large);
}

// Without valid predictions the lines that show them are blank, not what the last pass left.
void PageCRZ::clearPredictedLines() {
    writeLabel(1, Align::Right, "       ", false, White, Large);
    writeLabel(2, Align::Right, "  ", false, White, Large);
    writeLine(1, Align::Right, "       ", White, Large);
    screen().clearRow(4);
    screen().clearRow(6);
    writeLine(4, Align::Right, std::string(12, ' '), White, Large);
}

void PageCRZ::writeTableLines() {
    const FMSPerformance& performance = *performance_;
    const double weightKg = performance.totalWeightKg();
    std::string n1 = "--.-%";
    // A weight or altitude outside the cruise table throws invalid_argument and leaves the --.-%
    // dashes; otherwise N1 shows with one decimal, as in 87.3%.
    try {
        n1 = formatText(
            "%4.1f%%",
            static_cast<double>(performance.cruiseData(performance.cruiseAltitudeFt(), weightKg).n1_pct));
    } catch (const std::invalid_argument&) {
    }
    writeLine(3, Align::Left, n1, White, Large);

    std::string maximum = "FL---";
    std::string optimum = "FL---";
    // Both lookups share one try: if the maximum throws, both keep FL---, and if only the optimum
    // throws, the maximum still shows. For example, 37240 ft shows as FL372.
    try {
        maximum = formatText("FL%03d", truncated(performance.maximumAltitude(weightKg) / 100));
        optimum = formatText("FL%03d", truncated(performance.optimumAltitude(weightKg) / 100));
    } catch (const std::invalid_argument&) {
    }
    writeLine(4, Align::Right, maximum, White, Large);
    writeLine(4, Align::Right, optimum, White, Large, 7);
}

void PageCRZ::writeStepClimb() {
    const FMSPerformance& performance = *performance_;
    // No step distance above 0 means no step climb, and all four step fields are blanked; the
    // negated test also blanks when the distance is NaN.
    if (!(performance.stepClimbDistanceNm() > 0)) {
        writeLabel(1, Align::Right, "       ", false, White, Small);
        writeLabel(2, Align::Right, "  ", false, White, Small);
        writeLine(1, Align::Right, "       ", White, Large);
        writeLine(2, Align::Right, stepBlanks, White, Large);
        return;
    }
    writeLabel(1, Align::Right, "STEP TO", false, White, Small);
    writeLabel(2, Align::Right, "AT", false, White, Small);
    writeLine(1, Align::Right,
              formatText("FL%03d", truncated((performance.cruiseAltitudeFt() + stepSizeFt) / 100)), White,
              Large);
    // The blanks first wipe any longer old AT text; then the ETA, Z/ and the whole miles go from
    // column 2, with NM small at the end.
    writeLine(2, Align::Right, stepBlanks, White, Large);
    if (performance.stepClimbDistanceNm() > stepDueWithinNm) {
        writeLine(2, Align::Right,
                  timeOfDay(performance.stepClimbEtaH()) + "Z/" +
                      formatText("%.0f", performance.stepClimbDistanceNm()),
                  White, Large, 2);
        writeLine(2, Align::Right, "NM", White, Small);
    } else {
        writeLine(2, Align::Right, "NOW", White, Large);
    }
}

void PageCRZ::pressNextPage() {
    showPage(PageId::Descent);
}
void PageCRZ::pressPrevPage() {
    showPage(PageId::Climb);
}

} // namespace VorlundQ8
