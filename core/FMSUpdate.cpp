// The per-frame update of the FMS: its steps run in a fixed order, each under its own guard so
// that a failing step is logged and the others still run.
#include "core/FMS.h"

#include "nav/LatLonPair.h"
#include "perf/model/AlternateAirports.h"
#include "simapi/Navigation.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;

namespace {

constexpr double knotsPerMetrePerSecond = 1.9438444924406049;
// Slower than this the aircraft stands, and its track says nothing of where it goes.
constexpr double standingBelowKt = 2.0;
// The yaw damper's threshold uses a coarser factor than the state record.
constexpr double yawDamperKnotsPerMetrePerSecond = 1.94;
constexpr double yawDamperOnAboveKt = 85.0;
constexpr float flightCompleteBelowMetresPerSecond = 10.0f;
constexpr float tickSeconds = 4.0f;
constexpr double pauseBeforeTopOfDescentNm = 10.0;
constexpr double simulatorFmsLeadNm = 0.5;
constexpr double maximumDeviationDots = 2.5;
constexpr double dotsPerNmCrossTrack = -3.0;
constexpr const char* endOfRoute = "END OF ROUTE";
// The farthest that the tick's and the radios' cycle's look-ups by position reach: the alternates, and
// the stations identified by frequency.
constexpr double readAheadRadiusNm = std::max(alternateSearchRadiusNm, FMCRadios::stationSearchRadiusNm);
// Index entries read ahead in a frame: an airport with its runways, a navaid.
constexpr int entriesReadAheadPerFrame = 1;

double radians(double degrees) {
    return degrees * Corvane::Geometry::kRadiansPerDegree;
}
double degrees(double radians) {
    return radians * Corvane::Geometry::kDegreesPerRadian;
}

std::optional<double> trueTrackWhileMoving(const Corvane::Navigation::AircraftState& state) {
    if (!(state.ground_speed_kt_ >= standingBelowKt))
        return std::nullopt;
    return degrees(state.true_track_.rad());
}

} // namespace

void FMS::update(float elapsedSeconds) {
    step_guard_.run("yaw damper", [&] { updateYawDamper(); });
    step_guard_.run("navigation data message", [&] { postNavDataMessage(); });
    step_guard_.run("CDU keys", [&] { cdu_keys_.poll(page_manager_); });
    step_guard_.run("EFIS panel", [&] { efis_panel_.update(elapsedSeconds); });
    step_guard_.run("autopilot",
                    [&] { autopilot_.update(elapsedSeconds, flight_plans_.activeRouteInPlace()); });
    step_guard_.run("aircraft state", [&] { buildAircraftState(); });
    updateRouteLegs();
    step_guard_.run("IRS", [&] { irs_.update(elapsedSeconds, flight_plans_.activeRouteOrNull()); });
    step_guard_.run("flight complete", [&] { completeFlightAfterLanding(); });
    step_guard_.run("guidance", [&] { runGuidance(elapsedSeconds); });
    step_guard_.run("radios", [&] { radios_.update(elapsedSeconds, flight_plans_.activeRouteOrNull()); });
    step_guard_.run("performance", [&] {
        performance_.update(elapsedSeconds,
                            {flight_plans_.activeRouteInPlace(), irs_.groundSpeed(),
                             flight_plans_.modificationInPlace(), trueTrackWhileMoving(aircraft_state_)});
    });
    step_guard_.run("lamps", [&] { updateLamps(); });
    bool tickRan = false;
    step_guard_.run("four-second tick", [&] { tickRan = runFourSecondTick(elapsedSeconds); });
    // A frame that had the tick or the cycle has read what they wanted.
    if (!tickRan && !radios_.cycleJustRan())
        step_guard_.run("database read-ahead", [&] { readDatabaseAhead(); });
}

// The cells that the next tick and radio cycle will look up are read a record a frame in the frames
// between them, so that those frames need not read a whole new region at once.
void FMS::readDatabaseAhead() {
    if (const Corvane::Navigation::LatLonPair* here = irs_.position())
        nav_database_.readAhead(*here, readAheadRadiusNm, entriesReadAheadPerFrame);
}

void FMS::updateYawDamper() {
    yaw_damper_on_.set(ground_speed_.get() * yawDamperKnotsPerMetrePerSecond > yawDamperOnAboveKt ? 1 : 0);
}

// The message waits while the MENU page is up, so that it is seen once the crew leaves it.
void FMS::postNavDataMessage() {
    if (nav_data_out_of_date_ && page_manager_.currentPageId() != PageId::Menu) {
        page_manager_.postMessage("NAV DATA OUT OF DATE");
        nav_data_out_of_date_ = false;
    }
}

void FMS::buildAircraftState() {
    using namespace Corvane::Geometry;
    Corvane::Navigation::AircraftState state;
    state.ground_speed_kt_ = ground_speed_.get() * knotsPerMetrePerSecond;
    state.true_track_ = Angle<3>(radians(hpath_.get()));
    state.altitude_ft_ = h_ind_.get();
    state.magnetic_model_ = &magnetic_variation_;
    state.magnetic_heading_ = Angle<6>(radians(magpsi_.get()));
    state.magnetic_variation_ = radians(sim_magnetic_variation_.get());
    state.zulu_time_h_ = zulu_time_.get() / 60.0 / 60.0;
    // The aircraft is over its present position now: a copy of it put into a route (where a direct-to
    // or a hold at the present position starts) starts the route's times at the clock's time, and its
    // fuel at the fuel used since the predictions began, so that the fuel left ahead runs on from what
    // is on board.
    ppos_.setPosition(*irs_.position());
    Corvane::Navigation::Metadata flown = ppos_.actual();
    flown.overfly_time_ = units::Hours(state.zulu_time_h_);
    const double predictionFuelKg = performance_.takeoffFuelKg();
    flown.cummulative_fuel_consumed_ = units::Kilograms(
        predictionFuelKg > 0 ? std::max(predictionFuelKg - performance_.fuelWeightKg(), 0.0) : 0.0);
    ppos_.setActual(flown);
    state.ppos_ = &ppos_;
    state.vertical_speed_fpm_ = vh_ind_fpm_.get();
    state.true_airspeed_kt_ = irs_.true_airspeed_.get() * knotsPerMetrePerSecond;
    state.wind_direction_ = Angle<6>(radians(irs_.wind_heading_.get()));
    state.wind_speed_kt_ = irs_.wind_speed_.get();
    aircraft_state_ = state;
}

// Each route computes its legs on its own: a failure in one leaves the others current. In the air the
// active route and its modification are flown now: their times and fuel run from the aircraft's.
void FMS::updateRouteLegs() {
    using Corvane::Navigation::RouteSlot;
    const bool airborne = !performance_.onGround();
    for (RouteSlot slot : {RouteSlot::Route1, RouteSlot::Route2})
        flight_plans_.routeInSlot(slot).setFlownNow(airborne && flight_plans_.hasActiveRoute() &&
                                                    flight_plans_.activeSlot() == slot);
    if (FlightRoute* modification = flight_plans_.modificationInPlace())
        modification->setFlownNow(airborne && flight_plans_.hasActiveRoute());
    step_guard_.run("RTE 1 legs",
                    [&] { flight_plans_.routeInSlot(RouteSlot::Route1).updateLegs(aircraft_state_); });
    step_guard_.run("RTE 2 legs",
                    [&] { flight_plans_.routeInSlot(RouteSlot::Route2).updateLegs(aircraft_state_); });
    if (FlightRoute* modification = flight_plans_.modificationInPlace())
        step_guard_.run("MOD legs", [&] {
            flight_plans_.keepDirectToOnAircraft(ppos_);
            modification->updateLegs(aircraft_state_);
        });
}

// After landing at the end of the approach the flight is over: the next one starts from scratch.
void FMS::completeFlightAfterLanding() {
    if (performance_.vnavPhase() == VnavPhase::Approach &&
        ground_speed_.get() < flightCompleteBelowMetresPerSecond) {
        performance_.reset();
        fix_overlay_.clear();
        flight_plans_.routeInSlot(Corvane::Navigation::RouteSlot::Route1).clear();
        flight_plans_.routeInSlot(Corvane::Navigation::RouteSlot::Route2).clear();
    }
}

void FMS::runGuidance(float elapsedSeconds) {
    if (!flight_plans_.hasActiveRoute() || !xplane_fms_programmed_ || lnav_failed_) {
        // A later activation programs the simulator's entries again before guidance resumes.
        xplane_fms_programmed_ = false;
        releaseSimulatorGps();
        return;
    }
    try {
        FlightRoute& route = activeRoute();
        override_gps_.set(1);
        override_fms_advance_.set(1);
        gps_fromto_.set(1);
        lnav_.update(route, aircraft_state_, elapsedSeconds);
        gps_dme_dist_m_.set(static_cast<float>(lnav_.distance_to_go_));
        gps_hdef_dot_.set(static_cast<float>(std::clamp(dotsPerNmCrossTrack * lnav_.cross_track_error_,
                                                        -maximumDeviationDots, maximumDeviationDots)));
        const double course =
            degrees(lnav_.desired_track_.rad()) + degrees(aircraft_state_.magnetic_variation_);
        gps_course_degtm_.set(static_cast<float>(course - 360.0 * std::floor(course / 360.0)));
    } catch (const std::runtime_error&) {
        // Guidance stays off until a route is executed again; the simulator's GPS is its own meanwhile.
        if (autopilot_.isLnavArmedOrEngaged() && page_manager_.currentMessage() != endOfRoute)
            page_manager_.postMessage(endOfRoute);
        autopilot_.dropRouteModes();
        lnav_failed_ = true;
        releaseSimulatorGps();
    }
}

// Held on without guidance, the overrides would leave the simulator's GPS on the course and deviation
// written last.
void FMS::releaseSimulatorGps() {
    override_gps_.set(0);
    override_fms_advance_.set(0);
}

void FMS::reprogramSimulatorFms() {
    xplane_fms_programmed_ = false;
}

void FMS::restartGuidance() {
    if (!lnav_failed_)
        return;
    lnav_failed_ = false;
    xplane_fms_programmed_ = false;
}

void FMS::interveneAltitude() {
    autopilot_.interveneAltitude(flight_plans_.activeRouteInPlace());
}

void FMS::updateLamps() {
    const PageId page = page_manager_.currentPageId();
    const VnavPhase phase = performance_.vnavPhase();
    const bool climbPage = page == PageId::Climb;
    const bool cruisePage = page == PageId::Cruise;
    const bool descentPage = page == PageId::Descent;
    const bool multiPage = page == PageId::Legs || page == PageId::RouteLater;
    const bool otherPhaseOrLaterPage =
        (climbPage && !isClimbPhase(phase)) || (cruisePage && !isCruisePhase(phase)) ||
        (descentPage && !isDescentPhase(phase)) || (multiPage && page_manager_.shownPageIndex() != 0);
    exec_lamp_.set(flight_plans_.modificationPending() ? 1.0f : 0.0f);
    display_lamp_.set(otherPhaseOrLaterPage ? 1.0f : 0.0f);
    const bool messages = page_manager_.hasMessages();
    message_lamp_.set(messages ? 1.0f : 0.0f);
    setWarnFlag(WarnCduMessage, messages);
    lamp207_.set(0.0f);
}

void FMS::rebuildAlternateAirports() {
    const Corvane::Navigation::LatLonPair* here = irs_.position();
    const Corvane::Navigation::FlightRoute* route = flight_plans_.activeRouteOrNull();
    if (here != nullptr && route != nullptr)
        alternates_.rebuild(nav_database_, *here, *route, performance_);
}

bool FMS::runFourSecondTick(float elapsedSeconds) {
    if (!flight_plans_.hasActiveRoute())
        return false;
    tick_seconds_ += elapsedSeconds;
    if (tick_seconds_ < tickSeconds)
        return false;
    tick_seconds_ = 0.0f;
    if (!xplane_fms_programmed_)
        programSimulatorFms();
    if (performance_.predictionsAvailable(flight_plans_.activeRouteOrNull()))
        rebuildAlternateAirports();
    pauseAtTopOfDescent();
    return true;
}

// The simulator's own FMS gets a two-point plan from the present position along the track, which is
// what its GPS needs before it takes the course and deviation the guidance writes.
void FMS::programSimulatorFms() {
    const int count = XPLMCountFMSEntries();
    for (int entry = 0; entry < count; ++entry)
        XPLMClearFMSEntry(entry);
    const Corvane::Navigation::LatLonPair& here = irs_.gps_position_;
    const Corvane::Navigation::LatLonPair ahead = Corvane::Navigation::destinationPoint(
        here, irs_.trueTrack().rad(), units::NauticalMiles(simulatorFmsLeadNm));
    XPLMSetFMSEntryLatLon(0, static_cast<float>(here.lat_.degrees()), static_cast<float>(here.lon_.degrees()),
                          0);
    XPLMSetFMSEntryLatLon(1, static_cast<float>(ahead.lat_.degrees()),
                          static_cast<float>(ahead.lon_.degrees()), 0);
    XPLMSetDisplayedFMSEntry(1);
    XPLMSetDestinationFMSEntry(1);
    xplane_fms_programmed_ = 1;
}

void FMS::pauseAtTopOfDescent() {
    FlightRoute& route = activeRoute();
    if (route.verticalPoint(VerticalPointKind::TopOfDescent).index != 0 &&
        route.distanceToTopOfDescent().m_rep < pauseBeforeTopOfDescentNm && !pause_at_td_off_) {
        sim_speed_.set(0);
        pause_at_td_off_ = true;
    }
}

} // namespace VorlundQ8
