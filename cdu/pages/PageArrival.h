// PageArrival: the ARRIVALS page. It lists the STARs and approaches that the navigation database
// holds for the displayed route's destination, each list narrowed to the runways that the choice on
// the other side allows, with the transitions of the STAR or approach chosen here, and writes the
// pilot's choices into the route. A STAR or approach with transitions changes the route only once
// one of its transitions is chosen; until then the page shows its own copy of the choice.
#pragma once

#include "cdu/pages/AirportProcedureList.h"
#include "cdu/pages/ArrivalSelection.h"
#include "cdu/pages/ProcedurePage.h"
#include "nav/Approach.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"

#include <optional>
#include <string>
#include <vector>

namespace VorlundQ8 {

class PageArrival : public ProcedurePage {
public:
    explicit PageArrival(PageContext& context);

    void enter() override;
    void update(bool entering) override;

    // The lists offered: the destination's procedures, narrowed by the runway filters.
    const std::vector<const Corvane::Navigation::StandardRoute<1>*>& stars() const { return stars_; }
    const std::vector<const Corvane::Navigation::Approach*>& approaches() const { return approaches_; }
    const std::vector<Corvane::Navigation::Transition>& starTransitions() const { return star_transitions_; }
    // The STAR transitions offered in place of those of the STAR chosen, as a long list lays them out.
    void offerStarTransitions(std::vector<Corvane::Navigation::Transition> transitions) {
        star_transitions_ = std::move(transitions);
    }

private:
    void selectLeft(int line) override { selectStar(line); }
    void selectRight(int line) override { selectApproach(line); }

    // Line 1 to 5: a STAR from the list, or with a STAR chosen line 1 removes it and lines 2 to 5
    // choose its en-route transition.
    void selectStar(int line);
    // Line 1 to 5: an approach from the list, or with one chosen line 1 removes it and lines 2 to 5
    // choose its transition.
    void selectApproach(int line);
    // Drops the pending modification and the page's choices and transition lists.
    void erase();
    // The choices kept in the CDU's model; a reset of them from any page shows the first page again.
    ArrivalSelection& selection() const;
    void followSelectionResets();

    const Corvane::Navigation::Airport* pageAirport() const override;
    bool loadingProcedures() const override;
    // The choices and both transition lists.
    void forgetChoices() override;
    // The destination's lists, read again only for another airport or runway, and their filters.
    void refreshLists();
    bool starChosen() const;
    bool approachChosen() const;
    // The runway that a STAR set now is given.
    std::string starRunway(const Corvane::Navigation::StandardRoute<1>& star) const;
    // The STAR transition and STAR chosen here, ahead of an approach set with this runway.
    void setChosenStar(Corvane::Navigation::FlightRoute& route, const std::string& runway) const;
    // The STARs, or the STAR chosen and its transitions.
    void writeLeftColumn() override;
    // The approaches, or the approach chosen and its transitions.
    void writeRightColumn() override;

    AirportProcedureList<Corvane::Navigation::StandardRoute<1>> star_list_;
    AirportProcedureList<Corvane::Navigation::Approach> approach_list_;
    std::vector<const Corvane::Navigation::StandardRoute<1>*> stars_;
    std::vector<const Corvane::Navigation::Approach*> approaches_;
    std::vector<Corvane::Navigation::Transition> star_transitions_;
    std::vector<Corvane::Navigation::Transition> approach_transitions_;
    unsigned selection_resets_seen_ = 0;
};

} // namespace VorlundQ8
