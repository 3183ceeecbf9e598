/*
 * Holds what the CLB, CRZ and DES pages share. The declare functions register fields whose
 * handlers write to the performance object: the cruise altitude, the selected speed or Mach, and
 * the speed restriction. The write functions redraw lines from the performance object's current
 * state. A page computes SpeedConditions once through speedConditions and passes them to
 * writeEconSpeedLine, writeTransitionAndRestriction and writeNextConstraint, which use them to
 * choose between magenta and white.
 */
#include "perf/pages/VnavPage.h"

#include "cdu/pages/EntryFormats.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/CruiseAltitudeEntry.h"
#include "perf/pages/PageText.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;

namespace {

// These are the inclusive ranges for a typed Mach and CAS, and the integer range of a restriction
// speed.
constexpr float lowestMach = 0.4f;
constexpr float highestMach = 0.95f;
constexpr float slowestSelectedKt = 100.0f;
constexpr float fastestSelectedKt = 399.0f;
constexpr int slowestRestrictionKt = 100;
constexpr int fastestRestrictionKt = 350;

} // namespace

VnavPage::VnavPage(PageContext& context) : FMSPageBase(context), performance_(performance()) {}

// Every entry reads the empty scratchpad too, which is none.
void VnavPage::declareCruiseAltitude(unsigned line) {
    // The handler is enterCruiseAltitude, the same routine the header names for PERF INIT's entry.
    declareField(PageField::entryAt(line, Side::Left, "CRZ ALT", [this](const std::string& entry) {
                     return enterCruiseAltitude(*performance_, entry);
                 }).takingEmpty());
}

void VnavPage::declareSpeed(unsigned line) {
    // DELETE returns to the econ speed and stays in the scratchpad.
    declareField(PageField::entryAt(line, Side::Left, "SPD",
                                    [this](const std::string& entry) { return enterSpeed(entry); })
                     .takingEmpty()
                     .erasing([this] {
                         performance_->dropCduSpeed();
                         return EntryOutcome::Answered;
                     }));
}

void VnavPage::declareSpeedRestriction(unsigned line) {
    declareField(PageField::entryAt(line, Side::Left, "SPD RESTR",
                                    [this](const std::string& entry) { return enterSpeedRestriction(entry); })
                     .takingEmpty()
                     .erasing([this] {
                         // Values of -1 clear the restriction. This DELETE returns Taken, whereas
                         // the speed's DELETE returns Answered.
                         performance_->setSpeedRestriction(-1, -1);
                         return EntryOutcome::Taken;
                     }));
}

void VnavPage::selectSpeed(int speedKt) {
    performance_->selectCduSpeed(speedKt);
}

// A number out of range is refused and cleared, as a figure the crew retypes whole.
EntryOutcome VnavPage::enterSpeed(const std::string& entry) {
    const std::optional<SpeedEntry> speed = speedOrMachEntry(entry);
    if (!speed)
        return EntryOutcome::Invalid;
    // "/.84" selects Mach .84 and "320" selects 320 kt. "450" posts INVALID ENTRY, yet the entry
    // is still answered and the scratchpad cleared.
    if (speed->mach && speed->value >= lowestMach && speed->value <= highestMach)
        performance_->selectCduMach(speed->value);
    else if (!speed->mach && speed->value >= slowestSelectedKt && speed->value <= fastestSelectedKt)
        selectSpeed(truncated(speed->value));
    else
        screen().postMessage("INVALID ENTRY");
    screen().setScratchpad("");
    return EntryOutcome::Answered;
}

// A restriction below an altitude: an altitude of 0 would be none.
EntryOutcome VnavPage::enterSpeedRestriction(const std::string& entry) {
    int speed = 0;
    int altitude = 0;
    // With a cruise altitude of 35000 ft, "250/10000" is taken, while "250/40000", "250/0" and
    // "400/10000" are invalid. The width 9 keeps each number within an int.
    if (!scanEntry(entry, "%9d/%9d", &speed, &altitude) || speed < slowestRestrictionKt ||
        speed > fastestRestrictionKt || altitude <= 0 || altitude > performance_->cruiseAltitudeFt())
        return EntryOutcome::Invalid;
    performance_->setSpeedRestriction(altitude, speed);
    return EntryOutcome::Taken;
}

void VnavPage::writeVnavTitle(const std::string& title, int pageNumber) {
    // The row is cleared first so that no characters of a longer title written before remain
    // around the centred one.
    screen().clearRow(0);
    writeTitle(title, Align::Centre, White, Large);
    writePageNumber(pageNumber, 3, White, Small);
}

// The selected speed as it was typed: a Mach number or a CAS.
std::string VnavPage::selectedSpeedMode() const {
    const SpeedIntervention intervention = performance_->speedIntervention();
    // A selected Mach above 0 means the speed was typed as a Mach, which gives "M.840 ". Otherwise
    // the selected CAS is printed.
    if (intervention.selectedMach > 0)
        return "M" + machText(intervention.selectedMach, true) + " ";
    return formatText("%3d KTS ", intervention.selectedSpeedKt);
}

// ".840", or dashes for a Mach number not predicted. A typed Mach is rounded: .84 is kept as 0.8399999.
std::string VnavPage::machText(double mach, bool typed) {
    // Below 0.1 the Mach counts as not predicted.
    if (mach < 0.1)
        return "---";
    // Typed Mach values are rounded: 0.8399999 × 1000 = 839.9999 becomes 840. Predicted values are
    // truncated, so 0.8456 shows ".845".
    return formatText(".%03d",
                      typed ? static_cast<int>(std::lround(mach * 1000.0)) : truncated(mach * 1000.0));
}

void VnavPage::writeCruiseAltitude() {
    const FMSPerformance& performance = *performance_;
    const double cruiseFt = performance.cruiseAltitudeFt();
    std::string text = "     ";
    // A cruise altitude of -1 or below means none, leaving five blanks. With a transition altitude
    // of 18000 ft, a cruise altitude of 35000 ft shows "FL350".
    if (cruiseFt > -1)
        text = performance.transitionAltitudeFt() < cruiseFt ? formatText("FL%3d", truncated(cruiseFt / 100))
                                                             : formatText("%5d", truncated(cruiseFt));
    writeLine(1, Align::Left, text, White, Large);
}

VnavPage::SpeedConditions VnavPage::speedConditions(double targetSpeedKt) const {
    const FMSPerformance& performance = *performance_;
    const double altitudeFt = performance.pilotAltitudeFt();
    // The first condition holds when the flap-limited climb speed at the pilot's altitude exceeds
    // the target. The second holds at or below the speed-limit transition altitude.
    return {performance.flapLimitedClimbSpeed(altitudeFt) > targetSpeedKt,
            altitudeFt <= performance.speedLimits().transition_alt_ft};
}

void VnavPage::writeEconSpeedLine(bool machGoverned, double econSpeedKt, float econMach,
                                  const SpeedConditions& conditions) {
    // A selected speed shows in its own place, CAS or Mach, in magenta; without one the governing
    // econ speed does.
    const SpeedIntervention intervention = performance_->speedIntervention();
    const bool selected = intervention.cduSpeedSelected;
    const bool selectedMach = selected && intervention.selectedMach > 0;
    const bool selectedCas = selected && !selectedMach;
    const bool econInForce = !conditions.heldBelowTarget && !conditions.belowTransition;
    // Without a selection, a CAS-governed econ speed is magenta only when neither condition holds.
    // A Mach-governed one is magenta regardless of the conditions.
    const bool casMagenta = selectedCas || (!selected && !machGoverned && econInForce);
    const bool machMagenta = selectedMach || (!selected && machGoverned);
    writeLine(2, Align::Left,
              formatText("%3d", selectedCas ? intervention.selectedSpeedKt : truncated(econSpeedKt)),
              casMagenta ? Magenta : White, Large);
    // The slash is written at column 3 and the Mach from column 4, after the three-digit CAS.
    writeLine(2, Align::Left, "/", White, Large, 3);
    writeLine(2, Align::Left,
              (selectedMach ? machText(intervention.selectedMach, true) : machText(econMach)) + " ",
              machMagenta ? Magenta : White, Large, 4);
}

void VnavPage::writeTransitionAndRestriction(double transitionFt, const SpeedConditions& conditions) {
    const SpeedLimits limits = performance_->speedLimits();
    // SPD TRANS is magenta only below the transition and when no flap-held speed overrides it.
    const bool transitionInForce = conditions.belowTransition && !conditions.heldBelowTarget;
    writeLine(3, Align::Left, formatText("%3d", truncated(limits.transition_kt)),
              transitionInForce ? Magenta : White, Large);
    const double transitionAltitudeFt = limits.transition_alt_ft;
    // The transition altitude is in FL form only when it lies above `transitionFt`. For example,
    // 10000 ft with `transitionFt` 18000 prints "/10000".
    writeLine(3, Align::Left,
              transitionFt < transitionAltitudeFt
                  ? formatText("/FL%3d", truncated(transitionAltitudeFt / 100))
                  : formatText("/%5d", truncated(transitionAltitudeFt)),
              White, Large, 3);

    const double restrictionFt = limits.restriction_alt_ft;
    const int restrictionKt = truncated(limits.restriction_kt);
    std::string restriction = "---/-----";
    // A restriction altitude of 0 or below means none, and the dashes stay.
    if (restrictionFt > 0)
        restriction = transitionFt < restrictionFt
                          ? formatText("%3d/FL%3d", restrictionKt, truncated(restrictionFt / 100))
                          : formatText("%3d/%5d", restrictionKt, truncated(restrictionFt));
    writeLine(4, Align::Left, restriction, White, Large);
}

void VnavPage::writeNextConstraint(std::uint32_t lastIndex, const SpeedConditions& conditions) {
    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    // The old label and value are blanked first, so they disappear when no constraint is found.
    writeLabel(1, Align::Right, "        ", false, White, Small);
    writeLine(1, Align::Right, "         ", White, Large);
    if (route == nullptr || route->size() == 0)
        return;
    // `size() - 1` is safe only because an empty route returned above. The clamp turns a
    // `lastIndex` beyond the route, on a 12-waypoint route, into 11.
    const std::uint32_t last = std::min<std::uint32_t>(lastIndex, route->size() - 1);
    for (std::uint32_t index = route->activeWaypointIndex(); index <= last; ++index) {
        const Corvane::Navigation::Waypoint& waypoint = route->waypoints()[index];
        const double restrictionFt = waypoint.restriction().altitude_restriction1_ft_.m_rep;
        // Waypoints with neither a speed nor an altitude restriction are skipped.
        if (!(waypoint.restriction().speed_restriction_kts_.m_rep > 0 || restrictionFt > 0))
            continue;
        writeLabel(1, Align::Right, "AT " + waypoint.id(), false, White, Small);
        writeLine(1, Align::Right, formatText("%3d", truncated(waypoint.estimated().speed_kts_.m_rep)),
                  conditions.heldBelowTarget ? Magenta : White, Large, 6);
        // A waypoint with only a speed restriction shows its estimated altitude instead.
        const double shownFt = restrictionFt > 0 ? restrictionFt : waypoint.estimated().altitude_ft_.m_rep;
        writeLine(1, Align::Right, formatText("/%5d", truncated(shownFt)), White, Large);
        // Only the first restricted waypoint is shown.
        return;
    }
}

} // namespace VorlundQ8
