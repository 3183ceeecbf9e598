// The FIX INFO page: its screen, its keys and the crossings it answers; the searches are in
// PageFixSearches.cpp.
#include "cdu/pages/PageFix.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/EntryFormats.h"
#include "core/systems/IRSSystem.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/IRS.h"
#include "nav/MagneticVariation.h"
#include "navdb/NavDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

namespace {

// Entries outside these are refused like any unreadable entry.
constexpr double kLongestDistanceNm = 9999.0;
// Upper bound passed to altitudeEntryFt for ETA/ALT entries.
constexpr int kHighestAltitudeFt = 50000;

// Output longer than 63 characters is cut off by snprintf, always with a terminating NUL.
template <class... Values> std::string format(const char* pattern, Values... values) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// HHMM of a time of day, the hours wrapped into the day.
int hoursMinutes(double hours) {
    // The fraction of the hour gives the minutes. For example, 25.5 h gives (25 % 24) * 100 + 1530
    // % 60 = 130, which %04d prints as 0130.
    return 100 * (static_cast<int>(std::floor(hours)) % 24) + static_cast<int>(hours * 60.0) % 60;
}

// Distance from the aircraft along the route to the point at the fraction of the leg. On the active
// leg it is what is left of the leg ahead of the point; a point already passed is 0 away.
double distanceToGoNm(const FlightRoute& route, int leg, double fraction) {
    // The leg index is the index of the waypoint that ends the leg.
    if (leg < static_cast<int>(route.activeWaypointIndex()))
        return 0.0;
    const double legLength = route.waypointAt(leg).legData().distToWptNM.get();
    // The route's distance to go to the end of the leg, minus the part of the leg beyond the
    // point. For example, 40 nm to go, a 20 nm leg and fraction 0.25 give 40 - 15 = 25 nm.
    const double toGo =
        route.distanceToGo(static_cast<std::uint32_t>(leg)).get() - legLength * (1.0 - fraction);
    // On the active leg the aircraft may already be past the point, which would make the result
    // negative; it is held at 0.
    return std::max(0.0, toGo);
}

} // namespace

// overlay_ is a reference to the context's overlay, so crossings entered here are what the
// navigation display reads. The variation dataref is only read.
PageFix::PageFix(PageContext& context)
    : FMSPageBase(context), overlay_(context.fixOverlay()),
      magnetic_variation_deg_("sim/flightmodel/position/magnetic_variation", Sablek::DataRefCore::ReadOnly) {
    // Every entry reads the empty scratchpad too: each gives it a meaning, or refuses it.
    declareField(PageField::entryAt(1, Side::Left, "FIX", [this](const std::string& ident) {
                     return enterFix(ident);
                 }).takingEmpty());
    for (int slot = 0; slot < 3; ++slot)
        declareField(PageField::entryAt(static_cast<unsigned>(slot) + 2, Side::Left, "RAD/DIS FR",
                                        [this, slot](const std::string& text) {
                                            return hasFix() ? enterRadialDistance(slot, text)
                                                            : EntryOutcome::Answered;
                                        })
                         .takingEmpty());
    // ABEAM: the abeam point found, whatever the scratchpad holds; then its line as the others.
    declareField(PageField::entryAt(5, Side::Left, "ABEAM", [this](const std::string& text) {
                     // The first press with a fix finds the abeam point. Later presses go to
                     // enterRadialDistance, which accepts only the empty scratchpad (copy) or
                     // DELETE for the abeam slot.
                     if (!hasFix())
                         return EntryOutcome::Answered;
                     if (overlay_.page(page_).abeam)
                         return enterRadialDistance(kAbeamSlot, text);
                     findAbeamPoint();
                     return EntryOutcome::Answered;
                 }).takingEmpty());
    declareField(PageField::promptAt(6, Side::Left, "ERASE", [this] { eraseFix(); }));
    declareField(PageField::entryAt(6, Side::Right, "ETA/ALT", [this](const std::string& text) {
                     return enterPrediction(text);
                 }).takingEmpty());
}

// pending_fix_ is owned here and may still hold a choice from the selection page that no update
// has adopted.
PageFix::~PageFix() {
    delete pending_fix_;
}

double PageFix::magneticBearingFromFix(const LatLonPair& position) const {
    const Waypoint& fix = overlay_.page(page_).fix;
    // Without a magnetic variation system, the true course from the fix is returned unchanged.
    const double variation =
        systems().magneticVariation != nullptr ? systems().magneticVariation->variationAt(fix) : 0.0;
    return Corvane::Geometry::courseSum(fix.courseTo(position), variation).degrees();
}

void PageFix::enter() {
    writeTitle("FIX INFO", Align::Centre, Colour::White, TextSize::Large);
    writeLabel(1, Align::Left, "FIX", true, Colour::White, TextSize::Small);
    writeLabel(1, Align::Centre, "BRG/DIS FR", false, Colour::White, TextSize::Small);
    writeLine(1, Align::Left, "-----", Colour::White, TextSize::Large);
    writeLabel(2, Align::Left, "BRG/DIS ETA   DTG   ALT", true, Colour::White, TextSize::Small);
    for (unsigned line = 2; line <= 4; ++line)
        writeLine(line, Align::Left, "---/---", Colour::White, TextSize::Large);
    writeLine(5, Align::Left, "<ABEAM", Colour::White, TextSize::Large);
    writeLabel(6, Align::Right, "PRED ETA-ALT", false, Colour::White, TextSize::Small);
    writeLine(6, Align::Right, "-----", Colour::White, TextSize::Large);
}

void PageFix::update(bool) {
    // page_ counts from 0 and the page number shown from 1.
    writePageNumber(page_ + 1, kFixPages, Colour::White, TextSize::Small);
    // The selection page writes its choice through the pointer-to-pointer given in enterFix. It is
    // adopted before any line is written, so this frame already shows the new fix.
    if (pending_fix_ != nullptr) {
        overlay_.page(page_).fix = *pending_fix_;
        delete pending_fix_;
        pending_fix_ = nullptr;
    }
    writeFixLine();
    // The left loop stops before kAbeamSlot, whose left part writeAbeamLine draws. The right loop
    // covers every slot, the abeam one included.
    for (int slot = 0; slot < kAbeamSlot; ++slot)
        writeSlotLeft(slot);
    writeAbeamLine();
    for (int slot = 0; slot < kSlots; ++slot)
        writeSlotRight(slot);
    writePredictionLine();
}

void PageFix::writeFixLine() {
    // Blanked each frame, also with a fix: a shorter bearing and distance must leave no digit behind.
    screen().clearRow(2);
    if (!hasFix()) {
        writeLine(1, Align::Left, std::string(5, '\x1d'), Colour::White, TextSize::Large);
        // The prompt goes with the fix: without one L6 does nothing.
        writeLine(6, Align::Left, "          ", Colour::White, TextSize::Large);
        return;
    }
    const Waypoint& fix = overlay_.page(page_).fix;
    writeLine(1, Align::Left, fix.id() + "   ", Colour::White, TextSize::Large);
    // The bearing and distance are written only when an IRS gives a position.
    if (const LatLonPair* aircraft = irs() != nullptr ? irs()->position() : nullptr) {
        const double course = aircraft->courseTo(fix.position()).degrees();
        // Reversing the course from the aircraft gives the course from the fix, which is then
        // corrected by the simulator's variation at the aircraft. For example, 45 + 180 - 5 = 220.
        const double bearing =
            Corvane::Geometry::floorMod(course + 180.0 + magnetic_variation_deg_.get(), 360.0);
        writeLine(1, Align::Centre,
                  format("%03d/%d", static_cast<int>(bearing),
                         static_cast<int>(aircraft->distanceTo(fix.position()).get())),
                  Colour::White, TextSize::Large);
    }
    writeLine(6, Align::Left, "<ERASE FIX", Colour::White, TextSize::Large);
}

// Lines 2 to 4 keep the columns they do not write; a part without a crossing shows dashes so that
// no value of an earlier crossing stays.
void PageFix::writeSlotLeft(int slot) {
    // A radialDegrees or distanceNm above -1 marks what was entered. The entered value is drawn
    // large and the computed one small, at offsets 0 and 3.
    const unsigned line = static_cast<unsigned>(slot + 2);
    const std::optional<Waypoint>& crossing = overlay_.page(page_).slots[slot].crossing;
    if (overlay_.page(page_).slots[slot].radialDegrees > -1) {
        writeLine(line, Align::Left, format("%03d", overlay_.page(page_).slots[slot].radialDegrees),
                  Colour::White, TextSize::Large, 0);
        const std::string distance =
            crossing
                ? format("/%d    ", static_cast<int>(overlay_.page(page_).fix.distanceTo(*crossing).get()))
                : "/---   ";
        // Trailing spaces overwrite digits of a longer earlier distance.
        writeLine(line, Align::Left, distance, Colour::White, TextSize::Small, 3);
    } else if (overlay_.page(page_).slots[slot].distanceNm > -1.0f) {
        const std::string bearing =
            crossing ? format("%03d", static_cast<int>(magneticBearingFromFix(crossing->position()))) : "---";
        writeLine(line, Align::Left, bearing, Colour::White, TextSize::Small, 0);
        writeLine(line, Align::Left,
                  format("/%d    ", static_cast<int>(overlay_.page(page_).slots[slot].distanceNm)),
                  Colour::White, TextSize::Large, 3);
    } else {
        writeLine(line, Align::Left, "---/---              ", Colour::White, TextSize::Large, 0);
    }
}

void PageFix::writeAbeamLine() {
    if (!overlay_.page(page_).abeam) {
        screen().clearRow(9);
        screen().clearRow(10);
        writeLine(5, Align::Left, "<ABEAM", Colour::White, TextSize::Large);
        return;
    }
    writeLabel(5, Align::Left, "ABEAM   ETA   DTG   ALT", true, Colour::White, TextSize::Small);
    writeLine(5, Align::Left, format("%03d", overlay_.page(page_).slots[kAbeamSlot].radialDegrees),
              Colour::White, TextSize::Large, 0);
    writeLine(5, Align::Left,
              format("/%d   ", static_cast<int>(overlay_.page(page_).slots[kAbeamSlot].distanceNm)),
              Colour::White, TextSize::Large, 3);
}

void PageFix::writeSlotRight(int slot) {
    const unsigned line = static_cast<unsigned>(slot + 2);
    const FlightRoute* route = plans().activeRouteOrNull();
    const int leg = overlay_.page(page_).slots[slot].place.leg;
    const double fraction = overlay_.page(page_).slots[slot].place.fraction;
    // A crossing on a leg the route no longer has (it was shortened or replaced) shows nothing.
    if (route == nullptr || !(fraction >= 0.0 && fraction <= 1.0) || leg <= 0 ||
        leg >= static_cast<int>(route->size())) {
        writeLine(line, Align::Right, "               ", Colour::White, TextSize::Large, 0);
        return;
    }
    const double distanceNm = distanceToGoNm(*route, leg, fraction);
    // The time and altitude at the crossing are the predictions': without them, dashes.
    if (!predictionsUsable()) {
        writeLine(line, Align::Right, format("----Z %3d -----", static_cast<int>(distanceNm)), Colour::White,
                  TextSize::Large, 0);
        return;
    }
    const Waypoint& from = route->waypointAt(leg - 1);
    const Waypoint& to = route->waypointAt(leg);
    // The time and altitude are interpolated linearly between the leg's two waypoints. For
    // example, 10.0 h and 10.5 h at fraction 0.4 give 10.2 h, shown as 1012Z.
    const double eta = to.estimated().overfly_time_.get() * fraction +
                       from.estimated().overfly_time_.get() * (1.0 - fraction);
    const double altitude =
        to.estimated().altitude_ft_.get() * fraction + from.estimated().altitude_ft_.get() * (1.0 - fraction);
    writeLine(
        line, Align::Right,
        format("%04dZ %3d %5d", hoursMinutes(eta), static_cast<int>(distanceNm), static_cast<int>(altitude)),
        Colour::White, TextSize::Large, 0);
}

void PageFix::writePredictionLine() {
    // When both an ETA and an altitude are held, the ETA's crossing and value are shown.
    const bool time = overlay_.page(page_).eta.place.leg > -1;
    if (!time && overlay_.page(page_).altitude.place.leg <= -1) {
        writeLine(6, Align::Right, "        -----", Colour::White, TextSize::Large, 0);
        return;
    }
    const int leg = time ? overlay_.page(page_).eta.place.leg : overlay_.page(page_).altitude.place.leg;
    const double fraction =
        time ? overlay_.page(page_).eta.place.fraction : overlay_.page(page_).altitude.place.fraction;
    const FlightRoute* route = plans().activeRouteOrNull();
    // No distance for a crossing the search placed before the route's first leg or that the route
    // no longer has.
    const bool onRoute = route != nullptr && leg > 0 && leg < static_cast<int>(route->size());
    const std::string distance =
        onRoute ? format("%3d", static_cast<int>(distanceToGoNm(*route, leg, std::clamp(fraction, 0.0, 1.0))))
                : "---";
    writeLine(6, Align::Right, distance, Colour::White, TextSize::Large, 8);
    writeLine(6, Align::Right, "NM", Colour::White, TextSize::Small, 6);
    if (time) {
        const double hours = overlay_.page(page_).eta.value;
        // The entered time in hours becomes HHMM. For example, 13.75 gives 1300 + 825 % 60 = 1345.
        const int hhmm = 100 * static_cast<int>(std::floor(hours)) + static_cast<int>(hours * 60.0) % 60;
        writeLine(6, Align::Right, format("%04d", hhmm), Colour::White, TextSize::Large, 1);
        writeLine(6, Align::Right, "Z", Colour::White, TextSize::Small, 0);
    } else {
        writeLine(6, Align::Right,
                  format("FL%03d", static_cast<int>(overlay_.page(page_).altitude.value / 100.0)),
                  Colour::White, TextSize::Large, 0);
    }
}

EntryOutcome PageFix::enterFix(const std::string& ident) {
    // The old fix is cleared before the lookup, so an ident not in the database leaves the page
    // without a fix.
    overlay_.clearFix(page_);
    delete pending_fix_;
    pending_fix_ = nullptr;
    WaypointCandidates& candidates = context().selectionCandidates();
    candidates.clear();
    // The candidates vector is shared through the context and is cleared first, so only this
    // lookup's matches are counted.
    navDatabase()->findAll(ident, candidates);
    if (candidates.empty()) {
        screen().postMessage("NOT IN DATABASE");
        return EntryOutcome::Answered;
    }
    screen().setScratchpad("");
    // A single match becomes the fix at once. Several open SELECT DESIRED WPT, whose choice
    // arrives through pending_fix_ on a later update.
    if (candidates.size() == 1) {
        overlay_.page(page_).fix = candidates.front();
        return EntryOutcome::Taken;
    }
    context().requestWaypointSelection({this, nullptr, 0, &pending_fix_});
    showPage(PageId::SelectDesiredWaypoint);
    return EntryOutcome::Answered;
}

void PageFix::eraseFix() {
    if (hasFix())
        overlay_.clearFix(page_);
}

EntryOutcome PageFix::enterRadialDistance(int slot, const std::string& text) {
    const std::optional<Waypoint>& crossing = overlay_.page(page_).slots[slot].crossing;
    // For example, fix ABC with course 90.4 and distance 12.34 writes ABC090/12.3 to the
    // scratchpad. An empty entry with no crossing falls through to Invalid below.
    if (crossing && text.empty()) {
        const Waypoint& fix = overlay_.page(page_).fix;
        screen().setScratchpad(format("%s%03d/%.1f", fix.id().c_str(),
                                      static_cast<int>(fix.courseTo(*crossing).degrees()),
                                      fix.distanceTo(*crossing).get()));
        return EntryOutcome::Answered;
    }
    if (text == "DELETE") {
        overlay_.clearSlot(page_, slot);
        if (slot == kAbeamSlot)
            overlay_.page(page_).abeam = false;
        return EntryOutcome::Taken;
    }
    if (slot == kAbeamSlot)
        return EntryOutcome::Invalid;
    // A distance entry is tried first; whatever it does not accept is then read as a radial.
    if (const std::optional<double> distance = slashDistanceEntry(text, kLongestDistanceNm)) {
        findDistanceCrossing(*distance, slot);
        return EntryOutcome::Taken;
    }
    // A slash that leads no valid distance is no radial either.
    // The whole entry is the radial: "090X" or "090.5" is none.
    size_t end = 0;
    // end is left at 0 when no integer prefix is read, which fails the length check for any
    // non-empty text.
    std::optional<int> radial = text.empty() || text[0] == '/' ? std::nullopt : integerPrefix(text, &end);
    if (end != text.size())
        radial.reset();
    if (!radial)
        return EntryOutcome::Invalid;
    // Wrapped into 0-359 also when negative: -90 is the radial 270.
    findRadialCrossing(Corvane::Geometry::floorMod(*radial, 360.0), slot);
    return EntryOutcome::Taken;
}

EntryOutcome PageFix::enterPrediction(const std::string& text) {
    if (text == "DELETE") {
        overlay_.clearPredictions(page_);
        return EntryOutcome::Taken;
    }
    // Entries shaped like a time of day are never read as altitudes, even when the time itself is
    // invalid.
    if (isTimeOfDayEntry(text)) {
        const std::optional<double> hours = timeOfDayEntry(text);
        if (!hours)
            return EntryOutcome::Invalid;
        findEtaCrossing(*hours);
        return EntryOutcome::Taken;
    }
    if (const std::optional<double> feet = altitudeEntryFt(text, kHighestAltitudeFt)) {
        findAltitudeCrossing(*feet);
        return EntryOutcome::Taken;
    }
    return EntryOutcome::Invalid;
}

void PageFix::togglePage() {
    // page_ alternates between 0 and 1, so NEXT PAGE and PREV PAGE have the same effect.
    page_ = 1 - page_;
}

void PageFix::pressNextPage() {
    togglePage();
}
void PageFix::pressPrevPage() {
    togglePage();
}

} // namespace VorlundQ8
