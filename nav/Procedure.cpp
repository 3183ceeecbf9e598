/*
 * Holds a procedure's name and runway: it serves a runway when the all-runways flag is set,
 * otherwise only when the runway text matches exactly.
 */
#include "nav/Procedure.h"

namespace Corvane {
namespace Navigation {

Procedure::Procedure(const std::string& name, const std::string& runway, bool allRunways)
    : name_(name), runway_(runway), all_runways_(allRunways) {}

Procedure::~Procedure() = default;

Procedure* Procedure::clone() const {
    return new Procedure(*this);
}

bool Procedure::allRunways() const {
    return all_runways_;
}

bool Procedure::isValidForRunway(const std::string& runway) const {
    return all_runways_ || runway_ == runway;
}

} // namespace Navigation
} // namespace Corvane
