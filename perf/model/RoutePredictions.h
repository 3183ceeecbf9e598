// One prediction pass over a route: places the top of climb, the 10,000 ft point, the top of descent
// and the step climb, and works out every waypoint's predicted altitude, speed, Mach, leg fuel and leg
// time, into a set of its own that the caller publishes whole. A fixed sequence of table look-ups and
// proportional shares of distance, fuel and time: climb to the speed transition, climb to the cruise
// altitude, descent backwards from the destination, cruise between, then the missed approach. The route
// derives the predicted times and the cumulative fuel from the leg values on its next refresh.
#pragma once

#include "nav/FlightRoute.h"
#include "perf/Airspeeds.h"
#include "perf/PerformanceRecords.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace VorlundQ8 {

// What the last pass over a route read and gave, kept from frame to frame (see RoutePredictions::runKept).
class KeptPredictionPass {
public:
    void forget() { valid_ = false; }

    // While a check is set, every frame answered from what was kept also runs the full pass and compares
    // the two bit for bit: how the tests see kept answers equal to a full pass on every frame.
    struct Check {
        std::uint64_t kept = 0; // frames answered from what was kept
        std::uint64_t full = 0; // frames that ran the full pass
        std::uint64_t differenceCount = 0;
        std::vector<std::string> differences; // the first few
    };
    static void setCheck(Check* check) { check_ = check; }

private:
    friend class RoutePredictions;
    static inline Check* check_ = nullptr;

    bool valid_ = false;
    const Corvane::Navigation::FlightRoute* route_ = nullptr;
    std::uint64_t edit_serial_ = 0;
    std::uint64_t prediction_inputs_serial_ = 0; // as the pass published
    // Everything else the pass reads, but what follows the clock, as it started: compared bit for bit.
    std::vector<double> inputs_;
    Corvane::Navigation::FlightRoute::Predictions set_; // as published
    FMSPerformance::PassOutputs outputs_;
    // The cumulative fuel where the climb above the speed transition starts, as the pass read it.
    std::optional<std::pair<std::int64_t, double>> climb_start_fuel_;
    // The cruise leg the step climb lies on, and whether the cruise starts on it.
    std::optional<std::pair<std::int64_t, bool>> step_leg_;
    // The distances to the active waypoint (NM, inclusive) within which answers that laid the active leg
    // whole stand: short of a top of descent on it, on the same side of where a step climb stops fitting.
    double progress_floor_nm_ = 0;
    double progress_ceiling_nm_ = 0;
    // In the descent on its path, the answers stand while the aircraft stays on it; under it, only at the
    // height the pass read.
    bool on_descent_path_ = false;
    std::optional<double> altitude_read_ft_;
};

class RoutePredictions {
public:
    RoutePredictions(FMSPerformance& performance, Corvane::Navigation::FlightRoute& route);

    struct Result {
        Corvane::Navigation::FlightRoute::Predictions route;
        FMSPerformance::PassOutputs performance;
    };
    // Raises std::runtime_error (or a look-up's std::invalid_argument) with the CDU message:
    // "UNABLE CRZ ALT", "INSUFFICIENT FUEL", "UNABLE NEXT ALT", "ratio > 1". Only the departure time and
    // the take-off fuel, which follow the simulator on the ground, are written before the pass ends.
    Result run();

    // The pass, published into the route whole; a failed pass publishes nothing. Between changes of what
    // it reads (the route's edits, leg lengths and predictions, the active leg, the entries, the weights
    // and fuel, the phase, the aircraft's height and place on its leg in flight) a pass whose answers were
    // those it started from gives them again: only what follows the clock is worked out again (the step
    // climb's distance and time, and the missed approach, flown at the weight the route's fuel ahead
    // leaves). The answers are bit for bit those of a full pass.
    FMSPerformance::PassOutputs runKept(KeptPredictionPass& kept);

    // In the air the pass reads the aircraft's progress along its leg in steps of this length (NM): between
    // two steps a pass that depends on it gives its last answers again.
    static constexpr double aircraftProgressStepNm = 0.05;

    // The highest altitude from 18000 to 42900 ft (100-ft steps) where the Mach's calibrated
    // airspeed is above `calibratedKt`; `previous` when there is none.
    static double crossoverAltitude(float mach, double calibratedKt, double previous);

    // Fuel (kg) and time (h) of a climb or descent table's distance, shared out by distance.
    struct Segment {
        double distanceNm = 0;
        double fuelKg = 0;
        double timeH = 0;

        static Segment ofClimb(const CLBDATA& data);
        // The descent table's distance and time to lose `descentFt`, with the fuel the descent burns.
        static Segment ofDescent(const CLBDATA& data, double descentFt);
        double fraction(double nm) const { return distanceNm > 0 ? nm / distanceNm : 0.0; }
        double fuelFor(double nm) const { return fraction(nm) * fuelKg; }
        double timeFor(double nm) const { return fraction(nm) * timeH; }
    };

private:
    struct LegShare {
        double fuelKg = 0;
        double timeH = 0;
    };
    // A climb segment flown leg by leg from a field: from the origin, or after the destination for the
    // missed approach.
    struct FieldClimb {
        const Segment& segment;
        double topFt;
        double baseFt; // the field's elevation, then that of the last runway passed
        double remainingNm;
        double toleranceFt; // how far above the climb an AT OR ABOVE constraint is still made
        // A level-off is stretched at the segment's own gradient, not at that of the climb to FL100.
        bool stretchAtSegmentGradient;
        std::int64_t lowestSearchEnd;
        std::int64_t firstLeg; // where the climb speeds are lowered back to
    };

    // In the air on the route flown now, the route ahead is laid from where the aircraft is, at its height
    // and with the fuel on board, in every phase: after a direct-to, a new cruise altitude, an activation
    // in flight or the top of descent, the route ahead is flown from there.
    struct InFlight {
        // Climbing to the cruise altitude; level at it; in the descent or the approach; past the
        // destination, in the missed approach.
        enum class Stage { Climb, Level, Descent, MissedApproach };
        Stage stage = Stage::Level;
        std::int64_t activeIndex = 0;
        double toGoNm = 0;  // to the active waypoint: longer than its leg while the aircraft is short of it
        double flownNm = 0; // of the active leg: negative while the aircraft is short of it
        double altitudeFt = 0;
        double fuelUsedKg = 0;
        double weightKg = 0;
    };
    std::optional<InFlight> inFlight() const;
    // Level or descending, the aircraft flies the active leg at the pace of the cruise or the descent laid
    // on it: the pass lays the leg whole and the route shares it by the distance left, so that the answers
    // stand while the aircraft flies on (within the window where they hold, see KeptPredictionPass).
    // Climbing, the leg is laid from the aircraft, where its climb starts.
    bool wholeActiveLeg() const {
        return in_flight_ &&
               (in_flight_->stage == InFlight::Stage::Level || in_flight_->stage == InFlight::Stage::Descent);
    }
    // On the leg the aircraft flies now, from where it is: its part ahead is what the pass lays.
    bool aircraftOnLeg(std::int64_t index) const {
        return in_flight_ && in_flight_->stage != InFlight::Stage::MissedApproach &&
               index == in_flight_->activeIndex;
    }
    // The length of the leg ending at `index` that is still to be flown, and how far its start lies behind
    // where the part flown begins (the aircraft on the active leg).
    double legAheadNm(std::int64_t index) const {
        return aircraftOnLeg(index) ? in_flight_->toGoNm : legNm(index);
    }
    double legFlownNm(std::int64_t index) const { return aircraftOnLeg(index) ? in_flight_->flownNm : 0.0; }
    // The altitude where the part of the leg ending at `index` still to be flown starts.
    double legStartFt(std::int64_t index) const {
        return aircraftOnLeg(index) ? in_flight_->altitudeFt : predictedAltitude(index - 1);
    }
    // The start of every pass: what it reads of the route and the entries, the simulator's values it
    // follows on the ground, the aircraft in flight.
    void prepare();
    // The pass from the route's set on, once prepared.
    Result runPrepared();
    // The profile from the route's set on, with `topFt` the highest altitude it flies; in flight, whether
    // the climb ahead ends before the descent begins.
    bool layProfile(double topFt);
    // In flight the climb ahead is laid up to the cruise altitude, or, where what is left of the route
    // leaves no room for it before the descent, up to the highest altitude that leaves room.
    void climbAsHighAsTheRouteAllows();
    // In the descent the aircraft does not climb back to a path above it: its descent goes on from where
    // it is.
    void descendUnderThePath();
    std::vector<double> keptInputs() const;
    // Where the step climb lies on the cruise leg `index`: its distance and time from here.
    void stepClimbOutputs(std::int64_t index, bool climbLeg);
    void climbFromAircraft();
    // What a step climb of 4000 ft needs before the top of descent: its climb, and what the descent from the
    // higher altitude adds (NM); infinite where the tables do not reach that high.
    double stepClimbNeedsNm(double weightKg) const;
    // Within this window of the distance to the active waypoint (inclusive) the answers of a pass that laid
    // the active leg whole stand.
    void answersHoldFrom(double toGoNm) { progress_floor_nm_ = std::max(progress_floor_nm_, toGoNm); }
    void answersHoldUpTo(double toGoNm) { progress_ceiling_nm_ = std::min(progress_ceiling_nm_, toGoNm); }
    // In the descent, more than a little under the path that `set` predicts where the aircraft is.
    bool underThePath(const Corvane::Navigation::FlightRoute::Predictions& set) const;

    void startValues();
    // Fields at or above the speed transition altitude climb by the tables from their own elevation;
    // below it the climb to the speed transition is the table's share above the field.
    bool isHighField(double fieldFt) const;
    double shareAboveField(double fieldFt) const;
    CLBDATA climbFromHighField(double fieldFt, double topFt, double weightKg) const;
    void forgetStaleVerticalPoints();
    void climbToSpeedTransition();
    // The climb laid leg by leg from the waypoint `first` (the one after the origin, or the active one in
    // flight) at `baseFt` to `topFt`, which is FL100 or, below it, the cruise altitude.
    void climbFromField(const Segment& segment, double topFt, bool topIsCruise, std::int64_t first,
                        double baseFt);
    // One leg of a field climb. A runway starts the climb again from its elevation; a leg that the rest
    // of the segment covers, or that an AT OR BELOW constraint at or under FL100 holds below it, climbs
    // by its share of the segment, levelled by the constraints. False, with nothing set, for the leg in
    // which the segment ends.
    bool climbThroughLeg(std::int64_t index, FieldClimb& climb);
    void climbToCruiseAltitude();
    void climbBelowTenThousand();
    // The econ climb speed of the cost index and the Mach of a cruise at or below 10,000 ft.
    void lowCruiseClimbSpeeds();
    void econClimbSpeedsAndCrossover(double topOfClimbWeightKg);
    void descend();
    void placeTopOfDescent(std::int64_t index, double beforeNm);
    void layActiveLegFromAircraft();
    bool cruise();
    void missedApproach();

    // The climb rule of the waypoints below 10,000 ft and after the destination: where the
    // predicted altitude P meets the waypoint's constraint or a lower AT OR BELOW constraint
    // ahead, with the level segment that adds to the remaining distance.
    void applyClimbConstraints(std::int64_t index, double predictedFt, double topFt, double toleranceFt,
                               double stretchDivisorFt, const Segment& segment, double& remainingNm,
                               std::int64_t lowestSearchEnd);
    // An AT OR ABOVE constraint the climb cannot make.
    void unableNextAltitude(std::int64_t index, double constraintFt);
    void setClimbSpeedFromEconMach(std::int64_t index);
    // The calibrated airspeed (kt) of a Mach, which the climb and the descent ask of one Mach at each
    // of their waypoints' altitudes.
    float calibratedAirspeedOfMach(double altitudeFt, float mach);
    void setDescentSpeed(std::int64_t index);
    void lowerClimbSpeeds(std::int64_t index, std::int64_t from, bool onlyLower);

    // The route's waypoints are read here; what the pass works out goes into its own set, which starts
    // as the route's last one.
    const Corvane::Navigation::Waypoint& at(std::int64_t index) const {
        return route_.waypoints()[static_cast<std::size_t>(index)];
    }
    Corvane::Navigation::FlightRoute::PredictedWaypoint& predicted(std::int64_t index) {
        return set_.waypoints[static_cast<std::size_t>(index)];
    }
    const Corvane::Navigation::FlightRoute::PredictedWaypoint& predicted(std::int64_t index) const {
        return set_.waypoints[static_cast<std::size_t>(index)];
    }
    double legNm(std::int64_t index) const {
        const double length = at(index).legData().distToWptNM.m_rep;
        return std::isfinite(length) && length > 0 ? length : 0.0;
    }
    double predictedAltitude(std::int64_t index) const { return predicted(index).altitudeFt; }
    // The waypoint's class may refuse the altitude (one that ends at an altitude takes none below it).
    void setAltitude(std::int64_t index, double feet) {
        if (at(index).takesEstimatedAltitude(units::Feet(feet)))
            predicted(index).altitudeFt = feet;
    }
    void setSpeed(std::int64_t index, double knots) { predicted(index).speedKt = knots; }
    void setMach(std::int64_t index, float mach) { predicted(index).mach = mach; }
    void setLeg(std::int64_t index, const LegShare& share) {
        predicted(index).legFuelKg = share.fuelKg;
        predicted(index).legTimeH = share.timeH;
    }
    double cumulativeFuel(std::int64_t index) const;
    // On the ground the entered take-off weight or the simulator's; in the air the weight less the fuel
    // plus the fuel at take-off.
    double grossWeightKg() const;

    FMSPerformance& performance_;
    Corvane::Navigation::FlightRoute& route_;
    Corvane::Navigation::FlightRoute::Predictions set_;
    FMSPerformance::PassOutputs out_;
    FMSPerformance::PassOutputs out_at_start_; // the last pass's, which each profile laid starts from
    std::int64_t size_ = 0;
    std::int64_t origin_ = 0;
    std::int64_t destination_ = 0;
    double cruise_ft_ = 0;
    double transition_ft_ = 0;
    double takeoff_weight_kg_ = 0;
    bool airborne_ = false;
    double zero_fuel_weight_kg_ = 0;
    double fuel_kg_ = 0;
    // The cruise altitude entered; cruise_ft_ is the top the pass lays, lower where the route is short.
    double entered_cruise_ft_ = 0;
    // Where the climb above the speed transition starts, and the weight it starts at.
    double climb_base_ft_ = 0;
    Segment descent_segment_;
    // The top of climb of the last pass, where the lowest constraint ahead of a climb is looked for.
    std::uint32_t last_climb_index_ = 0;
    double progress_floor_nm_ = 0;
    double progress_ceiling_nm_ = 0;
    // Laid whole in the descent on its path: the answers stand while the aircraft stays on it; under it,
    // only at the same height and place.
    bool on_descent_path_ = false;
    std::optional<double> altitude_read_ft_;
    // In flight: the climb ahead reaches its top before the route ends.
    bool climb_reaches_top_ = true;
    // This pass placed a top of climb (on the first leg its index is the origin's, 0, as for none).
    bool climb_ahead_ = false;
    Segment below_transition_;
    LegShare fl100_leg_;          // the part of the leg holding FL100 below it
    LegShare top_of_climb_leg_;   // the climb part of the leg holding the top of climb
    LegShare top_of_descent_leg_; // the descent part of the leg holding the top of descent
    bool fl100_found_ = false;
    // Where the climb above the speed transition starts: FL100, or the start of the first leg from a
    // field above it.
    std::int64_t climb_start_index_ = 0;
    double climb_start_nm_ = 0;
    std::optional<InFlight> in_flight_;
    // The departure time this pass read from the clock, published with its predictions.
    std::optional<double> departure_time_h_;
    // Where the cruise starts: the top of climb, or the aircraft level at the cruise altitude.
    Corvane::Navigation::FlightRoute::VerticalPointInfo cruise_start_;
    std::optional<MachCompression> compression_; // of the last Mach converted
    // What the pass read that follows the clock, for Kept.
    std::optional<std::pair<std::int64_t, double>> climb_start_fuel_read_;
    std::optional<std::pair<std::int64_t, bool>> step_leg_;
};

} // namespace VorlundQ8
