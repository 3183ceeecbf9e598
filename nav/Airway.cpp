#include "nav/Airway.h"

namespace Corvane {
namespace Navigation {

Airway::~Airway() = default;

Airway* Airway::clone() const {
    return new Airway(*this);
}

} // namespace Navigation
} // namespace Corvane
