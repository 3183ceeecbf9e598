// DF (direct to fix); also used for IF and HF (an HF leg flies no hold).
#pragma once

#include "nav/WaypointWithRecNavaid.h"

namespace Corvane {
namespace Navigation {

class DFDirectToFix : public WaypointWithRecNavaid {
public:
    DFDirectToFix();
    DFDirectToFix(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                  const Navaid* recommendedNavaid, const std::string& name, const std::string& country);
    ~DFDirectToFix() override;
    DFDirectToFix* clone() const override;

    // The magnetic course direct to the fix from the aircraft (active leg) or the previous waypoint.
    Geometry::Angle<5> inboundCourse(double fraction) const override;
    // While active, follows the aircraft until it heads for the fix; from there the leg is a line.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    // Not active, and holding nothing from when it was, its leg is Waypoint's.
    bool computesItsOwnLeg(bool active) const override;
    std::optional<LatLonPair> directStartPoint() const override;

private:
    // Where the direct leg starts, while or since it is active (not archived): the end of the previous
    // leg is no start for it (a manual termination's end is anywhere).
    std::optional<LatLonPair> direct_start_;
    bool heading_for_fix_ = false; // the start no longer follows the aircraft

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp(
            "WaypointWithRecNavaid", boost::serialization::base_object<WaypointWithRecNavaid>(*this));
    }
};

} // namespace Navigation
} // namespace Corvane
