// PageDeparture: the DEPARTURES page. It lists the runways of the displayed route's origin, the
// SIDs the navigation database holds for it (for the chosen runway once there is one) and the en-route
// transitions of the SID chosen here, and writes the pilot's choices into the route.
#pragma once

#include "cdu/pages/AirportProcedureList.h"
#include "cdu/pages/ProcedurePage.h"
#include "nav/Runway.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"

#include <map>
#include <string>
#include <vector>

namespace VorlundQ8 {

class PageDeparture : public ProcedurePage {
public:
    explicit PageDeparture(PageContext& context);

    void enter() override;
    void update(bool entering) override;

    const std::map<std::string, Corvane::Navigation::Runway>& runways() const { return runways_; }
    // The SIDs read so far of the origin's procedure file.
    std::size_t sidCount() const { return sids_.size(); }
    const std::vector<Corvane::Navigation::Transition>& transitions() const { return transitions_; }
    // The SID transitions offered in place of those of the SID chosen, as a long list lays them out.
    void offerTransitions(std::vector<Corvane::Navigation::Transition> transitions) {
        transitions_ = std::move(transitions);
    }

private:
    void selectLeft(int line) override { selectSid(line); }
    void selectRight(int line) override { selectRunway(line); }

    // Line 1 to 5: a SID from the list, or with a SID in the route line 1 removes it and lines 2 to
    // 5 choose its en-route transition.
    void selectSid(int line);
    // Line 1 to 5: a runway from the list, or with a runway chosen line 1 removes it and the SID.
    void selectRunway(int line);
    // ERASE of a pending modification, else the DEP/ARR INDEX page.
    void eraseOrIndex();
    const Corvane::Navigation::Airport* pageAirport() const override;
    bool loadingProcedures() const override;
    void forgetChoices() override;
    // Transitions of a SID that the route no longer has in its place belong to no choice here.
    void followRoute() override;
    // The SIDs, or the SID chosen and its transitions.
    void writeLeftColumn() override;
    // The runways, or the runway chosen.
    void writeRightColumn() override;

    AirportProcedureList<Corvane::Navigation::StandardRoute<0>> sids_;
    std::map<std::string, Corvane::Navigation::Runway> runways_;
    std::vector<Corvane::Navigation::Transition> transitions_;
    // The SID whose en-route transitions transitions_ holds.
    std::string transitions_sid_;
};

} // namespace VorlundQ8
