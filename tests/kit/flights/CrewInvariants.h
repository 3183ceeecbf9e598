// What a crew relies on in flight, checked after every frame of a FlightScenario, the frames of its key
// presses included. It reads the CDU page shown and the navigation display as they stand (no key of its
// own), and between frames, when the pilot lets it (lookAround), calls up the next page of a round so that
// every page is read on a schedule. The rules:
// - no ETA shown on the CDU or the display is earlier than the time of day;
// - climbing or level at cruise, no waypoint ahead of the top of descent is predicted below the aircraft;
//   level at the cruise altitude or going down, no top of climb lies ahead (on the route, PROGRESS or the
//   display);
// - after an EXEC, an activation or a route loaded, the active leg lies ahead of the aircraft;
// - a crew entry (weights, reserves, cost index, cruise altitude, speeds, constraints, procedures and
//   runways, the route's slot) changes only on the frame of a line key, an EXEC or an MCP control;
// - a point's figures on a page (LEGS, RTE DATA, PROGRESS, HOLD, CRZ, CLB and DES, the display's
//   waypoint box) are that point's own predictions, and every page shows dashes while there are none;
// - what VNAV and the autothrottle fly is the altitude and speed the VNAV page in force shows;
// - a line marked <SEL> or <ACT> stays marked while no key is pressed and the line is still shown.
// Findings are grouped by rule and subject; a flight excepts those a Part intends, with the reason.
#pragma once

#include "tests/kit/flights/CduReader.h"
#include "tests/kit/flights/PredictionAudit.h"

#include <cstdint>
#include <functional>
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

class FlightScenario;

class CrewInvariants {
public:
    // The rules, as findings name them.
    static constexpr const char* etaBeforeNow = "ETA before the time of day";
    static constexpr const char* belowAircraft = "fix ahead predicted below the aircraft";
    static constexpr const char* topOfClimbAhead = "T/C ahead at the cruise altitude";
    static constexpr const char* activeLegBehind = "active leg behind the aircraft";
    static constexpr const char* entryChanged = "crew entry changed without a key";
    static constexpr const char* figuresDisagree = "point's figures differ from its prediction";
    static constexpr const char* figuresWithoutPredictions = "figure shown without predictions";
    static constexpr const char* targetDiffers = "VNAV target differs from the page";
    static constexpr const char* selectionMoved = "selection moved";

    // Watches every frame of `scenario` from now on; `readDisplay` keeps a record of what the navigation
    // display draws (one record at a time: a flight that makes its own passes false).
    explicit CrewInvariants(FlightScenario& scenario, bool readDisplay = true);
    ~CrewInvariants();
    CrewInvariants(const CrewInvariants&) = delete;
    CrewInvariants& operator=(const CrewInvariants&) = delete;

    // What the navigation display drew on each frame it drew, handed to `reader` before the rules here
    // read it: for rules of a flight's own that read the same frames (the record is one at a time).
    void shareDisplay(std::function<void(const std::vector<VorlundQ8::NdDrawnElement>&)> reader) {
        display_reader_ = std::move(reader);
    }

    // Between frames, by the pilot: when due (every `secondsPerPage` of flight), the next page of the
    // round is called up; the page shown then is read on every frame like any other.
    void lookAround();
    void setSecondsPerPage(double seconds) { seconds_per_page_ = seconds; }
    // A page of the flight's own into the round, by the keys that call it up.
    void addToRound(const std::vector<std::string>& keys) { round_.push_back(keys); }

    // The findings, one per rule and subject (the first seen, with how many frames it was seen on), and
    // how many figures or moments each rule judged.
    PredictionAudit::Verdict verdict() const;
    // Fails the test with every finding no exception covers, and with any rule that judged nothing among
    // `mustJudge`; prints the counts.
    void expectNoFaults(const std::vector<PredictionException>& exceptions,
                        const std::vector<std::string>& mustJudge) const;

private:
    struct Entries;
    struct PointFigures;

    void observe();
    void checkEtas(const std::vector<std::string>& rows, bool onPositionPage);
    void checkVerticalProfile();
    bool noClimbAhead() const;
    void checkActiveLeg();
    void checkEntries();
    void checkShownFigures(const std::vector<std::string>& rows);
    void checkLegsPage(const std::vector<std::string>& rows);
    void checkProgressPage(const std::vector<std::string>& rows);
    void checkVnavPage();
    void checkDisplay();
    void checkSelections(const std::vector<std::string>& rows);
    Entries readEntries() const;
    // A shown ETA against the point's own predicted time of this frame or the last.
    void judgeEta(const std::string& subject, const std::optional<ShownTime>& shown, double ownHours,
                  double lastOwnHours);
    void judgeFuel(const std::string& subject, const std::optional<double>& shownT, double ownT);
    void find(const std::string& rule, const std::string& subject, const std::string& detail);
    void judged(const std::string& rule) { ++judged_[rule]; }
    double zuluSeconds() const;
    bool keyThisFrameOrLast() const;
    bool predictionsValid() const;

    FlightScenario& scenario_;
    CduReader reader_;
    std::unique_ptr<VorlundQ8::NdDrawRecord> display_;
    std::function<void(const std::vector<VorlundQ8::NdDrawnElement>&)> display_reader_;
    double seconds_per_page_ = 4.0;
    double next_page_seconds_ = 0;
    std::size_t next_page_ = 0;
    std::vector<std::vector<std::string>> round_;

    std::string key_last_frame_;
    std::string key_this_frame_;
    std::unique_ptr<Entries> entries_;
    int frames_since_exec_ = 1000;
    int last_phase_ = -1;
    double phase_changed_seconds_ = 0;
    double last_dial_ = 0;
    double dial_changed_seconds_ = 0;
    std::string last_route_identity_;
    // Each waypoint's predicted time (hours) on the last frame, by route index.
    std::vector<double> last_times_h_;
    // The lines marked <SEL> or <ACT> on the last frame and what the page showed, by page.
    std::string last_page_key_;
    std::set<std::string> last_marked_;

    struct Finding {
        std::string detail;
        int frames = 0;
    };
    std::map<std::pair<std::string, std::string>, Finding> findings_;
    std::map<std::string, int> judged_;
};

} // namespace testkit
