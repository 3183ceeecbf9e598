/*
 * Gives a transition its destructor and a copy made through clone.
 */
#include "nav/Transition.h"

namespace Corvane {
namespace Navigation {

Transition::~Transition() = default;

Transition* Transition::clone() const {
    return new Transition(*this);
}

} // namespace Navigation
} // namespace Corvane
