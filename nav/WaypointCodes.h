// The codes a waypoint carries: its role in the flight plan, the turn direction its leg requires and
// the kinds of its altitude and speed restrictions. Route files, procedure files and caches store
// them as these integers, so the values never change.
#pragma once

namespace Corvane {
namespace Navigation {

// Waypoint::flag_: set by the procedure parser and the flight plan's editing.
enum class WaypointRole : int {
    Plain = 0, // an entered fix, an airway fix, or a waypoint whose role was removed
    Origin = 1,
    Sid = 2,
    SidTransition = 3,  // en-route transition of a SID
    StarTransition = 7, // en-route transition of a STAR
    Star = 8,
    ApproachTransition = 9,
    FinalApproach = 10,
    Destination = 11,
    ApproachOther = 12, // set by nothing; removed with the approach and counted among its roles
    Discontinuity = 13, // the placeholder with the ident "DISCONTINUITY"
};

// Restrictions::turn_restriction_. Arc legs need Left or Right.
enum class TurnDirection : int {
    None = 0,
    Left = 1,
    Right = 2,
};

// Restrictions::altitude_restriction_type_. Procedure lines without an altitude give None.
enum class AltitudeRestriction : int {
    None = 0,
    At = 1,
    AtOrAbove = 2,
    AtOrBelow = 3,
};

// Restrictions::speed_restriction_type_: procedure lines give Limit with a speed limit, None without.
enum class SpeedRestriction : int {
    None = 0,
    Limit = 1,
};

} // namespace Navigation
} // namespace Corvane
