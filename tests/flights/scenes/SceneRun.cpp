/*
 * Flies one scene in a forked child process and turns what the child writes back into a
 * SceneOutcome. flyHere runs in the child: it sends the simulator's output to a file, has the crew
 * prepare at the gate and take off, performs the steps, and writes one record per line, tagged L
 * for the log, K for a step begun, F for a finding and J for a rule's judged count. flyScene reads
 * those records in the parent and adds a runEnds finding when the child did not complete.
 * shrinkScene and reportScene fly the scene again, with fewer steps and a simpler start, to report
 * the smallest scene found that still breaks a rule.
 */
#include "SceneRun.h"

#include "SceneCrew.h"

#include "tests/kit/ForkedRun.h"
#include "tests/kit/RunChannel.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/ShrinkSteps.h"
#include "tests/kit/flights/FlightScenario.h"

#include "webcdu/ServerPort.h"

#include "standin/Control.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace scenes {

namespace {

// Long enough for the longest wide scene on a loaded machine.
constexpr double sceneTimeoutSeconds = 900.0;
using testkit::oneLine;
// Separates the fields of the F and J records; the parent splits them back with recordFields and
// keeps only records with the expected count of fields.
constexpr char field = testkit::runChannelField;

// The parent reads this file after a run that did not complete, to show its last lines.
std::string outputPath(const testkit::TempAircraft& aircraft) {
    return aircraft.simulatorFolder() + "/output.txt";
}

// The scene flown in this process, each finding and line of the log written as it comes.
void flyHere(const Scene& scene, const ScenePace& pace, const testkit::TempAircraft& aircraft,
             const std::function<void(const std::string&)>& write) {
    // oneLine keeps each record on a single line, because the parent reads the channel line by
    // line; log bodies are turned back with manyLines.
    const auto log = [&](const std::string& text) { write("L" + oneLine(text) + "\n"); };
    const auto found = [&](const std::string& rule, const std::string& subject, const std::string& detail) {
        write("F" + oneLine(rule) + field + oneLine(subject) + field + oneLine(detail) + "\n");
    };
    // What the plugin and the simulator say goes to a file, not the test's output (ORLAVEX_SCENE_OUTPUT
    // names one that stays).
    const char* kept = std::getenv("ORLAVEX_SCENE_OUTPUT");
    const std::string output = kept != nullptr && *kept != '\0' ? std::string(kept) : outputPath(aircraft);
    // Standard output and error are pointed at the file, so the plugin's and simulator's output
    // stays out of the record channel that write uses.
    const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 1);
    ::dup2(file, 2);
    ::setenv(Quillon::server::portVariable, "0", 1);
    // The software rasteriser on this thread alone: a scene draws little, and threads cost more than it.
    ::setenv("LP_NUM_THREADS", "0", 0);
    standin::reset(aircraft.config());
    standin::initGraphics();
    testkit::FlightStart gate;
    gate.parkedAtGate = true;
    gate.windsAloft = scene.winds;
    testkit::FlightScenario flight(aircraft, gate, pace.framesPerSecond, pace.timeFactor);
    flight.drawOnlyEvery(pace.framesPerDraw);
    SceneCrew crew(flight, scene);
    // A plan the CDU refused ends the scene here with a planTaken finding, and nothing is flown.
    if (const std::optional<std::string> problem = crew.prepare()) {
        found(planTaken, "at the gate", *problem);
        return;
    }
    // takeOff fills start even when it fails, so what was done is logged before the problem is
    // reported.
    std::string start;
    const std::optional<std::string> problem = crew.takeOff(start);
    log(start);
    if (problem) {
        found(planTaken, "in the air", *problem);
        return;
    }
    // For a person looking into a scene: the cockpit after the start and after each step.
    const char* pictures = std::getenv("ORLAVEX_SCENE_PICTURES");
    const auto picture = [&] {
        if (pictures != nullptr && *pictures != '\0')
            flight.takeCockpitPictures();
    };
    // Twenty seconds of flight settle the start before the first step.
    crew.flyOn(20.0);
    picture();
    for (const SceneStep& step : scene.steps) {
        // The K record goes out before the step, so the parent knows which steps began even if the
        // child dies during one.
        write("K" + std::string(stepName(step.kind)) + "\n");
        log(crew.perform(step));
        picture();
        // Once the flight has passed its destination or lost its guidance, the remaining steps are
        // not performed.
        if (crew.over())
            break;
    }
    if (pictures != nullptr && *pictures != '\0')
        for (const std::string& path : flight.writePictures("scene-" + std::to_string(scene.seed), {}))
            log("pictures: " + path);
    // Each verdict's faults are filtered by the crew's exceptions; its judged counts go out as J
    // records, which the parent sums per rule.
    for (const testkit::PredictionAudit::Verdict& verdict :
         {crew.invariants().verdict(), crew.expectations().verdict()}) {
        for (const testkit::PredictionFinding& finding :
             testkit::PredictionAudit::faults(verdict, crew.exceptions()))
            found(finding.check, finding.subject, finding.detail);
        for (const auto& [rule, count] : verdict.judged)
            write("J" + oneLine(rule) + field + std::to_string(count) + "\n");
    }
    // Only problems that start with "in the simulator's log" become findings; the flight's other
    // problems are not reported here.
    for (const std::string& problem : flight.problems(testkit::FlightTolerances()))
        if (problem.rfind("in the simulator's log", 0) == 0)
            found(simulatorLog, "the log", problem);
}

// Walks back over up to `lines` newlines from the end. For "a\nb\nc" and 2: at goes 5, 3, 1, so it
// returns "b\nc". With fewer newlines than asked, rfind gives npos and the whole text is returned.
std::string tailOf(const std::string& text, std::size_t lines) {
    std::size_t at = text.size();
    while (lines-- > 0 && at > 0 && at != std::string::npos)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos || at >= text.size() ? text : text.substr(at + 1);
}

} // namespace

SceneOutcome flyScene(const Scene& scene, const ScenePace& pace) {
    // The aircraft's folder is the parent's, so that it goes when the scene is over, whatever the child did.
    testkit::TempAircraft aircraft;
    testkit::installSamplePlugin(aircraft);
    const testkit::ForkedResult result = testkit::runForked(
        [&](const std::function<void(const std::string&)>& write) { flyHere(scene, pace, aircraft, write); },
        sceneTimeoutSeconds, true);
    SceneOutcome outcome;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        // Skipping empty lines makes the line[0] and substr(1) below safe.
        if (line.empty())
            continue;
        const std::string body = line.substr(1);
        if (line[0] == 'L') {
            outcome.log.push_back(testkit::manyLines(body));
        } else if (line[0] == 'K') {
            outcome.stepKinds.push_back(body);
        } else if (line[0] == 'F') {
            const std::vector<std::string> parts = testkit::recordFields(body);
            if (parts.size() == 3)
                outcome.findings.push_back({parts[0], parts[1], parts[2]});
        } else if (line[0] == 'J') {
            const std::vector<std::string> parts = testkit::recordFields(body);
            if (parts.size() == 2)
                outcome.judged[parts[0]] += std::stoi(parts[1]);
        } else {
            // Lines without a known tag are kept whole in the log.
            outcome.log.push_back(line);
        }
    }
    // The finding names the failure, how many log lines arrived, and the last 30 lines of the
    // output file.
    if (!result.completed) {
        std::ifstream file(outputPath(aircraft));
        const std::string output((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        outcome.findings.push_back({runEnds, "the run",
                                    "the run " + result.failure + " after " +
                                        std::to_string(outcome.log.size()) +
                                        " lines of its log; its last output:\n" + tailOf(output, 30)});
    }
    return outcome;
}

Scene shrinkScene(const Scene& scene, const std::string& rule, const ScenePace& pace) {
    // A candidate breaks only if the same rule is found again; other rules' findings do not count.
    const auto breaks = [&](const Scene& candidate) {
        for (const SceneFinding& finding : flyScene(candidate, pace).findings)
            if (finding.rule == rule)
                return true;
        return false;
    };
    // The steps first. A scene's finding is not told by step: a sequence that still breaks keeps its steps
    // to its end.
    Scene shortest = scene;
    // A sequence that still breaks keeps all its steps, because findings are not tied to a step;
    // nullopt marks one that no longer breaks.
    shortest.steps = testkit::shrinkSteps<SceneStep>(scene.steps, [&](const std::vector<SceneStep>& steps) {
        Scene candidate = scene;
        candidate.steps = steps;
        return breaks(candidate) ? std::optional<std::size_t>(steps.size()) : std::nullopt;
    });
    // Then what the start adds: still air, the route activated at the gate.
    for (const auto& simpler : std::vector<std::function<void(Scene&)>>{
             [](Scene& s) { s.winds.clear(); }, [](Scene& s) { s.activatedInFlight = false; }}) {
        Scene candidate = shortest;
        simpler(candidate);
        // Comparing descriptions skips a flight when the change leaves the scene as it was, such
        // as winds that were already empty.
        if (describe(candidate) != describe(shortest) && breaks(candidate))
            shortest = candidate;
    }
    return shortest;
}

std::string reportScene(const Scene& scene, const SceneOutcome& outcome, const FindingFilter& counts,
                        const ScenePace& pace, bool shrink) {
    // These point into outcome.findings, so outcome must outlive faults.
    std::vector<const SceneFinding*> faults;
    for (const SceneFinding& finding : outcome.findings)
        if (counts(finding))
            faults.push_back(&finding);
    // An empty report means the scene passed, and the suite counts every non-empty report as a
    // failing scene.
    if (faults.empty())
        return "";
    std::ostringstream text;
    text << describe(scene);
    for (const std::string& line : outcome.log)
        text << "    " << line << "\n";
    for (const SceneFinding* finding : faults)
        text << "  breaks \"" << finding->rule << "\": " << finding->subject << ": " << finding->detail
             << "\n";
    if (shrink) {
        // Only the first counted fault's rule is shrunk. The shortest scene is flown once more, so
        // its log and its findings of that rule can be shown.
        const Scene shortest = shrinkScene(scene, faults.front()->rule, pace);
        const SceneOutcome again = flyScene(shortest, pace);
        text << "  the fewest steps found that still break \"" << faults.front()->rule << "\", "
             << shortest.steps.size() << " of " << scene.steps.size() << ":\n  " << describe(shortest);
        for (const std::string& line : again.log)
            text << "    " << line << "\n";
        for (const SceneFinding& finding : again.findings)
            if (finding.rule == faults.front()->rule)
                text << "  breaks it: " << finding.subject << ": " << finding.detail << "\n";
    }
    return text.str();
}

} // namespace scenes
