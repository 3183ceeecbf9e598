// The sample region as the campaign draws from it: its fixes and navaids, airways, airports and their
// procedures, read once from the sample navigation data, with the magnetic model.
#pragma once

#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Approach.h"
#include "nav/MagneticVariation.h"
#include "nav/StandardRoute.h"
#include "navdb/NavDatabase.h"
#include "tests/kit/SimTest.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace routeedits {

class SampleWorld {
public:
    SampleWorld();

    Corvane::Navigation::MagneticVariation& model() { return model_; }
    // The n-th, counted round each list.
    const Corvane::Navigation::Waypoint& fix(std::uint32_t n) const { return fixes_[n % fixes_.size()]; }
    const Corvane::Navigation::Airway& airway(std::uint32_t n) const { return airways_[n % airways_.size()]; }
    // The airways that hold the waypoint.
    std::vector<const Corvane::Navigation::Airway*>
    airwaysThrough(const Corvane::Navigation::Waypoint& waypoint) const;
    const Corvane::Navigation::Airport& airport(std::uint32_t n) const {
        return airports_[n % airports_.size()];
    }
    // The airport of that ident as the database gives it (no runway chosen); null when there is none.
    const Corvane::Navigation::Airport* airportNamed(const std::string& ident) const;
    const std::vector<Corvane::Navigation::StandardRoute<0>>& sids(const std::string& airport);
    const std::vector<Corvane::Navigation::StandardRoute<1>>& stars(const std::string& airport);
    const std::vector<Corvane::Navigation::Approach>& approaches(const std::string& airport);

private:
    testkit::TempDir cache_{"orlavex-route-edits-cache"};
    Corvane::Navigation::MagneticVariation model_;
    std::unique_ptr<Corvane::Database::NavDatabase> database_;
    boost::ptr_vector<Corvane::Navigation::Waypoint> fixes_;
    std::vector<Corvane::Navigation::Airway> airways_;
    std::vector<Corvane::Navigation::Airport> airports_;
    std::map<std::string, std::vector<Corvane::Navigation::StandardRoute<0>>> sids_;
    std::map<std::string, std::vector<Corvane::Navigation::StandardRoute<1>>> stars_;
    std::map<std::string, std::vector<Corvane::Navigation::Approach>> approaches_;
};

} // namespace routeedits
