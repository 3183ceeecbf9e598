// A runway threshold.
#pragma once

#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {

// A Waypoint carrying runway data; it answers asRunway with itself.
class Runway : public Waypoint {
public:
    // RouteFileArchive's load_construct_data builds a runway read through a pointer with this
    // constructor, before serialize fills in its members.
    Runway() = default;
    // The threshold elevation comes before the glide-slope angle here, unlike the members.
    Runway(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude, int heading,
           units::Metres length, units::Metres width, bool hasIls, int ilsFrequency, int ilsCourse,
           units::Feet thresholdElevation, int glideSlopeAngle, units::Feet thresholdCrossingHeight,
           int surface, int status, const std::string& name, const std::string& country);
    ~Runway() override;
    Runway* clone() const override;
    const Runway* asRunway() const override;
    // Drawn as the runway, without a line into it.
    LatLonPair appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const override;

    int hdg_ = 0; // whole degrees
    units::Metres length_m_;
    units::Metres width_m_;
    bool flag_ils_ = false;
    // 110.30 MHz is stored as 110300.
    int ils_freq_ = 0; // MHz x 1000
    int ils_hdg_ = 0;
    // A 3.00 degree glide slope is stored as 300.
    int gs_angle_deg_ = 0; // hundredths of a degree
    units::Feet threshold_elevation_ft_;
    units::Feet threshold_overflying_height_ft_;
    int surface_ = 0;
    int status_ = 0;

private:
    friend class boost::serialization::access;
    // The XML element names are the member names, written in this order, so renaming a member or
    // reordering these lines changes what a route file must contain.
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        // The Waypoint part is read by Waypoint's own serialize, nested in a "Waypoint" element,
        // before any runway member.
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("hdg_", hdg_);
        archive& make_nvp("length_m_", length_m_);
        archive& make_nvp("width_m_", width_m_);
        archive& make_nvp("flag_ils_", flag_ils_);
        archive& make_nvp("ils_freq_", ils_freq_);
        archive& make_nvp("ils_hdg_", ils_hdg_);
        archive& make_nvp("gs_angle_deg_", gs_angle_deg_);
        archive& make_nvp("threshold_elevation_ft_", threshold_elevation_ft_);
        archive& make_nvp("threshold_overflying_height_ft_", threshold_overflying_height_ft_);
        archive& make_nvp("surface_", surface_);
        archive& make_nvp("status_", status_);
    }
};

} // namespace Navigation
} // namespace Corvane
