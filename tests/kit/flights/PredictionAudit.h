// What the FMS predicted on a flight against what was flown, read as a crew reads it: the CDU's pages
// (LEGS in its RTE DATA view, PROGRESS, the VNAV page in force, HOLD) and where the navigation display
// places its top-of-descent symbol. It watches every frame of a FlightScenario and, between frames,
// pauses the flight to read the figures at the top of climb, halfway to the top of descent, at the top of
// descent and once a minute for the speed. At the end it judges:
// - each waypoint's ETA, as read at those three moments, against when the aircraft sequenced the waypoint;
// - the top of descent's time and distance on PROGRESS and the display's symbol against when and where
//   VNAV started down (and RESET MCP ALT, which asks for the descent, against that place);
// - the fuel predicted at the destination against the fuel left there;
// - each altitude restriction against the altitude flown over its fix;
// - the speed flown against the target the VNAV page in force and PROGRESS show;
// - at every reading, each figure that names a point against that point's own prediction, and no time or
//   fuel while there are no predictions.
// A hold's time and fuel are the crew's choice, not a prediction: both are taken out of what was flown
// after it.
#pragma once

#include "tests/kit/flights/CduReader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

class FlightScenario;

struct PredictionTolerances {
    double etaMinutes = 1.0;
    double topOfDescentMinutes = 1.0;
    double topOfDescentNm = 3.0;
    double destinationFuelFraction = 0.02;
    double altitudeFt = 150.0;
    double speedKt = 5.0;
};

// What one check found wrong with one figure or one fix.
struct PredictionFinding {
    PredictionFinding(std::string check, std::string subject, std::string detail,
                      std::optional<double> flownFt = std::nullopt)
        : check(std::move(check)), subject(std::move(subject)), detail(std::move(detail)), flownFt(flownFt) {}

    std::string check;   // one of PredictionAudit's check names
    std::string subject; // the fix or the figure
    std::string detail;
    std::optional<double> flownFt; // an altitude restriction's: the altitude flown over the fix
};

// A finding the flight expects, with the reason the system or the flight kit gives it: it is reported
// as excepted instead of as a fault. An empty subject covers every subject of the check.
struct PredictionException {
    PredictionException(std::string check, std::string subject, std::string reason,
                        std::optional<double> flownAtLeastFt = std::nullopt)
        : check(std::move(check)), subject(std::move(subject)), reason(std::move(reason)),
          flownAtLeastFt(flownAtLeastFt) {}

    std::string check;
    std::string subject;
    std::string reason;
    // An altitude restriction's fix flown over lower than this stays a fault.
    std::optional<double> flownAtLeastFt;
};

class PredictionAudit {
public:
    // The checks, as findings name them.
    static constexpr const char* eta = "ETA";
    static constexpr const char* topOfDescent = "top of descent";
    static constexpr const char* destinationFuel = "destination fuel";
    static constexpr const char* altitudeRestriction = "altitude restriction";
    static constexpr const char* speed = "speed";
    static constexpr const char* shownWithoutPredictions = "figure shown without predictions";
    static constexpr const char* namesAnotherPoint = "figure of another point";

    // Watches every frame of `scenario` from now on.
    explicit PredictionAudit(FlightScenario& scenario, PredictionTolerances tolerances = {});
    PredictionAudit(const PredictionAudit&) = delete;
    PredictionAudit& operator=(const PredictionAudit&) = delete;

    // The readings now due (at the tops of climb and descent, halfway between, the minute's speed): the
    // pilot calls it between frames. The flight is paused while the crew reads.
    void takeDueReadings();
    // Every figure read now, under `moment` (the flight paused for it): before predictions exist, say.
    void readEverything(const std::string& moment);
    // Waypoints after the one at this index are not judged (the flight ends there).
    void endAtIndex(std::uint32_t index) { last_judged_index_ = index; }

    // What the checks found, the findings a flight excepts among them, and how many figures or fixes each
    // check judged (none judged is no check at all).
    struct Verdict {
        std::vector<PredictionFinding> findings;
        std::map<std::string, int> judged;
    };
    Verdict verdict() const;
    // The findings no exception covers; the excepted ones are printed with their reason.
    static std::vector<PredictionFinding> faults(const Verdict& verdict,
                                                 const std::vector<PredictionException>& exceptions);

private:
    struct Fix {
        std::string ident;
        bool hold = false;
        double closestNm = 1e9;
        double passedZuluSeconds = -1; // at the closest point
        double altitudeFt = 0;
        double fuelKg = 0;
        double sequencedZuluSeconds = -1;
        bool passed = false;    // abeam it: the distance grows again
        bool inDescent = false; // VNAV had started down
    };
    struct Reading {
        std::string moment;
        bool snapshot = false; // read at a top of climb or descent or halfway: its times are judged
        double zuluSeconds = 0;
        double flownNm = 0;
        bool predictionsValid = false;
        std::uint32_t activeIndex = 0;
        std::vector<std::uint32_t> routeDataIndexes; // the route's index of each RTE DATA line
        std::vector<RouteDataLine> routeData;
        std::optional<ProgressPage> progress;
        // The page the VNAV key calls up first; at the snapshots the other two after it.
        std::vector<VnavPageReading> vnavPages;
        std::optional<ShownTime> holdFixEta;
        bool topOfDescentDrawn = false;
        double topOfDescentLatitude = 0, topOfDescentLongitude = 0;
        // The speed flown and whether it had settled on the target.
        double indicatedKt = 0, mach = 0, speedOfSoundKt = 0;
        double trueTrackDegrees = 0;
        bool speedSettled = false;
        std::string unsettledWhy;
    };

    void observeFrame();
    void recordFixes();
    void recordSpeedTarget();
    void readAt(const std::string& moment, bool snapshot);
    void auditShownFigures(const Reading& reading);
    void auditNextConstraint(const Reading& reading, const VnavPageReading& page);
    void addFinding(const std::string& check, const std::string& subject, const std::string& detail);

    void judgeEtas(Verdict& verdict) const;
    void judgeTopOfDescent(Verdict& verdict) const;
    void judgeDestinationFuel(Verdict& verdict) const;
    void judgeAltitudeRestrictions(Verdict& verdict) const;
    void judgeSpeeds(Verdict& verdict) const;
    // The time and fuel flown in holds between the reading and the fix at `index`, less what was
    // predicted for them.
    struct HoldExcess {
        double seconds = 0, fuelKg = 0;
    };
    HoldExcess holdsBefore(const Reading& reading, std::uint32_t index) const;

    FlightScenario& scenario_;
    CduReader reader_;
    PredictionTolerances tolerances_;
    std::uint32_t last_judged_index_ = ~0u;

    std::vector<Fix> fixes_; // by route index
    std::uint32_t active_index_ = ~0u;
    double flown_nm_ = 0;
    double last_latitude_ = 0, last_longitude_ = 0;
    bool moved_ = false;
    int phase_ = -1;
    double phase_changed_seconds_ = 0;
    double speed_target_ = 0;
    double speed_target_changed_seconds_ = 0;
    double speed_target_step_kt_ = 0;
    // Each hold leg flown: its route index, seconds and fuel, and what was predicted for it.
    struct HoldFlown {
        std::uint32_t index = 0;
        double enteredZuluSeconds = 0, enteredFuelKg = 0;
        bool left = false;
        double seconds = 0, fuelKg = 0;
        double predictedSeconds = 0, predictedFuelKg = 0;
    };
    std::vector<HoldFlown> holds_;

    struct DescentStart {
        double zuluSeconds = 0, flownNm = 0, latitude = 0, longitude = 0, trueTrackDegrees = 0;
        bool predictionsValid = false;
        double toTopOfDescentNm = 0; // as the route had it then
    };
    std::optional<DescentStart> descent_start_;
    struct Message {
        double zuluSeconds = 0, flownNm = 0;
    };
    std::optional<Message> reset_mcp_altitude_;
    std::string last_message_;

    bool top_of_climb_read_ = false;
    bool halfway_read_ = false;
    bool top_of_descent_read_ = false;
    double distance_to_descent_at_climb_nm_ = 0;
    double next_speed_reading_seconds_ = 0;
    bool reading_ = false;
    std::vector<Reading> readings_;
    std::vector<PredictionFinding> shown_findings_;
    std::map<std::string, int> shown_judged_;
};

} // namespace testkit
