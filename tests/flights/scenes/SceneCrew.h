// The crew of a scene: at the gate it types the flight plan and PERF INIT on the CDU (and activates the
// route, unless the scene activates it in the air); the aircraft is then placed in flight where the
// scene starts, in the climb, the cruise or the descent, and the crew flies on with LNAV and VNAV from
// there, making the scene's changes step by step with the CDU's keys and the MCP, and telling the
// expectations what it enters as it enters it.
#pragma once

#include "Scene.h"

#include "cdu/PageIds.h"

#include "tests/kit/flights/CrewInvariants.h"
#include "tests/kit/flights/FlightScenario.h"
#include "tests/kit/flights/SceneExpectations.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scenes {

class SceneCrew {
public:
    SceneCrew(testkit::FlightScenario& flight, const Scene& scene);

    // At the gate: the plan, PERF INIT and, unless activated in the air, ACTIVATE and EXEC. The reason
    // when the CDU did not take what the crew typed.
    std::optional<std::string> prepare();
    // Placed in flight where the scene starts, the route flown from the fix ahead, LNAV and VNAV
    // engaged, and from then on watched. What was done, or the reason it could not be.
    std::optional<std::string> takeOff(std::string& done);
    // One step, in words; the flight then flies on for the step's seconds, or until it is over.
    std::string perform(const SceneStep& step);
    void flyOn(double seconds);
    // The flight has passed its destination or lost its guidance: the scene is over.
    bool over() const;

    testkit::SceneExpectations& expectations() { return *expectations_; }
    // What the crew's changes make of the invariants' rules: a route loaded with every leg behind the
    // aircraft has no leg ahead to fly.
    const std::vector<testkit::PredictionException>& exceptions() const { return exceptions_; }
    testkit::CrewInvariants& invariants() { return *invariants_; }

private:
    bool select(const std::string& text, int pages = 6);
    void clearScratchpad();
    std::optional<std::string> typeEnroute();
    std::optional<std::string> closeDiscontinuities();
    std::optional<std::string> enterPerfInit();
    // The list of legs shown (LEGS or FPLN HOLD) turned to the page of the route's waypoint at `index`;
    // its line there.
    int turnToLine(VorlundQ8::PageId page, std::uint32_t index);
    void showLegs();
    void turnToFirstPage(VorlundQ8::PageId page);
    // Direct to the route's fix at `index`: its line copied, or its ident typed (the database's fix).
    bool directTo(std::uint32_t index, bool typed = false);
    void showVnavPage(const char* title);
    void engageVnav();
    void setMcpAltitude(double feet);
    void reactToDescent();
    void arrivalFor(const std::string& destination, const std::string& approach);
    void tellEntries();
    std::string cruiseAltitudeChange(bool up, std::uint32_t a);
    std::optional<std::pair<unsigned, std::string>> listedAlternate(std::uint32_t a);
    std::string divert(std::uint32_t a);
    std::string changeApproach(std::uint32_t a, std::uint32_t b);
    std::string loadCompanyRoute(std::uint32_t a, bool secondRoute);
    std::string hold(std::uint32_t a);
    std::string exitHold();
    std::string descendNow();
    std::string stepClimb();
    std::string reserves(std::uint32_t a);
    std::string selectAlternate(std::uint32_t a);
    std::string directToAhead(std::uint32_t a);
    std::string row(unsigned index) const;

    testkit::FlightScenario& flight_;
    const Scene& scene_;
    std::unique_ptr<testkit::CrewInvariants> invariants_;
    std::unique_ptr<testkit::SceneExpectations> expectations_;
    double gross_weight_typed_t_ = 0;
    std::vector<testkit::PredictionException> exceptions_;
    int marks_pictured_ = 0, marks_found_ = 0;
    bool marks_last_frame_ = false;
};

} // namespace scenes
