#include "cdu/pages/PageArrival.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/FMSPageManager.h"
#include "cdu/pages/ProcedureColumn.h"
#include "cdu/pages/RouteEdit.h"
#include "nav/Airport.h"
#include "nav/FlightRoute.h"

#include <algorithm>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Airport;
using Corvane::Navigation::Approach;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::StandardRoute;
using Corvane::Navigation::Transition;

namespace {
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
} // namespace

PageArrival::PageArrival(FMSPageManager* manager) : ProcedurePage(manager) {}

bool PageArrival::loadingProcedures() const {
    return star_list_.loading() || approach_list_.loading();
}

void PageArrival::resetSelection() {
    star_choice_.reset();
    approach_choice_.reset();
    chosen_star_transition_.reset();
    page_index_ = 0;
    page_count_ = 1;
    star_all_runways_ = true;
    approach_all_runways_ = true;
    star_runways_.clear();
    approach_runways_.clear();
}

const Airport* PageArrival::pageAirport() const {
    return route_->destination();
}

void PageArrival::forgetChoices() {
    resetSelection();
    star_transitions_.clear();
    approach_transitions_.clear();
}

bool PageArrival::starChosen() const {
    return !route_->starId().empty() || star_choice_.has_value();
}

bool PageArrival::approachChosen() const {
    return !route_->approachId().empty() || approach_choice_.has_value();
}

void PageArrival::refreshLists() {
    const Airport* destination = route_->destination();
    const std::string runway = destination->activeRunwayIdent();
    const auto deadline = procedureReadDeadline();
    star_list_.refresh(*navDatabase(), destination->id(), runway, deadline);
    approach_list_.refresh(*navDatabase(), destination->id(), runway, deadline);

    // A STAR for some runways leaves the approaches to those runways only; an approach leaves the
    // STARs valid for one of its runways.
    approaches_.clear();
    for (const auto& approach : approach_list_.procedures())
        if (star_all_runways_ || contains(star_runways_, approach->runway_))
            approaches_.push_back(approach.get());
    stars_.clear();
    for (const auto& star : star_list_.procedures())
        if (approach_all_runways_ ||
            std::any_of(approach_runways_.begin(), approach_runways_.end(),
                        [&star](const std::string& runway) { return star->isValidForRunway(runway); }))
            stars_.push_back(star.get());
}

void PageArrival::enter() {
    chooseRoute(false);
    const Airport* destination = route_->destination();
    if (destination == nullptr)
        return;
    writeTitle(destination->id() + " ARRIVAL", Align::Centre, Colour::White, TextSize::Large);
    writeListHeadings("STARS", "APPR");
}

void PageArrival::update(bool) {
    chooseRoute(false);
    const Airport* destination = route_->destination();
    if (destination == nullptr)
        return;
    refreshLists();

    writeListPage(
        destination->id() + " ARRIVAL", Align::Centre,
        {{!approachChosen(), approaches_.size(), kProceduresPerPage},
         {!starChosen(), stars_.size(), kProceduresPerPage},
         {route_->approachTransitionId().empty(), approach_transitions_.size(), kTransitionsPerPage},
         {route_->starTransitionId().empty(), star_transitions_.size(), kTransitionsPerPage}},
        "           ");
}

void PageArrival::writeLeftColumn() {
    if (!starChosen()) {
        writeProcedureColumn(*this, stars_, kProceduresPerPage, page_index_, 1, Align::Left,
                             [](const StandardRoute<1>* star) { return star->name(); });
        return;
    }
    const std::string star = route_->starId();
    writeChosenProcedure(Align::Left, star.empty() ? star_choice_->name() : star, route_->starTransitionId(),
                         star_transitions_);
}

void PageArrival::writeRightColumn() {
    if (!approachChosen()) {
        writeProcedureColumn(*this, approaches_, kProceduresPerPage, page_index_, 1, Align::Right,
                             [](const Approach* approach) { return approach->name(); });
        return;
    }
    const std::string approach = route_->approachId();
    writeChosenProcedure(Align::Right, approach.empty() ? approach_choice_->name() : approach,
                         route_->approachTransitionId(), approach_transitions_);
}

std::string PageArrival::starRunway(const StandardRoute<1>& star) const {
    return approach_choice_ ? approach_choice_->runway_ : star.runway_;
}

void PageArrival::setChosenStar(FlightRoute& route, const std::string& runway) const {
    if (chosen_star_transition_)
        route.setStarTransition(*chosen_star_transition_);
    if (star_choice_)
        route.setStar(*star_choice_, runway);
}

void PageArrival::selectStar(int line) {
    chooseRoute(true);
    if (route_->destination() == nullptr)
        return;
    refreshLists();
    if (starChosen()) {
        if (line == 1) {
            if (!editRoute(*manager_, *route_, [](FlightRoute& edited) { edited.clearStar(); }))
                return;
            star_choice_.reset();
            chosen_star_transition_.reset();
            star_runways_.clear();
            star_all_runways_ = true;
            return;
        }
        if (!route_->starTransitionId().empty())
            return;
        const std::optional<size_t> entry = transitionOnLine(line, star_transitions_.size());
        if (!entry || !star_choice_)
            return;
        const Transition transition = star_transitions_[*entry];
        const std::string runway = starRunway(*star_choice_);
        if (editRoute(*manager_, *route_, [&](FlightRoute& edited) {
                edited.setStarTransition(transition);
                edited.setStar(*star_choice_, runway);
            }))
            chosen_star_transition_ = transition;
        return;
    }
    if (!route_->approachId().empty() || !route_->approachTransitionId().empty()) {
        manager_->postMessage("INVALID ENTRY - CLEAR APP FIRST");
        return;
    }
    const std::optional<size_t> entry = procedureOnLine(line, stars_.size());
    if (!entry)
        return;
    // The stored STAR carries no legs: the chosen one is built with them.
    const StandardRoute<1> star = navDatabase()->withLegs(*stars_[*entry]);
    const std::vector<Transition> transitions = star.enrouteTransitions();
    // Without transitions the STAR goes into the route at once; with them, once one is chosen.
    if (transitions.empty()) {
        const std::string runway = starRunway(star);
        if (!editRoute(*manager_, *route_, [&](FlightRoute& edited) { edited.setStar(star, runway); }))
            return;
    }
    star_transitions_ = transitions;
    star_all_runways_ = star.allRunways();
    star_runways_.clear();
    if (!star_all_runways_)
        star_runways_ = star.runwayNames();
    star_choice_ = star;
}

void PageArrival::selectApproach(int line) {
    chooseRoute(true);
    if (route_->destination() == nullptr)
        return;
    refreshLists();
    if (approachChosen()) {
        if (line == 1) {
            if (!editRoute(*manager_, *route_, [](FlightRoute& edited) { edited.clearApproach(); }))
                return;
            approach_choice_.reset();
            approach_runways_.clear();
            approach_all_runways_ = true;
            return;
        }
        if (!route_->approachTransitionId().empty())
            return;
        const std::optional<size_t> entry = transitionOnLine(line, approach_transitions_.size());
        if (!entry || !approach_choice_)
            return;
        const Transition transition = approach_transitions_[*entry];
        const std::string runway = approach_choice_->runway_;
        editRoute(*manager_, *route_, [&](FlightRoute& edited) {
            setChosenStar(edited, runway);
            edited.setApproachTransition(transition, runway);
            edited.setApproach(*approach_choice_, runway);
        });
        return;
    }
    const std::optional<size_t> entry = procedureOnLine(line, approaches_.size());
    if (!entry)
        return;
    const Approach approach = navDatabase()->withLegs(*approaches_[*entry]);
    const std::vector<Transition> transitions = approach.enrouteTransitions();
    if (transitions.empty()) {
        const std::string runway = approach.runway_;
        if (!editRoute(*manager_, *route_, [&](FlightRoute& edited) {
                setChosenStar(edited, runway);
                edited.setApproach(approach, runway);
            }))
            return;
    }
    approach_transitions_ = transitions;
    approach_choice_ = approach;
    approach_all_runways_ = false;
    approach_runways_ = approach.runwayNames();
}

void PageArrival::erase() {
    manager_->eraseModification();
    approach_transitions_.clear();
    star_transitions_.clear();
    approach_choice_.reset();
    star_choice_.reset();
    chosen_star_transition_.reset();
}

void PageArrival::pressLLSK6() {
    erase();
}

} // namespace VorlundQ8
