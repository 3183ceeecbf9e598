// An FMS on the sample aircraft whose routes are built from the sample navigation database, with the
// aircraft placed where a test wants it and the CDU driven as a pilot drives it: characters typed
// into the scratchpad, then a line key.
#pragma once

#include "CduFixture.h"

#include "nav/Airport.h"
#include "nav/FlightRoute.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace cdutest {

// The CDU font's degree sign and entry box, as rows show them.
inline const std::string deg = "\x1c";
inline const std::string box = "\x1d";

class RouteTest : public CduTest {
protected:
    using FlightRoute = Corvane::Navigation::FlightRoute;
    using Waypoint = Corvane::Navigation::Waypoint;

    void SetUp() override {
        CduTest::SetUp();
        // Courses show true unless a test sets a variation.
        standin::setFloat("sim/flightmodel/position/magnetic_variation", 0.0f);
    }

    // The database's only entry of the ident.
    std::unique_ptr<Waypoint> databaseWaypoint(const std::string& ident) {
        boost::ptr_vector<Waypoint> found;
        fms_->nav_database_.findAll(ident, found);
        EXPECT_EQ(found.size(), 1u) << ident;
        if (found.empty())
            return std::make_unique<Waypoint>();
        return std::unique_ptr<Waypoint>(found.front().clone());
    }
    // The route of these database waypoints, flying to the one at `activeIndex`; an airport first is
    // the origin, an airport last the destination.
    void buildRoute(FlightRoute& route, std::initializer_list<const char*> idents, unsigned activeIndex) {
        route.clear();
        size_t position = 0;
        for (const char* ident : idents) {
            const std::unique_ptr<Waypoint> waypoint = databaseWaypoint(ident);
            const Corvane::Navigation::Airport* airport = waypoint->asAirport();
            if (airport != nullptr && position == 0)
                route.insertOrigin(*airport);
            else if (airport != nullptr && position + 1 == idents.size())
                route.appendDestination(*airport);
            else
                route.appendWaypoint(*waypoint);
            ++position;
        }
        route.setActiveWaypointIndex(activeIndex);
    }
    // ACTIVATE and EXEC.
    using CduTest::activate;
    void activate(int routeNumber) { activate(static_cast<VorlundQ8::RouteSlot>(routeNumber)); }
    // The aircraft there, its position taken by the IRS and the present-position waypoint.
    void placeAircraft(double latitudeDegrees, double longitudeDegrees) {
        standin::setDouble("sim/flightmodel/position/latitude", latitudeDegrees);
        standin::setDouble("sim/flightmodel/position/longitude", longitudeDegrees);
        frames(2);
    }
    // Keys of the scratchpad, one character each, after the last message is cleared.
    void type(const std::string& text) {
        while (manager().hasMessages())
            manager().pressClear();
        for (char character : text)
            manager().typeChar(std::string(1, character));
    }
    std::vector<testkit::CduStyledRow> screen() {
        std::vector<testkit::CduStyledRow> rows;
        for (unsigned row = 0; row < 16; ++row)
            rows.push_back(testkit::cduStyledRow(manager(), row));
        return rows;
    }
    // The idents in order, the active one marked with '>'.
    static std::string describe(const FlightRoute& route) {
        std::ostringstream text;
        for (unsigned index = 0; index < route.size(); ++index)
            text << (index ? " " : "") << (index == route.activeWaypointIndex() ? ">" : "")
                 << route.waypointAt(static_cast<int>(index)).id();
        return text.str();
    }
};

} // namespace cdutest
