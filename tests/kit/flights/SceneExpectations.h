// What a crew and the physics expect of the FMS in flight, checked after every frame of a FlightScenario
// (the frames of its keys included) against figures worked out here, never against the FMS's own
// predictions: the aircraft's state from the simulator, the route's lateral geometry, the performance
// tables' limits, what the crew entered and the pages and the display as shown. The rules:
// - predictions exist whenever PERF INIT is complete and the active route reaches the destination, unless
//   no path exists (a cruise altitude above the weight's ceiling or beyond the route's reach in the climb,
//   too little fuel, a descent to the destination steeper than the aircraft flies, a climb constraint out
//   of reach); without them a reason has been shown on the CDU;
// - every ETA shown is one the aircraft makes good along the route's distance to go at a ground speed
//   between its present one and what the route's speeds and the winds allow;
// - the display's T/C, T/D and S/C marks stand on the drawn route path, each as far along it as the
//   route says it lies (as PROGRESS shows it), and no other mark stands off the path;
// - above the steepest descent path to the next constraint below it or the destination, in VNAV with the
//   MCP altitude below, the aircraft descends;
// - what VNAV targets is a speed within the aircraft's envelope for its weight and height, in the climb
//   and the cruise not an arrival's speed restriction far ahead; in the descent no fix ahead is
//   predicted above the aircraft and the path is not above the cruise altitude;
// - a step climb is offered only where its climb ends before the top of descent;
// - every restriction of a fix survives every edit that keeps the fix;
// - on the final approach of an ILS the ILS is tuned, however the aircraft got there;
// - the crew's entries (weights, reserves, cost index, cruise altitude, the alternate chosen) change
//   only by the crew's entry, and every page shows one gross weight; a cruise altitude the aircraft can
//   fly is taken.
#pragma once

#include "tests/kit/flights/PredictionAudit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace VorlundQ8 {
class NdDrawRecord;
struct NdDrawnElement;
} // namespace VorlundQ8

namespace testkit {

class CrewInvariants;
class FlightScenario;

class SceneExpectations {
public:
    // The rules, as findings name them.
    static constexpr const char* predictionsMissing = "no predictions where a path exists";
    static constexpr const char* unexplained = "predictions unavailable without a reason shown";
    static constexpr const char* etaOffDistance = "ETA not made good over the distance to go";
    static constexpr const char* markOffRoute = "vertical point mark not where the route puts it";
    static constexpr const char* notDescending = "above the descent path in VNAV, not descending";
    static constexpr const char* speedOutsideEnvelope = "VNAV speed outside the envelope";
    static constexpr const char* descentSpeedEarly = "an arrival's speed restriction flown far ahead";
    static constexpr const char* pathAboveInDescent = "in the descent, the path ahead above the aircraft";
    static constexpr const char* stepTooLate = "step climb that cannot end before the top of descent";
    static constexpr const char* restrictionLost = "a fix's restriction lost in an edit";
    static constexpr const char* ilsNotTuned = "ILS not tuned on the final approach";
    static constexpr const char* entryChanged = "crew entry changed without its entry";
    static constexpr const char* weightsDisagree = "pages disagree on the weight";
    static constexpr const char* entryRefused = "a cruise altitude the aircraft can fly refused";
    static constexpr const char* alternateMoved = "the alternate selected moved off its airport";

    static std::vector<std::string> rules();

    // What the crew planned for the destination: the fixes of its arrival and approach (an arrival's speed
    // restriction is met in the descent), the final approach's fixes from its first (the aircraft is on the
    // final approach once that first one lies behind it) and the ILS frequency (10 kHz; 0 for none) it is
    // flown on.
    struct Arrival {
        std::string destination;
        std::vector<std::string> arrivalFixes;
        std::vector<std::string> finalApproachFixes;
        int ilsFrequency10kHz = 0;
    };

    // Watches every frame of `scenario` from now on, with a record of what the display draws of its own.
    explicit SceneExpectations(FlightScenario& scenario);
    ~SceneExpectations();
    SceneExpectations(const SceneExpectations&) = delete;
    SceneExpectations& operator=(const SceneExpectations&) = delete;

    // From now on the display's record is that of `invariants`, which a flight watched by both makes
    // after this (the record is one at a time): this one's goes first.
    void releaseDisplay();
    void shareDisplayOf(CrewInvariants& invariants);

    // ---- what the crew does, told by the crew as it does it
    void setArrival(const Arrival& arrival) { arrival_ = arrival; }
    // An entry the crew is about to make: it may change until the crew says what it holds.
    void crewEntering(const std::string& entry) { entering_.insert(entry); }
    // What the entry holds once made (or refused): from now on it stays so until the crew enters it again.
    // The entries: "CRZ ALT", "COST INDEX", "RESERVES" (model values), "ZFW" or "GR WT" (tonnes as typed).
    void crewEntered(const std::string& entry, double value);
    // The crew's entry refused with `message`: a cruise altitude from FL100 to the weight's ceiling is one
    // the aircraft can fly, above or below it.
    void crewEntryRefused(const std::string& entry, double value, const std::string& message);
    // The alternate the crew selected on ALTN; empty for none.
    void crewSelectedAlternate(const std::string& ident) { alternate_ = ident; }
    // The route was changed by the crew in a way that replaces its fixes (another route, a diversion, an
    // approach changed): no fix kept is compared across it.
    void crewReplacedRoute() { replaced_route_ = true; }

    // Findings by rule and subject, and what each rule judged.
    PredictionAudit::Verdict verdict() const;
    // The frames on which the rule found something, so far.
    int framesFound(const std::string& rule) const;

private:
    struct Restriction {
        int speedKt = 0;
        int altitudeFt = 0;
        int type = 0;
        bool operator!=(const Restriction& other) const {
            return speedKt != other.speedKt || altitudeFt != other.altitudeFt || type != other.type;
        }
    };
    using RestrictionMap = std::map<std::string, Restriction>;

    void observe();
    // The display's checks, on the frame it drew.
    void readDisplay(const std::vector<VorlundQ8::NdDrawnElement>& elements);
    void checkDisplayEta();

    void checkPredictionsExist();
    std::optional<std::string> whyNoPath() const;
    void checkEtas(const std::vector<std::string>& rows);
    void judgeEta(const std::string& subject, int shownMinute, double distanceNm, bool holdBefore);
    void checkMarks();
    void checkDescending();
    void checkVnavSpeed();
    void checkDescentProfile();
    void checkStepClimb(const std::vector<std::string>& rows);
    void checkRestrictions();
    void checkIls();
    void checkEntries(const std::vector<std::string>& rows);

    // Along the active route from the aircraft to the fix at `index` (NM); none where it cannot be told
    // (behind the aircraft, past a discontinuity). `holdBefore` says whether a hold is flown first.
    std::optional<double> distanceAlongRoute(std::uint32_t index, bool* holdBefore = nullptr) const;
    // The least and the most minutes the aircraft takes over `distanceNm` of the route ahead.
    double fewestMinutes(double distanceNm) const;
    double mostMinutes(double distanceNm) const;
    RestrictionMap restrictionsAhead() const;

    void find(const std::string& rule, const std::string& subject, const std::string& detail);
    void judged(const std::string& rule) { ++judged_[rule]; }
    bool settledAfterKeys(double seconds) const;

    FlightScenario& scenario_;
    std::unique_ptr<VorlundQ8::NdDrawRecord> own_record_;
    std::vector<VorlundQ8::NdDrawnElement> drawn_;
    Arrival arrival_;

    std::set<std::string> entering_;
    std::map<std::string, double> entries_;
    std::string alternate_;
    double alternate_wrong_since_ = -1;
    bool replaced_route_ = false;

    double last_key_seconds_ = -1e9;
    std::string key_this_frame_;
    std::set<std::string> messages_since_valid_;
    double path_expected_since_ = -1;
    double above_path_since_ = -1;
    double on_final_since_ = -1;
    int last_phase_ = -1;
    double phase_changed_seconds_ = 0;

    // The restrictions of the active route's fixes ahead on the last frame, and what it was.
    RestrictionMap restrictions_;
    std::string route_identity_;
    std::uint64_t route_serial_ = 0;

    // The weights PERF INIT showed last (tonnes) and when, for APPROACH REF's to agree with.
    std::optional<double> perf_init_gross_t_;
    double perf_init_fuel_t_ = 0;
    double perf_init_seconds_ = -1;

    struct Finding {
        std::string detail;
        int frames = 0;
    };
    std::map<std::pair<std::string, std::string>, Finding> findings_;
    std::map<std::string, int> judged_;
};

} // namespace testkit
