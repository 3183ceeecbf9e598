// An airport with its runways.
#pragma once

#include "nav/Runway.h"
#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>

#include <iostream>
#include <map>
#include <string>

namespace Corvane {
namespace Navigation {

class Airport : public Waypoint {
public:
    Airport();
    Airport(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
            units::Feet elevation, units::Feet transitionAltitude, units::Feet transitionLevel,
            units::Metres longestRunwayLength, const std::string& name, const std::string& country);
    // Copies never point into the source's runway map: the active runway is selected again by ident.
    Airport(const Airport& other);
    Airport& operator=(const Airport& other);
    ~Airport() override;
    Airport* clone() const override;
    const Airport* asAirport() const override;

    // Makes the runway with this ident the active one; false (and no change) when there is none.
    bool selectRunway(const std::string& ident);
    // The map key of the active runway; empty without one.
    std::string activeRunwayIdent() const;
    // A transition level as a route file stores it. Files saved before levels were kept in feet hold
    // it as the airports file gives it, in hundreds of feet (180 for FL180): no level lies below
    // 1,000 ft, so such a figure is read as hundreds.
    static units::Feet transitionLevelFromFile(units::Feet stored);

    units::Feet elevation_ft_;
    units::Feet transition_alt_ft_;
    units::Feet transition_level_ft_;
    units::Metres longest_rwy_length_m_;
    std::map<std::string, Runway> runway_map_;
    Runway* active_runway_ = nullptr; // into runway_map_, not owned

private:
    void copyAirportMembers(const Airport& other);
    // One line on the standard error stream: the file read names a runway this airport does not have.
    void reportUnknownActiveRunway(const std::string& file, const std::string& runwayIdent) const;
    // The file an archive reads, for that line: route file archives know theirs.
    template <class Archive>
    static auto fileOf(const Archive& archive, int) -> decltype(std::string(archive.fileName())) {
        return archive.fileName();
    }
    template <class Archive> static std::string fileOf(const Archive&, long) { return "Route file"; }

    friend class boost::serialization::access;
    template <class Archive> void save(Archive& archive, unsigned int) const {
        using boost::serialization::make_nvp;
        archive << make_nvp("Waypoint", boost::serialization::base_object<const Waypoint>(*this));
        archive << make_nvp("elevation_ft_", elevation_ft_);
        archive << make_nvp("transition_alt_ft_", transition_alt_ft_);
        archive << make_nvp("transition_level_ft_", transition_level_ft_);
        archive << make_nvp("longest_rwy_length_m_", longest_rwy_length_m_);
        archive << make_nvp("runway_map_", runway_map_);
        const std::string activeRunwayId = activeRunwayIdent();
        archive << make_nvp("active_runway_id", activeRunwayId);
    }
    template <class Archive> void load(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        active_runway_ = nullptr;
        archive >> make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive >> make_nvp("elevation_ft_", elevation_ft_);
        archive >> make_nvp("transition_alt_ft_", transition_alt_ft_);
        archive >> make_nvp("transition_level_ft_", transition_level_ft_);
        transition_level_ft_ = transitionLevelFromFile(transition_level_ft_);
        archive >> make_nvp("longest_rwy_length_m_", longest_rwy_length_m_);
        archive >> make_nvp("runway_map_", runway_map_);
        std::string activeRunwayId;
        archive >> make_nvp("active_runway_id", activeRunwayId);
        if (!activeRunwayId.empty() && !selectRunway(activeRunwayId))
            reportUnknownActiveRunway(fileOf(archive, 0), activeRunwayId);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

} // namespace Navigation
} // namespace Corvane
