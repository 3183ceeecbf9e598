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
    Interception interceptedAs() const override;

    // The magnetic course direct to the fix from the aircraft (active leg) or the previous waypoint.
    Geometry::Angle<5> inboundCourse(double fraction) const override;

private:
    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp(
            "WaypointWithRecNavaid", boost::serialization::base_object<WaypointWithRecNavaid>(*this));
    }
};

} // namespace Navigation
} // namespace Corvane
