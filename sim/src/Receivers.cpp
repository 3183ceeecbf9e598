// The simulator's navigation receivers: what NAV1, NAV2, the two ADFs and the DME receive on the
// frequencies the cockpit tuned, from the stand-in's navaid table and the aircraft's position.
#include "Geodesy.h"
#include "State.h"

#include <algorithm>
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

// A DME within this distance of a station is the station's own.
constexpr double pairedDmeNm = 0.5;

struct Aircraft {
    double latitude, longitude, magneticVariation;
};

double scalarOf(const char* name, double otherwise) {
    const DataRefEntry* e = findEntry(name);
    return e ? e->scalar : otherwise;
}

void setScalar(const std::string& name, double value) {
    if (DataRefEntry* e = findEntry(name))
        e->scalar = value;
}

void setText(const std::string& name, const std::string& text) {
    if (DataRefEntry* e = findEntry(name)) {
        std::fill(e->bytes.begin(), e->bytes.end(), '\0');
        e->bytes.replace(0, std::min(text.size(), e->bytes.size() > 0 ? e->bytes.size() - 1 : 0), text);
    }
}

void setTypeReceived(size_t receiver, int type) {
    if (DataRefEntry* e = findEntry("sim/cockpit/radios/nav_type"))
        if (receiver < e->ints.size())
            e->ints[receiver] = type;
}

bool inRange(const NavaidRecord& n, const Aircraft& aircraft) {
    return n.rangeNm <= 0 ||
           distanceNm(aircraft.latitude, aircraft.longitude, n.latitude, n.longitude) <= n.rangeNm;
}

// The nearest entry in range of one of the types on the frequency, or null.
const NavaidRecord* nearest(int types, int frequency, const Aircraft& aircraft) {
    const NavaidRecord* best = nullptr;
    double bestDistance = 0;
    for (const NavaidRecord& n : state().navaids) {
        if (!(n.type & types) || n.frequency != frequency || !inRange(n, aircraft))
            continue;
        const double d = distanceNm(aircraft.latitude, aircraft.longitude, n.latitude, n.longitude);
        if (!best || d < bestDistance) {
            best = &n;
            bestDistance = d;
        }
    }
    return best;
}

bool hasPairedDme(const NavaidRecord& station) {
    if (station.type == xplm_Nav_DME)
        return true;
    for (const NavaidRecord& n : state().navaids)
        if (n.type == xplm_Nav_DME && n.frequency == station.frequency &&
            distanceNm(station.latitude, station.longitude, n.latitude, n.longitude) < pairedDmeNm)
            return true;
    return false;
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

double magneticBearing(const NavaidRecord& station, const Aircraft& aircraft) {
    const double bearing =
        courseDegrees(aircraft.latitude, aircraft.longitude, station.latitude, station.longitude) +
        aircraft.magneticVariation;
    return bearing - 360.0 * std::floor(bearing / 360.0);
}

double distanceTo(const NavaidRecord& station, const Aircraft& aircraft) {
    return distanceNm(aircraft.latitude, aircraft.longitude, station.latitude, station.longitude);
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
    const bool dme = station && hasPairedDme(*station);
    setTypeReceived(static_cast<size_t>(number - 1), station ? receivedType(*station) : Nothing);
    setText(indicators + "_nav_id", station ? station->id : "");
    setScalar(cockpit + "_has_dme", dme ? 1 : 0);
    setScalar(indicators + "_bearing_deg_mag", station ? magneticBearing(*station, aircraft) : 0.0);
    setScalar(indicators + "_dme_distance_nm", dme ? distanceTo(*station, aircraft) : 0.0);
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
              station ? distanceTo(*station, aircraft) : 0.0);
}

} // namespace

void listenOnRadios() {
    if (state().navaids.empty())
        return;
    const Aircraft aircraft{scalarOf("sim/flightmodel/position/latitude", 0),
                            scalarOf("sim/flightmodel/position/longitude", 0),
                            scalarOf("sim/flightmodel/position/magnetic_variation", 0)};
    listenOnNav(1, aircraft);
    listenOnNav(2, aircraft);
    listenOnAdf(1, aircraft);
    listenOnAdf(2, aircraft);
    listenOnDme(aircraft);
}

} // namespace standin::detail
