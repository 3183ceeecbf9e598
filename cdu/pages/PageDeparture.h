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
    explicit PageDeparture(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK6() override;
    void selectLeft(int line) override { selectSid(line); }
    void selectRight(int line) override { selectRunway(line); }

    // Line 1 to 5: a SID from the list, or with a SID in the route line 1 removes it and lines 2 to
    // 5 choose its en-route transition.
    void selectSid(int line);
    // Line 1 to 5: a runway from the list, or with a runway chosen line 1 removes it and the SID.
    void selectRunway(int line);
    // ERASE of a pending modification, else the DEP/ARR INDEX page.
    void eraseOrIndex();

    AirportProcedureList<Corvane::Navigation::StandardRoute<0>> sids_;
    std::map<std::string, Corvane::Navigation::Runway> runways_;
    std::vector<Corvane::Navigation::Transition> transitions_;
    // The SID whose en-route transitions transitions_ holds.
    std::string transitions_sid_;

private:
    const Corvane::Navigation::Airport* pageAirport() const override;
    bool loadingProcedures() const override;
    void forgetChoices() override;
    // Transitions of a SID that the route no longer has in its place belong to no choice here.
    void followRoute() override;
    // The SIDs, or the SID chosen and its transitions.
    void writeLeftColumn() override;
    // The runways, or the runway chosen.
    void writeRightColumn() override;
};

} // namespace VorlundQ8
