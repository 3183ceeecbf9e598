// A departure, arrival or approach, or one of their transitions: a named route for one runway or all.
#pragma once

#include "nav/Route.h"

#include <string>
#include <vector>

namespace Corvane {
namespace Navigation {

class Transition;

class Procedure : public Route {
public:
    Procedure() = default;
    Procedure(const std::string& name, const std::string& runway, bool allRunways);
    Procedure(const Procedure&) = default;
    Procedure(Procedure&&) = default;
    Procedure& operator=(const Procedure&) = default;
    Procedure& operator=(Procedure&&) = default;
    ~Procedure() override;
    Procedure* clone() const override;

    std::string name() const { return name_; }
    virtual bool allRunways() const;
    // True when the procedure serves every runway or names this one exactly.
    virtual bool isValidForRunway(const std::string& runway) const;
    // A departure's, arrival's or approach's transition lists, for the reader that fills them in; none on
    // a transition.
    virtual std::vector<Transition>* runwayTransitionList() { return nullptr; }
    virtual std::vector<Transition>* enrouteTransitionList() { return nullptr; }
    // An arrival (STAR), which shares its set of names with the approaches.
    virtual bool isArrival() const { return false; }

    std::string name_;
    std::string runway_; // a runway ident or "ALL"
    bool all_runways_ = false;
};

} // namespace Navigation
} // namespace Corvane
