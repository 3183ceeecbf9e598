// A whole flight through the plugin, as a pilot flies it: the runner's simulator (its autopilot and
// kinematic flight model, stepped as fast as it goes) around the plugin frame built in-process on the
// sample aircraft; the CDU driven only through its key datarefs and the autopilot only through its
// MCP. Every frame is recorded leg by leg, so that a scenario can check
// what was flown against its tolerances and draw it for a person. A scenario can also compare, on
// every frame, what the routes keep of their legs with computing every leg in full.
#pragma once

#include "tests/kit/ContactSheet.h"
#include "tests/kit/McpPanel.h"
#include "tests/kit/SimTest.h"
#include "tests/kit/flights/FlightPictures.h"

#include "cdu/pages/RouteSlot.h"
#include "nav/KeptLegs.h"

#include "Runner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace VorlundQ8 {
class FMS;
class PluginFrame;
} // namespace VorlundQ8

namespace testkit {

struct FlightStart {
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
    double altitudeFt = 10000.0;
    double magneticHeadingDegrees = 0.0;
    double indicatedAirspeedKt = 220.0;
    // Parked at the sample airport's gate instead, cold and dark: the crew powers the aircraft up,
    // prepares the flight and is then placed in flight (placeInFlight).
    bool coldAndDarkAtGate = false;
    // Parked at the gate with power on and the engines running, as the runner starts by default.
    bool parkedAtGate = false;
    // A wind from this true direction at every height; none without a speed.
    double windFromTrueDegrees = 0.0;
    double windKt = 0.0;
    // The winds aloft instead, as the runner's --wind takes them: "270/20,FL100:290/50,FL300:300/90".
    std::string windsAloft{};
};

struct FlightTolerances {
    // On straight legs once established (this close, on the desired track within 2 degrees, wings level).
    double crossTrackNm = 0.05;
    // How far beyond its turn anticipation (at least 0.2 NM) a fix may be left.
    double fixReachedBeyondAnticipationNm = 0.5;
};

// One leg of the route as it was flown, from when it became active until the next one did.
struct FlownLeg {
    std::uint32_t index = 0; // in the active route
    std::string id;
    bool straight = false;  // flown along a line: no arc, hold, manual termination or procedure turn
    bool endsAtFix = false; // sequenced at its turn anticipation
    bool hold = false;
    bool leftByRouteChange = false; // the pilot's change made another leg active: its fix is not judged
    PlotPoint start, end;           // as last computed while active
    double enteredSeconds = 0.0;
    bool established = false;
    double largestCrossTrackNm = 0.0; // on a straight leg once established
    double establishedSeconds = -1.0;
    double largestAtSeconds = -1.0;
    double distanceToFixWhenLeftNm = -1.0;
    double anticipationWhenLeftNm = 0.0;
    std::vector<int> holdStatuses; // each status as it came, no repeats
};

// Longer than any flight of the sample region takes: a flight still going then is lost.
inline constexpr double longestFlightSeconds = 2.0 * 3600.0;

class FlightScenario {
public:
    // The simulator started in flight where `start` says, the plugin enabled and up; `framesPerSecond`
    // is the runner's rate, run as fast as the machine goes, and the simulator's time factor flies
    // `timeFactor` frames' worth of flight in each (the guidance does not use the frame time).
    FlightScenario(const TempAircraft& aircraft, const FlightStart& start, double framesPerSecond = 10.0,
                   int timeFactor = 4);
    ~FlightScenario();
    FlightScenario(const FlightScenario&) = delete;
    FlightScenario& operator=(const FlightScenario&) = delete;

    VorlundQ8::FMS& fms() const;
    VorlundQ8::PluginFrame& plugin() const { return *plugin_; }
    const runner::Runner& simulator() const { return *runner_; }
    double seconds() const { return runner_->simulatedSeconds(); }

    // ---- the pilot
    // One CDU key by its name ("A", "LLSK1", "exec", "legs"...): its dataref written, then a frame.
    void press(const std::string& key);
    // Letters, digits, '/', '.', ' ' and '-' (the +/- key) into the scratchpad.
    void type(const std::string& text);
    // Presses the line key beside the first line (row 2, 4 ... 12) that shows `text` as a whole word,
    // on this page or the next ones; false when no page shows it.
    bool pressLineShowing(const std::string& text, int pagesToSearch = 1);
    // The page called up last shown: the screen stays blank for a few draws after a page change.
    void waitForPage();
    // CLR until no message is shown.
    void clearMessages();
    // The 14 rows of the CDU screen, one line each.
    std::string screenText() const;
    // The mode control panel: LNAV, climbs and descents.
    McpPanel& mcp() { return mcp_; }
    // Ground power and the battery on, as the crew does first in a cold aircraft.
    void powerUp();
    // The aircraft placed in flight as the simulator's map does (the plugin stays loaded, with its
    // flight plan), then the autopilot engaged on the MCP as at an airborne start.
    void placeInFlight(const FlightStart& start);
    // Pauses the flight model (the plugin keeps running): for typing a flight plan.
    void pause(bool paused);
    // From now on the gauges draw one frame in `framesPerDraw`, the frames of keys and page changes no
    // more often, and on the frames between the CDU's page is brought up to date as its gauge does
    // before it draws: the pages read on every frame, the pictures seldom, and a frame not drawn costs
    // a small part of one drawn.
    void drawOnlyEvery(int framesPerDraw);
    // The CDU's rows are those of the last frame's state: it was drawn, or brought up to date.
    bool cduCurrent() const { return cdu_current_; }
    // The next frame is drawn, whatever drawOnlyEvery says.
    void drawNextFrame() { draw_next_ = true; }

    // ---- flying
    void frame();
    void flyFor(double seconds);
    // Frames until `done` or `maxSeconds` more have been flown; whether `done` came.
    bool flyUntil(const std::function<bool()>& done, double maxSeconds);
    // Runs after every frame (the pilot's reactions: ending a manual leg, leaving a hold).
    void setPilot(std::function<void()> pilot) { pilot_ = std::move(pilot); }
    // Runs after every frame, those of a key press included: it watches and must run none itself.
    void addFrameObserver(std::function<void()> observer) { observers_.push_back(std::move(observer)); }
    // To an observer: the CDU key pressed, or "mcp" for a control of the MCP, on the frame it watches;
    // empty on a frame without one.
    const std::string& keyThisFrame() const { return key_this_frame_; }

    // ---- the record
    // The pilot changes the route (before the EXEC): the next active leg starts a new sequence.
    void routeChanged() { route_changed_ = true; }
    // The flight is over: frames flown after (for pictures) are not recorded.
    void stopRecording() { recording_ = false; }
    const std::vector<FlownLeg>& legs() const { return legs_; }
    const std::set<std::string>& messagesSeen() const { return messages_; }
    // What went wrong: legs out of order, cross-track errors and fixes beyond the tolerances, holds
    // without their entry and racetrack, errors reported to the simulator's log, kept leg geometry
    // that differs from computing the leg.
    std::vector<std::string> problems(const FlightTolerances& tolerances) const;
    // The CDU messages seen that the scenario does not expect, one problem each.
    std::vector<std::string> unexpectedMessages(const std::set<std::string>& expected) const;
    // The largest cross-track error on straight legs once established.
    double largestCrossTrackNm() const;
    // From now on, every frame computes every leg in full as well and compares that with what the
    // routes keep; problems() names what differed.
    void compareKeptLegsWithFullComputation();
    // What the routes kept of their legs and compared with a full computation so far.
    const Corvane::Navigation::KeptLegs::Check& keptLegsCompared() const { return kept_legs_check_; }

    // ---- pictures, written under <build>/test-pictures/flights/
    // The CDU's LEGS and PROGRESS pages as the gauge draws them and the navigation display in MAP mode,
    // added to the contact sheet as a row captioned with the time of flight, the phase, the altitude,
    // the speed and the active leg; the pilot goes back to LEGS.
    void takeCockpitPictures();
    // <name>-cockpit.png (the contact sheet) and <name>-track.png; the paths written.
    std::vector<std::string> writePictures(const std::string& name, const FlightTolerances& tolerances) const;

private:
    void engageAutopilot(const FlightStart& start);
    void record();
    void recordLeg(std::uint32_t activeIndex);
    standin::Picture cduPicture();
    std::string momentCaption() const;

    int time_factor_;
    int draw_every_ = 0; // drawOnlyEvery; 0: the stand-in's own schedule
    int frames_since_draw_ = 0;
    bool draw_next_ = false;
    bool cdu_current_ = false;
    McpPanel mcp_{[this] {
        key_this_frame_ = "mcp";
        frame();
    }};
    std::string key_this_frame_;
    std::unique_ptr<runner::Runner> runner_;
    std::unique_ptr<VorlundQ8::PluginFrame> plugin_;
    std::function<void()> pilot_;
    std::vector<std::function<void()>> observers_;
    std::vector<FlownLeg> legs_;
    std::vector<std::string> order_problems_;
    std::set<std::string> messages_;
    bool route_changed_ = true;
    bool recording_ = true;
    VorlundQ8::RouteSlot active_route_ = VorlundQ8::RouteSlot::None;
    std::uint32_t active_index_ = 0;
    struct Sample {
        PlotPoint position;
        double seconds, crossTrackNm;
        bool measured;
    };
    std::vector<Sample> samples_;
    ContactSheet sheet_{3, "", {0, 0, 0, 255}}; // the displays' own black
    Corvane::Navigation::KeptLegs::Check kept_legs_check_;
};

} // namespace testkit
