// A named airway: its fixes in the order in which it may be flown.
#pragma once

#include "nav/Route.h"

#include <string>

namespace Corvane {
namespace Navigation {

class Airway : public Route {
public:
    Airway() = default;
    explicit Airway(const std::string& name) : name_(name) {}
    ~Airway() override;
    Airway* clone() const override;

    std::string name() const { return name_; }

    std::string name_;
};

} // namespace Navigation
} // namespace Corvane
