/*
 * Takes a snapshot of a waypoint's computed leg geometry and leg data, and restore writes that
 * snapshot back. Two snapshots are compared bit for bit with bitwise::same, and differencesFrom
 * names each part that differs. A snapshot taken before a computation can undo it through restore.
 * Because the comparison is by bits, NaNs with the same bits compare equal, while 0.0 and -0.0
 * count as different.
 */
#include "nav/ComputedLeg.h"

namespace Corvane {
namespace Navigation {

using bitwise::same;

ComputedLeg::ComputedLeg(const Waypoint& leg)
    : leg_data(leg.legData()), position(leg.position()), leg_start(leg.legStart()),
      turn_entry(leg.turnEntry()), turn_anticipation(leg.turnAnticipationNm()),
      turn_radius(leg.turnRadiusNm()), turn_centre(leg.turnCentre()), active_track_set(leg.activeTrackSet()) {
}

// Writes each captured field straight into the waypoint's members, so the waypoint ends exactly as
// it was when the snapshot was taken.
void ComputedLeg::restore(Waypoint& leg) const {
    leg.leg_cache_data_ = leg_data;
    leg.lat_lon_ = position;
    leg.leg_start_point_ = leg_start;
    leg.turn_entry_point_ = turn_entry;
    leg.turn_anticipation_nm_ = turn_anticipation;
    leg.turn_radius_nm_ = turn_radius;
    leg.turn_centre_ = turn_centre;
    leg.active_track_set_ = active_track_set;
}

bool ComputedLeg::operator==(const ComputedLeg& other) const {
    return same(leg_data, other.leg_data) && same(position, other.position) &&
           same(leg_start, other.leg_start) && same(turn_entry, other.turn_entry) &&
           same(turn_anticipation.m_rep, other.turn_anticipation.m_rep) &&
           same(turn_radius.m_rep, other.turn_radius.m_rep) && same(turn_centre, other.turn_centre) &&
           active_track_set == other.active_track_set;
}

// Here the leg data is checked field by field, so a difference in it is named as track, distance
// or turn angle.
std::string ComputedLeg::differencesFrom(const ComputedLeg& other) const {
    std::string names;
    const auto differs = [&](bool same, const char* name) {
        if (!same)
            names += (names.empty() ? "" : ", ") + std::string(name);
    };
    differs(same(leg_data.trkToWpt, other.leg_data.trkToWpt), "track");
    differs(same(leg_data.distToWptNM.m_rep, other.leg_data.distToWptNM.m_rep), "distance");
    differs(same(leg_data.trkAngleDiff, other.leg_data.trkAngleDiff), "turn angle");
    differs(same(position, other.position), "position");
    differs(same(leg_start, other.leg_start), "leg start");
    differs(same(turn_entry, other.turn_entry), "turn entry");
    differs(same(turn_anticipation.m_rep, other.turn_anticipation.m_rep), "turn anticipation");
    differs(same(turn_radius.m_rep, other.turn_radius.m_rep), "turn radius");
    differs(same(turn_centre, other.turn_centre), "turn centre");
    differs(active_track_set == other.active_track_set, "active track");
    return names;
}

} // namespace Navigation
} // namespace Corvane
