#include "perf/model/RoutePredictions.h"

#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "perf/Airspeeds.h"
#include "perf/model/FMSPerformance.h"
#include "perf/model/LevelOffSearches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;

namespace {

constexpr double kilogramsPerPound = 10000000.0 / 22046223.0;
constexpr double fl100Ft = 10000;
constexpr double belowFl100ToleranceFt = 1000;
constexpr double aboveTransitionToleranceFt = 1500;
constexpr double noTolerance = std::numeric_limits<double>::infinity();
constexpr double shortestCruiseNm = 20;
constexpr double levelAtCruiseToleranceFt = 100;
constexpr double stepClimbAboveFt = 2000;
constexpr double lowCruiseSpeedKt = 250;
constexpr double descentSpeedBelowTransitionKt = 240;
constexpr double destinationSpeedKt = 190;
constexpr double missedApproachAboveFieldFt = 5000;
constexpr float lowCruiseClimbMach = 0.84f;
constexpr double lowCruiseClimbCrossoverFt = 26000;
constexpr double defaultDescentCrossoverFt = 25000;
constexpr double descentFuelKgPerFt = 1000.0 / 40000.0;
// In the air the pass reads the aircraft's progress along its leg, its height and its fuel in steps finer
// than the pages show what follows from them (a twentieth of a mile moves a time by half a second and the
// fuel by a kilogram; 50 kg is a fortieth of a per cent of the weight): between two steps a frame gives the
// last answers again.
constexpr double distanceStepNm = RoutePredictions::aircraftProgressStepNm;
constexpr double altitudeStepFt = 50;
constexpr double fuelStepKg = 50;
// A step climb is to 4000 ft above the cruise altitude.
constexpr double stepClimbFt = 4000;
// No closer than this the highest altitude a short route allows is looked for.
constexpr double highestAltitudeSearchFt = 100;
// In the descent, this little under its path the aircraft is on it.
constexpr double onDescentPathFt = 200;

double inSteps(double value, double step) {
    return std::round(value / step) * step;
}

constexpr const char* unableCruiseAltitude = "UNABLE CRZ ALT";
constexpr const char* insufficientFuel = "INSUFFICIENT FUEL";
constexpr const char* unableNextAltitudeMessage = "UNABLE NEXT ALT";
constexpr const char* descentLongerThanItsLeg = "ratio > 1";

CLBDATA minus(const CLBDATA& a, const CLBDATA& b) {
    return {a.time_min - b.time_min, a.fuel_lb - b.fuel_lb, a.distance_nm - b.distance_nm};
}

// A climb that ends below where it starts has nothing to fly.
CLBDATA atLeastNone(const CLBDATA& data) {
    return {std::max(data.time_min, 0.0f), std::max(data.fuel_lb, 0.0f), std::max(data.distance_nm, 0.0f)};
}

// a / b, or 0 where b leaves no share to take.
double ratio(double a, double b) {
    return b > 0 ? a / b : 0.0;
}

} // namespace

RoutePredictions::Segment RoutePredictions::Segment::ofClimb(const CLBDATA& data) {
    return {data.distance_nm, data.fuel_lb * kilogramsPerPound, data.time_min / 60.0};
}

RoutePredictions::Segment RoutePredictions::Segment::ofDescent(const CLBDATA& data, double descentFt) {
    return {data.distance_nm, descentFt * descentFuelKgPerFt, data.time_min / 60.0};
}

RoutePredictions::RoutePredictions(FMSPerformance& performance, FlightRoute& route)
    : performance_(performance), route_(route) {}

double RoutePredictions::crossoverAltitude(float mach, double calibratedKt, double previous) {
    constexpr int lowestFt = AirAtAltitude::lowestCrossoverLevelFt,
                  stepFt = AirAtAltitude::crossoverLevelStepFt;
    constexpr int lastStep = AirAtAltitude::crossoverLevels - 1; // 18000 ... 42900
    const MachCompression compression(mach);
    // The Mach's calibrated airspeed falls with altitude, so the altitudes where it is above the
    // speed run from the lowest one up: the last of them is found by halving the steps.
    auto above = [&](int step) {
        return AirAtAltitude::ofCrossoverLevel(step).calibratedAirspeedOfMach(compression) > calibratedKt;
    };
    if (!above(0))
        return previous;
    if (above(lastStep))
        return lowestFt + stepFt * lastStep;
    int low = 0, high = lastStep;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (above(middle) ? low : high) = middle;
    }
    return lowestFt + stepFt * low;
}

RoutePredictions::Result RoutePredictions::run() {
    prepare();
    return runPrepared();
}

void RoutePredictions::prepare() {
    FMSPerformance& p = performance_;
    out_ = p.passOutputs();
    out_at_start_ = out_;
    size_ = route_.size();
    origin_ = route_.originIndex();
    destination_ = route_.destinationIndex();
    if (origin_ < 0 || destination_ < 0)
        throw std::runtime_error("No active route");
    entered_cruise_ft_ = cruise_ft_ = p.cruise_altitude_ft_;
    transition_ft_ = p.speed_transition_alt_ft_;
    startValues();
    // In the air the simulator's weight less its fuel wavers in its last bits as the fuel burns: the pass
    // reads it in whole kilograms, and the fuel in its steps.
    airborne_ = p.on_ground_.get() != 1;
    zero_fuel_weight_kg_ = airborne_ ? std::round(p.zeroFuelWeight()) : p.zeroFuelWeight();
    fuel_kg_ = airborne_ ? inSteps(p.fuelWeightKg(), fuelStepKg) : p.fuelWeightKg();
    takeoff_weight_kg_ = airborne_ ? zero_fuel_weight_kg_ + p.prediction_fuel_kg_
                                   : p.total_weight_.get() - p.fuel_weight_.get() + p.prediction_fuel_kg_;
    in_flight_ = inFlight();
    // The aircraft's weight now, in the air; the descent flies no cruise altitude.
    const bool descending = in_flight_ && (in_flight_->stage == InFlight::Stage::Descent ||
                                           in_flight_->stage == InFlight::Stage::MissedApproach);
    if (!descending &&
        p.maximumAltitude(in_flight_ ? in_flight_->weightKg : grossWeightKg()) < entered_cruise_ft_)
        throw std::runtime_error(unableCruiseAltitude);
}

double RoutePredictions::grossWeightKg() const {
    return airborne_ ? zero_fuel_weight_kg_ + performance_.prediction_fuel_kg_ : performance_.grossWeight();
}

RoutePredictions::Result RoutePredictions::runPrepared() {
    if (in_flight_ && in_flight_->stage == InFlight::Stage::Climb)
        climbAsHighAsTheRouteAllows();
    else
        layProfile(entered_cruise_ft_);
    out_.timeToTopOfClimbH =
        set_.verticalPoints[VerticalPointKind::TopOfClimb].index != 0 ? top_of_climb_leg_.timeH : -1;
    out_.timeFromTopOfDescentH =
        set_.verticalPoints[VerticalPointKind::TopOfDescent].index != 0 ? top_of_descent_leg_.timeH : -1;
    out_.climbTopFt = in_flight_ && in_flight_->stage == InFlight::Stage::Climb ? cruise_ft_ : -1;
    out_.topOfDescentFt = set_.verticalPoints[VerticalPointKind::TopOfDescent].index != 0 ? cruise_ft_ : -1;
    return {std::move(set_), out_};
}

// Bisects between the aircraft's height, where a profile always fits (level there, the descent starts
// at the aircraft at the latest), and the cruise altitude.
void RoutePredictions::climbAsHighAsTheRouteAllows() {
    if (layProfile(entered_cruise_ft_))
        return;
    double lowFt = in_flight_->altitudeFt, highFt = entered_cruise_ft_;
    while (highFt - lowFt > highestAltitudeSearchFt) {
        const double middleFt = inSteps((lowFt + highFt) / 2, altitudeStepFt);
        (layProfile(middleFt) ? lowFt : highFt) = middleFt;
    }
    layProfile(lowFt);
}

bool RoutePredictions::layProfile(double topFt) {
    cruise_ft_ = topFt;
    out_ = out_at_start_;
    set_ = route_.predictions();
    set_.departureTimeH = departure_time_h_;
    forgetStaleVerticalPoints();
    last_climb_index_ = set_.verticalPoints[VerticalPointKind::TopOfClimb].index;
    fl100_leg_ = top_of_climb_leg_ = top_of_descent_leg_ = LegShare();
    fl100_found_ = false;
    climb_reaches_top_ = true;
    climb_ahead_ = false;
    progress_floor_nm_ = -std::numeric_limits<double>::infinity();
    progress_ceiling_nm_ = std::numeric_limits<double>::infinity();
    on_descent_path_ = false;
    altitude_read_ft_.reset();
    below_transition_ = Segment();
    climb_start_fuel_read_.reset();
    step_leg_.reset();
    set_.activeLegFromAircraft =
        in_flight_ && in_flight_->stage != InFlight::Stage::MissedApproach && !wholeActiveLeg();
    if (in_flight_ && in_flight_->stage == InFlight::Stage::MissedApproach) {
        // Past the destination only the missed approach lies ahead.
        for (const Corvane::Navigation::VerticalPointStyle& style : Corvane::Navigation::kVerticalPointStyles)
            set_.verticalPoints[style.kind] = FlightRoute::VerticalPointInfo();
        out_.stepDistanceNm = -1;
        out_.stepEtaH = -1;
        missedApproach();
        return true;
    }
    if (in_flight_) {
        climbFromAircraft();
    } else if (cruise_ft_ > fl100Ft) {
        climbToSpeedTransition();
        climbToCruiseAltitude();
    } else {
        climbBelowTenThousand();
    }
    if (!in_flight_ || climb_ahead_)
        cruise_start_ = set_.verticalPoints[VerticalPointKind::TopOfClimb];
    descend();
    const bool fits = climb_reaches_top_ && cruise();
    descendUnderThePath();
    missedApproach();
    return fits;
}

namespace {

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool sameWaypoint(const FlightRoute::PredictedWaypoint& a, const FlightRoute::PredictedWaypoint& b) {
    using Corvane::Navigation::bitwise::same;
    return same(a.altitudeFt, b.altitudeFt) && same(a.speedKt, b.speedKt) && same(a.mach, b.mach) &&
           same(a.legFuelKg, b.legFuelKg) && same(a.legTimeH, b.legTimeH);
}

// The two sets agree up to the waypoint at `last` and in their points.
bool sameUpTo(const FlightRoute::Predictions& a, const FlightRoute::Predictions& b, std::size_t last) {
    if (a.waypoints.size() != b.waypoints.size() || !a.verticalPoints.samePlaces(b.verticalPoints) ||
        a.activeLegFromAircraft != b.activeLegFromAircraft)
        return false;
    for (std::size_t i = 0; i <= last && i < a.waypoints.size(); ++i)
        if (!sameWaypoint(a.waypoints[i], b.waypoints[i]))
            return false;
    return true;
}

std::vector<double> outputFields(const FMSPerformance::PassOutputs& o) {
    return {o.econClimbSpeedKt,  o.econClimbMach,         o.econDescentSpeedKt, o.econDescentMach,
            o.climbCrossoverFt,  o.descentCrossoverFt,    o.stepDistanceNm,     o.stepEtaH,
            o.timeToTopOfClimbH, o.timeFromTopOfDescentH, o.climbTopFt,         o.topOfDescentFt};
}

void noteDifference(KeptPredictionPass::Check& check, const std::string& what) {
    ++check.differenceCount;
    if (check.differences.size() < 10)
        check.differences.push_back(what);
}

} // namespace

// The pass reads, besides these, the route's waypoints, leg lengths and predictions, and what follows
// the clock: the route's cumulative fuel and times, and the distance to the step climb.
std::vector<double> RoutePredictions::keptInputs() const {
    const FMSPerformance& p = performance_;
    // On the ground the pass reads the simulator's weights as they are, in the air in their steps.
    std::vector<double> inputs{
        entered_cruise_ft_, transition_ft_, p.speed_transition_kt_, p.speed_restriction_alt_ft_,
        p.speed_restriction_kt_, static_cast<double>(p.cost_index_), p.reserves_kg_, p.prediction_fuel_kg_,
        airborne_ ? 0.0 : p.total_weight_.get(), zero_fuel_weight_kg_, fuel_kg_, airborne_ ? 1.0 : 0.0,
        p.takeoff_gross_weight_kg_, static_cast<double>(static_cast<int>(p.vnav_phase_)),
        static_cast<double>(route_.activeWaypointIndex()), route_.flownNow() ? 1.0 : 0.0,
        // The last pass's speeds and crossovers, which this one starts from.
        out_.econClimbSpeedKt, out_.econClimbMach, out_.econDescentSpeedKt, out_.econDescentMach,
        out_.climbCrossoverFt, out_.descentCrossoverFt};
    if (in_flight_) {
        const InFlight& f = *in_flight_;
        inputs.insert(inputs.end(), {static_cast<double>(f.stage), static_cast<double>(f.activeIndex),
                                     f.fuelUsedKg, f.weightKg});
        // Laid whole, the active leg's answers stand within their window of the distance left and the height.
        if (!wholeActiveLeg())
            inputs.insert(inputs.end(), {f.toGoNm, f.flownNm, f.altitudeFt});
    }
    return inputs;
}

FMSPerformance::PassOutputs RoutePredictions::runKept(KeptPredictionPass& kept) {
    prepare();
    std::vector<double> inputs = keptInputs();
    const double toGoNm = in_flight_ ? in_flight_->toGoNm : 0.0;
    const bool keptHolds =
        kept.valid_ && kept.route_ == &route_ && kept.edit_serial_ == route_.editSerial() &&
        toGoNm >= kept.progress_floor_nm_ && toGoNm <= kept.progress_ceiling_nm_ &&
        (!kept.altitude_read_ft_ || (in_flight_ && *kept.altitude_read_ft_ == in_flight_->altitudeFt)) &&
        (!kept.on_descent_path_ || !underThePath(kept.set_)) &&
        kept.prediction_inputs_serial_ == route_.predictionInputsSerial() && sameBits(kept.inputs_, inputs) &&
        (!kept.climb_start_fuel_ ||
         Corvane::Navigation::bitwise::same(cumulativeFuel(kept.climb_start_fuel_->first),
                                            kept.climb_start_fuel_->second));
    KeptPredictionPass::Check* check = KeptPredictionPass::check_;
    if (!keptHolds) {
        kept.valid_ = false;
        if (check != nullptr)
            ++check->full;
        climb_start_fuel_read_.reset();
        step_leg_.reset();
        Result result = runPrepared();
        const FlightRoute::Predictions before = route_.predictions();
        route_.publishPredictions(result.route);
        // Kept only where a pass from its own answers gives them again: the missed approach after the
        // destination, worked out on every frame, reads nothing the pass before it gives.
        if (sameUpTo(before, result.route, static_cast<std::size_t>(destination_))) {
            kept.valid_ = true;
            kept.route_ = &route_;
            kept.edit_serial_ = route_.editSerial();
            kept.prediction_inputs_serial_ = route_.predictionInputsSerial();
            kept.inputs_ = std::move(inputs);
            kept.set_ = std::move(result.route);
            kept.outputs_ = result.performance;
            kept.climb_start_fuel_ = climb_start_fuel_read_;
            kept.step_leg_ = step_leg_;
            kept.progress_floor_nm_ = progress_floor_nm_;
            kept.progress_ceiling_nm_ = progress_ceiling_nm_;
            kept.on_descent_path_ = on_descent_path_;
            kept.altitude_read_ft_ = altitude_read_ft_;
        }
        return result.performance;
    }

    // The full pass as the check sees it, from the route as it stands before anything is published.
    std::optional<Result> full;
    std::string fullFailure;
    if (check != nullptr) {
        ++check->kept;
        try {
            full = RoutePredictions(performance_, route_).run();
        } catch (const std::exception& error) {
            fullFailure = error.what();
        }
    }
    set_ = std::move(kept.set_);
    set_.departureTimeH = departure_time_h_;
    kept.valid_ = false;
    out_ = kept.outputs_;
    out_.stepDistanceNm = -1;
    out_.stepEtaH = -1;
    try {
        if (kept.step_leg_)
            stepClimbOutputs(kept.step_leg_->first, kept.step_leg_->second);
        missedApproach();
    } catch (const std::exception& error) {
        if (check != nullptr && full)
            noteDifference(*check, std::string("kept pass failed alone: ") + error.what());
        throw;
    }
    route_.publishPredictions(set_, static_cast<std::size_t>(destination_));
    if (check != nullptr) {
        if (!full)
            noteDifference(*check, "full pass failed alone: " + fullFailure);
        else if (!sameUpTo(full->route, set_, set_.waypoints.size()) ||
                 !sameBits(outputFields(full->performance), outputFields(out_)))
            noteDifference(*check, "kept answers differ from the full pass's at active waypoint " +
                                       std::to_string(route_.activeWaypointIndex()));
    }
    kept.set_ = std::move(set_);
    kept.outputs_ = out_;
    kept.prediction_inputs_serial_ = route_.predictionInputsSerial();
    kept.valid_ = true;
    return out_;
}

std::optional<RoutePredictions::InFlight> RoutePredictions::inFlight() const {
    const FMSPerformance& p = performance_;
    const std::int64_t active = route_.activeWaypointIndex();
    if (!route_.flownNow() || active <= origin_ || active >= size_ || !(p.prediction_fuel_kg_ > 0))
        return std::nullopt;
    InFlight flight;
    flight.activeIndex = active;
    const double toGoNm = route_.distanceToActiveWaypoint().m_rep;
    flight.toGoNm = std::isfinite(toGoNm) ? inSteps(std::max(toGoNm, 0.0), distanceStepNm) : legNm(active);
    flight.flownNm = legNm(active) - flight.toGoNm;
    flight.altitudeFt = inSteps(p.pilotAltitudeFt(), altitudeStepFt);
    flight.fuelUsedKg = std::max(p.prediction_fuel_kg_ - fuel_kg_, 0.0);
    flight.weightKg = zero_fuel_weight_kg_ + fuel_kg_;
    if (active > destination_)
        flight.stage = InFlight::Stage::MissedApproach;
    else if (isDescentPhase(p.vnavPhase()))
        flight.stage = InFlight::Stage::Descent;
    else if (flight.altitudeFt >= cruise_ft_ - levelAtCruiseToleranceFt)
        flight.stage = InFlight::Stage::Level;
    else
        flight.stage = InFlight::Stage::Climb;
    return flight;
}

// From the aircraft: the climb by the tables from its height to the top, on the route ahead of it, with
// FL100 on the way from below it; none when it is level there (within a hundred feet) or descending,
// where its cruise or its descent starts. The legs behind keep what was predicted for them.
void RoutePredictions::climbFromAircraft() {
    const InFlight& flight = *in_flight_;
    set_.verticalPoints[VerticalPointKind::Fl100] = FlightRoute::VerticalPointInfo();
    set_.verticalPoints[VerticalPointKind::TopOfClimb] = FlightRoute::VerticalPointInfo();
    cruise_start_ = {static_cast<std::uint32_t>(flight.activeIndex - 1),
                     units::NauticalMiles(wholeActiveLeg() ? 0.0 : flight.flownNm)};
    const bool level = flight.stage == InFlight::Stage::Descent ||
                       flight.altitudeFt >= cruise_ft_ - levelAtCruiseToleranceFt;
    // The tables' climb starts at the speed transition altitude: below it the climb is their climb to it,
    // shared by the height, as from a field.
    const auto climbBelowTransition = [&](double topFt) {
        return Segment::ofClimb(performance_.climbData(transition_ft_, flight.weightKg) *
                                static_cast<float>(ratio(topFt - flight.altitudeFt, transition_ft_)));
    };
    if (cruise_ft_ <= fl100Ft) {
        if (!level)
            climbFromField(climbBelowTransition(cruise_ft_), cruise_ft_, true, flight.activeIndex,
                           flight.altitudeFt);
        lowCruiseClimbSpeeds();
        return;
    }
    if (level) {
        econClimbSpeedsAndCrossover(flight.weightKg);
        return;
    }
    if (flight.altitudeFt < transition_ft_) {
        below_transition_ = climbBelowTransition(transition_ft_);
        climbFromField(below_transition_, fl100Ft, false, flight.activeIndex, flight.altitudeFt);
        if (!fl100_found_)
            return;
        climb_start_index_ = set_.verticalPoints[VerticalPointKind::Fl100].index;
        climb_start_nm_ = set_.verticalPoints[VerticalPointKind::Fl100].distance.m_rep;
        climb_base_ft_ = transition_ft_;
    } else {
        climb_start_index_ = flight.activeIndex - 1;
        climb_start_nm_ = flight.flownNm;
        climb_base_ft_ = flight.altitudeFt;
    }
    climbToCruiseAltitude();
}

// The last pass's points may lie beyond a route edited since.
void RoutePredictions::forgetStaleVerticalPoints() {
    set_.verticalPoints.forgetBeyond(static_cast<std::size_t>(size_));
}

// On the ground the departure time and the fuel of the predictions follow the simulator. A flight
// that starts in the air has had no ground frame: it takes them from its first pass instead.
void RoutePredictions::startValues() {
    FMSPerformance& p = performance_;
    if (p.on_ground_.get() == 1 || !(p.prediction_fuel_kg_ > 0)) {
        departure_time_h_ = p.zulu_time_.get() / 3600.0;
        p.prediction_fuel_kg_ = p.fuel_weight_.get();
    }
}

// The part of the table's climb below the speed transition altitude that lies above a field: none
// from a field at or above that altitude.
double RoutePredictions::shareAboveField(double fieldFt) const {
    return std::max(ratio(transition_ft_ - fieldFt, transition_ft_), 0.0);
}

bool RoutePredictions::isHighField(double fieldFt) const {
    return fieldFt >= transition_ft_;
}

// The tables' climb from a field at or above the speed transition altitude up to `topFt`: what lies
// below the field is not flown.
CLBDATA RoutePredictions::climbFromHighField(double fieldFt, double topFt, double weightKg) const {
    if (!(topFt > fieldFt))
        return {0, 0, 0};
    return atLeastNone(
        minus(performance_.climbData(topFt, weightKg), performance_.climbData(fieldFt, weightKg)));
}

void RoutePredictions::climbToSpeedTransition() {
    FMSPerformance& p = performance_;
    const double originFt = predictedAltitude(origin_);
    below_transition_ = Segment::ofClimb(p.climbData(transition_ft_, grossWeightKg()) *
                                         static_cast<float>(shareAboveField(originFt)));
    climbFromField(below_transition_, fl100Ft, false, origin_ + 1, originFt);
    climb_start_index_ = set_.verticalPoints[VerticalPointKind::Fl100].index;
    climb_start_nm_ = set_.verticalPoints[VerticalPointKind::Fl100].distance.m_rep;
    climb_base_ft_ = std::max(transition_ft_, originFt);
    // From a high field the aircraft is above FL100 from the start: no FL100 point. The point the empty
    // segment found, the start of the first leg flown, is where the climb above it starts.
    if (isHighField(originFt))
        set_.verticalPoints[VerticalPointKind::Fl100] = FlightRoute::VerticalPointInfo();
}

// An AT OR BELOW constraint at or under FL100 holds the climb below it however far the segment reaches.
// In flight the segment is the tables' climb from the aircraft's height: a level-off is stretched at its
// own gradient.
void RoutePredictions::climbFromField(const Segment& segment, double topFt, bool topIsCruise,
                                      std::int64_t first, double baseFt) {
    FieldClimb climb{
        segment,           topFt, baseFt, segment.distanceNm, belowFl100ToleranceFt, in_flight_.has_value(),
        last_climb_index_, first};
    for (std::int64_t i = first; i < destination_; ++i) {
        if (climbThroughLeg(i, climb))
            continue;
        const double remainingNm = climb.remainingNm;
        const FlightRoute::VerticalPointInfo point{static_cast<std::uint32_t>(i - 1),
                                                   units::NauticalMiles(legFlownNm(i) + remainingNm)};
        set_.verticalPoints[VerticalPointKind::Fl100] = point;
        const LegShare share{segment.fuelFor(remainingNm), segment.timeFor(remainingNm)};
        if (topIsCruise) {
            set_.verticalPoints[VerticalPointKind::TopOfClimb] = point;
            climb_ahead_ = true;
            top_of_climb_leg_ = share;
        } else {
            fl100_leg_ = share;
            fl100_found_ = true;
        }
        setLeg(i, share);
        return;
    }
    // In flight a climb that the route ends before is no profile to fly.
    if (in_flight_)
        climb_reaches_top_ = false;
}

bool RoutePredictions::climbThroughLeg(std::int64_t i, FieldClimb& climb) {
    FMSPerformance& p = performance_;
    if (at(i).asRunway() != nullptr && !aircraftOnLeg(i)) {
        climb.baseFt = predictedAltitude(i);
        setSpeed(i, p.restrictedClimbSpeed(climb.baseFt));
        return true;
    }
    const double legLength = legAheadNm(i);
    const AltitudeConstraint constraint = AltitudeConstraint::of(at(i));
    const bool levelBelowFl100 =
        constraint.exists() && constraint.atOrBelow && constraint.altitudeFt <= fl100Ft;
    if (climb.remainingNm < legLength && !levelBelowFl100)
        return false;
    const Segment& segment = climb.segment;
    climb.remainingNm = std::max(climb.remainingNm - legLength, 0.0);
    const double predictedFt = legStartFt(i) + (climb.topFt - climb.baseFt) * segment.fraction(legLength);
    // From a field above FL100 a level-off is stretched at the segment's own gradient: 10,000 ft less the
    // base would be none or negative.
    const double stretchDivisorFt =
        climb.stretchAtSegmentGradient ? climb.topFt - climb.baseFt : fl100Ft - climb.baseFt;
    applyClimbConstraints(i, predictedFt, climb.topFt, climb.toleranceFt, stretchDivisorFt, segment,
                          climb.remainingNm, climb.lowestSearchEnd);
    setSpeed(i, p.restrictedClimbSpeed(predictedAltitude(i)));
    setLeg(i, {segment.fuelFor(legLength), segment.timeFor(legLength)});
    lowerClimbSpeeds(i, climb.firstLeg, false);
    return true;
}

void RoutePredictions::climbToCruiseAltitude() {
    FMSPerformance& p = performance_;
    const double originFt = predictedAltitude(origin_);
    const bool highField = isHighField(originFt);
    const CLBDATA toTransition{static_cast<float>(below_transition_.timeH * 60.0),
                               static_cast<float>(below_transition_.fuelKg / kilogramsPerPound),
                               static_cast<float>(below_transition_.distanceNm)};
    const Segment segment =
        Segment::ofClimb(in_flight_  ? climbFromHighField(climb_base_ft_, cruise_ft_, in_flight_->weightKg)
                         : highField ? climbFromHighField(originFt, cruise_ft_, takeoff_weight_kg_)
                                     : minus(p.climbData(cruise_ft_, takeoff_weight_kg_), toTransition));
    // Without FL100 in this pass the climb goes on from where the last pass put it.
    if (!fl100_found_)
        fl100_leg_ = LegShare();
    const std::int64_t fl100Index = climb_start_index_;
    const double fl100Nm = climb_start_nm_;
    const std::int64_t firstLeg = in_flight_ ? in_flight_->activeIndex : origin_ + 1;

    const double usedKg =
        in_flight_ ? in_flight_->fuelUsedKg + below_transition_.fuelKg : cumulativeFuel(fl100Index);
    if (!in_flight_)
        climb_start_fuel_read_.emplace(fl100Index, usedKg);
    if (p.prediction_fuel_kg_ - (usedKg + segment.fuelKg) < p.reserves_kg_)
        throw std::runtime_error(insufficientFuel);
    econClimbSpeedsAndCrossover((in_flight_ ? in_flight_->weightKg : takeoff_weight_kg_) -
                                below_transition_.fuelKg - segment.fuelKg);

    const double climbFt = cruise_ft_ - climb_base_ft_;
    double remainingNm = segment.distanceNm;
    for (std::int64_t i = fl100Index + 1; i < destination_; ++i) {
        const bool first = i == fl100Index + 1;
        // The first leg's part below FL100 was flown in the climb to the speed transition.
        const double legLength = legNm(i);
        const double climbedNm = first ? std::max(legLength - fl100Nm, 0.0) : legLength;
        const LegShare below = first ? fl100_leg_ : LegShare();
        if (remainingNm < climbedNm) {
            const double fromWaypointNm = first ? remainingNm + fl100Nm : remainingNm;
            set_.verticalPoints[VerticalPointKind::TopOfClimb] = {static_cast<std::uint32_t>(i - 1),
                                                                  units::NauticalMiles(fromWaypointNm)};
            climb_ahead_ = true;
            setAltitude(i, cruise_ft_);
            top_of_climb_leg_ = {segment.fuelFor(remainingNm) + below.fuelKg,
                                 segment.timeFor(remainingNm) + below.timeH};
            setLeg(i, top_of_climb_leg_);
            setClimbSpeedFromEconMach(i);
            return;
        }
        remainingNm -= climbedNm;
        const double predictedFt = cruise_ft_ - remainingNm * ratio(climbFt, segment.distanceNm);
        const AltitudeConstraint constraint = AltitudeConstraint::of(at(i));
        if (constraint.exists() && constraint.atOrAbove && constraint.altitudeFt >= predictedFt) {
            if (constraint.altitudeFt > predictedFt + aboveTransitionToleranceFt)
                unableNextAltitude(i, constraint.altitudeFt);
            else
                setAltitude(i, constraint.altitudeFt);
        } else if (constraint.exists() && constraint.atOrBelow && constraint.altitudeFt <= predictedFt) {
            remainingNm += ratio(predictedFt - constraint.altitudeFt, climbFt) * segment.distanceNm;
            setAltitude(i, constraint.altitudeFt);
        } else {
            setAltitude(i, predictedFt);
        }
        setLeg(i, {segment.fuelFor(climbedNm) + below.fuelKg, segment.timeFor(climbedNm) + below.timeH});
        setClimbSpeedFromEconMach(i);
        lowerClimbSpeeds(i, firstLeg, true);
    }
    if (in_flight_)
        climb_reaches_top_ = false;
}

void RoutePredictions::econClimbSpeedsAndCrossover(double topOfClimbWeightKg) {
    FMSPerformance& p = performance_;
    out_.econClimbSpeedKt = p.econClimbSpeed();
    out_.econClimbMach = p.econClimbMach(p.cruiseData(cruise_ft_, topOfClimbWeightKg).mach);
    out_.climbCrossoverFt =
        crossoverAltitude(out_.econClimbMach, out_.econClimbSpeedKt, out_.climbCrossoverFt);
    if (out_.climbCrossoverFt < 0)
        out_.climbCrossoverFt = lowCruiseClimbCrossoverFt;
}

// A cruise altitude at or below 10,000 ft: one climb segment, FL100 and the top of climb together.
void RoutePredictions::climbBelowTenThousand() {
    FMSPerformance& p = performance_;
    const double originFt = predictedAltitude(origin_);
    const Segment segment =
        Segment::ofClimb(p.climbData(transition_ft_, p.prediction_fuel_kg_ + zero_fuel_weight_kg_) *
                         static_cast<float>(cruise_ft_ / fl100Ft * shareAboveField(originFt)));
    climbFromField(segment, cruise_ft_, true, origin_ + 1, originFt);
    lowCruiseClimbSpeeds();
}

void RoutePredictions::lowCruiseClimbSpeeds() {
    out_.econClimbSpeedKt = performance_.econClimbSpeed();
    out_.econClimbMach = lowCruiseClimbMach;
    if (out_.climbCrossoverFt < 0)
        out_.climbCrossoverFt = lowCruiseClimbCrossoverFt;
}

void RoutePredictions::applyClimbConstraints(std::int64_t i, double predictedFt, double topFt,
                                             double toleranceFt, double stretchDivisorFt,
                                             const Segment& segment, double& remainingNm,
                                             std::int64_t lowestSearchEnd) {
    const AltitudeConstraint constraint = AltitudeConstraint::of(at(i));
    auto levelAt = [&](double levelFt) {
        remainingNm += ratio(predictedFt - levelFt, stretchDivisorFt) * segment.distanceNm;
        setAltitude(i, levelFt);
    };
    if (constraint.exists() && constraint.atOrAbove && constraint.altitudeFt >= predictedFt) {
        if (constraint.altitudeFt <= predictedFt + toleranceFt)
            setAltitude(i, constraint.altitudeFt);
        else
            unableNextAltitude(i, constraint.altitudeFt);
        return;
    }
    if (constraint.exists() && constraint.atOrBelow && constraint.altitudeFt <= predictedFt) {
        levelAt(constraint.altitudeFt);
        return;
    }
    if (constraint.exists()) {
        setAltitude(i, predictedFt);
        return;
    }
    // The lowest AT OR BELOW constraint ahead caps the climb here already.
    double lowestFt = topFt;
    if (lowestSearchEnd != 0) {
        const std::int64_t end = std::min(lowestSearchEnd, size_ - 1);
        for (std::int64_t j = i; j <= end; ++j) {
            const AltitudeConstraint ahead = AltitudeConstraint::of(at(j));
            if (ahead.exists() && ahead.atOrBelow && ahead.altitudeFt < lowestFt)
                lowestFt = ahead.altitudeFt;
        }
    }
    if (lowestFt == topFt)
        setAltitude(i, predictedFt);
    else if (lowestFt <= predictedFt)
        levelAt(lowestFt);
}

void RoutePredictions::unableNextAltitude(std::int64_t i, double constraintFt) {
    if (at(i).endsAtAltitude() || (i > 0 && at(i - 1).isManualTermination())) {
        setAltitude(i, constraintFt);
        return;
    }
    // A waypoint already behind the aircraft keeps what it had.
    if (i < static_cast<std::int64_t>(route_.activeWaypointIndex()))
        return;
    throw std::runtime_error(unableNextAltitudeMessage);
}

// The econ climb Mach governs where its calibrated airspeed is below the econ climb speed.
void RoutePredictions::setClimbSpeedFromEconMach(std::int64_t i) {
    const float calibratedKt = calibratedAirspeedOfMach(predictedAltitude(i), out_.econClimbMach);
    if (calibratedKt < out_.econClimbSpeedKt) {
        setSpeed(i, calibratedKt);
        setMach(i, out_.econClimbMach);
    } else {
        setSpeed(i, out_.econClimbSpeedKt);
    }
}

// A speed constraint holds from the first waypoint of the climb up to it.
void RoutePredictions::lowerClimbSpeeds(std::int64_t i, std::int64_t from, bool onlyLower) {
    const double limitKt = speedConstraintKt(at(i));
    if (!(limitKt > 0))
        return;
    for (std::int64_t j = from; j <= i; ++j)
        if (!onlyLower || predicted(j).speedKt > limitKt)
            setSpeed(j, limitKt);
}

// Backwards from the destination to the top of descent. Level segments at constraints lengthen
// the remaining descent distance. Each leg's share goes to the leg flown, the one ending at k
// (the leg ending at the destination is flown too).
void RoutePredictions::descend() {
    FMSPerformance& p = performance_;
    const double fieldFt = route_.destination()->elevation_ft_.m_rep;
    const double descentFt = cruise_ft_ - fieldFt;
    const Segment segment = Segment::ofDescent(p.descentData(descentFt), descentFt);
    descent_segment_ = segment;
    out_.econDescentSpeedKt = p.econDescentSpeed();
    out_.econDescentMach = p.econDescentMach();
    out_.descentCrossoverFt =
        crossoverAltitude(out_.econDescentMach, out_.econDescentSpeedKt, out_.descentCrossoverFt);
    if (out_.descentCrossoverFt < 0)
        out_.descentCrossoverFt = defaultDescentCrossoverFt;

    const std::int64_t climbIndex = cruise_start_.index;
    const std::int64_t lastDescentIndex = set_.verticalPoints[VerticalPointKind::TopOfDescent].index;
    // In the descent the loop goes back to the aircraft: the top of descent lies on the active leg, ahead of
    // the aircraft or behind it, or later (the descent begun early), or before the active leg.
    const bool descending = in_flight_ && in_flight_->stage == InFlight::Stage::Descent;
    double remainingNm = segment.distanceNm;
    // The leg holding the top of climb may hold the top of descent too; the waypoints of the climb
    // are never the descent's.
    for (std::int64_t k = destination_; k > climbIndex && k > origin_; --k) {
        // Level, the active leg is what is left of it ahead of the aircraft.
        const bool activeLeg = aircraftOnLeg(k) && !climb_ahead_;
        const bool whole = activeLeg && wholeActiveLeg();
        const double legLength = activeLeg && !descending && !whole ? in_flight_->toGoNm : legNm(k);
        if (descending && remainingNm < legLength) {
            placeTopOfDescent(k, remainingNm);
            return;
        }
        if (!descending && (remainingNm < legLength || activeLeg)) {
            if (whole) {
                // The cruise and the descent share the leg: it is laid from the aircraft. A descent longer
                // than what is left ahead starts at the aircraft.
                remainingNm = std::min(remainingNm, in_flight_->toGoNm);
                layActiveLegFromAircraft();
            } else {
                // A descent longer than what is left ahead starts at the aircraft.
                remainingNm = std::min(remainingNm, legLength);
            }
            set_.verticalPoints[VerticalPointKind::TopOfDescent].index = static_cast<std::uint32_t>(k);
            set_.verticalPoints[VerticalPointKind::TopOfDescent].distance = units::NauticalMiles(remainingNm);
            if (k - 1 > climbIndex)
                setAltitude(k - 1, cruise_ft_);
            top_of_descent_leg_ = {segment.fuelFor(remainingNm), segment.timeFor(remainingNm)};
            return;
        }
        if (!descending && k - 1 <= climbIndex)
            break;
        // In flight a leg longer than the whole descent after a level segment is flown as well: the
        // aircraft is on its way down and has no other.
        if (!in_flight_ && segment.fraction(legLength) > 1)
            throw std::runtime_error(descentLongerThanItsLeg);
        remainingNm -= legLength;
        const double predictedFt =
            std::min(predictedAltitude(k) + descentFt * segment.fraction(legLength), cruise_ft_);
        // The first AT or AT OR BELOW constraint under the cruise altitude before this waypoint.
        double lowestFt = cruise_ft_;
        if (lastDescentIndex != 0) {
            for (std::int64_t j = k - 1; j >= lastDescentIndex; --j) {
                const AltitudeConstraint before = AltitudeConstraint::of(at(j));
                if (before.exists() && before.atOrBelow && before.altitudeFt < cruise_ft_) {
                    lowestFt = before.altitudeFt;
                    break;
                }
            }
        }
        // Behind the aircraft the waypoint is where the path comes from; the origin keeps its field.
        const auto setPathAltitude = [&](double feet) {
            if (k - 1 > origin_)
                setAltitude(k - 1, feet);
        };
        auto levelAt = [&](double levelFt) {
            remainingNm += ratio(predictedFt - levelFt, descentFt) * segment.distanceNm;
            setPathAltitude(levelFt);
        };
        const AltitudeConstraint constraint = AltitudeConstraint::of(at(k - 1));
        if (constraint.exists() && constraint.atOrAbove && constraint.altitudeFt >= predictedFt) {
            if (lowestFt == cruise_ft_)
                setPathAltitude(constraint.altitudeFt);
            else if (lowestFt <= predictedFt)
                levelAt(lowestFt);
        } else if (constraint.exists() && constraint.atOrBelow && constraint.altitudeFt <= predictedFt) {
            levelAt(constraint.altitudeFt);
        } else if (lowestFt == cruise_ft_) {
            setPathAltitude(predictedFt);
        } else if (lowestFt <= predictedFt) {
            levelAt(lowestFt);
        }
        const double flownNm = activeLeg && !whole ? in_flight_->toGoNm : legLength;
        setLeg(k, {segment.fuelFor(flownNm), segment.timeFor(flownNm)});
        setDescentSpeed(k - 1);
        if (activeLeg)
            break; // the top of descent lies behind the active leg
    }
    // No room for the descent after the climb: no top of descent, and the cruise is unable.
    set_.verticalPoints[VerticalPointKind::TopOfDescent] = FlightRoute::VerticalPointInfo();
}

// Where a leg laid whole would be flown at two paces (its cruise, then its descent), its part ahead of the
// aircraft is laid instead, and the answers follow the aircraft along it.
void RoutePredictions::layActiveLegFromAircraft() {
    set_.activeLegFromAircraft = true;
    if (!climb_ahead_)
        cruise_start_.distance = units::NauticalMiles(in_flight_->flownNm);
    answersHoldFrom(in_flight_->toGoNm);
    answersHoldUpTo(in_flight_->toGoNm);
}

// In the descent: the path leaves the cruise altitude `beforeNm` before waypoint `k`, ahead of the aircraft
// or, on the active leg, behind it.
void RoutePredictions::placeTopOfDescent(std::int64_t k, double beforeNm) {
    set_.verticalPoints[VerticalPointKind::TopOfDescent] = {static_cast<std::uint32_t>(k),
                                                            units::NauticalMiles(beforeNm)};
    if (k - 1 > origin_)
        setAltitude(k - 1, cruise_ft_);
    // The cruise and the descent share the active leg: it is laid from the aircraft.
    if (aircraftOnLeg(k))
        layActiveLegFromAircraft();
    const double aheadNm = aircraftOnLeg(k) ? std::min(beforeNm, in_flight_->toGoNm) : beforeNm;
    top_of_descent_leg_ = {descent_segment_.fuelFor(aheadNm), descent_segment_.timeFor(aheadNm)};
}

void RoutePredictions::setDescentSpeed(std::int64_t i) {
    const FMSPerformance& p = performance_;
    const double altitudeFt = predictedAltitude(i);
    if (altitudeFt > transition_ft_ && altitudeFt > p.speed_restriction_alt_ft_) {
        const float calibratedKt = calibratedAirspeedOfMach(altitudeFt, out_.econDescentMach);
        if (calibratedKt < out_.econDescentSpeedKt) {
            setSpeed(i, calibratedKt);
            setMach(i, out_.econDescentMach);
        } else {
            setSpeed(i, out_.econDescentSpeedKt);
        }
        return;
    }
    double speedKt = std::min(descentSpeedBelowTransitionKt, p.restrictedClimbSpeed(altitudeFt));
    if (p.speed_restriction_alt_ft_ > 0 && altitudeFt <= p.speed_restriction_alt_ft_ &&
        p.speed_restriction_kt_ > 0)
        speedKt = std::min(speedKt, p.speed_restriction_kt_);
    setSpeed(i, speedKt);
}

// Between the top of climb and the top of descent, at the cruise altitude with the weight falling
// leg by leg. The legs holding the two points fly their remaining part in cruise. In flight, false where
// the descent would begin before the climb ahead ends: there is no cruise at that altitude.
bool RoutePredictions::cruise() {
    FMSPerformance& p = performance_;
    const std::int64_t climbIndex = cruise_start_.index;
    const std::int64_t descentIndex = set_.verticalPoints[VerticalPointKind::TopOfDescent].index;
    const bool descending = in_flight_ && in_flight_->stage == InFlight::Stage::Descent;
    // Descent speed constraints hold from their waypoint to the destination; in the descent from the
    // aircraft on when the top of descent lies behind it.
    const std::int64_t descentFrom = descentIndex == 0 && descending ? in_flight_->activeIndex : descentIndex;
    for (std::int64_t j = std::max<std::int64_t>(descentFrom, 0); j <= destination_; ++j) {
        const double limitKt = speedConstraintKt(at(j));
        if (limitKt > 0)
            for (std::int64_t k = j; k <= destination_; ++k)
                setSpeed(k, limitKt);
    }
    set_.verticalPoints[VerticalPointKind::StepClimb] = FlightRoute::VerticalPointInfo();
    out_.stepDistanceNm = -1;
    out_.stepEtaH = -1;
    if (descending && descentIndex == 0)
        return true; // nothing of the cruise is left

    // The fuel used up to the start of the cruise: in flight, that used by now and the climb's ahead.
    double fuelKg = 0;
    const bool climbing =
        in_flight_ ? climb_ahead_ : set_.verticalPoints[VerticalPointKind::TopOfClimb].index != 0;
    const std::int64_t firstFlown = in_flight_ ? in_flight_->activeIndex : origin_;
    if (in_flight_)
        fuelKg = in_flight_->fuelUsedKg;
    if (!in_flight_ || climbing)
        for (std::int64_t i = firstFlown; i <= std::min(climbIndex + 1, size_ - 1); ++i)
            fuelKg += predicted(i).legFuelKg;
    double weightKg = takeoff_weight_kg_ - fuelKg;

    const double climbNm = cruise_start_.distance.m_rep;
    const double descentNm = set_.verticalPoints[VerticalPointKind::TopOfDescent].distance.m_rep;
    // In flight the cruise may be as short as what is left of it, and the descent may have begun.
    const bool climbAhead = !in_flight_ || climbing;
    if (climbAhead && descentIndex < climbIndex + 1) {
        if (in_flight_)
            return false;
        throw std::runtime_error(unableCruiseAltitude);
    }
    if (climbAhead && descentIndex == climbIndex + 1) {
        const double betweenNm = legNm(descentIndex) - climbNm - descentNm;
        if (in_flight_ && betweenNm < 0)
            return false;
        if (!in_flight_ && !(betweenNm > shortestCruiseNm))
            throw std::runtime_error(unableCruiseAltitude);
    }

    // The legs differ only in weight: the table's cells, the air at the cruise altitude and the airspeeds
    // of a Mach are found once and kept from leg to leg.
    CruiseAtAltitude cruiseTable(p, cruise_ft_);
    const AirAtAltitude air(static_cast<float>(cruise_ft_));
    const bool aboveCrossover = cruise_ft_ > fl100Ft && cruise_ft_ > out_.climbCrossoverFt;
    std::optional<float> convertedMach;
    float machCalibratedKt = 0, machTrueKt = 0;
    // No step from a top lower than the cruise altitude, nor in the descent.
    bool stepLooked = descending || cruise_ft_ != entered_cruise_ft_;
    const auto cruiseNmOf = [&](std::int64_t i) {
        return std::max(
            legNm(i) - (i == climbIndex + 1 ? climbNm : 0.0) - (i == descentIndex ? descentNm : 0.0), 0.0);
    };
    for (std::int64_t i = climbIndex + 1; i <= descentIndex; ++i) {
        const bool climbLeg = i == climbIndex + 1;
        const bool descentLeg = i == descentIndex;
        const double legLength = legNm(i);
        const double cruiseNm = cruiseNmOf(i);
        const CRZDATA data = cruiseTable.at(weightKg);
        const float cruiseMach = p.econClimbMach(data.mach);
        if (aboveCrossover && convertedMach != cruiseMach) {
            convertedMach = cruiseMach;
            machCalibratedKt = air.calibratedAirspeedOfMach(MachCompression(cruiseMach));
            machTrueKt = air.trueAirspeedOfMach(cruiseMach);
        }
        if (!descentLeg) {
            setAltitude(i, cruise_ft_);
            // The first leg where the optimum altitude is well above takes the step, if any does: later
            // ones lie closer to the top of descent.
            if (!stepLooked && p.optimumAltitude(weightKg) - cruise_ft_ > stepClimbAboveFt) {
                stepLooked = true;
                double stepToDescentNm = climbLeg ? 0.0 : -legLength * 2.0 / 3.0;
                for (std::int64_t j = i; j <= descentIndex; ++j)
                    stepToDescentNm += cruiseNmOf(j);
                const double needsNm = stepClimbNeedsNm(weightKg);
                bool fits = stepToDescentNm >= needsNm;
                // A step due now from the aircraft on its active leg, laid whole: fitting, or not, as long
                // as the aircraft is short of, or past, where the step stops fitting.
                if (climbLeg && wholeActiveLeg() && std::isfinite(needsNm)) {
                    const double fitsFromNm = needsNm - stepToDescentNm + legLength;
                    fits = in_flight_->toGoNm >= fitsFromNm;
                    if (fits)
                        answersHoldFrom(fitsFromNm);
                    else
                        answersHoldUpTo(std::nextafter(fitsFromNm, -std::numeric_limits<double>::infinity()));
                }
                if (fits) {
                    set_.verticalPoints[VerticalPointKind::StepClimb].index =
                        static_cast<std::uint32_t>(i - 1);
                    set_.verticalPoints[VerticalPointKind::StepClimb].distance =
                        units::NauticalMiles(legLength * 2.0 / 3.0);
                    step_leg_.emplace(i, climbLeg);
                    stepClimbOutputs(i, climbLeg);
                }
            }
            if (cruise_ft_ < fl100Ft) {
                setSpeed(i, p.restrictedClimbSpeed(cruise_ft_));
            } else if (!aboveCrossover) {
                setSpeed(i, data.speed_kt);
            } else {
                setSpeed(i, machCalibratedKt);
                setMach(i, cruiseMach);
            }
        }
        // Each leg takes the time of the true airspeed it is flown at: the cruise Mach's above the
        // crossover, the cruise speed's at or below it, 250 kt's under the 10,000 ft speed limit.
        const double speedKt =
            aboveCrossover
                ? machTrueKt
                : air.trueAirspeedOfCalibrated(cruise_ft_ < fl100Ft ? lowCruiseSpeedKt : data.speed_kt);
        const double timeH = ratio(cruiseNm, speedKt);
        const double legFuelKg = 2.0 * data.fuel_flow_kg_h * timeH;
        fuelKg += legFuelKg;
        weightKg -= legFuelKg;
        if (p.prediction_fuel_kg_ - fuelKg < p.reserves_kg_)
            throw std::runtime_error(insufficientFuel);
        LegShare leg{legFuelKg, timeH};
        for (const LegShare* part :
             {climbLeg ? &top_of_climb_leg_ : nullptr, descentLeg ? &top_of_descent_leg_ : nullptr})
            if (part != nullptr) {
                leg.fuelKg += part->fuelKg;
                leg.timeH += part->timeH;
            }
        setLeg(i, leg);
    }
    return true;
}

// The climb of 4000 ft from the cruise altitude at the weight of the step, and what the descent from
// the higher altitude adds to the one planned.
double RoutePredictions::stepClimbNeedsNm(double weightKg) const {
    const FMSPerformance& p = performance_;
    const double fieldFt = route_.destination()->elevation_ft_.m_rep;
    const double stepFt = cruise_ft_ + stepClimbFt;
    try {
        double climbNm = 0, climbFromFt = cruise_ft_;
        // The tables' climb starts at the speed transition altitude: below it, their climb to it shared by
        // the height, as from a field.
        if (climbFromFt < transition_ft_) {
            climbNm += p.climbData(transition_ft_, weightKg).distance_nm *
                       ratio(std::min(stepFt, transition_ft_) - climbFromFt, transition_ft_);
            climbFromFt = transition_ft_;
        }
        if (stepFt > climbFromFt)
            climbNm +=
                p.climbData(stepFt, weightKg).distance_nm - p.climbData(climbFromFt, weightKg).distance_nm;
        const double longerDescentNm =
            p.descentData(stepFt - fieldFt).distance_nm - p.descentData(cruise_ft_ - fieldFt).distance_nm;
        return std::max(climbNm, 0.0) + std::max(longerDescentNm, 0.0);
    } catch (const std::invalid_argument&) {
        return std::numeric_limits<double>::infinity();
    }
}

bool RoutePredictions::underThePath(const FlightRoute::Predictions& set) const {
    const InFlight& flight = *in_flight_;
    const std::int64_t active = flight.activeIndex;
    const FlightRoute::VerticalPointInfo& topOfDescent = set.verticalPoints[VerticalPointKind::TopOfDescent];
    const auto altitudeAt = [&](std::int64_t index) {
        return set.waypoints[static_cast<std::size_t>(index)].altitudeFt;
    };
    // The cruise altitude short of a top of descent ahead, else between the waypoints of the active leg
    // (from the top of descent when it lies on it).
    double pathFt = cruise_ft_;
    if (topOfDescent.index == 0 ||
        (topOfDescent.index == active && flight.toGoNm < topOfDescent.distance.m_rep)) {
        const bool fromTop = topOfDescent.index == active;
        const double fromFt = fromTop ? cruise_ft_ : altitudeAt(active - 1);
        const double lengthNm = fromTop ? topOfDescent.distance.m_rep : legNm(active);
        const double shareLeft = lengthNm > 0 ? std::clamp(flight.toGoNm / lengthNm, 0.0, 1.0) : 0.0;
        pathFt = altitudeAt(active) + (fromFt - altitudeAt(active)) * shareLeft;
    }
    return pathFt > flight.altitudeFt + onDescentPathFt;
}

// In the descent below the path, more than a little (early, or after a direct-to that left a long way
// to go): the aircraft does not climb back to it. The waypoints ahead are flown no higher than the
// aircraft and than the waypoint before them, so that the descent goes on from where the aircraft is down
// to them; the top of descent ahead is gone, and the path of the active leg runs through the aircraft.
void RoutePredictions::descendUnderThePath() {
    if (!in_flight_ || in_flight_->stage != InFlight::Stage::Descent)
        return;
    if (!underThePath(set_)) {
        on_descent_path_ = wholeActiveLeg();
        return;
    }
    const InFlight& flight = *in_flight_;
    const std::int64_t active = flight.activeIndex;
    // Under the path the answers follow the aircraft's height and place.
    altitude_read_ft_ = flight.altitudeFt;
    answersHoldFrom(flight.toGoNm);
    answersHoldUpTo(flight.toGoNm);
    double ceilingFt = flight.altitudeFt;
    for (std::int64_t k = active; k <= destination_; ++k) {
        if (predictedAltitude(k) > ceilingFt)
            setAltitude(k, ceilingFt);
        ceilingFt = std::min(ceilingFt, predictedAltitude(k));
    }
    set_.verticalPoints[VerticalPointKind::TopOfDescent] = FlightRoute::VerticalPointInfo();
    // The waypoint behind on the line from the active waypoint through the aircraft.
    const double legLength = legNm(active);
    if (active - 1 > origin_ && flight.toGoNm > 0 && legLength > flight.toGoNm)
        setAltitude(active - 1, flight.altitudeFt + (flight.altitudeFt - predictedAltitude(active)) *
                                                        (legLength - flight.toGoNm) / flight.toGoNm);
    else if (active - 1 > origin_)
        setAltitude(active - 1, flight.altitudeFt);
}

// After the destination the missed approach climbs to its highest AT or AT OR ABOVE constraint.
void RoutePredictions::missedApproach() {
    FMSPerformance& p = performance_;
    const double fieldFt = route_.destination()->elevation_ft_.m_rep;
    double topFt = 0;
    for (std::int64_t j = destination_; j < size_; ++j) {
        const AltitudeConstraint constraint = AltitudeConstraint::of(at(j));
        if (constraint.atOrAbove && constraint.altitudeFt > topFt)
            topFt = constraint.altitudeFt;
    }
    if (!(topFt >= 1))
        topFt = fieldFt + missedApproachAboveFieldFt;
    const double weightKg = grossWeightKg() - cumulativeFuel(destination_);
    const bool highField = isHighField(fieldFt);
    const Segment segment =
        Segment::ofClimb(highField ? climbFromHighField(fieldFt, topFt, weightKg)
                                   : p.climbData(transition_ft_, weightKg) *
                                         static_cast<float>(topFt / fl100Ft * shareAboveField(fieldFt)));
    FieldClimb climb{segment,     topFt,     fieldFt,   segment.distanceNm,
                     noTolerance, highField, size_ - 1, destination_ + 1};
    setSpeed(destination_, destinationSpeedKt);
    for (std::int64_t i = destination_ + 1; i < size_; ++i) {
        if (climbThroughLeg(i, climb))
            continue;
        // The top is reached in this leg; every later waypoint is flown there.
        setAltitude(i, topFt);
        setSpeed(i, p.restrictedClimbSpeed(topFt));
        setLeg(i, {segment.fuelFor(climb.remainingNm), segment.timeFor(climb.remainingNm)});
        lowerClimbSpeeds(i, destination_ + 1, false);
    }
}

// The distance and the time of day follow the aircraft and the clock; the leg's time is the last pass's.
void RoutePredictions::stepClimbOutputs(std::int64_t i, bool climbLeg) {
    if (climbLeg) {
        out_.stepDistanceNm = 0.01;
        return;
    }
    out_.stepDistanceNm =
        route_.distanceToPointAfter(set_.verticalPoints[VerticalPointKind::StepClimb]).m_rep;
    // The origin's time is the departure time this pass is about to publish.
    const double passedH = i - 1 == origin_ && departure_time_h_ ? *departure_time_h_
                                                                 : at(i - 1).estimated().overfly_time_.m_rep;
    out_.stepEtaH = passedH + 2.0 / 3.0 * predicted(i).legTimeH;
}

float RoutePredictions::calibratedAirspeedOfMach(double altitudeFt, float mach) {
    if (!compression_ || compression_->mach != mach)
        compression_.emplace(mach);
    return AirAtAltitude(static_cast<float>(altitudeFt)).calibratedAirspeedOfMach(*compression_);
}

double RoutePredictions::cumulativeFuel(std::int64_t index) const {
    return index >= 0 && index < size_ ? at(index).estimated().cummulative_fuel_consumed_.m_rep : 0.0;
}

} // namespace VorlundQ8
