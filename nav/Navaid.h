// A radio navigation aid.
#pragma once

#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {

class Navaid : public Waypoint {
public:
    // Every flag starts false and the frequency 0; a loaded navaid gets each field from serialize.
    Navaid() = default;
    Navaid(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude, int frequency,
           bool ndb, bool vor, bool localizer, bool dme, units::NauticalMiles range, units::Feet elevation,
           bool excludeFromAutotune, const std::string& name, const std::string& country);
    ~Navaid() override;
    Navaid* clone() const override;
    const Navaid* asNavaid() const override;

    int frequency_ = 0; // as published x 1000: 113.90 MHz is 113900, 350 kHz is 350000
    // Separate flags, so more than one kind can be set on the same aid at once.
    bool ndb_flag_ = false;
    bool vor_flag_ = false;
    bool loc_flag_ = false;
    bool dme_flag_ = false;
    units::NauticalMiles range_;
    units::Feet elevation_;
    bool exclude_from_autotune_ = false;

private:
    friend class boost::serialization::access;
    // The Waypoint base is archived first, then each field in declaration order; loading reads
    // them back in that same order, so adding, removing or reordering a line here changes the
    // archive's layout.
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("frequency_", frequency_);
        archive& make_nvp("ndb_flag_", ndb_flag_);
        archive& make_nvp("vor_flag_", vor_flag_);
        archive& make_nvp("loc_flag_", loc_flag_);
        archive& make_nvp("dme_flag_", dme_flag_);
        archive& make_nvp("range_", range_);
        archive& make_nvp("elevation_", elevation_);
        archive& make_nvp("exclude_from_autotune_", exclude_from_autotune_);
    }
};

} // namespace Navigation
} // namespace Corvane
