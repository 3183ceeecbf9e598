/*
 * Builds an approach on the two-list standard route base, with its kind code and runway fix index,
 * and copies it whole for clone.
 */
#include "nav/Approach.h"

namespace Corvane {
namespace Navigation {

Approach::Approach(const std::string& name, const std::string& runway, bool allRunways, int kind,
                   int runwayFixIndex)
    : StandardRoute<2>(name, runway, allRunways), kind_(kind), runway_fix_index_(runwayFixIndex) {}

Approach::~Approach() = default;

Approach* Approach::clone() const {
    return new Approach(*this);
}

} // namespace Navigation
} // namespace Corvane
