// PI (procedure turn). Drawn with its turn-away leg but flown straight, as the guidance has no
// procedure-turn logic.
#pragma once

#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/split_member.hpp>

namespace Corvane {
namespace Navigation {

class PIProcedureTurn : public Waypoint {
public:
    PIProcedureTurn();
    PIProcedureTurn(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                    const Waypoint& fix, Geometry::Angle<5> firstTurn, units::NauticalMiles turnLimit,
                    Geometry::Angle<5> outboundTrack, units::NauticalMiles outboundDistance,
                    const std::string& name, const std::string& country);
    ~PIProcedureTurn() override;
    PIProcedureTurn* clone() const override;
    bool isProcedureTurn() const override;
    // It reverses onto the next leg on its own pattern: no fly-by turn is planned at its fix, and the
    // next leg starts there, on its published course.
    bool turnsOntoNextLeg() const override;
    // Where a turn is planned at it, drawn with its outbound leg and turn-away from where that turn
    // begins; elsewhere as any waypoint.
    LatLonPair appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const override;

    const Waypoint& fix() const { return fix_; }
    const LatLonPair& outboundEnd() const { return outbound_end_; }
    const LatLonPair& firstTurnEnd() const { return first_turn_end_; }
    Geometry::Angle<5> firstTurn() const { return first_turn_; }
    units::NauticalMiles turnLimit() const { return turn_limit_; }
    Geometry::Angle<5> outboundFromFixTrack() const { return outbound_from_fix_track_; }
    units::NauticalMiles outboundFromFixDistance() const { return outbound_from_fix_distance_; }

private:
    Waypoint fix_;
    LatLonPair outbound_end_;   // end of the outbound leg from the fix
    LatLonPair first_turn_end_; // 5 NM along the turn-away course from there
    Geometry::Angle<5> first_turn_;
    units::NauticalMiles turn_limit_;
    Geometry::Angle<5> outbound_from_fix_track_;
    units::NauticalMiles outbound_from_fix_distance_;

    // The two drawn points follow from the archived members; a loaded leg computes them again.
    void computeDrawnPoints();

    friend class boost::serialization::access;
    template <class Archive> void save(Archive& archive, unsigned int) const {
        const_cast<PIProcedureTurn*>(this)->archiveMembers(archive);
    }
    template <class Archive> void load(Archive& archive, unsigned int) {
        archiveMembers(archive);
        computeDrawnPoints();
    }
    template <class Archive> void archiveMembers(Archive& archive) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("fix_", fix_);
        archive& make_nvp("first_turn_", first_turn_);
        archive& make_nvp("turn_limit_", turn_limit_);
        archive& make_nvp("outbound_from_fix_track_", outbound_from_fix_track_);
        archive& make_nvp("outbound_from_fix_distance_", outbound_from_fix_distance_);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

} // namespace Navigation
} // namespace Corvane
