/*
 * Gathers the simulator's readings, the crew's performance entries and the FMS datarefs it
 * publishes, and each frame runs the VNAV steps in a fixed order, each under step_guard_ with a
 * label. A VnavFrame built over this object for the frame steps the phase, thrust limit and
 * speeds. RoutePredictions then runs the passes for the active route and any modification, each on
 * its own kept pass, with the active route's results copied back whole through PassOutputs. The
 * speed and weight queries pass these fields to free functions of the same names. Entries that
 * feed the passes call retryPredictions, and reset runs clearFlightState before init.
 */
#include "perf/model/FMSPerformance.h"

#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "perf/Airspeeds.h"
#include "perf/model/LevelOffSearches.h"
#include "perf/model/RoutePredictions.h"
#include "perf/model/VnavFrame.h"
#include "perf/model/VnavSpeedTargets.h"
#include "util/SaturatedInt.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Sablek::DataRefCore;

namespace {

constexpr auto ReadOnly = DataRefCore::ReadOnly;
constexpr auto ReadWrite = DataRefCore::ReadWrite;
// Marks a V-speed as not entered.
constexpr float none = -1.0f;
// Published for the landing altitude, cruise altitude and VNAV phase when there is none.
constexpr int noneAltitude = -999;
constexpr float standardTransitionAltitudeFt = 18000.0f;
// Used as both the acceleration height and the thrust reduction height until the crew enters
// others.
constexpr float defaultClearanceHeightFt = 1000.0f;
// How long a pending modification's predictions stand between its edits.
constexpr double modificationPassSeconds = 1.0;
// The take-off N1 at start-up is read for the pressure altitude but no higher than the table lets.
constexpr float highestTakeoffN1AltitudeFt = 9900.0f;

} // namespace

FMSPerformance::~FMSPerformance() = default;

// Every Orlavex dataref except the MCP altitude is bound ReadWrite; the tables are loaded last,
// after every dataref is bound, so init and the first frame can read them.
FMSPerformance::FMSPerformance(AlertOutlet& alerts, int simulatorVersion)
    : oat_("sim/cockpit2/temperature/outside_air_temp_degc"),
      pilot_altitude_("sim/cockpit2/gauges/indicators/altitude_ft_pilot"),
      vertical_speed_("sim/cockpit2/gauges/indicators/vvi_fpm_pilot"),
      on_ground_("sim/flightmodel/failures/onground_any"),
      fuel_weight_("sim/flightmodel/weight/m_fuel_total"), total_weight_("sim/flightmodel/weight/m_total"),
      v1_("Orlavex/fms/v1", ReadWrite, true), vr_("Orlavex/fms/vr", ReadWrite, true),
      v2_("Orlavex/fms/v2", ReadWrite, true), trans_alt_("Orlavex/fms/trans_alt", ReadWrite, true),
      trans_level_("Orlavex/fms/trans_level", ReadWrite, true),
      accel_height_("Orlavex/fms/accel_height", ReadWrite, true),
      thrust_red_height_("Orlavex/fms/thrust_red_height", ReadWrite, true), alerts_(alerts),
      sim_version_(simulatorVersion),
      copilot_baro_("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_copilot", ReadWrite),
      radio_altitude_("sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot"),
      flap_angle_("sim/flightmodel2/wing/flap1_deg"), vmin_("Orlavex/fms/vmin", ReadWrite, true),
      vminmaneuver_("Orlavex/fms/vminmaneuver", ReadWrite, true), vmo_("Orlavex/fms/vmo", ReadWrite, true),
      va_("Orlavex/fms/va", ReadWrite, true), vf1_("Orlavex/fms/vf1", ReadWrite, true),
      vf5_("Orlavex/fms/vf5", ReadWrite, true), vf15_("Orlavex/fms/vf15", ReadWrite, true),
      vf20_("Orlavex/fms/vf20", ReadWrite, true), vf25_("Orlavex/fms/vf25", ReadWrite, true),
      vf30_("Orlavex/fms/vf30", ReadWrite, true), vref_("Orlavex/fms/vref", ReadWrite, true),
      landing_flap_("Orlavex/fms/landing_flap", ReadWrite, true), zulu_time_("sim/time/zulu_time_sec"),
      stab_limit_up_("Orlavex/fms/stab_limit_up", ReadWrite, true),
      stab_limit_down_("Orlavex/fms/stab_limit_down", ReadWrite, true),
      land_alt_("Orlavex/fms/land_alt", ReadWrite, true), crz_alt_("Orlavex/fms/crz_alt", ReadWrite, true),
      published_vnav_phase_("Orlavex/fms/vnav_phase", ReadWrite, true),
      mcp_altitude_("Orlavex/ap/alt_act", ReadOnly, true), kept_pass_(std::make_unique<KeptPredictionPass>()),
      kept_modification_pass_(std::make_unique<KeptPredictionPass>()) {
    loadTables();
}

void FMSPerformance::init() {
    speed_transition_alt_ft_ = 10000;
    speed_transition_kt_ = 250;
    speed_restriction_alt_ft_ = -1;
    speed_restriction_kt_ = -1;
    landing_flap_.set(-1);
    landing_flap_.last_value_ = landing_flap_.get();
    // The assumed temperature is cleared before the N1 below is worked out, so the start-up limit
    // is the full take-off rating.
    setAssumedTemperature(-999.0);
    makeModeCurrent(Mode::Takeoff);
    // A start where the take-off table does not reach (at altitude, in the cold) keeps the N1 it had.
    try {
        // For example, at a pressure altitude of 12000 ft the take-off table is read at 9900 ft.
        const float pressureAltitude = std::min(pressureAltitudeFt(), highestTakeoffN1AltitudeFt);
        publishN1(clampN1(takeoffN1(pressureAltitude, leadingEdgeTemperatureC())));
    } catch (const std::invalid_argument&) {
        // The N1 published earlier stays, and the failure is shown only as the warning flag.
        alerts_.setWarnFlag(WarnPerformanceFailed, true);
    }
    // CLB is armed to take over from the take-off rating.
    armThrustLimitMode(Mode::Climb);
    land_alt_.set(noneAltitude);
    trans_alt_.set(standardTransitionAltitudeFt);
    trans_level_.set(standardTransitionAltitudeFt);
    transition_origin_ident_.clear();
    transition_destination_ident_.clear();
    accel_height_.set(defaultClearanceHeightFt);
    thrust_red_height_.set(defaultClearanceHeightFt);
    // All eleven reference and flap speeds read as not entered.
    for (auto* speed : {&v1_, &vr_, &v2_, &va_, &vf1_, &vf5_, &vf15_, &vf20_, &vf25_, &vf30_, &vref_})
        speed->set(none);
    // Fixed starting values that the frame's VMO and airborne-speed steps replace.
    vmo_.set(330.0f);
    vmin_.set(109.0f);
    vminmaneuver_.set(115.0f);
    vnav_phase_ = VnavPhase::Takeoff;
}

void FMSPerformance::startRunning() {}

void FMSPerformance::clearFlightState() {
    // A value of -1 means not entered. predictionsAvailable needs the cruise altitude, cost index
    // and reserves all above zero, so after this the passes stop until all three are entered
    // again.
    reserves_kg_ = prediction_fuel_kg_ = cruise_altitude_ft_ = -1;
    cost_index_ = -1;
    takeoff_flap_ = -1;
    takeoff_cg_pct_ = -1;
    takeoff_gross_weight_kg_ = approach_gross_weight_kg_ = -1;
    landing_vref_kt_ = -1;
    step_distance_nm_ = step_eta_h_ = -1;
    time_to_top_of_climb_h_ = time_from_top_of_descent_h_ = climb_top_ft_ = top_of_descent_ft_ = -1;
    climb_crossover_alt_ft_ = descent_crossover_alt_ft_ = -1;
    runway_slope_pct_ = runway_headwind_kt_ = v1_mcg_limit_kt_ = 0;
    econ_climb_speed_kt_ = econ_descent_speed_kt_ = 0;
    econ_climb_mach_ = econ_descent_mach_ = 0;
    saved_cost_index_ = 0;
    required_vs_fpm_ = vertical_track_error_ft_ = 0;
    selected_mach_ = 0;
    selected_speed_kt_ = 0;
    predictions_invalid_ = des_now_ = reset_mcp_alt_posted_ = speed_intervention_ = mcp_speed_intervention_ =
        false;
}

void FMSPerformance::reset() {
    // Clearing must come first, because init resets only its own fields and leaves the entries to
    // clearFlightState.
    clearFlightState();
    init();
}

void FMSPerformance::update(float elapsedSeconds, const FrameInputs& inputs) {
    // Stored before the steps because descentTargetAltitude reads it.
    true_track_degrees_ = inputs.trueTrackDegrees;
    VnavFrame frame(*this, inputs);
    step_guard_.run("route altitudes", [&] { publishRouteAltitudes(inputs.activeRoute); });
    step_guard_.run("VMO", [&] { frame.publishMaximumOperatingSpeed(); });
    // The phase is stepped before the thrust limit and the speeds, so they follow this frame's
    // phase. The active pass runs before the modification's, and the descent path comes last,
    // using this frame's predictions.
    step_guard_.run("VNAV phase", [&] { frame.stepPhases(); });
    step_guard_.run("thrust limit", [&] { frame.updateThrustLimitN1(); });
    step_guard_.run("flap speeds", [&] { frame.updateFlapSpeeds(); });
    step_guard_.run("minimum speeds", [&] { frame.updateAirborneSpeeds(); });
    step_guard_.run("predictions", [&] { runPredictions(inputs.activeRoute); });
    step_guard_.run("modification's predictions",
                    [&] { predictModification(elapsedSeconds, inputs.modification); });
    step_guard_.run("descent path", [&] { frame.updateDescentValues(); });
}

bool FMSPerformance::predictionsAvailable(const FlightRoute* route) const {
    // For example, a cost index of 0 or a route without a destination leaves no predictions.
    return route != nullptr && route->origin() != nullptr && route->destination() != nullptr &&
           cruise_altitude_ft_ > 0 && cost_index_ > 0 && reserves_kg_ > 0;
}

bool FMSPerformance::predictionsValid(const FlightRoute* activeRoute) const {
    return predictionsAvailable(activeRoute) && !predictions_invalid_;
}

// The field elevation of the flight's two ends: the origin's until cruise, the destination's after.
// The transition altitude is the origin's and the transition level the destination's (the level the
// descent meets), each taken when the route gets a new airport: the crew's TRANS ALT and TRANS LVL
// entries stand until then.
void FMSPerformance::publishRouteAltitudes(const FlightRoute* route) {
    const Corvane::Navigation::Airport* origin = route != nullptr ? route->origin() : nullptr;
    const Corvane::Navigation::Airport* destination = route != nullptr ? route->destination() : nullptr;
    // Returning early also leaves the published cruise altitude and VNAV phase as they were.
    if (origin == nullptr || destination == nullptr) {
        land_alt_.set(noneAltitude);
        return;
    }
    // Take-off, climb and climb above 10000 ft use the origin; cruise, descent and approach use
    // the destination.
    const bool climbing = isClimbPhase(vnav_phase_);
    const Corvane::Navigation::Airport& field = climbing ? *origin : *destination;
    land_alt_.set(static_cast<float>(field.elevation_ft_.m_rep));
    // Set only when the origin changes, so a TRANS ALT the crew entered for the same airport is
    // not overwritten.
    if (origin->id() != transition_origin_ident_) {
        trans_alt_.set(static_cast<float>(origin->transition_alt_ft_.m_rep));
        transition_origin_ident_ = origin->id();
    }
    if (destination->id() != transition_destination_ident_) {
        // Falls back to the destination's transition altitude when its transition level is not
        // positive.
        const double level = destination->transition_level_ft_.m_rep > 0
                                 ? destination->transition_level_ft_.m_rep
                                 : destination->transition_alt_ft_.m_rep;
        trans_level_.set(static_cast<float>(level));
        transition_destination_ident_ = destination->id();
    }
    // The cruise altitude and phase are published only while predictions are valid; otherwise both
    // read -999.
    if (predictionsValid(route)) {
        crz_alt_.set(static_cast<int>(cruise_altitude_ft_));
        published_vnav_phase_.set(static_cast<int>(vnav_phase_));
    } else {
        crz_alt_.set(noneAltitude);
        published_vnav_phase_.set(noneAltitude);
    }
}

FMSPerformance::PassOutputs FMSPerformance::passOutputs() const {
    // The current figures, in the order PassOutputs declares them.
    return {econ_climb_speed_kt_,    econ_climb_mach_,
            econ_descent_speed_kt_,  econ_descent_mach_,
            climb_crossover_alt_ft_, descent_crossover_alt_ft_,
            step_distance_nm_,       step_eta_h_,
            time_to_top_of_climb_h_, time_from_top_of_descent_h_,
            climb_top_ft_,           top_of_descent_ft_};
}

void FMSPerformance::publishPassOutputs(const PassOutputs& outputs) {
    // Every figure is replaced at once, so the pages never mix two passes.
    econ_climb_speed_kt_ = outputs.econClimbSpeedKt;
    econ_climb_mach_ = outputs.econClimbMach;
    econ_descent_speed_kt_ = outputs.econDescentSpeedKt;
    econ_descent_mach_ = outputs.econDescentMach;
    climb_crossover_alt_ft_ = outputs.climbCrossoverFt;
    descent_crossover_alt_ft_ = outputs.descentCrossoverFt;
    step_distance_nm_ = outputs.stepDistanceNm;
    step_eta_h_ = outputs.stepEtaH;
    time_to_top_of_climb_h_ = outputs.timeToTopOfClimbH;
    time_from_top_of_descent_h_ = outputs.timeFromTopOfDescentH;
    climb_top_ft_ = outputs.climbTopFt;
    top_of_descent_ft_ = outputs.topOfDescentFt;
}

// A pass publishes what it worked out whole, or nothing: a failed pass is shown once, leaves every
// figure as the last pass had it (the pages show dashes for them) and stops the passes until an entry
// or an activation clears it.
void FMSPerformance::runPredictions(FlightRoute* activeRoute) {
    // Once predictions_invalid_ is set, nothing runs until retryPredictions clears it.
    if (!predictionsValid(activeRoute))
        return;
    try {
        publishPassOutputs(RoutePredictions(*this, *activeRoute).runKept(*kept_pass_));
    } catch (const std::exception& error) {
        // The kept state is dropped so the next pass after a retry starts afresh.
        kept_pass_->forget();
        predictions_invalid_ = true;
        postMessageOnce(error.what());
    }
}

void FMSPerformance::predictModification(float elapsedSeconds, FlightRoute* modification) {
    // Without a modification, or without the inputs for one, the timer and kept pass are reset so
    // the next modification is predicted at once.
    if (modification == nullptr || !predictionsAvailable(modification)) {
        modification_pass_ = ModificationPass();
        kept_modification_pass_->forget();
        return;
    }
    ModificationPass& last = modification_pass_;
    // For example, an unchanged modification is predicted at most once a second, while an edit
    // changes the serial, index or size and is predicted on the same frame.
    last.secondsSince += elapsedSeconds;
    // The plan's serial, not the route's: the start of a pending direct-to follows the aircraft on every
    // frame, which the pass once a second takes in as it does the aircraft's flight.
    if (last.route == modification && last.planSerial == modification->planSerial() &&
        last.activeIndex == modification->activeWaypointIndex() && last.size == modification->size() &&
        last.secondsSince < modificationPassSeconds)
        return;
    // The time counter restarts at zero with each pass.
    last = {modification, modification->planSerial(), modification->activeWaypointIndex(),
            modification->size(), 0.0};
    // The modification's pass publishes into the modification alone: the speeds and points shown are
    // the active route's until EXEC.
    const double takeoffFuelKg = prediction_fuel_kg_;
    try {
        RoutePredictions(*this, *modification).runKept(*kept_modification_pass_);
    } catch (const std::exception&) {
        // The modification keeps the active route's predictions; its EXEC shows what fails.
        kept_modification_pass_->forget();
    }
    prediction_fuel_kg_ = takeoffFuelKg;
}

void FMSPerformance::setThrustLimitMode(Mode mode) {
    // Passes this object as the tables the N1 look-ups read.
    ThrustLimitModes::setThrustLimitMode(mode, *this);
}

void FMSPerformance::descendNow() {
    vnav_phase_ = VnavPhase::Descent;
    // Marks that the descent was started by DES NOW rather than reached along the path.
    des_now_ = true;
}

void FMSPerformance::goAround() {
    // Only from the descent or approach; a go-around anywhere else changes nothing.
    if (!isDescentPhase(vnav_phase_))
        return;
    // Back to the climb with the GA rating, whose N1 is looked up at once.
    vnav_phase_ = VnavPhase::Climb;
    setThrustLimitMode(Mode::GoAround);
}

void FMSPerformance::toggleLongRangeCruise() {
    // For example, a cost index of 80 becomes 1 with 80 saved, and the next toggle restores 80 and
    // clears the saved value.
    if (saved_cost_index_ > 0) {
        cost_index_ = saved_cost_index_;
        saved_cost_index_ = 0;
    } else {
        saved_cost_index_ = cost_index_;
        cost_index_ = 1;
    }
}

void FMSPerformance::selectTakeoffSpeed(TakeoffSpeed speed, float speedKt) {
    switch (speed) {
    case TakeoffSpeed::V1:
        v1_.set(speedKt);
        break;
    case TakeoffSpeed::VR:
        vr_.set(speedKt);
        break;
    case TakeoffSpeed::V2:
        v2_.set(speedKt);
        break;
    }
}

void FMSPerformance::deleteTakeoffSpeeds() {
    v1_.set(none);
    vr_.set(none);
    v2_.set(none);
}

void FMSPerformance::setLandingFlap(int flap, float vrefKt) {
    landing_flap_.set(flap);
    landing_vref_kt_ = vrefKt;
    vref_.set(vrefKt);
}

void FMSPerformance::setStabTrimLimits(float trim) {
    // For example, a trim of 4.0 gives limits of 2.5 down and 6.5 up.
    stab_limit_down_.set(trim - 1.5f);
    stab_limit_up_.set(trim + 2.5f);
}

void FMSPerformance::setSpeedRestriction(double altitudeFt, double speedKt) {
    speed_restriction_alt_ft_ = altitudeFt;
    speed_restriction_kt_ = speedKt;
}

void FMSPerformance::setCruiseAltitude(double altitudeFt) {
    cruise_altitude_ft_ = altitudeFt;
    // A new entry clears a failed pass, so predictions are tried again.
    retryPredictions();
}

bool FMSPerformance::acceptsCruiseAltitude(double altitudeFt) const {
    // In cruise, the new altitude may be at most 100 ft below the present one: at 35000 ft an
    // entry of 34900 is accepted and 34800 is refused.
    return !isCruisePhase(vnav_phase_) || altitudeFt + 100.0 >= pilot_altitude_.get();
}

void FMSPerformance::setCostIndex(int costIndex) {
    cost_index_ = costIndex;
    retryPredictions();
}

void FMSPerformance::setReserves(double reservesKg) {
    reserves_kg_ = reservesKg;
    retryPredictions();
}

// A speed selected on the CDU is a CAS or a Mach number, whichever the crew typed last.
void FMSPerformance::selectCduSpeed(int speedKt) {
    selected_speed_kt_ = speedKt;
    // Clearing the Mach makes the CAS the selected speed and ends any MCP intervention.
    selected_mach_ = 0;
    speed_intervention_ = true;
    mcp_speed_intervention_ = false;
}

void FMSPerformance::selectCduMach(float mach) {
    selected_mach_ = mach;
    selected_speed_kt_ = 0;
    speed_intervention_ = true;
    mcp_speed_intervention_ = false;
}

void FMSPerformance::openMcpSpeedWindow(float mcpSpeed, bool mach) {
    speed_intervention_ = false;
    mcp_speed_intervention_ = true;
    // Only the field of the shown kind is set; the other keeps its previous value. saturatedInt
    // turns the speed into whole knots.
    if (mach)
        selected_mach_ = mcpSpeed;
    else
        selected_speed_kt_ = Sablek::saturatedInt(mcpSpeed);
}

void FMSPerformance::closeMcpSpeedWindow() {
    speed_intervention_ = false;
    mcp_speed_intervention_ = false;
}

std::optional<double> FMSPerformance::enteredGrossWeightKg() const {
    if (!entered_weight_)
        return std::nullopt;
    // An entered zero-fuel weight becomes a gross weight with the fuel now on board: 150000 kg
    // with 40000 kg of fuel gives 190000 kg.
    return entered_weight_->kind == EnteredWeight::Kind::Gross ? entered_weight_->kg
                                                               : entered_weight_->kg + fuel_weight_.get();
}

std::optional<double> FMSPerformance::enteredZeroFuelWeightKg() const {
    if (!entered_weight_)
        return std::nullopt;
    // The reverse: an entered gross weight less the fuel now on board.
    return entered_weight_->kind == EnteredWeight::Kind::ZeroFuel ? entered_weight_->kg
                                                                  : entered_weight_->kg - fuel_weight_.get();
}

double FMSPerformance::shownGrossWeightKg() const {
    // Without an entry, the simulator's total weight is shown.
    return enteredGrossWeightKg().value_or(total_weight_.get());
}

double FMSPerformance::zeroFuelWeight() const {
    return VorlundQ8::zeroFuelWeight(total_weight_.get(), fuel_weight_.get());
}

double FMSPerformance::grossWeight() const {
    return VorlundQ8::grossWeight(on_ground_.get() == 1, total_weight_.get(), fuel_weight_.get(),
                                  takeoff_gross_weight_kg_, prediction_fuel_kg_);
}

double FMSPerformance::econClimbSpeed() const {
    return VorlundQ8::econClimbSpeed(cost_index_);
}
float FMSPerformance::econClimbMach(float cruiseMach) const {
    return VorlundQ8::econClimbMach(cost_index_, cruiseMach);
}
double FMSPerformance::econDescentSpeed() const {
    return VorlundQ8::econDescentSpeed(cost_index_);
}
float FMSPerformance::econDescentMach() const {
    return VorlundQ8::econDescentMach(cost_index_);
}

// The waypoint after the top of climb, or the active one once past it.
double FMSPerformance::cruiseSpeed(const FlightRoute* route) const {
    const Corvane::Navigation::Waypoint* cruise = route != nullptr ? firstCruiseWaypoint(*route) : nullptr;
    // A waypoint the predictions have not reached yet has no speed to give.
    if (cruise != nullptr && cruise->estimated().speed_kts_.m_rep > 0)
        return cruise->estimated().speed_kts_.m_rep;
    // Without a predicted speed at the cruise waypoint, the economy climb speed stands in.
    return econ_climb_speed_kt_;
}

// Above the climb crossover the predictions fly the cruise at a Mach; at or below it (and under
// 10000 ft) at a calibrated airspeed, whose Mach at the cruise altitude this is.
float FMSPerformance::cruiseMach(const FlightRoute* route) const {
    const Corvane::Navigation::Waypoint* cruise = route != nullptr ? firstCruiseWaypoint(*route) : nullptr;
    // For example, a cruise at 35000 ft with a climb crossover at 28000 ft is flown at a Mach.
    const bool machGoverned = cruise_altitude_ft_ > 10000 && cruise_altitude_ft_ > climb_crossover_alt_ft_;
    // A predicted Mach of 0.4 or less is not taken as a cruise Mach.
    if (cruise != nullptr && machGoverned && cruise->estimated().mach_ > 0.4f)
        return cruise->estimated().mach_;
    const double speedKt = cruiseSpeed(route);
    const auto altitudeFt = static_cast<float>(cruise_altitude_ft_);
    const float soundKt = machToAirspeeds(altitudeFt, 1.0f);
    // When Mach-governed but without a usable waypoint Mach, or without a speed or speed of sound,
    // the economy climb Mach is used.
    if (machGoverned || !(speedKt > 0) || !(soundKt > 0))
        return econ_climb_mach_;
    // The CAS is turned into a true airspeed at the cruise altitude and divided by the speed of
    // sound there.
    return calibratedToTrueAirspeed(altitudeFt, static_cast<float>(speedKt)) / soundKt;
}

bool FMSPerformance::climbSpeedIsMach() const {
    return VorlundQ8::climbSpeedIsMach(vnav_phase_, pilot_altitude_.get(), econ_climb_mach_,
                                       econ_climb_speed_kt_);
}

bool FMSPerformance::descentSpeedIsMach() const {
    return VorlundQ8::descentSpeedIsMach(vnav_phase_, pilot_altitude_.get(), econ_descent_mach_,
                                         econ_descent_speed_kt_);
}

double FMSPerformance::maxAngleClimbSpeed() const {
    return VorlundQ8::maxAngleClimbSpeed(total_weight_.get());
}

SpeedLimits FMSPerformance::speedLimits() const {
    return {speed_transition_alt_ft_, speed_transition_kt_, speed_restriction_alt_ft_, speed_restriction_kt_};
}

REFSPEEDS FMSPerformance::referenceSpeedsNow() const {
    return referenceSpeeds(total_weight_.get());
}

double FMSPerformance::restrictedClimbSpeed(double altitudeFt) const {
    return VorlundQ8::restrictedClimbSpeed(altitudeFt, referenceSpeedsNow().vref30, speedLimits());
}

double FMSPerformance::flapLimitedClimbSpeed(double altitudeFt) const {
    return VorlundQ8::flapLimitedClimbSpeed(altitudeFt, referenceSpeedsNow().vref30, speedLimits(),
                                            flap_angle_.at(0));
}

// In flight on a route too short for the cruise altitude the climb levels where the descent begins.
double FMSPerformance::climbTargetAltitude(const FlightRoute* route) const {
    // For example, a climb top of 24000 ft under a 35000 ft cruise altitude levels at 24000 ft.
    // Without a predicted top, the cruise altitude is used.
    const double topFt =
        climb_top_ft_ > 0 ? std::min(climb_top_ft_, cruise_altitude_ft_) : cruise_altitude_ft_;
    return route != nullptr ? climbLevelOffAltitude(*route, topFt) : topFt;
}

double FMSPerformance::descentTargetAltitude(const FlightRoute* route) const {
    // Without a route, the descent target is 0 ft.
    return route != nullptr ? descentLevelOffAltitude(*route, true_track_degrees_) : 0.0;
}

double FMSPerformance::climbTargetSpeed(const FlightRoute* activeRoute) const {
    return VorlundQ8::climbTargetSpeed(*this, activeRoute);
}

double FMSPerformance::descentTargetSpeed(const FlightRoute* activeRoute) const {
    return VorlundQ8::descentTargetSpeed(*this, activeRoute);
}

std::optional<std::size_t> FMSPerformance::altitudeIntervention(const FlightRoute* route,
                                                                double mcpAltitudeFt) {
    if (route == nullptr)
        return std::nullopt;
    // Only Descent looks above the MCP altitude; Approach takes the climb branch below.
    if (vnav_phase_ == VnavPhase::Descent)
        return descentConstraintAbove(*route, mcpAltitudeFt);
    // The constraint is found before the cruise altitude is raised: with a cruise altitude of
    // 33000 ft, an MCP altitude of 35000 ft makes 35000 ft the cruise altitude, while 33050 ft
    // does not.
    const std::optional<std::size_t> constraintIndex = climbConstraintBelow(*route, mcpAltitudeFt);
    if (mcpAltitudeFt > cruise_altitude_ft_ + 100)
        cruise_altitude_ft_ = mcpAltitudeFt;
    return constraintIndex;
}

} // namespace VorlundQ8
