#include "tests/kit/flights/FlightScenario.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/GraphicsTest.h"
#include "tests/kit/LegKinds.h"

#include "cdu/gauge/openGLCDU.h"
#include "core/FMS.h"
#include "core/plugin/PluginFrame.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nd/openGLND.h"
#include "util/graphics/OverlayGauge.h"

#include "standin/SampleCockpit.h"

#include "RunnerOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace testkit {

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

// Established on a straight leg: within the tolerance, on the desired track and with the wings level,
// that is after the turn onto it rather than while swinging through it.
constexpr double establishedDegrees = 2.0;
constexpr double wingsLevelDegrees = 1.0;
// The page manager blanks the screen for five frames after a page change; the gauge draws after.
constexpr int framesUntilPageDrawn = 8;
// A flight's time goes mostly to drawing in the software rasteriser; the flights check paths, and the
// gauges' pictures are checked on their own.
constexpr int framesPerDrawInFlight = 10;
// More frames than any flight runs: the stand-in draws none of its own.
constexpr int neverDrawn = std::numeric_limits<int>::max();

// Every frame is drawn while it lives; the rate before it comes back after.
// The CDU blanks its screen for five draws after a page change.
constexpr int framesUntilPageShown = 8;

class EveryFrameDrawn {
public:
    EveryFrameDrawn() : before_(standin::framesPerDraw()) { standin::setFramesPerDraw(1); }
    ~EveryFrameDrawn() { standin::setFramesPerDraw(before_); }
    EveryFrameDrawn(const EveryFrameDrawn&) = delete;
    EveryFrameDrawn& operator=(const EveryFrameDrawn&) = delete;

private:
    int before_;
};

PlotPoint plotPoint(const LatLonPair& position) {
    return {position.latitude().degrees(), position.longitude().degrees()};
}

double wrap180(double degrees) {
    return std::remainder(degrees, 360.0);
}

std::string key(char character) {
    switch (character) {
    case '/':
        return "slash";
    case '.':
        return "point";
    case ' ':
        return "space";
    case '-':
        return "plusminus";
    default:
        return std::string(1, character);
    }
}

// Where `text` stands in `row` as a whole: not inside a longer name.
std::size_t findWord(const std::string& row, const std::string& text) {
    const auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = row.find(text); at != std::string::npos; at = row.find(text, at + 1)) {
        const bool startsWord = at == 0 || !isNamePart(row[at - 1]) || !isNamePart(text.front());
        const std::size_t end = at + text.size();
        const bool endsWord = end == row.size() || !isNamePart(row[end]) || !isNamePart(text.back());
        if (startsWord && endsWord)
            return at;
    }
    return std::string::npos;
}

} // namespace

FlightScenario::FlightScenario(const TempAircraft& aircraft, const FlightStart& start, double framesPerSecond,
                               int timeFactor)
    : time_factor_(timeFactor) {
    std::vector<std::string> words = {"orlavex-runner",
                                      "--aircraft",
                                      aircraft.acfPath(),
                                      "--system",
                                      aircraft.simulatorFolder() + "/",
                                      "--fast",
                                      "--rate",
                                      std::to_string(framesPerSecond)};
    const std::vector<std::string> where =
        start.coldAndDarkAtGate ? std::vector<std::string>{"--start", "cold"}
        : start.parkedAtGate
            ? std::vector<std::string>{"--start", "parked"}
            : std::vector<std::string>{
                  "--start",
                  "airborne",
                  "--position",
                  std::to_string(start.latitudeDegrees) + "," + std::to_string(start.longitudeDegrees),
                  "--altitude",
                  std::to_string(start.altitudeFt),
                  "--heading",
                  std::to_string(std::fmod(start.magneticHeadingDegrees + 360.0, 360.0)),
                  "--speed",
                  std::to_string(start.indicatedAirspeedKt)};
    words.insert(words.end(), where.begin(), where.end());
    if (!start.windsAloft.empty()) {
        words.push_back("--wind");
        words.push_back(start.windsAloft);
    } else if (start.windKt > 0) {
        words.push_back("--wind");
        words.push_back(std::to_string(start.windFromTrueDegrees) + "/" + std::to_string(start.windKt));
    }
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    runner::RunnerOptions options;
    std::string error;
    if (!runner::parseRunnerOptions(static_cast<int>(argv.size()), argv.data(), options, error))
        throw std::invalid_argument(error);
    runner_ = std::make_unique<runner::Runner>(options);
    runner_->startSimulator(false);
    plugin_ = std::make_unique<VorlundQ8::PluginFrame>();
    char name[256], signature[256], description[256];
    plugin_->start(name, signature, description);
    plugin_->enable();
    if (plugin_->fms() == nullptr)
        throw std::runtime_error("the plugin did not start: " + standin::debugOutput());
    for (int i = 0; i < McpPanel::startUpFrames; ++i)
        frame();
    if (!start.coldAndDarkAtGate && !start.parkedAtGate)
        engageAutopilot(start);
    pause(false);
    // The gauges still draw in flight, one frame in ten; the cockpit pictures draw every frame.
    standin::setFramesPerDraw(framesPerDrawInFlight);
}

// A full computation of every leg on every frame doubles a flight's cost: only the flights that are
// about the kept legs ask for it.
void FlightScenario::compareKeptLegsWithFullComputation() {
    Corvane::Navigation::KeptLegs::setCheck(&kept_legs_check_);
}

void FlightScenario::engageAutopilot(const FlightStart& start) {
    // The crew flies with the autopilot from the start, on the MCP: heading and altitude held at what the
    // aircraft is doing, the autothrottle on its speed.
    mcp_.engageAtSpeedAndAltitude(start.indicatedAirspeedKt, start.altitudeFt);
    // The captain's EFIS in MAP (its mode at power-up) at 20 NM.
    standin::setInt(standin::cockpit::ndRangeSelector, 1);
    for (int i = 0; i < 3; ++i)
        frame();
}

void FlightScenario::powerUp() {
    runner_->setElectricalPower(true);
    for (int i = 0; i < McpPanel::startUpFrames; ++i)
        frame();
}

void FlightScenario::placeInFlight(const FlightStart& start) {
    runner_->placeInFlight(start.latitudeDegrees, start.longitudeDegrees, start.altitudeFt,
                           start.magneticHeadingDegrees, start.indicatedAirspeedKt);
    for (int i = 0; i < McpPanel::startUpFrames; ++i)
        frame();
    engageAutopilot(start);
    // The flight's record starts where it was placed.
    legs_.clear();
    samples_.clear();
    order_problems_.clear();
    routeChanged();
}

FlightScenario::~FlightScenario() {
    if (plugin_)
        plugin_->disable();
    Corvane::Navigation::KeptLegs::setCheck(nullptr);
}

VorlundQ8::FMS& FlightScenario::fms() const {
    return *plugin_->fms();
}

void FlightScenario::press(const std::string& keyName) {
    // The CDU reads its keys and writes its screen as it draws: a key's frame is always drawn, unless the
    // flight brings the screen up to date between its draws.
    std::optional<EveryFrameDrawn> drawn;
    if (draw_every_ == 0)
        drawn.emplace();
    standin::setInt("Orlavex/CDU/" + keyName, 1);
    key_this_frame_ = keyName;
    frame();
}

void FlightScenario::type(const std::string& text) {
    clearMessages(); // typing is lost under a message
    for (char character : text)
        press(key(character));
}

bool FlightScenario::pressLineShowing(const std::string& text, int pagesToSearch) {
    const Corvane::CDU::PageManager& screen = fms().page_manager_;
    for (int page = 0; page < pagesToSearch; ++page) {
        for (unsigned line = 1; line <= 6; ++line) {
            const std::string row = cduRowText(screen, 2 * line);
            const std::size_t at = findWord(row, text);
            if (at == std::string::npos)
                continue;
            const bool left = at + text.size() / 2 < row.size() / 2;
            press((left ? "LLSK" : "RLSK") + std::to_string(line));
            return true;
        }
        if (page + 1 < pagesToSearch)
            press("next_page");
    }
    return false;
}

std::vector<std::string> FlightScenario::unexpectedMessages(const std::set<std::string>& expected) const {
    std::vector<std::string> found;
    for (const std::string& message : messages_)
        if (expected.count(message) == 0)
            found.push_back("message " + message);
    return found;
}

void FlightScenario::waitForPage() {
    std::optional<EveryFrameDrawn> drawn;
    if (draw_every_ == 0)
        drawn.emplace();
    for (int frame = 0; frame < framesUntilPageShown && fms().page_manager_.isBlanking(); ++frame)
        this->frame();
}

void FlightScenario::clearMessages() {
    for (int shown = 0; shown < 10 && fms().page_manager_.hasMessages(); ++shown)
        press("clear");
}

std::string FlightScenario::screenText() const {
    std::string text;
    for (unsigned row = 0; row <= Corvane::CDU::PageManager::scratchpadRow; ++row)
        text += cduRowText(fms().page_manager_, row) + "\n";
    return text;
}

void FlightScenario::pause(bool paused) {
    standin::setInt("sim/time/sim_speed", paused ? 0 : time_factor_);
}

void FlightScenario::drawOnlyEvery(int framesPerDraw) {
    draw_every_ = std::max(1, framesPerDraw);
    frames_since_draw_ = 0;
    standin::setFramesPerDraw(neverDrawn);
}

void FlightScenario::frame() {
    if (draw_every_ > 0) {
        // Between frames the stand-in is left at a frame count no flight reaches, so that it draws no
        // frame of its own; at 1 the frame was asked to be drawn (the pictures).
        const bool asked = standin::framesPerDraw() == 1;
        const bool draw = asked || draw_next_ || ++frames_since_draw_ >= draw_every_;
        standin::setFramesPerDraw(draw ? 1 : neverDrawn);
        runner_->runFrame();
        if (draw) {
            frames_since_draw_ = 0;
            draw_next_ = false;
            standin::setFramesPerDraw(asked ? 1 : neverDrawn);
        } else {
            fms().page_manager_.update();
        }
        // A page called up is shown within the frame, as a CDU drawing at the simulator's own rate
        // shows it within a fraction of a second: the frames here each fly much more than that.
        for (int update = 0; update < framesUntilPageShown && fms().page_manager_.isBlanking(); ++update)
            fms().page_manager_.update();
        cdu_current_ = true;
    } else {
        runner_->runFrame();
    }
    record();
    for (const std::function<void()>& observer : observers_)
        observer();
    key_this_frame_.clear();
}

void FlightScenario::flyFor(double seconds) {
    flyUntil([] { return false; }, seconds);
}

bool FlightScenario::flyUntil(const std::function<bool()>& done, double maxSeconds) {
    const double until = seconds() + maxSeconds;
    while (seconds() < until) {
        frame();
        if (pilot_)
            pilot_();
        if (done())
            return true;
    }
    return false;
}

void FlightScenario::record() {
    if (!recording_)
        return;
    VorlundQ8::FMS& fms = this->fms();
    const std::string message = fms.page_manager_.currentMessage();
    if (!message.empty())
        messages_.insert(message);
    const VorlundQ8::RouteSlot activeRoute = fms.page_manager_.activeSlot();
    if (activeRoute == VorlundQ8::RouteSlot::None)
        return;
    const FlightRoute& route = fms.activeRoute();
    const std::uint32_t index = route.activeWaypointIndex();
    if (index >= route.size())
        return;
    // On the frame that sequences, the guidance's cross-track error and desired track may still be the
    // previous leg's: a leg is judged from its second frame on.
    // A change of the route may put another leg at the same index (a hold at the present position).
    const bool entered = legs_.empty() || activeRoute != active_route_ || index != active_index_ ||
                         legs_.back().id != route.waypoints()[index].id();
    if (entered)
        recordLeg(index);
    active_route_ = activeRoute;
    active_index_ = index;

    const Waypoint& leg = route.waypoints()[index];
    FlownLeg& flown = legs_.back();
    const runner::AircraftState& aircraft = runner_->aircraft().state();
    const PlotPoint here{aircraft.latitudeDegrees, aircraft.longitudeDegrees};
    flown.start = plotPoint(leg.legStartPoint());
    flown.end = plotPoint(leg.position());
    flown.anticipationWhenLeftNm = leg.turnAnticipationDistance().m_rep;
    flown.distanceToFixWhenLeftNm =
        createWaypoint(LatLonPair::fromDegrees(here.latitudeDegrees, here.longitudeDegrees), "HERE")
            .distanceTo(leg)
            .m_rep;
    if (const Corvane::Navigation::HMHoldingToManualTermination* hold = leg.asHold()) {
        const int status = static_cast<int>(hold->status());
        if (flown.holdStatuses.empty() || flown.holdStatuses.back() != status)
            flown.holdStatuses.push_back(status);
    }
    const double crossTrackNm = fms.lnav_.cross_track_error_;
    const double offTrackDegrees =
        std::fabs(wrap180(aircraft.trueTrackDegrees - fms.lnav_.desired_track_.degrees()));
    bool measured = false;
    if (flown.straight && !entered) {
        flown.established = flown.established || (std::fabs(crossTrackNm) < FlightTolerances().crossTrackNm &&
                                                  offTrackDegrees < establishedDegrees &&
                                                  std::fabs(aircraft.bankDegrees) < wingsLevelDegrees);
        measured = flown.established;
        if (measured && flown.establishedSeconds < 0.0)
            flown.establishedSeconds = seconds();
        if (measured && std::fabs(crossTrackNm) > flown.largestCrossTrackNm) {
            flown.largestCrossTrackNm = std::fabs(crossTrackNm);
            flown.largestAtSeconds = seconds();
        }
    }
    samples_.push_back({here, seconds(), crossTrackNm, measured});
}

void FlightScenario::recordLeg(std::uint32_t index) {
    const FlightRoute& route = fms().activeRoute();
    if (!route_changed_ && !legs_.empty() && index != active_index_ + 1)
        order_problems_.push_back("after " + legs_.back().id + " (" + std::to_string(active_index_) +
                                  ") came " + route.waypoints()[index].id() + " (" + std::to_string(index) +
                                  ")");
    if (route_changed_ && !legs_.empty())
        legs_.back().leftByRouteChange = true;
    route_changed_ = false;
    const Waypoint& leg = route.waypoints()[index];
    FlownLeg flown;
    flown.index = index;
    flown.id = leg.id();
    flown.straight = isStraight(leg);
    flown.endsAtFix = endsAtAFix(leg);
    flown.hold = leg.isHold();
    flown.enteredSeconds = seconds();
    legs_.push_back(flown);
}

std::vector<std::string> FlightScenario::problems(const FlightTolerances& tolerances) const {
    std::vector<std::string> found = order_problems_;
    // The first leg is joined where the flight starts, not flown from its beginning.
    for (std::size_t i = 1; i < legs_.size(); ++i) {
        const FlownLeg& leg = legs_[i];
        std::ostringstream problem;
        if (leg.largestCrossTrackNm > tolerances.crossTrackNm)
            problem << leg.id << ": cross-track error " << leg.largestCrossTrackNm << " NM once established";
        const bool left = i + 1 < legs_.size();
        const double reachedWithinNm =
            std::max(0.2, leg.anticipationWhenLeftNm) + tolerances.fixReachedBeyondAnticipationNm;
        if (left && leg.endsAtFix && !leg.leftByRouteChange && leg.distanceToFixWhenLeftNm > reachedWithinNm)
            problem << leg.id << ": left " << leg.distanceToFixWhenLeftNm
                    << " NM away, its turn anticipation " << leg.anticipationWhenLeftNm << " NM";
        if (leg.hold && left) {
            const std::vector<int>& statuses = leg.holdStatuses;
            const auto seen = [&](Corvane::Navigation::HoldStatus status) {
                return std::find(statuses.begin(), statuses.end(), static_cast<int>(status)) !=
                       statuses.end();
            };
            using Corvane::Navigation::HoldStatus;
            if (!seen(HoldStatus::TurnOutbound) || !seen(HoldStatus::OutboundLeg) ||
                !seen(HoldStatus::TurnInbound) || !seen(HoldStatus::InboundLeg))
                problem << leg.id << ": hold left without its racetrack";
        }
        if (!problem.str().empty())
            found.push_back(problem.str());
    }
    for (const std::string& difference : kept_legs_check_.differences)
        found.push_back("kept differs from computed: " + difference);
    if (kept_legs_check_.differenceCount > kept_legs_check_.differences.size())
        found.push_back(
            std::to_string(kept_legs_check_.differenceCount - kept_legs_check_.differences.size()) +
            " more kept results differ from computed");
    std::istringstream log(standin::debugOutput());
    for (std::string line; std::getline(log, line);)
        if (line.find("rror") != std::string::npos || line.find("xception") != std::string::npos)
            found.push_back("in the simulator's log: " + line);
    return found;
}

double FlightScenario::largestCrossTrackNm() const {
    double largest = 0.0;
    for (const FlownLeg& leg : legs_)
        largest = std::max(largest, leg.largestCrossTrackNm);
    return largest;
}

standin::Picture FlightScenario::cduPicture() {
    for (int i = 0; i < framesUntilPageDrawn; ++i)
        frame();
    return standin::readTexture(plugin_->cduGauge()->texture());
}

namespace {

const char* phaseName(VorlundQ8::VnavPhase phase) {
    switch (phase) {
    case VorlundQ8::VnavPhase::Takeoff:
        return "take-off";
    case VorlundQ8::VnavPhase::Climb:
    case VorlundQ8::VnavPhase::ClimbAbove10000:
        return "climb";
    case VorlundQ8::VnavPhase::Cruise:
        return "cruise";
    case VorlundQ8::VnavPhase::CruiseClimb:
        return "cruise climb";
    case VorlundQ8::VnavPhase::Descent:
        return "descent";
    case VorlundQ8::VnavPhase::Approach:
        return "approach";
    }
    return "unknown";
}

// "KBFI BFI1 32L HQM" of "KBFI_BFI1_32L_HQM", "In flight changes" of "in-flight-changes".
std::string flightTitle(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    std::replace(name.begin(), name.end(), '-', ' ');
    if (!name.empty())
        name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
    return name;
}

} // namespace

std::string FlightScenario::momentCaption() const {
    const runner::AircraftState& aircraft = runner_->aircraft().state();
    std::ostringstream caption;
    const long seconds = std::lround(this->seconds());
    caption << seconds / 60 << " min " << seconds % 60 << " s of flight: FMS phase "
            << phaseName(fms().performance_.vnavPhase()) << ", " << std::lround(aircraft.altitudeFt)
            << " ft, " << std::lround(aircraft.indicatedAirspeedKt) << " kt indicated";
    if (fms().page_manager_.hasActiveRoute()) {
        const FlightRoute& route = fms().activeRoute();
        if (route.activeWaypointIndex() < route.size())
            caption << ", active leg to " << route.waypoints()[route.activeWaypointIndex()].id();
    }
    return caption.str();
}

void FlightScenario::takeCockpitPictures() {
    const EveryFrameDrawn drawn;
    sheet_.startRow(momentCaption());
    press("legs");
    sheet_.add(cduPicture(), "CDU: LEGS page");
    press("prog");
    sheet_.add(cduPicture(), "CDU: PROGRESS page");
    press("legs");
    if (plugin_->ndGauge() != nullptr)
        sheet_.add(standin::readTexture(plugin_->ndGauge()->texture()), "navigation display: MAP mode");
}

std::vector<std::string> FlightScenario::writePictures(const std::string& name,
                                                       const FlightTolerances& tolerances) const {
    std::vector<std::string> written;
    if (!sheet_.empty()) {
        ContactSheet sheet = sheet_;
        sheet.setTitle(flightTitle(name) + ": the cockpit at " + std::to_string(sheet_.rows()) + " moments");
        sheet.addNote(
            "Each row: the CDU's LEGS and PROGRESS pages and the navigation display in MAP mode, as the "
            "gauges drew them; above it, when and where.");
        written.push_back(savePicture("flights/" + name + "-cockpit", sheet.compose()));
    }
    TrackPlot plot(flightTitle(name) + ": the track flown and its cross-track error",
                   tolerances.crossTrackNm);
    for (const FlownLeg& leg : legs_) {
        if (leg.straight)
            plot.addPlannedLeg(leg.start, leg.end);
        plot.addFix(leg.end, leg.id);
    }
    for (const Sample& sample : samples_)
        plot.addFlown(sample.position, sample.seconds, sample.crossTrackNm, sample.measured);
    written.push_back(savePicture("flights/" + name + "-track", plot.render()));
    return written;
}

} // namespace testkit
