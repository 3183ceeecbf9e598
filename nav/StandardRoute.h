// A departure (N = 0), an arrival (N = 1), or the base of an approach (N = 2), with its transitions.
#pragma once

#include "nav/Procedure.h"
#include "nav/Transition.h"

#include <string>
#include <vector>

namespace Corvane {
namespace Navigation {

template <int N> class StandardRoute : public Procedure {
public:
    using Procedure::Procedure;
    StandardRoute() = default;
    StandardRoute(const StandardRoute&) = default;
    StandardRoute(StandardRoute&&) = default;
    StandardRoute& operator=(const StandardRoute&) = default;
    StandardRoute& operator=(StandardRoute&&) = default;
    ~StandardRoute() override;
    StandardRoute* clone() const override;

    std::vector<Transition> runwayTransitions() const { return runway_transitions_; }
    std::vector<Transition> enrouteTransitions() const { return enroute_transitions_; }
    // The procedure's own runway, or with "ALL" the runway of each runway transition.
    std::vector<std::string> runwayNames() const;

    // Only with no runway transitions does the all-runways flag mean every runway.
    bool allRunways() const override;
    bool isValidForRunway(const std::string& runway) const override;
    std::vector<Transition>* runwayTransitionList() override { return &runway_transitions_; }
    std::vector<Transition>* enrouteTransitionList() override { return &enroute_transitions_; }
    bool isArrival() const override { return N == 1; }

    std::vector<Transition> runway_transitions_;
    std::vector<Transition> enroute_transitions_; // an approach keeps its approach transitions here
};

extern template class StandardRoute<0>;
extern template class StandardRoute<1>;
extern template class StandardRoute<2>;

} // namespace Navigation
} // namespace Corvane
