#include "navdb/ProcedureLegBuilder.h"

#include "navdb/NavDatabase.h"
#include "navdb/NavTextLine.h"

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

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace Corvane {
namespace Database {

using namespace Navigation;
using Geometry::Angle;

namespace {

// Where the fields of each path terminator are: at least `minimumFields` fields, the restriction
// group of eight from `groupStart`, the turn direction in `turnField` (-1: none).
struct LegLayout {
    const char* pathTerminator;
    std::size_t minimumFields;
    int groupStart;
    int turnField;
};

// In the order of the codes, from 1.
const LegLayout kLegLayouts[] = {
    {"AF", 17, 9, 4},  {"CA", 11, 3, 1},  {"CD", 18, 10, 4}, {"CI", 13, 5, 1},  {"CF", 18, 10, 4},
    {"CR", 13, 5, 1},  {"DF", 16, 8, 4},  {"FA", 17, 9, 4},  {"FC", 18, 10, 4}, {"FD", 18, 10, 4},
    {"FM", 17, 9, 4},  {"IF", 15, 7, -1}, {"PI", 18, 10, 4}, {"RF", 16, 8, 4},  {"TF", 18, 10, 4},
    {"VA", 11, 3, 1},  {"VD", 18, 10, 4}, {"VI", 13, 5, 1},  {"VM", 13, 5, 3},  {"VR", 13, 5, 1},
    {"HF", 19, 10, 4}, {"HA", 19, 10, 4}, {"HM", 19, 10, 4},
};

enum LegCode {
    kAF = 1, kCA, kCD, kCI, kCF, kCR, kDF, kFA, kFC, kFD, kFM, kIF, kPI, kRF, kTF, kVA, kVD, kVI, kVM, kVR,
    kHF, kHA, kHM
};

// A 25 degree bank limit goes with every procedure leg.
constexpr int kProcedureBankLimitDeg = 25;
// Holds without a speed limit of their own.
constexpr int kDefaultHoldSpeedKts = 250;
// How far a written arc end may lie from the one its DME, radial and distance give.
constexpr double kArcPositionToleranceNm = 2.0;
// A fix this close to its DME stands for the DME itself.
constexpr double kFixAtDmeNm = 1.0;
// Navaids and fixes farther from the airport are not the ones the procedure means.
constexpr double kSearchRadiusNm = 1000.0;

// The fields of one leg line with the number rules of procedure files.
class LegFields {
public:
    explicit LegFields(const std::vector<std::string>& fields) : fields_(fields) {}
    const std::string& text(int n) const { return fields_[n]; }
    int integer(int n) const { return NavTextLine::parseInteger(fields_[n]).value_or(0); }
    double real(int n) const { return NavTextLine::parseNumber(fields_[n]).value_or(0.0); }
    Angle<1> latitude(int n) const { return Geometry::latitudeFromDegrees(real(n)); }
    Angle<2> longitude(int n) const { return Geometry::longitudeFromDegrees(real(n)); }
    units::NauticalMiles distance(int n) const { return units::NauticalMiles(real(n)); }
    // A plain waypoint with this ident at the latitude and longitude fields; not looked up.
    Waypoint fix(const std::string& ident, int latitudeField, int longitudeField) const {
        return Waypoint(ident, latitude(latitudeField), longitude(longitudeField), "", "");
    }
    // "(" + text + ")", the ident of legs that end without a fix.
    std::string bracketed(int n) const { return "(" + text(n) + ")"; }
    // An empty field or a single space names no navaid.
    bool namesNavaid(int n) const { return !fields_[n].empty() && fields_[n] != " "; }

private:
    const std::vector<std::string>& fields_;
};

Waypoint::Restrictions restrictionsOf(const LegFields& fields, const LegLayout& layout) {
    const int g = layout.groupStart;
    Waypoint::Restrictions restriction;
    restriction.altitude_restriction_type_ = static_cast<AltitudeRestriction>(fields.integer(g));
    restriction.altitude_restriction1_ft_ = units::Feet(fields.integer(g + 1));
    restriction.altitude_restriction2_ft_ = units::Feet(fields.integer(g + 2));
    restriction.speed_restriction_type_ = static_cast<SpeedRestriction>(fields.integer(g + 3));
    restriction.speed_restriction_kts_ = units::Knots(fields.integer(g + 4));
    restriction.overfly_restriction_ = fields.integer(g + 7) == 1;
    restriction.turn_restriction_ = layout.turnField < 0
                                        ? TurnDirection::None
                                        : static_cast<TurnDirection>(fields.integer(layout.turnField));
    restriction.bank_limit_deg_ = kProcedureBankLimitDeg;
    return restriction;
}

// The nearest candidate under 1000 NM from the airport, taken from the first group when it has one
// (candidates for which inFirstGroup holds, in database order), else from the rest.
template <class T, class Predicate>
T chooseNearest(std::vector<T> candidates, const Waypoint& airport, const std::string& ident,
                Predicate inFirstGroup) {
    if (candidates.empty())
        throw std::runtime_error("No Navaid found " + ident);
    const auto firstGroupEnd = std::stable_partition(candidates.begin(), candidates.end(), inFirstGroup);
    for (const auto& group : {std::make_pair(candidates.begin(), firstGroupEnd),
                              std::make_pair(firstGroupEnd, candidates.end())}) {
        double bestNm = kSearchRadiusNm;
        const T* choice = nullptr;
        for (auto candidate = group.first; candidate != group.second; ++candidate) {
            const double distanceNm = candidate->distanceTo(airport).get();
            if (distanceNm < bestNm) {
                bestNm = distanceNm;
                choice = &*candidate;
            }
        }
        if (choice)
            return *choice;
    }
    throw std::runtime_error("No suitable Navaid found " + ident);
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

} // namespace

int legTypeCode(const std::string& pathTerminator) {
    for (std::size_t i = 0; i < std::size(kLegLayouts); ++i)
        if (pathTerminator == kLegLayouts[i].pathTerminator)
            return static_cast<int>(i) + 1;
    return 0;
}

ProcedureLegBuilder::ProcedureLegBuilder(const Airport& airport, NavDatabase* navDatabase,
                                         MagneticVariation* magneticVariation)
    : airport_(airport), nav_database_(navDatabase), magnetic_variation_(magneticVariation) {}

Navaid ProcedureLegBuilder::findRecommendedNavaid(const std::string& ident) const {
    std::vector<Navaid> candidates;
    nav_database_->findNavaids(ident, candidates);
    return chooseNearest(std::move(candidates), airport_, ident,
                         [](const Navaid& navaid) { return !navaid.ndb_flag_; });
}

Waypoint ProcedureLegBuilder::findFix(const std::string& ident) const {
    std::vector<Waypoint> candidates;
    nav_database_->findWaypoints(ident, candidates);
    return chooseNearest(std::move(candidates), airport_, ident, [](const Waypoint&) { return true; });
}

std::unique_ptr<Waypoint> ProcedureLegBuilder::buildLeg(const std::vector<std::string>& fieldTexts) const {
    const int code = fieldTexts.empty() ? 0 : legTypeCode(fieldTexts[0]);
    if (code == 0)
        return nullptr;
    const LegLayout& layout = kLegLayouts[code - 1];
    if (fieldTexts.size() < layout.minimumFields)
        return nullptr;
    const LegFields f(fieldTexts);
    const Waypoint::Restrictions restriction = restrictionsOf(f, layout);
    // The recommended navaid passes to the leg, which shares it with its copies.
    const auto recommended = [&f, this](int n) {
        return std::unique_ptr<Navaid>(f.namesNavaid(n) ? new Navaid(findRecommendedNavaid(f.text(n))) : nullptr);
    };
    const Angle<1> noLatitude(0.0);
    const Angle<2> noLongitude(0.0);

    std::unique_ptr<Waypoint> leg;
    switch (code) {
    case kAF: {
        const LatLonPair written(f.latitude(2), f.longitude(3));
        const Navaid dme = findRecommendedNavaid(f.text(5));
        const int startRadialDegrees = f.integer(8);
        const double finalRadialDegrees = f.real(6);
        const units::NauticalMiles distance = f.distance(7);
        const double variation = magnetic_variation_ ? magnetic_variation_->variationAt(dme) : 0.0;
        ArcEnds ends = arcEnds(dme, startRadialDegrees, finalRadialDegrees, distance, variation);
        if (written.distanceTo(ends.end).get() > kArcPositionToleranceNm) {
            // Some sources give the radials as true bearings.
            ends = arcEnds(dme, startRadialDegrees, finalRadialDegrees, distance, 0.0);
            if (written.distanceTo(ends.end).get() > kArcPositionToleranceNm)
                throw std::runtime_error("Lat/Lon given for AF-leg doesn't match DME/Radial/Dist" + f.text(1));
            std::printf("Magnetic variation mismatch detected at airport %s\n", airport_.id().c_str());
        }
        leg = std::make_unique<AFArcToFix>(f.text(1), ends.end.lat_, ends.end.lon_, ends.start.lat_,
                                           ends.start.lon_, dme, Geometry::courseFromDegrees(startRadialDegrees),
                                           distance, Geometry::courseFromDegrees(finalRadialDegrees), "", "");
        break;
    }
    case kCA:
    case kVA: {
        const int altitudeFt = f.integer(4);
        const std::string ident = "(" + std::to_string(altitudeFt) + ")";
        if (code == kCA)
            leg = std::make_unique<XAXCourseToAlt<5>>(ident, noLatitude, noLongitude,
                                                      Geometry::courseFromDegrees(f.real(2)),
                                                      units::Feet(altitudeFt), "", "");
        else
            leg = std::make_unique<XAXCourseToAlt<6>>(ident, noLatitude, noLongitude,
                                                      Geometry::headingFromDegrees(f.real(2)),
                                                      units::Feet(altitudeFt), "", "");
        break;
    }
    case kCD: {
        const Navaid dme = findRecommendedNavaid(f.text(5));
        leg = std::make_unique<XDXCourseToDMEDist<5>>(f.bracketed(5), noLatitude, noLongitude, dme,
                                                      Geometry::courseFromDegrees(f.integer(8)), f.distance(9),
                                                      "", "");
        break;
    }
    case kVD: {
        const Angle<1> latitude = f.latitude(2);
        const Angle<2> longitude = f.longitude(3);
        const Navaid dme = findRecommendedNavaid(f.text(5));
        leg = std::make_unique<XDXCourseToDMEDist<6>>(f.text(1), latitude, longitude, dme,
                                                      Geometry::headingFromDegrees(f.integer(8)), f.distance(9),
                                                      "", "");
        break;
    }
    case kCI: {
        std::unique_ptr<Navaid> navaid = recommended(2);
        leg = std::make_unique<XIXCourseToIntercept<5>>("(INTC)", noLatitude, noLongitude,
                                                        Geometry::courseFromDegrees(f.integer(4)),
                                                        navaid.release(), "", "");
        break;
    }
    case kVI: {
        std::unique_ptr<Navaid> navaid = recommended(2);
        leg = std::make_unique<XIXCourseToIntercept<6>>("(INTC)", noLatitude, noLongitude,
                                                        Geometry::headingFromDegrees(f.integer(4)),
                                                        navaid.release(), "", "");
        break;
    }
    case kCF: {
        const Angle<1> latitude = f.latitude(2);
        const Angle<2> longitude = f.longitude(3);
        std::unique_ptr<Navaid> navaid = recommended(5);
        leg = std::make_unique<CFCourseToFix>(f.text(1), latitude, longitude, Geometry::courseFromDegrees(f.integer(8)),
                                              navaid.release(), "", "");
        break;
    }
    case kCR: {
        const Navaid navaid = findRecommendedNavaid(f.text(2));
        leg = std::make_unique<XRXCourseToRadial<5>>(f.bracketed(2), noLatitude, noLongitude, navaid,
                                                     Geometry::courseFromDegrees(f.integer(4)),
                                                     Geometry::courseFromDegrees(f.real(3)), "", "");
        break;
    }
    case kVR: {
        const Navaid navaid = findRecommendedNavaid(f.text(2));
        leg = std::make_unique<XRXCourseToRadial<6>>(f.bracketed(2), noLatitude, noLongitude, navaid,
                                                     Geometry::headingFromDegrees(f.integer(4)),
                                                     Geometry::courseFromDegrees(f.real(3)), "", "");
        break;
    }
    case kDF:
    case kTF: {
        const Angle<1> latitude = f.latitude(2);
        const Angle<2> longitude = f.longitude(3);
        std::unique_ptr<Navaid> navaid = recommended(5);
        if (code == kDF)
            leg = std::make_unique<DFDirectToFix>(f.text(1), latitude, longitude, navaid.release(), "", "");
        else
            leg = std::make_unique<WaypointWithRecNavaid>(f.text(1), latitude, longitude, navaid.release(), "", "");
        break;
    }
    case kIF: {
        const Angle<1> latitude = f.latitude(2);
        const Angle<2> longitude = f.longitude(3);
        std::unique_ptr<Navaid> navaid = recommended(4);
        leg = std::make_unique<DFDirectToFix>(f.text(1), latitude, longitude, navaid.release(), "", "");
        break;
    }
    case kHF:
        leg = std::make_unique<DFDirectToFix>(f.text(1), f.latitude(2), f.longitude(3), nullptr, "", "");
        break;
    case kFA: {
        const Waypoint fix = f.fix(f.text(1), 2, 3);
        std::unique_ptr<Navaid> navaid = recommended(5);
        leg = std::make_unique<FAFixToAltitude>(f.text(1), noLatitude, noLongitude, fix, navaid.release(),
                                                Geometry::courseFromDegrees(f.integer(8)),
                                                units::Feet(f.integer(10)), "", "");
        break;
    }
    case kFC:
        leg = std::make_unique<FCCourseToDistance>(f.bracketed(1), noLatitude, noLongitude, f.fix(f.text(5), 2, 3),
                                                   Geometry::courseFromDegrees(f.integer(8)),
                                                   units::NauticalMiles(f.integer(9)), "", "");
        break;
    case kFD: {
        const Waypoint fix = f.fix(f.text(1), 2, 3);
        const Navaid dme = findRecommendedNavaid(f.text(5));
        const Angle<5> course = Geometry::courseFromDegrees(f.integer(8));
        const units::NauticalMiles dmeDistance = f.distance(7);
        LatLonPair position = fix.position();
        // A fix at the DME itself gives no end point of its own: the leg ends at the distance.
        if (dme.distanceTo(fix).get() < kFixAtDmeNm)
            position = destinationPoint(dme.position(), course.rad(), dmeDistance);
        leg = std::make_unique<FDFixToDMEDist>(f.bracketed(1), position.lat_, position.lon_, fix, dme, dmeDistance,
                                               course, "", "");
        break;
    }
    case kFM:
        leg = std::make_unique<XMXCourseToManualTermination<5>>("VECTORS", noLatitude, noLongitude,
                                                                f.fix(f.text(5), 2, 3),
                                                                Geometry::courseFromDegrees(f.integer(8)), "", "");
        break;
    case kVM:
        leg = std::make_unique<XMXCourseToManualTermination<6>>("VECTORS", noLatitude, noLongitude, f.fix("FIX", 1, 2),
                                                                Geometry::headingFromDegrees(f.integer(4)), "", "");
        break;
    case kPI: {
        const Waypoint fix = f.fix(f.text(5), 2, 3);
        leg = std::make_unique<PIProcedureTurn>(f.text(1), fix.latitude(), fix.longitude(), fix,
                                                Geometry::courseFromDegrees(f.real(6)), f.distance(7),
                                                Geometry::courseFromDegrees(f.integer(8)), f.distance(9), "", "");
        break;
    }
    case kRF: {
        const Angle<1> latitude = f.latitude(2);
        const Angle<2> longitude = f.longitude(3);
        const Waypoint centre = findFix(f.text(5));
        leg = std::make_unique<RFRadiusToFix>(f.text(1), latitude, longitude, centre, f.distance(7),
                                              Geometry::angleFromDegrees(f.real(6)), "", "");
        break;
    }
    case kHA:
    case kHM: {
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
        hold->speed_limit_kts_ = speedLimitKts > 0 ? speedLimitKts : kDefaultHoldSpeedKts;
        leg = std::move(hold);
        break;
    }
    default:
        return nullptr;
    }
    leg->restriction_ = restriction;
    leg->special_flag_ = f.integer(layout.groupStart + 6);
    return leg;
}

} // namespace Database
} // namespace Corvane
