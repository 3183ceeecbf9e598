// A runway or en-route transition of a departure or arrival, or an approach transition.
#pragma once

#include "nav/Procedure.h"

namespace Corvane {
namespace Navigation {

class Transition : public Procedure {
public:
    using Procedure::Procedure;
    Transition() = default;
    Transition(const Transition&) = default;
    Transition(Transition&&) = default;
    Transition& operator=(const Transition&) = default;
    Transition& operator=(Transition&&) = default;
    ~Transition() override;
    Transition* clone() const override;
};

} // namespace Navigation
} // namespace Corvane
