#include "navdb/PathTerminatorBuilders.h"

#include "navdb/ProcedureLegBuilder.h"

#include "nav/AFArcToFix.h"
#include "nav/CFCourseToFix.h"
#include "nav/DFDirectToFix.h"
#include "nav/FAFixToAltitude.h"
#include "nav/FCCourseToDistance.h"
#include "nav/FDFixToDMEDist.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/MagneticVariation.h"
#include "nav/PIProcedureTurn.h"
#include "nav/RFRadiusToFix.h"
#include "nav/WaypointWithRecNavaid.h"
#include "nav/XAXCourseToAlt.h"
#include "nav/XDXCourseToDMEDist.h"
#include "nav/XIXCourseToIntercept.h"
#include "nav/XMXCourseToManualTermination.h"
#include "nav/XRXCourseToRadial.h"

#include <cstdio>
#include <stdexcept>

namespace Corvane {
namespace Database {

using namespace Navigation;
using Geometry::Angle;

namespace {

using LegPointer = std::unique_ptr<Waypoint>;

// Holds without a speed limit of their own.
constexpr int kDefaultHoldSpeedKts = 250;
// How far a written arc end may lie from the one its DME, radial and distance give.
constexpr double kArcPositionToleranceNm = 2.0;
// A fix this close to its DME stands for the DME itself.
constexpr double kFixAtDmeNm = 1.0;

// Legs that end without a fix of their own lie at latitude 0 and longitude 0.
const Angle<1> kNoLatitude(0.0);
const Angle<2> kNoLongitude(0.0);

// A course (N = 5) or a heading (N = 6) from magnetic degrees.
template <int N> Angle<N> directionFromDegrees(double degrees);
template <> Angle<5> directionFromDegrees<5>(double degrees) {
    return Geometry::courseFromDegrees(degrees);
}
template <> Angle<6> directionFromDegrees<6>(double degrees) {
    return Geometry::headingFromDegrees(degrees);
}

// The recommended navaid of field n, shared with the other legs that name it; null when the field names
// none.
std::shared_ptr<const Navaid> recommendedNavaid(const LegSource& source, int n) {
    const LegFields& f = source.fields;
    return f.namesNavaid(n) ? source.lookups.sharedNavaid(f.view(n)) : nullptr;
}

// The leg, given its recommended navaid.
template <class Leg> LegPointer withNavaid(std::unique_ptr<Leg> leg, std::shared_ptr<const Navaid> navaid) {
    leg->setRecommendedNavaid(std::move(navaid));
    return leg;
}

struct ArcEnds {
    LatLonPair start;
    LatLonPair end;
};

// The arc's ends on its radials (magnetic, turned into true bearings with the variation in radians,
// positive west) at the distance from the DME.
ArcEnds arcEnds(const Navaid& dme, double startRadialDegrees, double finalRadialDegrees,
                units::NauticalMiles distance, double variation) {
    const auto trueBearing = [variation](double radialDegrees) {
        return Geometry::courseDifference(Geometry::courseFromDegrees(radialDegrees).rad(), variation).rad();
    };
    return {destinationPoint(dme.position(), trueBearing(startRadialDegrees), distance),
            destinationPoint(dme.position(), trueBearing(finalRadialDegrees), distance)};
}

LegPointer arcToFix(const LegSource& source) {
    const LegFields& f = source.fields;
    const LatLonPair written(f.latitude(2), f.longitude(3));
    const Navaid dme = source.lookups.findRecommendedNavaid(f.text(5));
    const int startRadialDegrees = f.integer(8);
    const double finalRadialDegrees = f.real(6);
    const units::NauticalMiles distance = f.distance(7);
    const double variation = source.magneticVariation ? source.magneticVariation->variationAt(dme) : 0.0;
    double usedVariation = variation;
    ArcEnds ends = arcEnds(dme, startRadialDegrees, finalRadialDegrees, distance, variation);
    if (written.distanceTo(ends.end).get() > kArcPositionToleranceNm) {
        // Some sources give the radials as true bearings.
        usedVariation = 0.0;
        ends = arcEnds(dme, startRadialDegrees, finalRadialDegrees, distance, 0.0);
        if (written.distanceTo(ends.end).get() > kArcPositionToleranceNm)
            throw std::runtime_error("Lat/Lon given for AF-leg doesn't match DME/Radial/Dist" + f.text(1));
        if (source.lookups.printsNotices())
            std::printf("Magnetic variation mismatch detected at airport %s\n", source.airport.id().c_str());
    }
    // The written end passed the check: the arc ends at that fix, on the radial through it, rather than
    // a little off it where rounded radials and another year's variation put it (which would leave a
    // short leg of its own after the arc).
    const Angle<5> finalRadial = Geometry::courseSum(dme.position().courseTo(written), usedVariation);
    return std::make_unique<AFArcToFix>(f.text(1), written.lat_, written.lon_, ends.start.lat_,
                                        ends.start.lon_, dme, Geometry::courseFromDegrees(startRadialDegrees),
                                        distance, finalRadial, "", "");
}

// CA and VA.
template <int N> LegPointer toAltitude(const LegSource& source) {
    const LegFields& f = source.fields;
    const int altitudeFt = f.integer(4);
    return std::make_unique<XAXCourseToAlt<N>>("(" + std::to_string(altitudeFt) + ")", kNoLatitude,
                                               kNoLongitude, directionFromDegrees<N>(f.real(2)),
                                               units::Feet(altitudeFt), "", "");
}

LegPointer courseToDmeDistance(const LegSource& source) {
    const LegFields& f = source.fields;
    const Navaid dme = source.lookups.findRecommendedNavaid(f.text(5));
    return std::make_unique<XDXCourseToDMEDist<5>>(f.bracketed(5), kNoLatitude, kNoLongitude, dme,
                                                   Geometry::courseFromDegrees(f.integer(8)), f.distance(9),
                                                   "", "");
}

LegPointer headingToDmeDistance(const LegSource& source) {
    const LegFields& f = source.fields;
    const Angle<1> latitude = f.latitude(2);
    const Angle<2> longitude = f.longitude(3);
    const Navaid dme = source.lookups.findRecommendedNavaid(f.text(5));
    return std::make_unique<XDXCourseToDMEDist<6>>(f.text(1), latitude, longitude, dme,
                                                   Geometry::headingFromDegrees(f.integer(8)), f.distance(9),
                                                   "", "");
}

// CI and VI.
template <int N> LegPointer toIntercept(const LegSource& source) {
    const LegFields& f = source.fields;
    std::shared_ptr<const Navaid> navaid = recommendedNavaid(source, 2);
    return withNavaid(std::make_unique<XIXCourseToIntercept<N>>("(INTC)", kNoLatitude, kNoLongitude,
                                                                directionFromDegrees<N>(f.integer(4)),
                                                                nullptr, "", ""),
                      std::move(navaid));
}

LegPointer courseToFix(const LegSource& source) {
    const LegFields& f = source.fields;
    const Angle<1> latitude = f.latitude(2);
    const Angle<2> longitude = f.longitude(3);
    std::shared_ptr<const Navaid> navaid = recommendedNavaid(source, 5);
    return withNavaid(std::make_unique<CFCourseToFix>(f.text(1), latitude, longitude,
                                                      Geometry::courseFromDegrees(f.integer(8)), nullptr, "",
                                                      ""),
                      std::move(navaid));
}

// CR and VR.
template <int N> LegPointer toRadial(const LegSource& source) {
    const LegFields& f = source.fields;
    const Navaid navaid = source.lookups.findRecommendedNavaid(f.text(2));
    return std::make_unique<XRXCourseToRadial<N>>(f.bracketed(2), kNoLatitude, kNoLongitude, navaid,
                                                  directionFromDegrees<N>(f.integer(4)),
                                                  Geometry::courseFromDegrees(f.real(3)), "", "");
}

// DF and IF (both built as a direct to the fix), and TF with `Leg` the plain leg with a recommended
// navaid, which stands in field `navaidField`.
template <class Leg, int navaidField> LegPointer toFix(const LegSource& source) {
    const LegFields& f = source.fields;
    const Angle<1> latitude = f.latitude(2);
    const Angle<2> longitude = f.longitude(3);
    std::shared_ptr<const Navaid> navaid = recommendedNavaid(source, navaidField);
    return withNavaid(std::make_unique<Leg>(f.text(1), latitude, longitude, nullptr, "", ""),
                      std::move(navaid));
}

// An HF leg is flown as a direct to its fix, without the hold.
LegPointer holdToFix(const LegSource& source) {
    const LegFields& f = source.fields;
    return std::make_unique<DFDirectToFix>(f.text(1), f.latitude(2), f.longitude(3), nullptr, "", "");
}

LegPointer fixToAltitude(const LegSource& source) {
    const LegFields& f = source.fields;
    const Waypoint fix = f.fix(f.text(1), 2, 3);
    std::shared_ptr<const Navaid> navaid = recommendedNavaid(source, 5);
    return withNavaid(std::make_unique<FAFixToAltitude>(f.text(1), kNoLatitude, kNoLongitude, fix, nullptr,
                                                        Geometry::courseFromDegrees(f.integer(8)),
                                                        units::Feet(f.integer(10)), "", ""),
                      std::move(navaid));
}

LegPointer courseToDistance(const LegSource& source) {
    const LegFields& f = source.fields;
    return std::make_unique<FCCourseToDistance>(
        f.bracketed(1), kNoLatitude, kNoLongitude, f.fix(f.text(5), 2, 3),
        Geometry::courseFromDegrees(f.integer(8)), units::NauticalMiles(f.integer(9)), "", "");
}

LegPointer fixToDmeDistance(const LegSource& source) {
    const LegFields& f = source.fields;
    const Waypoint fix = f.fix(f.text(1), 2, 3);
    const Navaid dme = source.lookups.findRecommendedNavaid(f.text(5));
    const Angle<5> course = Geometry::courseFromDegrees(f.integer(8));
    const units::NauticalMiles dmeDistance = f.distance(7);
    LatLonPair position = fix.position();
    // A fix at the DME itself gives no end point of its own: the leg ends at the distance.
    if (dme.distanceTo(fix).get() < kFixAtDmeNm)
        position = destinationPoint(dme.position(), course.rad(), dmeDistance);
    return std::make_unique<FDFixToDMEDist>(f.bracketed(1), position.lat_, position.lon_, fix, dme,
                                            dmeDistance, course, "", "");
}

LegPointer courseToManualTermination(const LegSource& source) {
    const LegFields& f = source.fields;
    return std::make_unique<XMXCourseToManualTermination<5>>(
        "VECTORS", kNoLatitude, kNoLongitude, f.fix(f.text(5), 2, 3),
        Geometry::courseFromDegrees(f.integer(8)), "", "");
}

LegPointer headingToManualTermination(const LegSource& source) {
    const LegFields& f = source.fields;
    return std::make_unique<XMXCourseToManualTermination<6>>(
        "VECTORS", kNoLatitude, kNoLongitude, f.fix("FIX", 1, 2), Geometry::headingFromDegrees(f.integer(4)),
        "", "");
}

LegPointer procedureTurn(const LegSource& source) {
    const LegFields& f = source.fields;
    const Waypoint fix = f.fix(f.text(5), 2, 3);
    return std::make_unique<PIProcedureTurn>(
        f.text(1), fix.latitude(), fix.longitude(), fix, Geometry::courseFromDegrees(f.real(6)),
        f.distance(7), Geometry::courseFromDegrees(f.integer(8)), f.distance(9), "", "");
}

LegPointer radiusToFix(const LegSource& source) {
    const LegFields& f = source.fields;
    const Angle<1> latitude = f.latitude(2);
    const Angle<2> longitude = f.longitude(3);
    const Waypoint centre = source.lookups.findFix(f.text(5));
    return std::make_unique<RFRadiusToFix>(f.text(1), latitude, longitude, centre, f.distance(7),
                                           Geometry::angleFromDegrees(f.real(6)), "", "");
}

// HA and HM; field 18 gives the leg length's unit, 0 miles or 1 minutes, and any other unit gives no leg.
LegPointer hold(const LegSource& source) {
    const LegFields& f = source.fields;
    auto hold = std::make_unique<HMHoldingToManualTermination>(f.fix(f.text(1), 2, 3));
    hold->setHoldingTrack(f.integer(8));
    hold->setLeftTurns(f.integer(4) == 1);
    switch (f.integer(18)) {
    case 0:
        hold->setLegLengthNm(f.real(9));
        break;
    case 1:
        hold->setLegLengthMinutes(f.real(9));
        break;
    default:
        return nullptr;
    }
    const int speedLimitKts = f.integer(14);
    hold->setSpeedLimit(speedLimitKts > 0 ? speedLimitKts : kDefaultHoldSpeedKts);
    return hold;
}

} // namespace

const LegLayout kLegLayouts[kPathTerminatorCount] = {
    {"AF", 17, 9, 4, arcToFix},
    {"CA", 11, 3, 1, toAltitude<5>},
    {"CD", 18, 10, 4, courseToDmeDistance},
    {"CI", 13, 5, 1, toIntercept<5>},
    {"CF", 18, 10, 4, courseToFix},
    {"CR", 13, 5, 1, toRadial<5>},
    {"DF", 16, 8, 4, toFix<DFDirectToFix, 5>},
    {"FA", 17, 9, 4, fixToAltitude},
    {"FC", 18, 10, 4, courseToDistance},
    {"FD", 18, 10, 4, fixToDmeDistance},
    {"FM", 17, 9, 4, courseToManualTermination},
    {"IF", 15, 7, -1, toFix<DFDirectToFix, 4>},
    {"PI", 18, 10, 4, procedureTurn},
    {"RF", 16, 8, 4, radiusToFix},
    {"TF", 18, 10, 4, toFix<WaypointWithRecNavaid, 5>},
    {"VA", 11, 3, 1, toAltitude<6>},
    {"VD", 18, 10, 4, headingToDmeDistance},
    {"VI", 13, 5, 1, toIntercept<6>},
    {"VM", 13, 5, 3, headingToManualTermination},
    {"VR", 13, 5, 1, toRadial<6>},
    {"HF", 19, 10, 4, holdToFix},
    {"HA", 19, 10, 4, hold},
    {"HM", 19, 10, 4, hold},
};

} // namespace Database
} // namespace Corvane
