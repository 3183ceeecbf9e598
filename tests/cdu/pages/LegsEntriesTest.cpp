// Waypoints entered on the LEGS page as a pilot types them: idents, places with bearing and distance,
// two places with bearings, along-track offsets and positions; the copy of a line; the direct-to on
// the first line with its intercept course, applied at EXEC.
#include "RouteFixture.h"
#include "cdu/pages/PageLegs.h"
#include "tests/kit/CduPageOf.h"

#include "tests/kit/PlantedWaypoints.h"

#include <cctype>
#include <functional>
#include <optional>

using namespace VorlundQ8;
using cdutest::deg;
using namespace Corvane::Geometry;
using namespace Corvane::Navigation;

namespace {

// Between SEA and VASHN, flying north.
constexpr double aircraftLatitude = 47.55;
constexpr double aircraftLongitude = -122.30;

class LegsEntriesTest : public cdutest::RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        buildRoute(route1(), {"YELMM", "SEA", "VASHN", "PAE", "SUMMA", "LOFAL"}, 2);
        activate(1);
        placeAircraft(aircraftLatitude, aircraftLongitude);
        manager().pressLegs();
    }
    const FlightRoute& mod() { return modification(); }
    // True course in degrees from one position to another.
    static double courseDegrees(const LatLonPair& from, const LatLonPair& to) {
        return from.courseTo(to).degrees();
    }
    LatLonPair position(const std::string& ident) { return databaseWaypoint(ident)->position(); }
};

TEST_F(LegsEntriesTest, EveryEntryFormOnTheThirdLine) {
    using Check = std::function<void(const Waypoint&)>;
    const LatLonPair sea = position("SEA"), vashon = position("VASHN"), pae = position("PAE");
    const Check none;
    const auto from = [](LatLonPair place, double bearingDegrees, double distanceNm) -> Check {
        return [=](const Waypoint& built) {
            EXPECT_NEAR(place.distanceTo(built.position()).m_rep, distanceNm, 1e-6);
            EXPECT_NEAR(floorMod(courseDegrees(place, built.position()) - bearingDegrees + 180.0, 360.0),
                        180.0, 1e-6);
        };
    };
    const auto at = [](double latitudeDegrees, double longitudeDegrees) -> Check {
        return [=](const Waypoint& built) {
            EXPECT_NEAR(built.latitude().degrees(), latitudeDegrees, 1e-9);
            EXPECT_NEAR(built.longitude().degrees(), longitudeDegrees, 1e-9);
        };
    };
    const double vashonToPae = courseDegrees(vashon, pae);
    const std::string unchanged = "YELMM SEA >VASHN PAE SUMMA LOFAL";
    const auto with = [](const char* ident) {
        return "YELMM SEA >VASHN PAE " + std::string(ident) + " SUMMA LOFAL";
    };
    const struct Case {
        const char* entry;
        const char* message;
        std::string route; // the modification afterwards
        Check check;       // of the waypoint now on the third line
        const char* printed;
    } cases[] = {
        // Place, bearing (true) and distance; pilot waypoints numbered after their place.
        {"SEA090/12", "", with("SEA01"), from(sea, 90, 12), "from SEA brg 90 dist 12.000000\n"},
        {"SEA090/-5", "", with("SEA02"), from(sea, 270, 5), nullptr},
        {"SEA/12", "INVALID ENTRY", unchanged, none, ""},
        {"SEA090/0", "INVALID ENTRY", unchanged, none, ""},
        {"SEA999/12", "INVALID ENTRY", unchanged, none, ""},
        {"SEA090/NAN", "INVALID ENTRY", unchanged, none, ""},
        {"SEA090/1E40", "INVALID ENTRY", unchanged, none, ""},
        {"SEA090/20000", "INVALID ENTRY", unchanged, none, ""},
        // Along the track after a route waypoint from the active one on, or before it.
        {"VASHN/5", "", with("VASHN01"), from(vashon, vashonToPae, 5), "from VASHN atd 5.000000\n"},
        {"VASHN/-5", "", with("VASHN02"), from(vashon, vashonToPae + 180.0, 5), nullptr},
        {"VASHN/50", "INVALID ENTRY", unchanged, none, "from VASHN atd 50.000000\n"},
        {"LOFAL/5", "INVALID ENTRY", unchanged, none, "from LOFAL atd 5.000000\n"},
        {"YELMM/5", "INVALID ENTRY", unchanged, none, "from YELMM atd 5.000000\n"},
        {"XYZZY/5", "INVALID ENTRY", unchanged, none, ""},
        // Two places and bearings.
        {"SEA090/PAE180", "", with("SEA03"),
         [&](const Waypoint& built) {
             EXPECT_NEAR(courseDegrees(sea, built.position()), 90, 1e-3);
             EXPECT_NEAR(courseDegrees(pae, built.position()), 180, 1e-3);
         },
         "from SEA brg 90 and PAE 180\n"},
        {"SEA000/SEA180", "INVALID PBPB ENTRY", unchanged, none, nullptr},
        {"SEA000/PAE400", "INVALID ENTRY", unchanged, none, ""},
        {"SEAXYZ/PAE180", "INVALID ENTRY", unchanged, none, ""},
        // Positions.
        {"N4730.0W12215.0", "", with("N47W122"), at(47.5, -122.25), nullptr},
        {"S3330.0E07015.0", "", with("S33E070"), at(-33.5, 70.25), nullptr},
        {"N47W122", "", with("N47W122"), at(47, -122), nullptr},
        {"N95W010", "INVALID ENTRY", unchanged, none, nullptr},
        {"N4760.0W12200.0", "INVALID ENTRY", unchanged, none, nullptr},
        {"N47W181", "INVALID ENTRY", unchanged, none, nullptr},
        // Idents: one database entry goes in as it is, without cutting anything.
        {"YKM", "", with("YKM"), at(46.5703, -120.4459), nullptr},
        {"XYZZY", "NOT IN DATABASE", unchanged, none, nullptr},
        {"A/B/C", "INVALID ENTRY", unchanged, none, nullptr},
        {"/", "INVALID ENTRY", unchanged, none, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        type(c.entry);
        testkit::CaptureStreams streams;
        manager().pressLLSK3();
        const std::string printed = streams.out();
        EXPECT_EQ(manager().currentMessage(), c.message);
        // An entry taken clears the scratchpad; any other keeps it.
        const bool taken = c.route != unchanged;
        EXPECT_EQ(manager().scratchpad(), taken ? "" : c.entry);
        // Every entry on the active route works on its modification, begun by the first one.
        EXPECT_TRUE(manager().modificationPending());
        EXPECT_EQ(describe(mod()), c.route);
        if (c.check && mod().size() > 4)
            c.check(mod().waypointAt(4));
        if (c.printed) {
            EXPECT_EQ(printed, c.printed);
        }
        EXPECT_EQ(manager().currentPageId(), PageId::Legs);
        EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(), std::nullopt)
            << "only the first line flies direct";
        while (manager().hasMessages())
            manager().pressClear();
        manager().clearScratchpad();
        manager().eraseModification();
    }
    EXPECT_EQ(describe(route1()), unchanged);
}

// No along-track point where there is no track to follow: into a discontinuity, or on a leg without
// length (two waypoints in one place).
TEST_F(LegsEntriesTest, AlongTrackNeedsALegToMeasure) {
    Waypoint gap("DISCONTINUITY", latitudeFromDegrees(0), longitudeFromDegrees(0), "", "");
    gap.setRole(WaypointRole::Discontinuity);
    route1().insertWaypoint(gap, 3, "", false, false);
    Waypoint twin = *databaseWaypoint("SUMMA");
    twin.setId("TWINS");
    route1().insertWaypoint(twin, 6, "", false, false);
    ASSERT_EQ(describe(route1()), "YELMM SEA >VASHN DISCONTINUITY PAE SUMMA TWINS LOFAL");
    for (const char* entry : {"VASHN/2", "SUMMA/-1"}) {
        type(entry);
        manager().pressLLSK2();
        EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY") << entry;
        EXPECT_EQ(mod().size(), 8u);
        manager().clearScratchpad();
    }
}

TEST_F(LegsEntriesTest, PilotWaypointsOfRoute2AreNumberedFrom50WithOneCount) {
    for (int i = 0; i < 3; ++i) {
        type("SEA090/12");
        manager().pressLLSK2();
    }
    EXPECT_EQ(describe(mod()), "YELMM SEA >VASHN SEA03 SEA02 SEA01 PAE SUMMA LOFAL");
    buildRoute(route2(), {"OLM", "YELMM", "SEA"}, 1);
    manager().pressExec();
    manager().pressLLSK6(); // RTE 2, not active: edited in place
    type("SEA090/12");
    manager().pressLLSK2();
    type("YELMM/-3");
    manager().pressLLSK2();
    EXPECT_EQ(describe(route2()), "OLM >YELMM YELMM50 SEA53 SEA");
}

TEST_F(LegsEntriesTest, AnEntryBeyondTheRouteKeepsTheScratchpad) {
    // Three legs from the active waypoint: line 4 follows the last one, line 5 lies beyond the route.
    buildRoute(route1(), {"YELMM", "SEA", "VASHN", "PAE", "LOFAL"}, 2);
    activate(1);
    manager().pressLegs();
    for (const char* entry : {"YKM", "SEA090/12", "N47W122"}) {
        SCOPED_TRACE(entry);
        type(entry);
        manager().pressLLSK5();
        EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY");
        EXPECT_EQ(manager().scratchpad(), entry);
        EXPECT_EQ(describe(mod()), "YELMM SEA >VASHN PAE LOFAL");
        manager().pressClear();
        manager().clearScratchpad();
    }
    // The waypoint built by the last one waited for its ident in the scratchpad: another entry is read.
    type("YKM");
    manager().pressLLSK3();
    EXPECT_EQ(describe(mod()), "YELMM SEA >VASHN PAE YKM LOFAL");
}

TEST_F(LegsEntriesTest, ALineCopiedIntoTheScratchpadGoesWhereTheNextKeyIs) {
    // Nothing to copy on a line without a waypoint.
    manager().pressLLSK5();
    EXPECT_EQ(manager().scratchpad(), "");
    // LOFAL copied to the second line: the waypoints between and LOFAL's former place go.
    manager().pressLLSK4();
    EXPECT_EQ(manager().scratchpad(), "LOFAL");
    EXPECT_FALSE(manager().modificationPending());
    manager().pressLLSK2();
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(describe(mod()), "YELMM SEA >VASHN LOFAL");
    manager().eraseModification();
    cduFrames(1);
    // A copy is given up once the scratchpad no longer shows it: the typed entry goes in.
    manager().pressLLSK3();
    EXPECT_EQ(manager().scratchpad(), "SUMMA");
    manager().clearScratchpad();
    type("YKM");
    manager().pressLLSK2();
    EXPECT_EQ(describe(mod()), "YELMM SEA >VASHN YKM PAE SUMMA LOFAL");
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).copiedWaypoint(), nullptr);
}

TEST_F(LegsEntriesTest, DirectToProposesTheCourseAndAnEnteredOneIsInterceptedAtExec) {
    standin::setFloat("sim/flightmodel/position/magnetic_variation", 10.0f);
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", 5200.0f);
    type("PAE");
    manager().pressLLSK1();
    EXPECT_EQ(describe(mod()), "YELMM SEA PPOS >PAE SUMMA LOFAL");
    const LatLonPair aircraft = LatLonPair::fromDegrees(aircraftLatitude, aircraftLongitude);
    const int proposed = static_cast<int>(floorMod(courseDegrees(aircraft, position("PAE")) + 10.0, 360.0));
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(), proposed);
    cduFrames(1);
    char course[8];
    std::snprintf(course, sizeof course, "%03d", proposed);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 11).text, "-------------INTC CRS TO");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 12).text, "<ERASE              " + std::string(course) + deg);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 12).style, "WWWWWWWWWWWWWWwwwwwwwwww");

    // The course entered: whole degrees from 0 to 360.
    for (const char* refused : {"400", "-5", "NAN", "", "1234567890"}) {
        type(refused);
        manager().pressRLSK6();
        EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY") << refused;
        EXPECT_FALSE(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourseEntered());
        manager().clearScratchpad();
    }
    type("360");
    manager().pressRLSK6();
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(), 360);
    type("45");
    manager().pressRLSK6();
    EXPECT_EQ(manager().scratchpad(), "");
    cduFrames(1);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 12).text, "<ERASE              045" + deg);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 12).style, std::string(24, 'W'));

    // EXEC, half an hour after the direct-to: the present-position waypoint is where the aircraft is
    // now, and when (the route's times start there), and INTC lies halfway from it to PAE on the
    // entered course, magnetic, so 035 true.
    standin::setFloat("sim/time/zulu_time_sec", 12.5f * 3600);
    placeAircraft(aircraftLatitude + 0.02, aircraftLongitude);
    const LatLonPair now = LatLonPair::fromDegrees(aircraftLatitude + 0.02, aircraftLongitude);
    manager().pressExec();
    EXPECT_EQ(describe(route1()), "YELMM SEA PPOS >INTC PAE SUMMA LOFAL");
    const Waypoint& presentPosition = route1().waypointAt(2);
    EXPECT_LT(presentPosition.distanceTo(now).m_rep, 1e-6);
    EXPECT_DOUBLE_EQ(presentPosition.actual().overfly_time_.m_rep, 12.5);
    EXPECT_EQ(presentPosition.estimated().altitude_ft_.m_rep, 5200.0);
    const Waypoint& intercept = route1().waypointAt(3);
    const LatLonPair pae = position("PAE");
    EXPECT_NEAR(intercept.distanceTo(pae).m_rep, now.distanceTo(pae).m_rep / 2.0, 1e-6);
    EXPECT_NEAR(courseDegrees(pae, intercept.position()), 215.0, 0.01);
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(), std::nullopt);
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 12), "<RTE 2 LEGS    RTE DATA>");
}

TEST_F(LegsEntriesTest, AProposedCourseOnlyMovesThePresentPositionAndNoCourseOutlivesItsModification) {
    type("PAE");
    manager().pressLLSK1();
    placeAircraft(aircraftLatitude + 0.02, aircraftLongitude);
    manager().pressExec();
    EXPECT_EQ(describe(route1()), "YELMM SEA PPOS >PAE SUMMA LOFAL");
    EXPECT_NEAR(route1().waypointAt(2).latitude().degrees(), aircraftLatitude + 0.02, 1e-9);

    // ERASE forgets the course; so does EXEC on another page, where it is not applied.
    type("SUMMA");
    manager().pressLLSK1();
    EXPECT_TRUE(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse().has_value());
    manager().pressLLSK6();
    EXPECT_FALSE(manager().modificationPending());
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(), std::nullopt);
    type("SUMMA");
    manager().pressLLSK1();
    type("90");
    manager().pressRLSK6();
    manager().pressRte();
    manager().pressExec();
    EXPECT_EQ(describe(route1()), "YELMM SEA PPOS >SUMMA LOFAL");
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(), std::nullopt);
    // The next modification starts without one.
    manager().pressLegs();
    manager().pressDelete();
    manager().pressLLSK2();
    EXPECT_TRUE(manager().modificationPending());
    manager().pressExec();
    EXPECT_EQ(describe(route1()), "YELMM SEA PPOS >SUMMA");
}

// A direct-to on a route that is not active proposes no intercept course (ACTIVATE would forget it), so
// that R6 keeps its ACTIVATE prompt.
TEST_F(LegsEntriesTest, ADirectToOnAnInactiveRouteKeepsActivate) {
    manager().pressLLSK6(); // RTE 2, empty
    type("SEA");
    manager().pressLLSK1();
    EXPECT_EQ(describe(route2()), "PPOS >SEA");
    EXPECT_FALSE(manager().modificationPending());
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(), std::nullopt);
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 11), std::string(24, '-'));
    EXPECT_EQ(testkit::cduRowText(manager(), 12), "<RTE 1 LEGS    ACTIVATE>");
    manager().pressRLSK6();
    EXPECT_TRUE(manager().modificationPending());
    EXPECT_EQ(manager().slotToActivate(), RouteSlot::Route2);
}

// The guidance flies to the new fix after EXEC even when the fix is not on the route, and a fix that
// the route holds further on takes its place with the waypoints before it gone.
TEST_F(LegsEntriesTest, ADirectToStandsAfterExec) {
    type("YKM");
    manager().pressLLSK1();
    manager().pressExec();
    EXPECT_EQ(describe(route1()), "YELMM SEA PPOS >YKM VASHN PAE SUMMA LOFAL");
    type("SUMMA");
    manager().pressLLSK1();
    manager().pressExec();
    EXPECT_EQ(describe(route1()), "YELMM SEA PPOS >SUMMA LOFAL");
}

// A direct-to to a fix the route holds further on flies to the database's copy of it, which takes the
// restriction the route's copy carries (an airway's fix with the arrival's): speed and altitude both,
// shown as restrictions, large, not as predictions. Executed, the route keeps them.
TEST_F(LegsEntriesTest, ADirectToKeepsTheFixsRestriction) {
    Waypoint& restricted = testkit::planted(route1(), 3);
    restricted.setSpeedRestrictionKts(units::Knots(250));
    restricted.setSpeedRestrictionType(SpeedRestriction::Limit);
    restricted.setAltitudeRestriction1Ft(units::Feet(10000));
    restricted.setAltitudeRestrictionType(AltitudeRestriction::AtOrBelow);
    frames(1);
    type("PAE");
    manager().pressLLSK1();
    ASSERT_EQ(manager().currentMessage(), "");
    ASSERT_EQ(describe(mod()), "YELMM SEA PPOS >PAE SUMMA LOFAL");
    manager().pressExec();
    frames(1);
    const Waypoint& target = *route1().activeWaypoint();
    ASSERT_EQ(target.id(), "PAE");
    EXPECT_EQ(target.restriction().speed_restriction_kts_.m_rep, 250);
    EXPECT_EQ(target.restriction().speed_restriction_type_, SpeedRestriction::Limit);
    EXPECT_EQ(target.restriction().altitude_restriction1_ft_.m_rep, 10000);
    EXPECT_EQ(target.restriction().altitude_restriction_type_, AltitudeRestriction::AtOrBelow);
    manager().pressLegs();
    frames(1);
    const testkit::CduStyledRow line = testkit::cduStyledRow(manager(), 2);
    EXPECT_EQ(line.text.substr(14), "250/FL100B") << line.text;
    for (std::size_t column = 14; column < 17; ++column)
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line.style[column])))
            << "the speed is a restriction, in large characters: " << line.style;
}

// A direct-to typed on line 1 flies to that fix from the present position as one edit, whatever the route
// holds around the active waypoint: the fix just flown (it is flown again), or an earlier direct-to's
// present position still ahead because the active leg moved back before it since.
TEST_F(LegsEntriesTest, ADirectToFliesToTheFixTypedWhateverTheRouteHoldsAroundIt) {
    const struct Case {
        const char* name;
        const char* typed;
        bool earlierPresentPositionLast; // the route ends with it: YELMM SEA >VASHN PAE PPOS
        const char* expected;
    } cases[] = {
        {"the fix just flown", "SEA", false, "YELMM SEA PPOS >SEA VASHN PAE SUMMA LOFAL"},
        {"before an earlier present position", "PAE", true, "YELMM SEA PPOS >PAE PPOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (manager().modificationPending())
            manager().eraseModification();
        if (c.earlierPresentPositionLast) {
            buildRoute(route1(), {"YELMM", "SEA", "VASHN", "PAE"}, 2);
            route1().appendWaypoint(route1().waypointAt(-1));
        } else {
            buildRoute(route1(), {"YELMM", "SEA", "VASHN", "PAE", "SUMMA", "LOFAL"}, 2);
        }
        frames(1);
        manager().pressLegs();
        type(c.typed);
        manager().pressLLSK1();
        EXPECT_EQ(manager().currentMessage(), "");
        ASSERT_TRUE(manager().modificationPending());
        EXPECT_EQ(describe(mod()), c.expected);
    }
}

} // namespace
