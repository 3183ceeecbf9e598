// The simulator's navigation receivers: what NAV1, NAV2, the two ADFs and the DME receive on the
// frequencies the cockpit tuned, from the stand-in's navaid table and the aircraft's position and
// height: the station, its bearing and distance, the course deviation against a VOR's selected course
// or a localizer's own, the TO/FROM flag and NAV1's glide slope; and beside each needle and distance a
// flag saying whether its signal is received, as instruments show a lost signal.
#include "Geodesy.h"
#include "State.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace standin::detail {
namespace {

// The simulator's codes for what a receiver holds ("sim/cockpit/radios/nav_type").
enum ReceivedType : int {
    Nothing = 0,
    NdbReceived = 2,
    VorReceived = 3,
    IlsReceived = 4,
    LocalizerReceived = 5,
    StandAloneDmeReceived = 13,
};

// The TO/FROM flag ("sim/cockpit/radios/navN_fromto").
enum Flag : int { NoFlag = 0, ToFlag = 1, FromFlag = 2 };

// A DME within this distance of a station is the station's own; a glide slope within this one of a
// localizer on its frequency is the localizer's.
constexpr double pairedDmeNm = 0.5;
constexpr double glideSlopeOfLocalizerNm = 5.0;
constexpr double feetPerNm = 1852.0 / 0.3048;
constexpr double feetPerMetre = 1.0 / 0.3048;
// The radio horizon over a smooth earth, NM per square root of a height in feet, and the height of a
// station's antenna above its ground.
constexpr double horizonNmPerRootFoot = 1.23;
constexpr double antennaFt = 20.0;
// Deviation scales, degrees a dot, and the needle's stop.
constexpr double vorDegreesPerDot = 5.0;
constexpr double localizerDegreesPerDot = 1.25;
constexpr double glideSlopeDegreesPerDot = 0.35;
constexpr double stopDots = 2.5;
// A localizer's course is flown inside this angle of its front course; its glide slope inside this one.
constexpr double localizerSectorDegrees = 35.0;
constexpr double glideSlopeSectorDegrees = 8.0;

struct Aircraft {
    double latitude, longitude, magneticVariation, heightFt;
};

double wrap360(double degrees) {
    return degrees - 360.0 * std::floor(degrees / 360.0);
}

double wrap180(double degrees) {
    return std::remainder(degrees, 360.0);
}

double dots(double degreesOff, double degreesPerDot) {
    return std::clamp(degreesOff / degreesPerDot, -stopDots, stopDots);
}

double scalarOf(const char* name, double otherwise) {
    const DataRefEntry* e = findEntry(name);
    return e ? e->scalar : otherwise;
}

// The simulator's writes: a dataref it does not have is not written.
void setScalar(const std::string& name, double value) {
    if (DataRefEntry* e = findEntry(name)) {
        markWrittenBySimulator(e, e->scalar != value);
        e->scalar = value;
    }
}

void setText(const std::string& name, const std::string& text) {
    if (DataRefEntry* e = findEntry(name)) {
        std::string bytes(e->bytes.size(), '\0');
        bytes.replace(0, std::min(text.size(), bytes.size() > 0 ? bytes.size() - 1 : 0), text);
        markWrittenBySimulator(e, e->bytes != bytes);
        e->bytes = bytes;
    }
}

void setTypeReceived(size_t receiver, int type) {
    if (DataRefEntry* e = findEntry("sim/cockpit/radios/nav_type"))
        if (receiver < e->ints.size()) {
            markWrittenBySimulator(e, e->ints[receiver] != type);
            e->ints[receiver] = type;
        }
}

double distanceTo(const NavaidRecord& station, const Aircraft& aircraft) {
    return distanceNm(aircraft.latitude, aircraft.longitude, station.latitude, station.longitude);
}

// Within the station's range and, for the radio beams, above the horizon it sees.
bool received(const NavaidRecord& n, const Aircraft& aircraft) {
    const double distance = distanceTo(n, aircraft);
    if (n.rangeNm > 0 && distance > n.rangeNm)
        return false;
    if (n.type == xplm_Nav_NDB)
        return true;
    const double antennaHeightFt = std::max(0.0, n.height * feetPerMetre + antennaFt);
    const double horizon =
        horizonNmPerRootFoot * (std::sqrt(std::max(0.0, aircraft.heightFt)) + std::sqrt(antennaHeightFt));
    return distance <= horizon;
}

// The nearest entry received of one of the types on the frequency, or null.
const NavaidRecord* nearest(int types, int frequency, const Aircraft& aircraft) {
    const NavaidRecord* best = nullptr;
    double bestDistance = 0;
    for (const NavaidRecord& n : state().navaids) {
        if (!(n.type & types) || n.frequency != frequency || !received(n, aircraft))
            continue;
        const double d = distanceTo(n, aircraft);
        if (!best || d < bestDistance) {
            best = &n;
            bestDistance = d;
        }
    }
    return best;
}

// The station's own DME when it is received (range and sight are the DME's), or null.
const NavaidRecord* receivedDmeOf(const NavaidRecord& station, const Aircraft& aircraft) {
    if (station.type == xplm_Nav_DME)
        return &station;
    for (const NavaidRecord& n : state().navaids)
        if (n.type == xplm_Nav_DME && n.frequency == station.frequency &&
            distanceNm(station.latitude, station.longitude, n.latitude, n.longitude) < pairedDmeNm)
            return received(n, aircraft) ? &n : nullptr;
    return nullptr;
}

int receivedType(const NavaidRecord& station) {
    switch (station.type) {
    case xplm_Nav_VOR:
        return VorReceived;
    case xplm_Nav_ILS:
        return IlsReceived;
    case xplm_Nav_Localizer:
        return LocalizerReceived;
    default:
        return StandAloneDmeReceived;
    }
}

double trueBearing(const NavaidRecord& station, const Aircraft& aircraft) {
    return courseDegrees(aircraft.latitude, aircraft.longitude, station.latitude, station.longitude);
}

double magneticBearing(const NavaidRecord& station, const Aircraft& aircraft) {
    return wrap360(trueBearing(station, aircraft) + aircraft.magneticVariation);
}

// The true course from the station to the aircraft, as measured at the station: its radial.
double fromStation(const NavaidRecord& station, const Aircraft& aircraft) {
    return courseDegrees(station.latitude, station.longitude, aircraft.latitude, aircraft.longitude);
}

// The DME measures the slant distance to its station.
double slantDistance(const NavaidRecord& station, const Aircraft& aircraft) {
    const double across = distanceTo(station, aircraft);
    const double above = (aircraft.heightFt - station.height * feetPerMetre) / feetPerNm;
    return std::sqrt(across * across + above * above);
}

// The aircraft's distance right of the line through the station along the course (negative left).
double rightOfCourse(const NavaidRecord& station, const Aircraft& aircraft, double courseTrue) {
    return distanceTo(station, aircraft) *
           std::sin((fromStation(station, aircraft) - courseTrue) * kRadiansPerDegree);
}

struct Deviation {
    int flag = NoFlag;
    double horizontalDots = 0.0;
    double verticalDots = 0.0;
    NavReception reception;
};

// Against a VOR's selected course (magnetic, the station's radials as the aircraft's variation turns
// them): on the radials within 90 degrees of the course the aircraft flies FROM the station.
Deviation fromVor(const NavaidRecord& vor, const Aircraft& aircraft, double selectedCourse) {
    Deviation deviation;
    const double radial = wrap360(fromStation(vor, aircraft) + aircraft.magneticVariation);
    const double off = wrap180(radial - selectedCourse);
    const bool from = std::fabs(off) < 90.0;
    deviation.flag = from ? FromFlag : ToFlag;
    deviation.horizontalDots = dots(from ? -off : wrap180(radial + 180.0 - selectedCourse), vorDegreesPerDot);
    deviation.reception.course = true;
    deviation.reception.courseTrueDegrees = wrap360(selectedCourse - aircraft.magneticVariation);
    deviation.reception.rightOfCourseNm = rightOfCourse(vor, aircraft, deviation.reception.courseTrueDegrees);
    return deviation;
}

// Against a localizer's front course, inside its sector; outside it the needle lies at its stop.
Deviation fromLocalizer(const NavaidRecord& localizer, const Aircraft& aircraft) {
    Deviation deviation;
    if (localizer.heading < 0.0f)
        return deviation;
    const double off = wrap180(fromStation(localizer, aircraft) + 180.0 - localizer.heading);
    deviation.horizontalDots = dots(off, localizerDegreesPerDot);
    if (std::fabs(off) > localizerSectorDegrees)
        return deviation;
    deviation.flag = ToFlag;
    deviation.reception.course = true;
    deviation.reception.courseTrueDegrees = localizer.heading;
    deviation.reception.rightOfCourseNm = rightOfCourse(localizer, aircraft, localizer.heading);
    return deviation;
}

// The glide slope on the localizer's frequency: the aircraft's angle above the path's origin against
// the path.
void addGlideSlope(const NavaidRecord& localizer, const Aircraft& aircraft, Deviation& deviation) {
    for (const NavaidRecord& slope : state().navaids) {
        if (slope.type != xplm_Nav_GlideSlope || slope.frequency != localizer.frequency ||
            distanceNm(slope.latitude, slope.longitude, localizer.latitude, localizer.longitude) >
                glideSlopeOfLocalizerNm ||
            !received(slope, aircraft))
            continue;
        if (std::fabs(wrap180(fromStation(slope, aircraft) + 180.0 - slope.heading)) >
            glideSlopeSectorDegrees)
            return;
        const double groundFt = slope.height * feetPerMetre;
        const double awayFt = distanceTo(slope, aircraft) * feetPerNm;
        const double aboveDegrees = std::atan2(aircraft.heightFt - groundFt, awayFt) / kRadiansPerDegree;
        deviation.verticalDots = dots(aboveDegrees - slope.glidePathDegrees, glideSlopeDegreesPerDot);
        deviation.reception.glideSlope = true;
        deviation.reception.glideSlopeDots = deviation.verticalDots;
        deviation.reception.glidePathDegrees = slope.glidePathDegrees;
        deviation.reception.aboveGlidePathFt =
            aircraft.heightFt - groundFt - awayFt * std::tan(slope.glidePathDegrees * kRadiansPerDegree);
        return;
    }
}

void listenOnNav(int number, const Aircraft& aircraft) {
    const std::string actuators = "sim/cockpit2/radios/actuators/nav" + std::to_string(number);
    const std::string indicators = "sim/cockpit2/radios/indicators/nav" + std::to_string(number);
    const std::string cockpit = "sim/cockpit/radios/nav" + std::to_string(number);
    const int frequency = static_cast<int>(scalarOf((actuators + "_frequency_hz").c_str(), 0));
    const NavaidRecord* station =
        nearest(xplm_Nav_VOR | xplm_Nav_ILS | xplm_Nav_Localizer, frequency, aircraft);
    if (!station)
        station = nearest(xplm_Nav_DME, frequency, aircraft);
    const NavaidRecord* dme = station ? receivedDmeOf(*station, aircraft) : nullptr;
    Deviation deviation;
    if (station && station->type == xplm_Nav_VOR) {
        deviation = fromVor(*station, aircraft, scalarOf((actuators + "_obs_deg_mag_pilot").c_str(), 0));
    } else if (station && station->type != xplm_Nav_DME) {
        deviation = fromLocalizer(*station, aircraft);
        if (number == 1)
            addGlideSlope(*station, aircraft, deviation);
    }
    deviation.reception.station = station && station->type != xplm_Nav_DME;
    deviation.reception.deviationDots = deviation.horizontalDots;
    state().navReceptions[number - 1] = deviation.reception;
    setTypeReceived(static_cast<size_t>(number - 1), station ? receivedType(*station) : Nothing);
    setText(indicators + "_nav_id", station ? station->id : "");
    setScalar(cockpit + "_has_dme", dme ? 1 : 0);
    setScalar(indicators + "_bearing_deg_mag", station ? magneticBearing(*station, aircraft) : 0.0);
    setScalar(indicators + "_dme_distance_nm", dme ? slantDistance(*dme, aircraft) : 0.0);
    setScalar(cockpit + "_fromto", deviation.flag);
    setScalar(indicators + "_hdef_dots_pilot", deviation.horizontalDots);
    setScalar(indicators + "_vdef_dots_pilot", deviation.verticalDots);
    setScalar(indicators + "_display_horizontal", deviation.reception.course ? 1 : 0);
    setScalar(indicators + "_display_vertical", deviation.reception.glideSlope ? 1 : 0);
}

void listenOnAdf(int number, const Aircraft& aircraft) {
    const std::string name = "adf" + std::to_string(number);
    const int frequency =
        static_cast<int>(scalarOf(("sim/cockpit2/radios/actuators/" + name + "_frequency_hz").c_str(), 0));
    const NavaidRecord* station = nearest(xplm_Nav_NDB, frequency, aircraft);
    setTypeReceived(static_cast<size_t>(number + 1), station ? NdbReceived : Nothing);
    setText("sim/cockpit2/radios/indicators/" + name + "_nav_id", station ? station->id : "");
    setScalar("sim/cockpit2/radios/indicators/" + name + "_bearing_deg_mag",
              station ? magneticBearing(*station, aircraft) : 0.0);
}

void listenOnDme(const Aircraft& aircraft) {
    const int frequency = static_cast<int>(scalarOf("sim/cockpit2/radios/actuators/dme_frequency_hz", 0));
    const NavaidRecord* station = nearest(xplm_Nav_DME, frequency, aircraft);
    setScalar("sim/cockpit2/radios/indicators/dme_dme_distance_nm",
              station ? slantDistance(*station, aircraft) : 0.0);
    setScalar("sim/cockpit2/radios/indicators/dme_has_dme", station ? 1 : 0);
}

} // namespace

void listenOnRadios() {
    if (state().navaids.empty())
        return;
    const Aircraft aircraft{scalarOf("sim/flightmodel/position/latitude", 0),
                            scalarOf("sim/flightmodel/position/longitude", 0),
                            scalarOf("sim/flightmodel/position/magnetic_variation", 0),
                            scalarOf("sim/flightmodel/position/elevation", 0) * feetPerMetre};
    listenOnNav(1, aircraft);
    listenOnNav(2, aircraft);
    listenOnAdf(1, aircraft);
    listenOnAdf(2, aircraft);
    listenOnDme(aircraft);
}

} // namespace standin::detail

namespace standin {

NavReception navReception(int receiver) {
    return receiver == 1 || receiver == 2 ? detail::state().navReceptions[receiver - 1] : NavReception();
}

// Inverse-distance weights beyond an airport's own field, so that the blend is continuous where an
// airport's field ends and its elevation alone holds inside.
double terrainElevationFt(double latitudeDegrees, double longitudeDegrees, double otherwise) {
    constexpr double fieldNm = 3.0, blendNm = 60.0;
    const auto& airports = detail::state().airports;
    if (airports.empty())
        return otherwise;
    double weights = 0.0, weighted = 0.0, nearestNm = 0.0, nearestFt = otherwise;
    bool first = true;
    for (const detail::Airport& airport : airports) {
        const double d =
            detail::distanceNm(latitudeDegrees, longitudeDegrees, airport.latitude, airport.longitude);
        if (first || d < nearestNm) {
            nearestNm = d;
            nearestFt = airport.elevationFt;
            first = false;
        }
        if (d > blendNm)
            continue;
        const double beyond = d - fieldNm;
        const double weight = 1.0 / (beyond * beyond);
        weights += weight;
        weighted += weight * airport.elevationFt;
    }
    if (nearestNm <= fieldNm || weights == 0.0)
        return nearestFt;
    return weighted / weights;
}

} // namespace standin
