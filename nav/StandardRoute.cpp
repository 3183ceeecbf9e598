/*
 * Gives a procedure's runways and whether it serves a runway, from its own runway field and its
 * runway transitions, and builds the three route kinds.
 */
#include "nav/StandardRoute.h"

namespace Corvane {
namespace Navigation {

template <int N> StandardRoute<N>::~StandardRoute() = default;

template <int N> StandardRoute<N>* StandardRoute<N>::clone() const {
    return new StandardRoute(*this);
}

template <int N> std::vector<std::string> StandardRoute<N>::runwayNames() const {
    // With "ALL", the names come from the transitions in their order, repeats kept; with no
    // transitions the list is empty.
    if (runway_ != "ALL")
        return {runway_};
    std::vector<std::string> names;
    for (const Transition& transition : runway_transitions_)
        names.push_back(transition.runway_);
    return names;
}

template <int N> bool StandardRoute<N>::allRunways() const {
    return all_runways_ && runway_transitions_.empty();
}

// A route for another single runway is refused first; after that it passes with no transitions, or
// when any transition accepts the runway.
template <int N> bool StandardRoute<N>::isValidForRunway(const std::string& runway) const {
    if (!all_runways_ && runway_ != runway)
        return false;
    if (runway_transitions_.empty())
        return true;
    for (const Transition& transition : runway_transitions_)
        if (transition.isValidForRunway(runway))
            return true;
    return false;
}

// Only these three N are built here, and StandardRoute.h declares them extern.
template class StandardRoute<0>;
template class StandardRoute<1>;
template class StandardRoute<2>;

} // namespace Navigation
} // namespace Corvane
