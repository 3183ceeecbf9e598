// A leg's state as no entry, database record or frame builds it, planted by tests: a hold with both
// lengths or none made valid, a course changed after the leg was built, a computed value moved off.
#pragma once

#include "nav/FAFixToAltitude.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/RFRadiusToFix.h"
#include "nav/XAXCourseToAlt.h"
#include "nav/XIXCourseToIntercept.h"
#include "nav/XRXCourseToRadial.h"

namespace Corvane {
namespace Navigation {

struct LegPlanted {
    static bool& valid(HMHoldingToManualTermination& hold) { return hold.is_valid_; }
    static double& legLengthNm(HMHoldingToManualTermination& hold) { return hold.hold_leg_length_nm_; }
    static double& legLengthMinutes(HMHoldingToManualTermination& hold) { return hold.hold_leg_length_min_; }
    static int& trueInboundTrack(HMHoldingToManualTermination& hold) { return hold.true_target_track_; }

    static Geometry::Angle<5>& course(FAFixToAltitude& leg) { return leg.hdg_to_hold_; }
    template <int N> static Geometry::Angle<N>& course(XAXCourseToAlt<N>& leg) { return leg.hdg_to_hold_; }
    template <int N> static Geometry::Angle<N>& course(XRXCourseToRadial<N>& leg) { return leg.hdg_to_hold_; }
    template <int N> static Geometry::Angle<N>& course(XIXCourseToIntercept<N>& leg) { return leg.crs_; }
    template <int N> static double& interceptAngle(XIXCourseToIntercept<N>& leg) {
        return leg.intercept_angle_;
    }
    template <int N> static double& lengthFromPreviousFixNm(XIXCourseToIntercept<N>& leg) {
        return leg.length_from_previous_fix_nm_;
    }

    static Geometry::Angle<5>& startRadial(RFRadiusToFix& arc) { return arc.start_radial_; }
    static Geometry::Angle<5>& finalRadial(RFRadiusToFix& arc) { return arc.final_radial_; }
};

} // namespace Navigation
} // namespace Corvane
