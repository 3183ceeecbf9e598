/*
 * Shows and edits one hold at a time on the shown route, counting from the active waypoint onwards
 * and numbering the pages by the holds met in route order. prepare and the page keys set a page
 * number or a route index, and enter resolves one from the other into shown_index_. update redraws
 * every line from the hold at that index, and re-runs enter when the index no longer holds a hold.
 * Entries are parsed first and only then obtain the route to edit through routeToEditHold, so a
 * refused entry begins no modification. A present-position hold that is not yet executed is moved
 * ahead of the aircraft on each update.
 */
#include "cdu/pages/PageHold.h"

#include "cdu/pages/EntryFormats.h"
#include "cdu/pages/RouteDataText.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::HMHoldingToManualTermination;
using Corvane::Navigation::HoldEntry;
using Corvane::Navigation::HoldStatus;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;

namespace {

// The distance a present-position hold is placed ahead of the aircraft, along its true heading.
constexpr double presentPositionHoldAheadNm = 0.5;
// A leg time above this marks a timed hold, shown in minutes with the distance derived from it;
// otherwise the leg distance is the entered value.
constexpr double timedLegAboveMinutes = 0.01;
// The rows cleared on update: line n's data row is 2n.
constexpr unsigned lastLine = 6;

// What the crew may enter: courses in whole degrees, leg times and distances in tenths, speeds in knots.
constexpr int highestCourse = 360;
constexpr double shortestLegMinutes = 0.1, longestLegMinutes = 9.9;
constexpr double shortestLegNm = 0.1, longestLegNm = 99.9;
constexpr int slowestHoldKt = 100, fastestHoldKt = 399;

// Two significant digits, as "%.2g" writes them, right-aligned in `width`; dashes for a value that a
// zero speed left undefined.
std::string twoDigits(double value, int width) {
    // For example, 4.5 with width 4 gives " 4.5", and 6.0 gives "   6".
    char text[32];
    if (std::isfinite(value))
        std::snprintf(text, sizeof text, "%*.2g", width, value);
    else
        std::snprintf(text, sizeof text, "%*s", width, "--");
    return text;
}

// A length the crew entered, as entered: whole units without a decimal, else one decimal.
std::string enteredTenths(double value, int width) {
    char text[32];
    // For example, 1.5 becomes 15 tenths and prints as "1.5"; 2.04 becomes 20 tenths and prints as
    // "2", with no decimal.
    const double tenths = std::round(value * 10.0);
    if (!std::isfinite(value))
        std::snprintf(text, sizeof text, "%*s", width, "--");
    else if (std::fmod(tenths, 10.0) == 0.0)
        std::snprintf(text, sizeof text, "%*.0f", width, tenths / 10.0);
    else
        std::snprintf(text, sizeof text, "%*.1f", width, tenths / 10.0);
    return text;
}

// INBD CRS/DIR: "CCC/L" or "CCC/R" (a course of one to three digits, 0 to 360, and the turn), or "/L" or
// "/R" alone. A course goes with its turn: alone it is refused.
struct InboundEntry {
    // This is empty when only the turn was entered.
    std::optional<int> course;
    bool leftTurns = false;
};
std::optional<InboundEntry> inboundEntry(const std::string& text) {
    // Without a slash the whole text is read as a course and then refused. "090/L" gives course 90
    // with left turns, "/R" gives right turns alone, and "090/" and "090/X" are refused.
    const std::size_t slash = text.find('/');
    const std::string course = text.substr(0, slash);
    InboundEntry entry;
    if (!course.empty()) {
        entry.course = digitsEntry(course, 3, 0, highestCourse);
        if (!entry.course)
            return std::nullopt;
    }
    // The slash is required even after a valid course.
    if (slash == std::string::npos)
        return std::nullopt;
    const std::string turn = text.substr(slash + 1);
    if (turn != "L" && turn != "R")
        return std::nullopt;
    entry.leftTurns = turn == "L";
    return entry;
}

// A course from a procedure file may be any integer; the crew's are 0 to 360.
int shownCourse(int degrees) {
    // For example, -10 shows as 350 and 370 as 10; 360 is in range and stays 360.
    return degrees >= 0 && degrees <= highestCourse
               ? degrees
               : static_cast<int>(Corvane::Geometry::floorMod(degrees, 360.0));
}

// The entry into a hold from the aircraft's magnetic heading: the reciprocal of the heading against
// the inbound course, within (-180, 180].
HoldEntry entryFor(double magneticHeadingDegrees, int inboundCourse, bool leftTurns) {
    // For example, heading 090 with inbound 270 gives 270 - 270 = 0, a parallel entry for right
    // turns; heading 270 gives 90 - 270 = -180, a direct entry. The loops also bring an inbound
    // course from outside 0 to 360 back into range.
    double difference = Corvane::Geometry::floorMod(magneticHeadingDegrees + 180.0, 360.0) - inboundCourse;
    while (difference < -180.0)
        difference += 360.0;
    while (difference > 180.0)
        difference -= 360.0;
    // Right-turn sectors: [0, 110) is parallel, (-70, 0) teardrop, 110 and above or -150 and below
    // direct, and the rest, (-150, -70], direct across.
    if (!leftTurns) {
        if (difference >= 0.0 && difference < 110.0)
            return HoldEntry::Parallel;
        if (difference > -70.0 && difference < 0.0)
            return HoldEntry::Teardrop;
        if (difference >= 110.0 || difference <= -150.0)
            return HoldEntry::Direct;
        return HoldEntry::DirectAcross;
    }
    // Left turns mirror these: [0, 70) is teardrop, (-110, 0) parallel, -110 and below or 150 and
    // above direct, and [70, 150) direct across.
    if (difference >= 0.0 && difference < 70.0)
        return HoldEntry::Teardrop;
    if (difference > -110.0 && difference < 0.0)
        return HoldEntry::Parallel;
    if (difference <= -110.0 || difference >= 150.0)
        return HoldEntry::Direct;
    return HoldEntry::DirectAcross;
}

} // namespace

// The performance model is fetched once, here, and kept for writeFixLines.
PageHold::PageHold(PageContext& context) : FMSPageBase(context), performance_(performance()) {
    const auto entryField = [this](unsigned line, Side side, const char* name, PageField::Entry entry) {
        declareField(PageField::entryAt(line, side, name, std::move(entry)).takingEmpty());
    };
    entryField(3, Side::Left, "INBD CRS/DIR",
               [this](const std::string& text) { return enterInboundCourse(text); });
    // Both leg fields share enterLegLength; the member pointer chooses whether the tenths entry
    // sets minutes or miles.
    entryField(4, Side::Left, "LEG TIME", [this](const std::string& text) {
        return enterLegLength(tenthsEntry(text, shortestLegMinutes, longestLegMinutes),
                              &FlightRoute::setHoldLegLengthMinutes);
    });
    entryField(5, Side::Left, "LEG DIST", [this](const std::string& text) {
        return enterLegLength(tenthsEntry(text, shortestLegNm, longestLegNm),
                              &FlightRoute::setHoldLegLengthNm);
    });
    entryField(5, Side::Right, "SPD/TGT ALT",
               [this](const std::string& text) { return enterSpeedLimit(text); });
    // This prompt acts as ERASE while a modification can be erased, which matches the label that
    // update writes.
    declareField(PageField::promptAt(6, Side::Left, "NEXT HOLD", [this] { pressNextHoldOrErase(); }));
    declareField(PageField::promptAt(6, Side::Right, "EXIT HOLD", [this] { toggleExitHold(); }));
}

FlightRoute& PageHold::route() const {
    return *context().shownRouteInPlace();
}

// A hold behind the active waypoint, and a shown_index_ of -1, both count as no hold.
const HMHoldingToManualTermination* PageHold::shownHold() const {
    FlightRoute& shown = route();
    if (shown_index_ < static_cast<int>(shown.activeWaypointIndex()) ||
        shown_index_ >= static_cast<int>(shown.size()))
        return nullptr;
    return shown.holdAt(shown_index_);
}

void PageHold::enter() {
    FlightRoute& shown = route();
    const int active = static_cast<int>(shown.activeWaypointIndex());
    if (shownHold() != nullptr) {
        // The page number is the count of holds from the active waypoint up to and including the
        // shown one. For example, with the active waypoint at 3 and holds at 5 and 8, showing 8
        // gives page 2.
        page_number_ = 0;
        for (int index = active; index <= shown_index_; ++index)
            page_number_ += shown.waypointAt(index).isHold() ? 1 : 0;
    } else {
        // With no hold at the index, the page_number_-th hold from the active waypoint is looked
        // up instead. A page of 0, or one past the last hold, leaves -1 and writes no page number.
        shown_index_ = -1;
        for (int index = active, met = 0; index < static_cast<int>(shown.size()); ++index)
            if (shown.waypointAt(index).isHold() && ++met == page_number_) {
                shown_index_ = index;
                break;
            }
    }
    if (shown_index_ >= 0)
        writePageNumber(page_number_, static_cast<int>(shown.holdCountAhead()), Colour::White,
                        TextSize::Small);
    writeTitle("ACT RTE1 HOLD", Align::Left, Colour::White, TextSize::Large);
    const auto label = [&](unsigned line, Align align, const char* text) {
        writeLabel(line, align, text, false, Colour::White, TextSize::Small);
    };
    label(1, Align::Left, "FIX");
    label(1, Align::Right, "SPD/TGT ALT");
    label(2, Align::Right, "FIX ETA");
    label(3, Align::Left, "INBD CRS/DIR");
    label(4, Align::Left, "LEG TIME");
    label(5, Align::Left, "LEG DIST");
    label(5, Align::Right, "BEST SPEED");
    label(6, Align::Left, "------------------------");
}

void PageHold::update(bool) {
    const HMHoldingToManualTermination* hold = shownHold();
    if (hold == nullptr) {
        // The hold at shown_index_ is gone or now lies behind the active waypoint, so the page is
        // rebuilt from its page number.
        screen().clearPageRows();
        enter();
        return;
    }
    FlightRoute& shown = route();
    // The hold is moved only while a modification is pending and the shown route is the one
    // modOrActiveRoute returns.
    if (plans().modificationPending() && &shown == plans().modOrActiveRoute())
        followPresentPosition(shown, *hold);
    // The holds ahead change as the aircraft flies past them.
    screen().clearRow(0);
    writeTitle(plans().modificationPending() ? "MOD RTE 1 HOLD" : "ACT RTE 1 HOLD", Align::Left,
               Colour::White, TextSize::Large);
    writePageNumber(page_number_, static_cast<int>(shown.holdCountAhead()), Colour::White, TextSize::Small);
    for (unsigned line = 1; line <= lastLine; ++line)
        screen().clearRow(2 * line);
    writeLine(1, Align::Left, hold->id() + "   ", Colour::White, TextSize::Large);
    char course[32];
    // For example, a holding track of 5 prints as "005/" followed by the turn text.
    std::snprintf(course, sizeof course, "%03d/%s TURN", shownCourse(hold->holdingTrack()),
                  hold->turnDirectionText().c_str());
    writeLine(3, Align::Left, course, Colour::White, TextSize::Large);
    writeLegLines(*hold);
    writeLine(5, Align::Right, std::to_string(hold->speedLimitKts()), Colour::White, TextSize::Large);
    writeFixLines(shown, *hold);
    writeLine(6, Align::Left, plans().erasableModification() ? "<ERASE    " : "<NEXT HOLD", Colour::White,
              TextSize::Large);
    // EXIT HOLD is offered only while the hold is being flown; toggleExitHold checks the same
    // status.
    if (hold->status() != HoldStatus::NotHolding)
        writeLine(6, Align::Right, hold->exitArmed() ? "EXIT ARMED" : "EXIT HOLD>", Colour::White,
                  TextSize::Large);
}

// A hold built at the present position, not yet executed, stays half a mile ahead of the aircraft on
// its heading, and its entry follows the heading.
void PageHold::followPresentPosition(FlightRoute& shown, const HMHoldingToManualTermination& hold) {
    // Only the pair that a PPOS press builds qualifies: a hold named PPOS directly after a
    // waypoint also named PPOS.
    if (hold.id() != "PPOS" || shown_index_ < 1 || shown.waypointAt(shown_index_ - 1).id() != "PPOS")
        return;
    const Waypoint ahead = createPlaceBearingDistanceWaypoint(
        shown.waypointAt(-1), course_reference_.trueHeadingDegrees(), presentPositionHoldAheadNm);
    shown.movePresentPositionHold(
        static_cast<std::size_t>(shown_index_), ahead.position(),
        entryFor(course_reference_.magneticHeadingDegrees(), hold.holdingTrack(), hold.leftTurns()));
}

void PageHold::writeLegLines(const HMHoldingToManualTermination& hold) {
    // A zero speed limit turns the derived value into NaN, which twoDigits shows as dashes.
    const double speedKt = hold.speedLimitKts() > 0 ? hold.speedLimitKts() : std::nan("");
    // The entered value is written large and the derived one small. For example, 1.5 min at 180 kt
    // gives 1.5 / 60 × 180 = 4.5 NM, and 5 NM at 200 kt gives 5 / 200 × 60 = 1.5 min.
    if (hold.legLengthMinutes() > timedLegAboveMinutes) {
        writeLine(4, Align::Left, enteredTenths(hold.legLengthMinutes(), 3) + " MIN", Colour::White,
                  TextSize::Large);
        writeLine(5, Align::Left, twoDigits(hold.legLengthMinutes() / 60.0 * speedKt, 4) + " NM",
                  Colour::White, TextSize::Small);
    } else {
        writeLine(4, Align::Left, twoDigits(hold.legLengthNm() / speedKt * 60.0, 3) + " MIN", Colour::White,
                  TextSize::Small);
        writeLine(5, Align::Left, enteredTenths(hold.legLengthNm(), 4) + " NM", Colour::White,
                  TextSize::Large);
    }
}

void PageHold::writeFixLines(const FlightRoute& shown, const HMHoldingToManualTermination& hold) {
    const VerticalReferences references = verticalReferencesOf(*performance_);
    // This tells speedPiece and altitudePiece whether the hold lies before the top of descent,
    // comparing route indices.
    const bool beforeTopOfDescent =
        shown_index_ < static_cast<int>(shown.verticalPoint(VerticalPointKind::TopOfDescent).index);
    const RouteDataPiece speed = speedPiece(hold, beforeTopOfDescent, references);
    // A constraint is written large and a predicted value small.
    writeLine(1, Align::Right, speed.text, Colour::White,
              speed.constraint ? TextSize::Large : TextSize::Small, 6);
    const RouteDataPiece altitude = altitudePiece(hold, beforeTopOfDescent, references);
    writeLine(1, Align::Right, altitude.text, Colour::White,
              altitude.constraint ? TextSize::Large : TextSize::Small, 0);
    // A prediction: without valid predictions the times run on from the last fix passed.
    const bool predicted = performance_->predictionsValid(plans().activeRouteOrNull());
    writeLine(2, Align::Right, predicted ? timeOfDayText(hold.estimated().overfly_time_.m_rep) : "----",
              Colour::White, TextSize::Large, 1);
    // The ETA is followed by a small "Z".
    writeLine(2, Align::Right, "Z", Colour::White, TextSize::Small, 0);
}

FlightRoute* PageHold::routeToEditHold() {
    if (shownHold() == nullptr)
        return nullptr;
    // routeToEdit may change what route() returns, so the hold is looked up again at the same
    // index before the route is handed back.
    context().routeToEdit();
    return shownHold() != nullptr ? &route() : nullptr;
}

// An entry is read first: one the hold cannot take is refused before anything changes, so that it
// begins no modification.
EntryOutcome PageHold::enterInboundCourse(const std::string& text) {
    // With no hold shown, the entry is answered and nothing changes.
    if (shownHold() == nullptr)
        return EntryOutcome::Answered;
    const std::optional<InboundEntry> entry = inboundEntry(text);
    if (!entry)
        return EntryOutcome::Invalid;
    FlightRoute* edited = routeToEditHold();
    if (edited == nullptr)
        return EntryOutcome::Answered;
    const auto index = static_cast<std::size_t>(shown_index_);
    // Without a course, as in "/L", only the turn direction changes.
    if (entry->course)
        edited->setHoldInboundCourse(index, *entry->course);
    edited->setHoldTurnDirection(index, entry->leftTurns);
    return EntryOutcome::Taken;
}

EntryOutcome PageHold::enterLegLength(std::optional<double> length,
                                      void (FlightRoute::*setLength)(std::size_t, double)) {
    if (shownHold() == nullptr)
        return EntryOutcome::Answered;
    if (!length)
        return EntryOutcome::Invalid;
    FlightRoute* edited = routeToEditHold();
    if (edited == nullptr)
        return EntryOutcome::Answered;
    (edited->*setLength)(static_cast<std::size_t>(shown_index_), *length);
    return EntryOutcome::Taken;
}

EntryOutcome PageHold::enterSpeedLimit(const std::string& text) {
    if (shownHold() == nullptr)
        return EntryOutcome::Answered;
    // The speed is up to three digits, from 100 to 399 knots.
    const std::optional<int> knots = digitsEntry(text, 3, slowestHoldKt, fastestHoldKt);
    if (!knots)
        return EntryOutcome::Invalid;
    FlightRoute* edited = routeToEditHold();
    if (edited == nullptr)
        return EntryOutcome::Answered;
    edited->setHoldSpeedLimit(static_cast<std::size_t>(shown_index_), *knots);
    return EntryOutcome::Taken;
}

void PageHold::pressNextHoldOrErase() {
    // When eraseModification returns false, nothing was erased, so the key acts as NEXT HOLD and
    // opens FPLN HOLD.
    if (!context().eraseModification())
        showPage(PageId::FplnHold);
}

void PageHold::toggleExitHold() {
    const HMHoldingToManualTermination* hold = shownHold();
    // The armed state is flipped on the shown route in place rather than through routeToEditHold,
    // so it begins no modification.
    if (hold != nullptr && hold->status() != HoldStatus::NotHolding)
        route().setHoldExitArmed(static_cast<std::size_t>(shown_index_), !hold->exitArmed());
}

void PageHold::pressNextPage() {
    // The page advances only when another hold lies ahead; a shown_index_ of -1 makes enter find
    // that hold by page number.
    if (static_cast<int>(route().holdCountAhead()) < page_number_ + 1)
        return;
    ++page_number_;
    shown_index_ = -1;
    enter();
}

void PageHold::pressPrevPage() {
    // Pages start at 1.
    if (page_number_ <= 1)
        return;
    --page_number_;
    shown_index_ = -1;
    enter();
}

void PageHold::prepare(const PageRequest& request) {
    // subPage counts from 0 and page numbers from 1, so a negative sub-page keeps the current
    // number.
    if (request.subPage >= 0)
        page_number_ = request.subPage + 1;
    const int index = request.routeIndex;
    if (index < 0)
        return;
    FlightRoute& shown = route();
    // A route index that names a hold takes precedence, because enter derives the page number from
    // it.
    if (index < static_cast<int>(shown.size()) && shown.holdAt(index) != nullptr)
        shown_index_ = index;
}

} // namespace VorlundQ8
