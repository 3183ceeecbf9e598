// TF (track to fix), and the base of the legs that carry a recommended navaid.
#pragma once

#include "nav/Navaid.h"
#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>

#include <memory>

namespace Corvane {
namespace Navigation {

class WaypointWithRecNavaid : public Waypoint {
public:
    WaypointWithRecNavaid();
    // Takes ownership of the heap navaid (or null); copies of the leg share it.
    WaypointWithRecNavaid(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                          const Navaid* recommendedNavaid, const std::string& name,
                          const std::string& country);
    ~WaypointWithRecNavaid() override;
    WaypointWithRecNavaid* clone() const override;

    const std::shared_ptr<const Navaid>& recommendedNavaid() const { return recommended_navaid_; }
    // The navaid a database record names for the leg.
    void setRecommendedNavaid(std::shared_ptr<const Navaid> navaid) {
        recommended_navaid_ = std::move(navaid);
    }

private:
    std::shared_ptr<const Navaid> recommended_navaid_;
    friend struct LegPlanted; // tests plant states no frame or record builds

    friend class boost::serialization::access;
    // The archive's shared-pointer form reads into a mutable navaid; the leg only ever reads it.
    template <class Archive> void save(Archive& archive, unsigned int) const {
        using boost::serialization::make_nvp;
        archive << make_nvp("Waypoint", boost::serialization::base_object<const Waypoint>(*this));
        const std::shared_ptr<Navaid> navaid = std::const_pointer_cast<Navaid>(recommended_navaid_);
        archive << make_nvp("recommended_navaid_", navaid);
    }
    template <class Archive> void load(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive >> make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        std::shared_ptr<Navaid> navaid;
        archive >> make_nvp("recommended_navaid_", navaid);
        recommended_navaid_ = navaid;
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

} // namespace Navigation
} // namespace Corvane
