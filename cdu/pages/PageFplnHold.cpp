/*
 * Builds holds into the route being edited from the FPLN HOLD page's two line-6 prompts. HOLD AT
 * inserts a hold right after the waypoint the crew copied, with its inbound course taken from the
 * track into that waypoint. PPOS inserts a present-position waypoint and a hold after it at the
 * active index, on the aircraft's heading. Both paths end in completeHold, which sets the new
 * hold's defaults and opens the HOLD page on it. Any exception while building is answered with
 * INVALID ENTRY.
 */
#include "cdu/pages/PageFplnHold.h"

#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/MagneticVariation.h"

#include <cmath>
#include <exception>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;
using Corvane::Geometry::kDegreesPerRadian;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::HMHoldingToManualTermination;
using Corvane::Navigation::Waypoint;

namespace {

// The leg time in minutes that a new hold starts with, until the crew enters another on the HOLD
// page.
constexpr double defaultLegMinutes = 1.5;
constexpr unsigned sixthLineRow = 12;
constexpr unsigned sixthLabelRow = 11;

} // namespace

PageFplnHold::PageFplnHold(PageContext& context) : PageLegs(context, LegLinesOnly{}) {
    declareField(PageField::promptAt(6, Side::Left, "HOLD AT", [this] { holdAtCopiedWaypoint(); }));
    declareField(PageField::promptAt(6, Side::Right, "PPOS", [this] { holdAtPresentPosition(); }));
}

void PageFplnHold::enter() {
    PageLegs::enter();
    writeTitle("ACT RTE 1 HOLD", Align::Left, Colour::White, TextSize::Large);
}

void PageFplnHold::update(bool entering) {
    PageLegs::update(entering);
    writeTitle(plans().modificationPending() ? "MOD RTE 1 HOLD" : "ACT RTE 1 HOLD", Align::Left,
               Colour::White, TextSize::Large);
    screen().clearRow(sixthLabelRow);
    writeLabel(6, Align::Centre, "-------HOLD AT--------", false, Colour::White, TextSize::Small);
    screen().clearRow(sixthLineRow);
    writeLine(6, Align::Left, std::string(5, '\x1d'), Colour::White, TextSize::Large);
    writeLine(6, Align::Right, "PPOS>", Colour::White, TextSize::Large);
}

FlightRoute& PageFplnHold::routeForHold() {
    return *context().routeToEdit();
}

void PageFplnHold::completeHold(FlightRoute& route, int index, int inboundCourse) {
    // Only a hold at `index` gets the defaults and the HOLD page; for anything else the call
    // changes nothing.
    if (route.holdAt(index) == nullptr)
        return;
    const auto at = static_cast<std::size_t>(index);
    route.setHoldInboundCourse(at, inboundCourse);
    route.setHoldLegLengthMinutes(at, defaultLegMinutes);
    // false is the right-hand turn, because the HOLD page's turn entry passes true for L.
    route.setHoldTurnDirection(at, false);
    // A sub-page of -1 leaves the HOLD page's page number as it is, while the route index makes
    // that page show this hold.
    context().showPage({PageId::Hold, -1, index});
    screen().setScratchpad("");
}

void PageFplnHold::holdAtCopiedWaypoint() {
    const Waypoint* copied = pendingCopiedWaypoint();
    if (copied == nullptr)
        return;
    FlightRoute& route = routeForHold();
    // A copied waypoint that is itself a defined hold takes no second hold: the entry is refused
    // and the copy dropped.
    if (copied_index_ >= 0 && copied_index_ < static_cast<int>(route.size())) {
        const HMHoldingToManualTermination* existing = route.holdAt(copied_index_);
        if (existing != nullptr && existing->isValid()) {
            screen().postMessage("INVALID ENTRY");
            copied_waypoint_.reset();
            return;
        }
    }
    // The hold goes straight after the copied waypoint and takes the copied waypoint's via.
    const int index = copied_index_ + 1;
    try {
        route.insertWaypoint(HMHoldingToManualTermination::enteredAt(*copied), index, copied->viaId(), false,
                             false);
        // The hold is flown on the course the route arrives on, magnetic as hold courses are.
        const double inboundDegrees = route.waypointAt(copied_index_).legData().trkToWpt.degrees() +
                                      systems().magneticVariation->variationAt(*copied) * kDegreesPerRadian;
        // The variation is converted from radians to degrees and added. For example, a track of
        // 358.6° into the fix with a variation of 3° gives 361.6, which wraps to 1.6 and truncates
        // to 001.
        completeHold(route, index,
                     static_cast<int>(std::trunc(Corvane::Geometry::floorMod(inboundDegrees, 360.0))));
    } catch (const std::exception&) {
        // The copy is kept on failure, so HOLD AT can be pressed again.
        screen().postMessage("INVALID ENTRY");
        return;
    }
    // copied_index_ moves to the new hold's index.
    copied_index_ = index;
    copied_waypoint_.reset();
}

void PageFplnHold::holdAtPresentPosition() {
    try {
        FlightRoute& route = routeForHold();
        const int active = static_cast<int>(route.activeWaypointIndex());
        // Index -1 of the route is read as the present position. The hold follows a waypoint made
        // from it, and this PPOS pair is the one PageHold moves ahead of the aircraft until it is
        // executed.
        const Waypoint presentPosition = route.waypointAt(-1);
        route.insertWaypoint(presentPosition, active, "", false, false);
        route.insertWaypoint(HMHoldingToManualTermination::enteredAt(presentPosition), active + 1, "", false,
                             false);
        // The heading is truncated to whole degrees but not wrapped.
        completeHold(route, active + 1,
                     static_cast<int>(std::trunc(course_reference_.magneticHeadingDegrees())));
    } catch (const std::exception&) {
        screen().postMessage("INVALID ENTRY");
    }
}

} // namespace VorlundQ8
