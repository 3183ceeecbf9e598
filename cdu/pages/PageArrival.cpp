/*
 * The ARRIVALS page keeps the destination's STAR and approach lists, each narrowed by the runways
 * of the choice in the other column, and writes a list or the chosen procedure with its
 * transitions in each column. A press on the left or right goes to selectStar or selectApproach.
 * These change the route only through editRoute and keep the choices not yet in the route in the
 * ArrivalSelection shared through the context. A procedure without en-route transitions enters the
 * route at once; one with them waits in the selection until a transition is picked. The
 * selection's reset counter is compared with the page's own copy, so a reset made from any page
 * brings back the first list page.
 */
#include "cdu/pages/PageArrival.h"

#include "cdu/ScreenCell.h"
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

PageArrival::PageArrival(PageContext& context) : ProcedurePage(context) {
    declareField(
        Corvane::CDU::PageField::promptAt(6, Corvane::CDU::Side::Left, "ERASE", [this] { erase(); }));
}

bool PageArrival::loadingProcedures() const {
    return star_list_.loading() || approach_list_.loading();
}

ArrivalSelection& PageArrival::selection() const {
    return context().arrivalSelection();
}

void PageArrival::followSelectionResets() {
    // resets is a counter. With 2 seen and the selection at 3, the page returns to index 0 of 1
    // page and records 3; a second call then does nothing.
    if (selection().resets == selection_resets_seen_)
        return;
    selection_resets_seen_ = selection().resets;
    page_index_ = 0;
    page_count_ = 1;
}

const Airport* PageArrival::pageAirport() const {
    return route_->destination();
}

void PageArrival::forgetChoices() {
    selection().reset();
    followSelectionResets();
    star_transitions_.clear();
    approach_transitions_.clear();
}

bool PageArrival::starChosen() const {
    // A STAR counts as chosen when it is already in the route or only held in the selection.
    return !route_->starId().empty() || selection().starChoice.has_value();
}

bool PageArrival::approachChosen() const {
    return !route_->approachId().empty() || selection().approachChoice.has_value();
}

void PageArrival::refreshLists() {
    // destination is dereferenced unchecked; both callers return first when it is null. Both lists
    // are refreshed with the same active runway and deadline.
    const Airport* destination = route_->destination();
    const std::string runway = destination->activeRunwayIdent();
    const auto deadline = procedureReadDeadline();
    star_list_.refresh(*navDatabase(), destination->id(), runway, deadline);
    approach_list_.refresh(*navDatabase(), destination->id(), runway, deadline);

    // A STAR for some runways leaves the approaches to those runways only; an approach leaves the
    // STARs valid for one of its runways.
    approaches_.clear();
    // For example, a STAR limited to {"27L"} keeps only approaches whose runway is 27L; a STAR for
    // all runways keeps every approach.
    for (const auto& approach : approach_list_.procedures())
        if (selection().starAllRunways || contains(selection().starRunways, approach->runway_))
            approaches_.push_back(approach.get());
    stars_.clear();
    // STARs survive when the approach allows all runways or when the STAR is valid for any one of
    // the approach's runways.
    for (const auto& star : star_list_.procedures())
        if (selection().approachAllRunways ||
            std::any_of(selection().approachRunways.begin(), selection().approachRunways.end(),
                        [&star](const std::string& runway) { return star->isValidForRunway(runway); }))
            stars_.push_back(star.get());
}

void PageArrival::enter() {
    // Entering writes only the title and headings; the lists are filled by update, and a route
    // without destination gets nothing.
    followSelectionResets();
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

    // Each entry pairs whether a list is still offered with its length and lines per page: the
    // procedures while none is chosen, the transitions while the route has none.
    writeListPage(
        destination->id() + " ARRIVAL", Align::Centre,
        {{!approachChosen(), approaches_.size(), kProceduresPerPage},
         {!starChosen(), stars_.size(), kProceduresPerPage},
         {route_->approachTransitionId().empty(), approach_transitions_.size(), kTransitionsPerPage},
         {route_->starTransitionId().empty(), star_transitions_.size(), kTransitionsPerPage}},
        "           ");
}

void PageArrival::writeLeftColumn() {
    // The name comes from the route when the STAR is in it, otherwise from the pending choice.
    if (!starChosen()) {
        writeProcedureColumn(*this, stars_, kProceduresPerPage, page_index_, 1, Align::Left,
                             [](const StandardRoute<1>* star) { return star->name(); });
        return;
    }
    const std::string star = route_->starId();
    writeChosenProcedure(Align::Left, star.empty() ? selection().starChoice->name() : star,
                         route_->starTransitionId(), star_transitions_);
}

void PageArrival::writeRightColumn() {
    if (!approachChosen()) {
        writeProcedureColumn(*this, approaches_, kProceduresPerPage, page_index_, 1, Align::Right,
                             [](const Approach* approach) { return approach->name(); });
        return;
    }
    const std::string approach = route_->approachId();
    writeChosenProcedure(Align::Right, approach.empty() ? selection().approachChoice->name() : approach,
                         route_->approachTransitionId(), approach_transitions_);
}

std::string PageArrival::starRunway(const StandardRoute<1>& star) const {
    // With an approach chosen, the STAR takes that approach's runway instead of its own.
    return selection().approachChoice ? selection().approachChoice->runway_ : star.runway_;
}

void PageArrival::setChosenStar(FlightRoute& route, const std::string& runway) const {
    // The transition is set before the STAR, in the same order as in selectStar.
    if (selection().chosenStarTransition)
        route.setStarTransition(*selection().chosenStarTransition);
    if (selection().starChoice)
        route.setStar(*selection().starChoice, runway);
}

void PageArrival::selectStar(int line) {
    chooseRoute(true);
    if (route_->destination() == nullptr)
        return;
    refreshLists();
    if (starChosen()) {
        if (line == 1) {
            if (!editRoute(screen(), *route_, [](FlightRoute& edited) { edited.clearStar(); }))
                return;
            selection().starChoice.reset();
            selection().chosenStarTransition.reset();
            selection().starRunways.clear();
            selection().starAllRunways = true;
            return;
        }
        if (!route_->starTransitionId().empty())
            return;
        const std::optional<size_t> entry = transitionOnLine(line, star_transitions_.size());
        if (!entry || !selection().starChoice)
            return;
        // The transition is copied before the edit, and chosenStarTransition records it only when
        // the edit succeeds.
        const Transition transition = star_transitions_[*entry];
        const std::string runway = starRunway(*selection().starChoice);
        if (editRoute(screen(), *route_, [&](FlightRoute& edited) {
                edited.setStarTransition(transition);
                edited.setStar(*selection().starChoice, runway);
            }))
            selection().chosenStarTransition = transition;
        return;
    }
    // A STAR cannot be picked from the list while the route holds an approach or approach
    // transition.
    if (!route_->approachId().empty() || !route_->approachTransitionId().empty()) {
        screen().postMessage("INVALID ENTRY - CLEAR APP FIRST");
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
        if (!editRoute(screen(), *route_, [&](FlightRoute& edited) { edited.setStar(star, runway); }))
            return;
    }
    // These follow either a successful direct edit or a STAR with transitions that is not in the
    // route yet; its runways become the filter for the approaches.
    star_transitions_ = transitions;
    selection().starAllRunways = star.allRunways();
    selection().starRunways.clear();
    if (!selection().starAllRunways)
        selection().starRunways = star.runwayNames();
    selection().starChoice = star;
}

void PageArrival::selectApproach(int line) {
    chooseRoute(true);
    if (route_->destination() == nullptr)
        return;
    refreshLists();
    if (approachChosen()) {
        if (line == 1) {
            if (!editRoute(screen(), *route_, [](FlightRoute& edited) { edited.clearApproach(); }))
                return;
            selection().approachChoice.reset();
            selection().approachRunways.clear();
            selection().approachAllRunways = true;
            return;
        }
        if (!route_->approachTransitionId().empty())
            return;
        const std::optional<size_t> entry = transitionOnLine(line, approach_transitions_.size());
        if (!entry || !selection().approachChoice)
            return;
        const Transition transition = approach_transitions_[*entry];
        const std::string runway = selection().approachChoice->runway_;
        // Any pending STAR and its transition go into the route with the approach transition, all
        // given the approach's runway.
        editRoute(screen(), *route_, [&](FlightRoute& edited) {
            setChosenStar(edited, runway);
            edited.setApproachTransition(transition, runway);
            edited.setApproach(*selection().approachChoice, runway);
        });
        return;
    }
    const std::optional<size_t> entry = procedureOnLine(line, approaches_.size());
    if (!entry)
        return;
    const Approach approach = navDatabase()->withLegs(*approaches_[*entry]);
    const std::vector<Transition> transitions = approach.enrouteTransitions();
    // Without transitions the approach enters the route at once, together with any pending STAR; a
    // failed edit leaves the selection as it was.
    if (transitions.empty()) {
        const std::string runway = approach.runway_;
        if (!editRoute(screen(), *route_, [&](FlightRoute& edited) {
                setChosenStar(edited, runway);
                edited.setApproach(approach, runway);
            }))
            return;
    }
    // approachAllRunways is always false after an approach is picked, so the STARs narrow to its
    // runways.
    approach_transitions_ = transitions;
    selection().approachChoice = approach;
    selection().approachAllRunways = false;
    selection().approachRunways = approach.runwayNames();
}

void PageArrival::erase() {
    // The choices and transition lists are cleared whether or not a modification was erased.
    context().eraseModification();
    approach_transitions_.clear();
    star_transitions_.clear();
    selection().approachChoice.reset();
    selection().starChoice.reset();
    selection().chosenStarTransition.reset();
}

} // namespace VorlundQ8
