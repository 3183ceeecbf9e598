// A scene flown in a process of its own, from the gate to its last step, watched by the crew's invariants
// (tests/kit/flights/CrewInvariants.h) and the expectations (tests/kit/flights/SceneExpectations.h): what
// they found, by rule, and what the crew did. A crash, a sanitizer's finding or a flight that does not
// end is a finding like the others. A failing scene is shrunk to the fewest steps found that still break
// the same rule.
#pragma once

#include "Scene.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace scenes {

// Rules of the runs themselves, besides the invariants' and the expectations'.
inline constexpr const char* planTaken = "the crew's plan is taken";
inline constexpr const char* runEnds = "a scene flies to its end";
inline constexpr const char* simulatorLog = "nothing reaches the simulator's log as an error";

struct SceneFinding {
    std::string rule, subject, detail;
};

struct SceneOutcome {
    std::vector<SceneFinding> findings;
    std::map<std::string, int> judged;
    std::vector<std::string> log;       // the start, then what each step did
    std::vector<std::string> stepKinds; // the kinds of the steps done
};

// How fast a scene flies: frames a second of the runner, its time factor, and one frame in so many
// drawn (the CDU is read on every frame all the same).
struct ScenePace {
    double framesPerSecond = 10.0;
    int timeFactor = 8;
    int framesPerDraw = 16;
};

SceneOutcome flyScene(const Scene& scene, const ScenePace& pace);

// Whether a finding counts: the rules a run leaves out (a fault known open) do not.
using FindingFilter = std::function<bool(const SceneFinding&)>;

// The steps of `scene` cut down to the fewest found whose run still breaks `rule`.
Scene shrinkScene(const Scene& scene, const std::string& rule, const ScenePace& pace);
// A failing scene in words: what it is, the finding, and the shrunk scene with what each of its steps did.
std::string reportScene(const Scene& scene, const SceneOutcome& outcome, const FindingFilter& counts,
                        const ScenePace& pace, bool shrink);

} // namespace scenes
