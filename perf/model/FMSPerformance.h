// FMSPerformance: the performance computer of the FMS. It holds the crew's performance inputs, the
// results of the last prediction pass and the VNAV phase, owns the datarefs through which the
// cockpit, the autopilot and the engine limiter see thrust limits, V-speeds, flap speeds and route
// altitudes, and answers the table look-ups. It is the one writer of the VNAV phase. What it reads of
// the rest of the avionics is handed in: the active route and the ground speed with each frame, the
// active route with each question about it; its messages and its warning bit go to an alert outlet.
// The per-frame work lives in VnavFrame (phases, thrust limit, speeds, descent path) and
// RoutePredictions; the route searches in LevelOffSearches.
#pragma once

#include "core/AlertOutlet.h"
#include "core/SysBase.h"
#include "perf/PerformanceTables.h"
#include "perf/SpeedSchedules.h"
#include "perf/ThrustLimitModes.h"
#include "perf/VnavPhase.h"
#include "perf/model/VnavTargets.h"
#include "util/DataRef.h"
#include "util/FrameStepGuard.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane {
namespace Navigation {
class FlightRoute;
}
} // namespace Corvane

namespace VorlundQ8 {

class KeptPredictionPass;

// The take-off speeds the crew selects on TAKEOFF REF.
enum class TakeoffSpeed { V1, VR, V2 };

// The tables, and the thrust-limit modes with their datarefs, are parts of the performance object: the
// pages, the autopilot and the predictions ask it for the tables' look-ups and the modes. What it holds
// is read through named reads and changed through named writes; the autopilot reads it as VnavTargets.
class FMSPerformance final : public SysBase,
                             private PerformanceTables,
                             public ThrustLimitModes,
                             public VnavTargets {
public:
    // The look-ups of the tables (see PerformanceTables).
    using PerformanceTables::assumedTemperatureN1;
    using PerformanceTables::climbData;
    using PerformanceTables::climbN1;
    using PerformanceTables::cruiseData;
    using PerformanceTables::descentData;
    using PerformanceTables::flapSpeedCorrection;
    using PerformanceTables::maxContinuousN1;
    using PerformanceTables::maximumAltitude;
    using PerformanceTables::optimumAltitude;
    using PerformanceTables::referenceSpeeds;
    using PerformanceTables::takeoffN1;
    using PerformanceTables::takeoffSpeedAdjustment;
    using PerformanceTables::takeoffSpeeds;
    using PerformanceTables::v1Mcg;

    // What a frame reads of the rest of the avionics.
    struct FrameInputs {
        // Null while no route is active.
        Corvane::Navigation::FlightRoute* activeRoute = nullptr;
        double groundSpeedKt = 0; // the IRS's
        // The modification waiting for EXEC; null while none is.
        Corvane::Navigation::FlightRoute* modification = nullptr;
        // The aircraft's true track (degrees); none while it stands.
        std::optional<double> trueTrackDegrees;
    };

    // Binds the datarefs, then reads the table files; a missing or damaged table leaves as an
    // exception that is not a std::runtime_error (the plugin frame shows it as a performance-file
    // error), a dataref that cannot be bound as a LookupException. The CDU messages and the warning
    // bit of a failed computation go to `alerts`.
    FMSPerformance(AlertOutlet& alerts, int simulatorVersion);
    ~FMSPerformance() override;

    void init() override;
    // A frame without an active route.
    void update(float elapsedSeconds) override { update(elapsedSeconds, FrameInputs()); }
    void startRunning() override;
    // The frame's update: the VNAV phase, the speeds and the predictions of the active route.
    void update(float elapsedSeconds, const FrameInputs& inputs);
    // The flight is over, or a new origin was entered: the flight's inputs and state go, then init.
    void reset();

    // The questions about the route flown take the active route, null while none is active.
    // An active route with an origin and a destination, and a cruise altitude, cost index and
    // reserves all above 0.
    bool predictionsAvailable(const Corvane::Navigation::FlightRoute* activeRoute) const;
    // Predictions available and the last pass did not fail: the waypoints' predicted times, fuel and
    // altitudes are current. Otherwise the pages show dashes for them.
    bool predictionsValid(const Corvane::Navigation::FlightRoute* activeRoute) const override;
    // The last prediction pass failed: no pass runs until an entry or an activation lets it.
    bool predictionPassFailed() const { return predictions_invalid_; }
    // Makes a thrust-limit mode current and publishes its N1 limit (see ThrustLimitModes).
    void setThrustLimitMode(Mode mode);
    Mode thrustLimitMode() const override { return ThrustLimitModes::thrustLimitMode(); }
    float thrustLimitN1Pct() const override { return ThrustLimitModes::thrustLimitN1Pct(); }
    VnavPhase vnavPhase() const override { return vnav_phase_; }
    // DES NOW: the descent starts here.
    void descendNow();
    // TO/GA in the air: from the descent or the approach the VNAV phase goes back to the climb, with
    // the go-around thrust limit.
    void goAround();
    // Swaps the cost index with the one kept while long-range cruise is selected.
    void toggleLongRangeCruise();
    // The cost index kept while long-range cruise is selected, which ECON brings back; 0 under ECON.
    int costIndexKeptForEcon() const { return saved_cost_index_; }
    bool longRangeCruiseSelected() const { return saved_cost_index_ > 0; }
    void setLandingFlap(int flap, float vrefKt);
    // The VREF of the landing flap chosen on APPROACH REF; -1 before one is chosen.
    float landingVrefKt() const { return landing_vref_kt_; }
    int simulatorVersion() const { return sim_version_; }
    // The stabilizer's green band around the take-off trim.
    void setStabTrimLimits(float trim);
    // The pilot's speed restriction: the speed applies below the altitude; -1 / -1 for none.
    void setSpeedRestriction(double altitudeFt, double speedKt);
    // The PERF INIT entries. An entry, like an activation, lets a failed prediction pass run again.
    void setCruiseAltitude(double altitudeFt);
    // In cruise VNAV climbs to a cruise altitude raised above the aircraft but has no descent to a lower
    // one: there a cruise altitude below the aircraft is refused, lest the pages show a level it never
    // flies.
    bool acceptsCruiseAltitude(double altitudeFt) const;
    void setCostIndex(int costIndex);
    void setReserves(double reservesKg);
    void retryPredictions() { predictions_invalid_ = false; }
    // -1 before they are entered.
    double cruiseAltitudeFt() const override { return cruise_altitude_ft_; }
    int costIndex() const { return cost_index_; }
    double reservesKg() const { return reserves_kg_; }

    // The transition altitude of the climb and the transition level of the descent (feet): the crew's
    // TRANS ALT and TRANS LVL entries, or the origin's and the destination's once the route gets one.
    float transitionAltitudeFt() const { return trans_alt_.get(); }
    void setTransitionAltitude(float altitudeFt) { trans_alt_.set(altitudeFt); }
    float transitionLevelFt() const { return trans_level_.get(); }
    void setTransitionLevel(float levelFt) { trans_level_.set(levelFt); }

    // The TAKEOFF REF entries; -1 for none where a value can be deleted.
    int takeoffFlap() const { return takeoff_flap_; } // 5, 15 or 20
    void setTakeoffFlap(int flap) { takeoff_flap_ = flap; }
    float takeoffCgPct() const { return takeoff_cg_pct_; }
    void setTakeoffCg(float cgPct) { takeoff_cg_pct_ = cgPct; }
    double takeoffGrossWeightKg() const { return takeoff_gross_weight_kg_; }
    void setTakeoffGrossWeight(double weightKg) { takeoff_gross_weight_kg_ = weightKg; }
    float runwaySlopePct() const { return runway_slope_pct_; } // positive uphill
    void setRunwaySlope(float slopePct) { runway_slope_pct_ = slopePct; }
    float runwayHeadwindKt() const { return runway_headwind_kt_; } // negative for a tailwind
    void setRunwayHeadwind(float headwindKt) { runway_headwind_kt_ = headwindKt; }
    // The heights above the field of the acceleration and the thrust reduction (feet).
    float accelerationHeightFt() const { return accel_height_.get(); }
    void setAccelerationHeight(float heightFt) { accel_height_.set(heightFt); }
    float thrustReductionHeightFt() const { return thrust_red_height_.get(); }
    void setThrustReductionHeight(float heightFt) { thrust_red_height_.set(heightFt); }
    // The published take-off speeds (knots); not above 0 while none is selected.
    float v1Kt() const { return v1_.get(); }
    float vrKt() const { return vr_.get(); }
    float v2Kt() const { return v2_.get(); }
    void selectTakeoffSpeed(TakeoffSpeed speed, float speedKt);
    void deleteTakeoffSpeeds();
    // The lowest V1 the minimum control speed and the thrust rating allow, of the last speeds computed.
    float v1McgLimitKt() const { return v1_mcg_limit_kt_; }
    void setV1McgLimit(float limitKt) { v1_mcg_limit_kt_ = limitKt; }
    // The APPROACH REF weight; -1 for none.
    double approachGrossWeightKg() const { return approach_gross_weight_kg_; }
    void setApproachGrossWeight(double weightKg) { approach_gross_weight_kg_ = weightKg; }
    // The PERF INIT weight: the crew enters a gross weight or a zero-fuel weight. The one entered stays
    // as typed and the other follows the fuel on board, so that burning fuel never changes an entry. A
    // reset keeps it, as the page does.
    struct EnteredWeight {
        enum class Kind { Gross, ZeroFuel } kind;
        double kg;
    };
    void enterGrossWeight(double weightKg) {
        entered_weight_ = EnteredWeight{EnteredWeight::Kind::Gross, weightKg};
    }
    void enterZeroFuelWeight(double weightKg) {
        entered_weight_ = EnteredWeight{EnteredWeight::Kind::ZeroFuel, weightKg};
    }
    // As typed; none before an entry.
    const std::optional<EnteredWeight>& enteredWeight() const { return entered_weight_; }
    // The two weights PERF INIT shows at the fuel on board; none before an entry.
    std::optional<double> enteredGrossWeightKg() const;
    std::optional<double> enteredZeroFuelWeightKg() const;
    // The one gross weight the pages show: the PERF INIT weight, else the simulator's.
    double shownGrossWeightKg() const;

    // The speed interventions, set as the cockpit sets them, at most one at a time: a speed or Mach
    // selected on the CLB, CRZ or DES page, or the MCP speed window opened in VNAV, replaces the VNAV
    // speed.
    void selectCduSpeed(int speedKt);
    void selectCduMach(float mach);
    // DELETE of the selected speed, or the ECON prompt.
    void dropCduSpeed() { speed_intervention_ = false; }
    // The MCP speed (knots, or Mach) becomes the selected speed.
    void openMcpSpeedWindow(float mcpSpeed, bool mach);
    void closeMcpSpeedWindow();
    SpeedIntervention speedIntervention() const override {
        return {speed_intervention_, mcp_speed_intervention_, selected_mach_, selected_speed_kt_};
    }

    // What the simulator reads: the outside air temperature (degrees C), the pilot's indicated
    // altitude (feet) and vertical speed (ft/min), on the ground, and the fuel and total weights (kg).
    float outsideAirTemperatureC() const { return oat_.get(); }
    float pilotAltitudeFt() const { return pilot_altitude_.get(); }
    float verticalSpeedFpm() const { return vertical_speed_.get(); }
    bool onGround() const { return on_ground_.get() != 0; }
    float fuelWeightKg() const { return fuel_weight_.get(); }
    float totalWeightKg() const { return total_weight_.get(); }
    // The simulator's weight less its fuel.
    double zeroFuelWeight() const;
    // On the ground the entered take-off weight when there is one, else the simulator's weight; in
    // the air the zero-fuel weight plus the fuel of the predictions.
    double grossWeight() const;

    // Of the last prediction pass. The fuel on board at take-off (kg; not above 0 before a pass).
    double takeoffFuelKg() const { return prediction_fuel_kg_; }
    // The step climb: the distance to it (NM; 0.01 when due at once, -1 none) and its time of day (h).
    double stepClimbDistanceNm() const { return step_distance_nm_; }
    double stepClimbEtaH() const { return step_eta_h_; }
    // The time (h) flown from the waypoint before the top of climb to it, and from the top of descent
    // to the waypoint after it; the points' own times follow from those waypoints' times. -1 none.
    double timeToTopOfClimbH() const { return time_to_top_of_climb_h_; }
    double timeFromTopOfDescentH() const { return time_from_top_of_descent_h_; }
    // The altitude at the top of descent (feet; -1 none).
    double topOfDescentAltitudeFt() const { return top_of_descent_ft_; }
    // Where the econ Mach takes over from the econ speed (feet; -1 none).
    double climbCrossoverAltitudeFt() const { return climb_crossover_alt_ft_; }
    double descentCrossoverAltitudeFt() const { return descent_crossover_alt_ft_; }
    // The econ speeds (knots) and Mach numbers the pass flew; 0 before a pass.
    double predictedEconClimbSpeedKt() const { return econ_climb_speed_kt_; }
    float predictedEconClimbMach() const override { return econ_climb_mach_; }
    double predictedEconDescentSpeedKt() const { return econ_descent_speed_kt_; }
    float predictedEconDescentMach() const override { return econ_descent_mach_; }

    // In the descent: the rate (ft/min) that meets the active waypoint's predicted altitude, and how
    // far above the predicted path the aircraft is (feet; negative below).
    double requiredVerticalSpeedFpm() const override { return required_vs_fpm_; }
    double verticalTrackErrorFt() const { return vertical_track_error_ft_; }

    // Speed schedules of the cost index, the weight and the pilot's limits (calibrated knots).
    double econClimbSpeed() const;
    float econClimbMach(float cruiseMach) const;
    double econDescentSpeed() const;
    float econDescentMach() const;
    // The predicted cruise speed and Mach after the top of climb; the econ climb values before.
    double cruiseSpeed(const Corvane::Navigation::FlightRoute* activeRoute) const;
    float cruiseMach(const Corvane::Navigation::FlightRoute* activeRoute) const;
    bool climbSpeedIsMach() const override;
    bool descentSpeedIsMach() const override;
    double maxAngleClimbSpeed() const;
    double restrictedClimbSpeed(double altitudeFt) const;
    double flapLimitedClimbSpeed(double altitudeFt) const;

    // The level-off altitudes from the active route's constraints (feet).
    double climbTargetAltitude(const Corvane::Navigation::FlightRoute* activeRoute) const override;
    double descentTargetAltitude(const Corvane::Navigation::FlightRoute* activeRoute) const override;
    // The VNAV speed targets (knots; 0 outside their phases).
    double climbTargetSpeed(const Corvane::Navigation::FlightRoute* activeRoute) const override;
    double descentTargetSpeed(const Corvane::Navigation::FlightRoute* activeRoute) const override;
    // The MCP altitude pushed through (the MCP altitude knob, CLB DIR, DES DIR): the index of the active
    // route's waypoint whose constraint stands between the aircraft and the MCP altitude, which the
    // caller deletes through the route; none when no constraint does. In climb and cruise the cruise
    // altitude rises to the MCP altitude.
    std::optional<std::size_t> altitudeIntervention(const Corvane::Navigation::FlightRoute* activeRoute,
                                                    double mcpAltitudeFt);
    // The autopilot's MCP altitude window "Orlavex/ap/alt_act" (feet).
    double mcpAltitude() const { return mcp_altitude_.get(); }

    // The limits restrictedClimbSpeed applies: the speed transition, and the pilot's restriction.
    SpeedLimits speedLimits() const;
    // VREF30, VREF25 and VREF20 at the simulator's weight.
    REFSPEEDS referenceSpeedsNow() const;

    // What a prediction pass gives this object besides its route: the econ speeds and Machs with their
    // crossover altitudes, the step climb, and the times to the top of climb and from the top of descent.
    struct PassOutputs {
        double econClimbSpeedKt = 0;
        float econClimbMach = 0;
        double econDescentSpeedKt = 0;
        float econDescentMach = 0;
        double climbCrossoverFt = -1;
        double descentCrossoverFt = -1;
        double stepDistanceNm = -1;
        double stepEtaH = -1;
        double timeToTopOfClimbH = -1;
        double timeFromTopOfDescentH = -1;
        // In flight, where the climb ahead levels: the cruise altitude, or lower where what is left of the
        // route leaves no room to reach it before the descent; -1 with no climb ahead laid from the aircraft.
        double climbTopFt = -1;
        // The altitude the descent starts from at the top of descent: the cruise altitude, or, in the
        // descent under its path, the aircraft's; -1 without a top of descent.
        double topOfDescentFt = -1;
    };

private:
    PassOutputs passOutputs() const;
    void publishPassOutputs(const PassOutputs& outputs);

    // The per-frame work and the predictions pass are this object's own, split out for their size.
    friend class VnavFrame;
    friend class RoutePredictions;
    // Tests start from a state a flight would have reached (a phase, a pass's results) through this,
    // which the tests define.
    friend class PerformanceTestState;

    Sablek::DataRef<float> oat_;
    Sablek::DataRef<float> pilot_altitude_;
    Sablek::DataRef<float> vertical_speed_;
    Sablek::DataRef<int> on_ground_;
    Sablek::DataRef<float> fuel_weight_;
    Sablek::DataRef<float> total_weight_;
    Sablek::DataRef<float> v1_;
    Sablek::DataRef<float> vr_;
    Sablek::DataRef<float> v2_;

    double reserves_kg_ = -1;
    double prediction_fuel_kg_ = -1; // fuel on board at take-off
    double cruise_altitude_ft_ = -1;
    int cost_index_ = -1;

    Sablek::DataRef<float> trans_alt_;
    Sablek::DataRef<float> trans_level_;
    Sablek::DataRef<float> accel_height_;
    Sablek::DataRef<float> thrust_red_height_;

    int takeoff_flap_ = -1; // 5, 15 or 20
    float takeoff_cg_pct_ = -1;
    double takeoff_gross_weight_kg_ = -1;
    double approach_gross_weight_kg_ = -1;
    std::optional<EnteredWeight> entered_weight_;
    float runway_slope_pct_ = 0;   // positive uphill
    float runway_headwind_kt_ = 0; // negative for a tailwind
    float v1_mcg_limit_kt_ = 0;

    double speed_restriction_alt_ft_ = 0; // the speed applies below the altitude
    double speed_restriction_kt_ = 0;
    double speed_transition_alt_ft_ = 0;
    double speed_transition_kt_ = 0;
    double step_distance_nm_ = -1; // 0.01: the step is due at once
    double step_eta_h_ = -1;       // time of day
    double time_to_top_of_climb_h_ = -1;
    double time_from_top_of_descent_h_ = -1;
    double climb_top_ft_ = -1;      // see PassOutputs::climbTopFt
    double top_of_descent_ft_ = -1; // see PassOutputs::topOfDescentFt
    double climb_crossover_alt_ft_ = -1;
    double descent_crossover_alt_ft_ = -1;

    double econ_climb_speed_kt_ = 0;
    float econ_climb_mach_ = 0;
    double econ_descent_speed_kt_ = 0;
    float econ_descent_mach_ = 0;
    int saved_cost_index_ = 0; // the cost index kept while long-range cruise is selected; 0 = ECON

    VnavPhase vnav_phase_ = VnavPhase::Takeoff;
    bool predictions_invalid_ = false;
    double required_vs_fpm_ = 0;
    double vertical_track_error_ft_ = 0; // positive above the path
    // A speed selected on the CLB, CRZ or DES page, or the MCP speed window opened in VNAV: the
    // pages and the autopilot set at most one of them.
    bool speed_intervention_ = false;
    bool mcp_speed_intervention_ = false;
    float selected_mach_ = 0;
    int selected_speed_kt_ = 0;

    AlertOutlet& alerts_;
    // DES NOW pressed: the required descent rate stays between 1000 and 5000 ft/min.
    bool des_now_ = false;
    // "RESET MCP ALT" is asked once a flight.
    bool reset_mcp_alt_posted_ = false;
    int sim_version_;
    float landing_vref_kt_ = -1;
    Sablek::DataRef<float> copilot_baro_;
    Sablek::DataRef<float> radio_altitude_;
    Sablek::DataRef<std::vector<float>> flap_angle_;
    Sablek::DataRef<float> vmin_;
    Sablek::DataRef<float> vminmaneuver_;
    Sablek::DataRef<float> vmo_;
    Sablek::DataRef<float> va_;
    Sablek::DataRef<float> vf1_;
    Sablek::DataRef<float> vf5_;
    Sablek::DataRef<float> vf15_;
    Sablek::DataRef<float> vf20_;
    Sablek::DataRef<float> vf25_;
    Sablek::DataRef<float> vf30_;
    Sablek::DataRef<float> vref_;
    Sablek::DataRef<int> landing_flap_;
    Sablek::DataRef<float> zulu_time_;
    Sablek::DataRef<float> stab_limit_up_;
    Sablek::DataRef<float> stab_limit_down_;
    Sablek::DataRef<float> land_alt_;
    Sablek::DataRef<int> crz_alt_;
    Sablek::DataRef<int> published_vnav_phase_;
    // The autopilot publishes it, after this object is built: shared here when missing.
    Sablek::DataRef<float> mcp_altitude_;
    Sablek::FrameStepGuard step_guard_;
    // The last frame's: the descent's level-off between frames reads it.
    std::optional<double> true_track_degrees_;
    // The airports whose transition altitude and level were last published: another one publishes
    // its own, while the same ones leave the crew's entries standing.
    std::string transition_origin_ident_;
    std::string transition_destination_ident_;

    void publishRouteAltitudes(const Corvane::Navigation::FlightRoute* activeRoute);
    void runPredictions(Corvane::Navigation::FlightRoute* activeRoute);
    // The modification's own pass, as the route will be predicted once executed; what a pass writes
    // here besides the route is the active route's again afterwards, and a failure is the
    // modification's alone (its waypoints keep what they carry). It runs on the frame after the
    // modification begins or is edited or sequenced, and otherwise once a second: between its edits
    // only the fuel burnt and the aircraft's progress move its predictions, by less than the pages
    // and the display show in a second, and a frame then costs one pass, not two.
    void predictModification(float elapsedSeconds, Corvane::Navigation::FlightRoute* modification);
    struct ModificationPass {
        const Corvane::Navigation::FlightRoute* route = nullptr;
        std::uint64_t planSerial = 0;
        std::uint32_t activeIndex = 0;
        std::uint32_t size = 0;
        double secondsSince = 0;
    } modification_pass_;
    // The active route's last pass, and the modification's, each kept while its inputs stay as they were.
    std::unique_ptr<KeptPredictionPass> kept_pass_;
    std::unique_ptr<KeptPredictionPass> kept_modification_pass_;
    void clearFlightState();
    // Posts a CDU message unless it is already the newest one.
    void postMessageOnce(const std::string& text) const { alerts_.postMessageOnce(text); }
};

} // namespace VorlundQ8
