// An FMS on the sample aircraft with its performance object started, and hand-built routes due
// north from the aircraft's position (1 NM of a meridian is 1/60 degree), airports included.
#pragma once

#include "nav/Airport.h"
#include "tests/core/FmsFixture.h"

#include <string>
#include <vector>

namespace perftest {

class PerformanceTest : public coretest::FmsTest {
protected:
    static constexpr double startLatitude = 47.4490;
    static constexpr double startLongitude = -122.3093;

    // A 220-t aircraft with 40 t of fuel.
    VorlundQ8::FMS& start(int simulatorVersion = 11550) {
        standin::setFloat("sim/flightmodel/weight/m_total", 220000);
        standin::setFloat("sim/flightmodel/weight/m_fuel_total", 40000);
        build(simulatorVersion);
        fms_->init();
        return *fms_;
    }
    VorlundQ8::FMSPerformance& performance() { return fms_->performance_; }
    Corvane::Navigation::FlightRoute& route() { return route1(); }

    static Corvane::Navigation::Airport airport(const std::string& ident, double latitude, double longitude,
                                                double elevationFt, double longestRunwayM = 3000) {
        using namespace Corvane::Geometry;
        return Corvane::Navigation::Airport(
            ident, latitudeFromDegrees(latitude), longitudeFromDegrees(longitude), units::Feet(elevationFt),
            units::Feet(18000), units::Feet(18000), units::Metres(longestRunwayM), ident + " FIELD", "K1");
    }
    static Corvane::Navigation::Waypoint fix(const std::string& ident, double latitude, double longitude) {
        using namespace Corvane::Geometry;
        return Corvane::Navigation::Waypoint(ident, latitudeFromDegrees(latitude),
                                             longitudeFromDegrees(longitude), "", "");
    }

    // RTE 1 from ORIG at the aircraft's position due north, one leg of each length (NM), the last
    // ending at DEST; made the active route with its first leg active.
    Corvane::Navigation::FlightRoute& activateRoute(const std::vector<double>& legsNm, double originFt = 0,
                                                    double destinationFt = 0) {
        return activateRoute(airport("ORIG", startLatitude, startLongitude, originFt), legsNm,
                             airport("DEST", startLatitude, startLongitude, destinationFt));
    }
    // The same between two airports of the test's own; the origin stands where it is, the destination is
    // placed at the end of the last leg.
    Corvane::Navigation::FlightRoute& activateRoute(const Corvane::Navigation::Airport& origin,
                                                    const std::vector<double>& legsNm,
                                                    Corvane::Navigation::Airport destination) {
        Corvane::Navigation::FlightRoute& rte = route();
        rte.insertOrigin(origin);
        double latitude = startLatitude;
        for (size_t i = 0; i < legsNm.size(); ++i) {
            latitude += legsNm[i] / 60.0;
            if (i + 1 < legsNm.size()) {
                rte.appendWaypoint(fix("WP" + std::to_string(i + 1), latitude, startLongitude));
            } else {
                destination.setPosition(fix("DEST", latitude, startLongitude).position());
                rte.appendDestination(destination);
            }
        }
        rte.setActiveWaypointIndex(1);
        activate(VorlundQ8::RouteSlot::Route1);
        return rte;
    }
    void enterPerfInit(double cruiseAltitudeFt, int costIndex = 100, double reservesKg = 5000) {
        performance().setCruiseAltitude(cruiseAltitudeFt);
        performance().setCostIndex(costIndex);
        performance().setReserves(reservesKg);
    }
    // Pressure and indicated altitude together, and the radio height.
    static void setAltitude(float altitudeFt, float radioHeightFt) {
        standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_copilot", altitudeFt);
        standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", altitudeFt);
        standin::setFloat("sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot", radioHeightFt);
    }
    static void setAirborne(bool airborne) {
        standin::setInt("sim/flightmodel/failures/onground_any", airborne ? 0 : 1);
    }
    static void setFlaps(float degrees) {
        standin::setFloatArray("sim/flightmodel2/wing/flap1_deg", std::vector<float>(32, degrees));
    }
    static float published(const std::string& name) { return standin::getFloat("Orlavex/fms/" + name); }
    static int publishedInt(const std::string& name) { return standin::getInt("Orlavex/fms/" + name); }
};

} // namespace perftest
