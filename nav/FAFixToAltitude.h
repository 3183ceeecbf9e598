// FA (course from a fix to an altitude). The target altitude is the first altitude restriction.
#pragma once

#include "nav/WaypointWithRecNavaid.h"

namespace Corvane {
namespace Navigation {

class FAFixToAltitude : public WaypointWithRecNavaid {
public:
    FAFixToAltitude();
    FAFixToAltitude(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                    const Waypoint& fix, const Navaid* recommendedNavaid, Geometry::Angle<5> course,
                    units::Feet altitude, const std::string& name, const std::string& country);
    ~FAFixToAltitude() override;
    FAFixToAltitude* clone() const override;
    std::optional<CodedCourse> codedCourse() const override;
    const Waypoint* startFix() const override;

    // An estimate below the target altitude is ignored.
    bool takesEstimatedAltitude(units::Feet altitude) const override;
    bool endsAtAltitude() const override { return true; }
    // Ends where the climb reaches the target altitude: ahead of the aircraft on the active leg,
    // else after the fix at 5 degrees from the previous waypoint's estimate.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;
    Geometry::Angle<5> inboundCourse(double fraction) const override;

    const Waypoint& fix() const { return fix_; }
    Geometry::Angle<5> course() const { return hdg_to_hold_; } // magnetic

private:
    Waypoint fix_;
    Geometry::Angle<5> hdg_to_hold_; // magnetic
    friend struct LegPlanted;        // tests plant states no frame or record builds

    friend class boost::serialization::access;
    // Route files write the base as a plain waypoint, without the recommended navaid.
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("fix_", fix_);
        archive& make_nvp("hdg_to_hold_", hdg_to_hold_);
    }
};

} // namespace Navigation
} // namespace Corvane
