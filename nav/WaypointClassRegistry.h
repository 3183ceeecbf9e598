// The waypoint and leg classes an archive must know before it meets them through base pointers.
#pragma once

#include "nav/AFArcToFix.h"
#include "nav/Airport.h"
#include "nav/CFCourseToFix.h"
#include "nav/DFDirectToFix.h"
#include "nav/FAFixToAltitude.h"
#include "nav/FCCourseToDistance.h"
#include "nav/FDFixToDMEDist.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/Navaid.h"
#include "nav/PIProcedureTurn.h"
#include "nav/RFRadiusToFix.h"
#include "nav/Runway.h"
#include "nav/WaypointWithRecNavaid.h"
#include "nav/XAXCourseToAlt.h"
#include "nav/XDXCourseToDMEDist.h"
#include "nav/XIXCourseToIntercept.h"
#include "nav/XMXCourseToManualTermination.h"
#include "nav/XRXCourseToRadial.h"

namespace Corvane {
namespace Navigation {

// Class identifiers follow the order of registration, so saving and loading must register the same
// classes in the same order; route files written so far use exactly this one (1 to 23).
template <class Archive> void registerWaypointClasses(Archive& archive) {
    archive.template register_type<Airport>();
    archive.template register_type<Runway>();
    archive.template register_type<Navaid>();
    archive.template register_type<WaypointWithRecNavaid>();
    archive.template register_type<DFDirectToFix>();
    archive.template register_type<DFDirectToFix>(); // a second registration keeps its identifier
    archive.template register_type<CFCourseToFix>();
    archive.template register_type<AFArcToFix>();
    archive.template register_type<RFRadiusToFix>();
    archive.template register_type<XAXCourseToAlt<5>>();
    archive.template register_type<XDXCourseToDMEDist<5>>();
    archive.template register_type<XRXCourseToRadial<5>>();
    archive.template register_type<XIXCourseToIntercept<5>>();
    archive.template register_type<FAFixToAltitude>();
    archive.template register_type<FDFixToDMEDist>();
    archive.template register_type<FCCourseToDistance>();
    archive.template register_type<XMXCourseToManualTermination<5>>();
    archive.template register_type<XAXCourseToAlt<6>>();
    archive.template register_type<XDXCourseToDMEDist<6>>();
    archive.template register_type<XRXCourseToRadial<6>>();
    archive.template register_type<XIXCourseToIntercept<6>>();
    archive.template register_type<XMXCourseToManualTermination<6>>();
    archive.template register_type<PIProcedureTurn>();
    archive.template register_type<HMHoldingToManualTermination>();
}

} // namespace Navigation
} // namespace Corvane
