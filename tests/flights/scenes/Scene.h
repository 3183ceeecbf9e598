// A scene of a flight in the air over the sample region, drawn from a seed: a flight plan between two of
// its airports (a departure, airways or direct legs, an arrival and an approach, or fewer of them), the
// crew's PERF INIT, the winds aloft, where in the climb, the cruise or the descent the aircraft starts,
// and what the crew does then, step by step. A step's numbers are read against the flight as it stands
// when the step comes, so that a step still means something once steps before it are left out.
#pragma once

#include "SampleCatalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scenes {

struct ScenePlan {
    std::string origin, destination;
    std::string departureRunway, departure, departureTransition;
    std::vector<ViaTo> enroute;
    std::string arrival, arrivalTransition;
    std::string approach, approachTransition;
    // The fixes of the arrival and of the approach, as the database flies them.
    std::vector<std::string> arrivalFixes;
    // About how long the flight is along its fixes.
    double lengthNm = 0;
};

enum class StartPart { Climb, Cruise, Descent };

enum class StepKind {
    FlyOn,              // the crew watches
    DirectTo,           // to a fix ahead, approach fixes among them
    DivertNow,          // to an airport of the ALTN list
    CruiseAltitudeUp,   // on CRZ or PERF INIT, the MCP altitude set with it
    CruiseAltitudeDown, //
    ApproachChanged,    // another approach or runway on ARRIVALS
    CompanyRoute,       // a company route loaded and executed far from its legs
    SecondRoute,        // RTE 2 made from the company route and activated
    HoldAhead,          // a hold at a fix ahead, or at the present position
    ExitHold,           // EXIT HOLD on HOLD
    DescendNow,         // DES NOW on DES, the MCP altitude set below
    StepClimb,          // the step the CRZ page offers taken, as CRZ ALT
    ReservesEntered,    // PERF INIT reserves typed again
    AlternateSelected,  // a line of ALTN selected, no diversion
};

const char* stepName(StepKind kind);

struct SceneStep {
    StepKind kind = StepKind::FlyOn;
    std::uint32_t a = 0, b = 0;
    // Seconds flown after the step.
    double seconds = 60;
};

struct Scene {
    std::uint64_t seed = 0;
    ScenePlan plan;
    int cruiseLevel = 240;           // FL
    bool cruiseLevelTooHigh = false; // drawn above what the flight can reach: UNABLE CRZ ALT expected
    int costIndex = 80;
    double reservesT = 5.0;
    bool zeroFuelWeightEntered = true;
    double weightT = 140.0; // the zero-fuel weight or the gross weight, as entered
    std::string winds;      // the runner's --wind text
    StartPart start = StartPart::Cruise;
    double startFraction = 0.5; // of its part of the flight
    // Built and activated in the air rather than at the gate.
    bool activatedInFlight = false;
    std::vector<SceneStep> steps;
};

// A scene of `steps` steps drawn from `seed`.
Scene drawScene(std::uint64_t seed, std::size_t steps);
// The scene in words, one line for the plan and the start, then one a step.
std::string describe(const Scene& scene);
std::string describe(const ScenePlan& plan);

// The seed's own random numbers, the same on every machine.
class SceneDice {
public:
    // Seeds a step apart draw numbers apart: the seed is mixed before it starts the sequence.
    explicit SceneDice(std::uint64_t seed) : state_(seed) { state_ = next(); }
    std::uint64_t next();
    // 0 to n - 1; 0 when n is 0.
    std::uint32_t below(std::uint32_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(next() % n); }
    double between(double low, double high);
    bool chance(double probability) { return between(0, 1) < probability; }
    template <class T> const T& pick(const std::vector<T>& items) {
        return items[below(static_cast<std::uint32_t>(items.size()))];
    }

private:
    std::uint64_t state_;
};

} // namespace scenes
