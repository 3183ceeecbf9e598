/*
 * Tests for saving routes as XML archive text and loading them back. A route holding one waypoint
 * of every class, with every member set to a distinct value, is written, read back and compared as
 * text, so any member lost or changed on the way shows as a difference. Helpers in the anonymous
 * namespaces build that route, plant members that no edit reaches, and doctor the saved text. The
 * fixture gives each test a temporary folder and a present-position waypoint. Other tests feed in
 * files kept in the source tree, damaged or hand-edited text, files that give one object two
 * owners, stepwise reading through RouteFileReading, and failing or redirected saves; whenever a
 * load throws, the route must be left as it was.
 */
#include "nav/RouteFile.h"
#include "nav/FlightRoute.h"
#include "nav/RouteFileCheck.h"
#include "nav/WaypointClassRegistry.h"
#include "tests/kit/FileText.h"

#include "RouteTestSupport.h"
#include "tests/kit/FileSizeLimit.h"
#include "tests/kit/FlightRoutePlanted.h"
#include "tests/kit/LegPlanted.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <typeinfo>

using namespace Corvane::Navigation;
using Corvane::Geometry::angleFromDegrees;
using Corvane::Geometry::courseFromDegrees;
using Corvane::Geometry::headingFromDegrees;
using Corvane::Geometry::latitudeFromDegrees;
using Corvane::Geometry::longitudeFromDegrees;
using routetest::fix;
using routetest::idents;

namespace {

using testkit::readFile;

using Idents = std::vector<std::string>;
using Corvane::Geometry::Angle;

// Shorthand for the latitude and longitude arguments the waypoint constructors take, so that every
// position below reads in degrees.
Angle<1> lat(double degrees) {
    return latitudeFromDegrees(degrees);
}
Angle<2> lon(double degrees) {
    return longitudeFromDegrees(degrees);
}

// Every argument but the ident and position is fixed. The 113900 is what the round-trip test reads
// back as frequency_ of a recommended navaid, and the second text is built from the ident.
Navaid navaid(const std::string& ident, double latitude, double longitude) {
    return Navaid(ident, lat(latitude), lon(longitude), 113900, false, true, false, true,
                  units::NauticalMiles(130.0), units::Feet(1200.0), true, ident + " VOR", "XX");
}

// Gives the waypoint values in every member of the base, different for each `seed`.
void decorate(Waypoint& waypoint, int seed) {
    waypoint.setName("NAME" + std::to_string(seed));
    waypoint.setCountryId("C" + std::to_string(seed % 7));
    waypoint.setViaId("VIA" + std::to_string(seed));
    // The seeds run 1 to 25 in list order, so waypoint i gets role (i + 1) % 13; the codes test
    // checks exactly this for the file kept in the source tree.
    waypoint.setRole(static_cast<WaypointRole>(seed % 13)); // every role in turn
    waypoint.setSpecialFlag(seed % 3);
    waypoint.setApproachFlag(seed % 5);
    // setLegData takes the whole struct, so each step starts from the current leg data and keeps
    // the fields set before it.
    waypoint.setLegData(withField(waypoint.legData(), &Waypoint::LegData::trkToWpt, Angle<3>(0.01 * seed)));
    waypoint.setLegData(
        withField(waypoint.legData(), &Waypoint::LegData::distToWptNM, units::NauticalMiles(1.5 * seed)));
    waypoint.setLegData(
        withField(waypoint.legData(), &Waypoint::LegData::trkAngleDiff, Angle<0>(-0.02 * seed)));
    // Every restriction field depends on the seed, so a field written or read into the wrong place
    // shows as a different text.
    Waypoint::Restrictions restriction;
    restriction.speed_restriction_kts_ = units::Knots(200.0 + seed);
    restriction.speed_restriction_type_ = SpeedRestriction::Limit;
    restriction.altitude_restriction1_ft_ = units::Feet(1000.0 * seed);
    restriction.altitude_restriction2_ft_ = units::Feet(500.0 * seed);
    // This gives the values 1 to 3, never 0. For seed 2 (the procedure turn at index 1) it is 3,
    // which the codes test expects to read back as AltitudeRestriction::AtOrBelow.
    restriction.altitude_restriction_type_ = static_cast<AltitudeRestriction>(1 + seed % 3);
    // Odd seeds overfly and even ones don't; seed 2 thus turns left, as the codes test checks at
    // index 1.
    restriction.overfly_restriction_ = seed % 2 == 1;
    restriction.turn_restriction_ =
        seed % 2 == 0 ? TurnDirection::Left : TurnDirection::Right; // arcs need one
    restriction.bank_limit_deg_ = 15 + seed;
    waypoint.setRestriction(restriction);
    // One Metadata, varied by seed, is given as both the actual and the estimated values.
    Metadata metadata;
    metadata.speed_kts_ = units::Knots(250.0 + seed);
    // mach_ is a float, so the arithmetic is done in float.
    metadata.mach_ = 0.5f + 0.01f * static_cast<float>(seed);
    metadata.altitude_ft_ = units::Feet(3000.0 + seed);
    metadata.overfly_time_ = units::Hours(10.0 + 0.1 * seed);
    metadata.fuel_use_on_leg_ = units::Kilograms(100.0 + seed);
    metadata.time_on_leg_ = units::Hours(0.05 * seed);
    metadata.cummulative_fuel_consumed_ = units::Kilograms(1000.0 + seed);
    waypoint.setActual(metadata);
    waypoint.setEstimated(metadata);
}

// One waypoint of every class the file knows, last registered first, and a plain one.
std::vector<std::unique_ptr<Waypoint>> oneOfEveryClass() {
    // The reference fix and the navaid are shared as constructor arguments by many legs. Legs that
    // take a navaid pointer get their own heap copy through new Navaid(dme).
    const Waypoint reference = fix("REF", 47.0, 9.0);
    const Navaid dme = navaid("DME", 47.1, 9.1);
    std::vector<std::unique_ptr<Waypoint>> legs;
    // The hold is set up on the stack and then cloned, so the list owns a copy. LegPlanted writes
    // the true inbound track, which no setter reaches. The status and entry chosen here are the
    // HoldStatus::EntryLeg and HoldEntry::Parallel that the codes test reads back from index 0.
    HMHoldingToManualTermination hold(fix("HLD", 47.2, 9.2));
    hold.setHoldingTrack(200);
    hold.setLeftTurns(true);
    hold.setLegLengthMinutes(1.5);
    hold.setSpeedLimit(230);
    LegPlanted::trueInboundTrack(hold) = 197;
    hold.changeStatus(HoldStatus::EntryLeg);
    hold.chooseEntry(HoldEntry::Parallel);
    hold.setExitArmed(true);
    legs.emplace_back(hold.clone());
    legs.emplace_back(new PIProcedureTurn("PI", lat(47.3), lon(9.3), reference, courseFromDegrees(135.0),
                                          units::NauticalMiles(10.0), courseFromDegrees(90.0),
                                          units::NauticalMiles(4.0), "", ""));
    // The templates come in a <6> and a <5> form. The shown <6> legs (VM, VI, VR, VD, VA) are
    // given headings and the <5> legs (FM, CI, CR, CD, CA) courses, so both forms of each template
    // are written.
    legs.emplace_back(new XMXCourseToManualTermination<6>("VM", lat(47.4), lon(9.4), reference,
                                                          headingFromDegrees(10.0), "", ""));
    // This intercept leg gets a navaid, while CI below gets nullptr, so both the present and the
    // absent pointer go through the file.
    legs.emplace_back(new XIXCourseToIntercept<6>("VI", lat(47.5), lon(9.5), headingFromDegrees(20.0),
                                                  new Navaid(dme), "", ""));
    legs.emplace_back(new XRXCourseToRadial<6>("VR", lat(47.6), lon(9.6), dme, headingFromDegrees(30.0),
                                               courseFromDegrees(40.0), "", ""));
    legs.emplace_back(new XDXCourseToDMEDist<6>("VD", lat(47.7), lon(9.7), dme, headingFromDegrees(50.0),
                                                units::NauticalMiles(12.0), "", ""));
    legs.emplace_back(new XAXCourseToAlt<6>("VA", lat(47.8), lon(9.8), headingFromDegrees(60.0),
                                            units::Feet(2500.0), "", ""));
    legs.emplace_back(new XMXCourseToManualTermination<5>("FM", lat(47.9), lon(9.9), reference,
                                                          courseFromDegrees(70.0), "", ""));
    legs.emplace_back(new FCCourseToDistance("FC", lat(48.0), lon(10.0), reference, courseFromDegrees(80.0),
                                             units::NauticalMiles(7.0), "", ""));
    legs.emplace_back(new FDFixToDMEDist("FD", lat(48.1), lon(10.1), reference, dme,
                                         units::NauticalMiles(9.0), courseFromDegrees(100.0), "", ""));
    legs.emplace_back(new FAFixToAltitude("FA", lat(48.2), lon(10.2), reference, new Navaid(dme),
                                          courseFromDegrees(110.0), units::Feet(4000.0), "", ""));
    legs.emplace_back(
        new XIXCourseToIntercept<5>("CI", lat(48.3), lon(10.3), courseFromDegrees(120.0), nullptr, "", ""));
    legs.emplace_back(new XRXCourseToRadial<5>("CR", lat(48.4), lon(10.4), dme, courseFromDegrees(130.0),
                                               courseFromDegrees(140.0), "", ""));
    legs.emplace_back(new XDXCourseToDMEDist<5>("CD", lat(48.5), lon(10.5), dme, courseFromDegrees(150.0),
                                                units::NauticalMiles(15.0), "", ""));
    legs.emplace_back(new XAXCourseToAlt<5>("CA", lat(48.6), lon(10.6), courseFromDegrees(160.0),
                                            units::Feet(3500.0), "", ""));
    // The arc's end lies on its radius from the centre, so that it builds without a warning.
    const Waypoint centre = fix("CTR", 48.7, 10.7);
    // One minute of latitude is one nautical mile, so 5/60 of a degree due north of the centre is
    // exactly the 5 NM radius.
    legs.emplace_back(new RFRadiusToFix("RF", lat(48.7 + 5.0 / 60.0), lon(10.7), centre,
                                        units::NauticalMiles(5.0), angleFromDegrees(-90.0), "", ""));
    legs.emplace_back(new AFArcToFix("AF", lat(48.8), lon(10.8), lat(48.75), lon(10.75), dme,
                                     courseFromDegrees(170.0), units::NauticalMiles(11.0),
                                     courseFromDegrees(190.0), "", ""));
    legs.emplace_back(
        new CFCourseToFix("CF", lat(48.9), lon(10.9), courseFromDegrees(200.0), new Navaid(dme), "", ""));
    // A direct-to leg without a recommended navaid, to set against CF and TF, which have one.
    legs.emplace_back(new DFDirectToFix("DF", lat(49.0), lon(11.0), nullptr, "", ""));
    legs.emplace_back(new WaypointWithRecNavaid("TF", lat(49.1), lon(11.1), new Navaid(dme), "", ""));
    legs.emplace_back(navaid("NAV", 49.2, 11.2).clone());
    legs.emplace_back(new Runway("RW27", lat(49.3), lon(11.3), 270, units::Metres(3000.0),
                                 units::Metres(45.0), true, 110300, 268, units::Feet(410.0), 300,
                                 units::Feet(52.0), 2, 1, "", ""));
    // An airport with two runways in its map and RW27 selected. The round-trip test expects
    // active_runway_ to point into the loaded airport's own map again.
    Airport withRunways("APT", lat(49.4), lon(11.4), units::Feet(400.0), units::Feet(5000.0),
                        units::Feet(7000.0), units::Metres(3000.0), "", "");
    withRunways.runway_map_.emplace("RW09", Runway("RW09", lat(49.4), lon(11.38), 90, units::Metres(2800.0),
                                                   units::Metres(45.0), false, 0, 0, units::Feet(405.0), 0,
                                                   units::Feet(50.0), 1, 0, "", ""));
    withRunways.runway_map_.emplace("RW27", Runway("RW27", lat(49.4), lon(11.42), 270, units::Metres(2800.0),
                                                   units::Metres(45.0), true, 110300, 268, units::Feet(410.0),
                                                   300, units::Feet(52.0), 1, 0, "", ""));
    withRunways.selectRunway("RW27");
    legs.emplace_back(withRunways.clone());
    // The copy is renamed and its active runway cleared, so both an airport with an active runway
    // and one without are written. They stand at indices 22 and 23.
    Airport withoutActiveRunway = withRunways;
    withoutActiveRunway.setId("NOACT");
    withoutActiveRunway.active_runway_ = nullptr;
    legs.emplace_back(withoutActiveRunway.clone());
    legs.emplace_back(fix("PLAIN", 49.5, 11.5).clone());
    // This yields 25 waypoints. The layout test lists the first 24 with their class identifiers
    // and skips PLAIN.
    int seed = 1;
    for (std::unique_ptr<Waypoint>& leg : legs)
        decorate(*leg, seed++);
    return legs;
}

// The list a route is stored from, reached as the plain route's: these tests build what no edit builds.
boost::ptr_vector<Waypoint>& listOf(FlightRoute& route) {
    // Pushing onto this list goes past appendWaypoint and insertWaypoint, so the route holds
    // exactly the waypoints given and nothing an edit would add.
    return static_cast<Route&>(route).wpt_list_;
}

// The list comes from oneOfEveryClass. Every route member the file holds is then planted: the
// origin and destination name the two airports of the list, and the vertical points are set both
// through setVerticalPoint and by assigning the stored pair directly.
FlightRoute routeOfEveryClass(Waypoint* ppos) {
    FlightRoute route(ppos, nullptr);
    // The ptr_vector takes ownership of each raw pointer pushed, so every leg is cloned out of the
    // temporary vector, which deletes its own copies when the loop ends.
    for (const std::unique_ptr<Waypoint>& leg : oneOfEveryClass())
        listOf(route).push_back(leg->clone());
    FlightRoutePlanted::originId(route) = "APT";
    FlightRoutePlanted::destinationId(route) = "NOACT";
    FlightRoutePlanted::sidId(route) = "SID1";
    FlightRoutePlanted::sidTransitionId(route) = "SIDT";
    FlightRoutePlanted::starId(route) = "STAR1";
    FlightRoutePlanted::starTransitionId(route) = "START";
    FlightRoutePlanted::approachId(route) = "I27";
    FlightRoutePlanted::approachTransitionId(route) = "APPT";
    FlightRoutePlanted::activeWaypointIndex(route) = 3;
    FlightRoutePlanted::showIndex(route) = 5;
    FlightRoutePlanted::viaToList(route) = {"DIRECT", "A", "J1", "C"};
    route.setFlightNumber("QX42");
    route.setCompanyRouteName("COROUTE");
    FlightRoutePlanted::setVerticalPoint(route, VerticalPointKind::TopOfClimb, 2, units::NauticalMiles(12.5));
    FlightRoutePlanted::setVerticalPoint(route, VerticalPointKind::Fl100, 1, units::NauticalMiles(3.25));
    FlightRoutePlanted::verticalPoint(route, VerticalPointKind::TopOfDescent) = {9,
                                                                                 units::NauticalMiles(30.0)};
    FlightRoutePlanted::verticalPoint(route, VerticalPointKind::StepClimb) = {6, units::NauticalMiles(8.0)};
    return route;
}

// The tests compare routes by this text, since it holds every member the file keeps.
std::string textOf(const FlightRoute& route) {
    std::ostringstream out;
    RouteFile::write(route, out);
    return out.str();
}

// The text with every airport's transition level stored as `stored`.
std::string withTransitionLevels(std::string text, const std::string& stored) {
    const std::string element = "<transition_level_ft_>", value = "<m_rep>", end = "</m_rep>";
    // Searching again from at + 1 finds the next airport's element. The value replaced is the
    // first <m_rep> after the element, that is, the one inside it.
    for (std::size_t at = text.find(element); at != std::string::npos; at = text.find(element, at + 1)) {
        const std::size_t first = text.find(value, at) + value.size();
        text.replace(first, text.find(end, first) - first, stored);
    }
    return text;
}

} // namespace

// Each test gets its own temporary folder and a present-position fix, which is passed to every
// route it builds.
class RouteFileTest : public ::testing::Test {
protected:
    testkit::TempDir folder_{"routes"};
    Waypoint ppos_ = fix("PPOS", 1.0, 1.0);
};

TEST_F(RouteFileTest, RoundTripKeepsEveryMemberAndDynamicType) {
    // The saved route and the loading route have different present positions, so the test can
    // check that loading keeps the loader's.
    const FlightRoute saved = routeOfEveryClass(&ppos_);
    const std::string path = folder_.path() + "/COROUTE";
    RouteFile::save(saved, path);

    // What the file does not hold stays as the loading route had it.
    Waypoint otherPosition = fix("PPOS", 2.0, 2.0);
    // The loading route already holds a waypoint, a departure time and a top-of-climb mark.
    // Loading must replace the first and keep the other two, which the file does not hold.
    FlightRoute loaded(&otherPosition, nullptr);
    loaded.appendWaypoint(fix("OLD", 3.0, 3.0));
    FlightRoutePlanted::departureTime(loaded) = 6.5;
    FlightRoutePlanted::verticalPointMark(loaded, VerticalPointKind::TopOfClimb) =
        createWaypoint(LatLonPair::fromDegrees(4.0, 4.0), "T/C");
    RouteFile::load(loaded, path);

    // The dynamic type of each waypoint is compared one by one, so a leg read back as another
    // class fails here, with its ident in the trace.
    ASSERT_EQ(loaded.size(), saved.size());
    for (unsigned i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved.waypointAt(static_cast<int>(i)).id());
        EXPECT_EQ(routetest::typeOf(loaded.waypointAt(static_cast<int>(i))),
                  routetest::typeOf(saved.waypointAt(static_cast<int>(i))));
    }
    // Every member the file holds reads back as it was written.
    EXPECT_EQ(textOf(loaded), readFile(path));
    // The text must match both the file on disk and the route it was saved from.
    EXPECT_EQ(textOf(loaded), textOf(saved));
    // Spot checks of members planted through FlightRoutePlanted, read back through the public
    // accessors.
    EXPECT_EQ(loaded.viaToList(), (Idents{"DIRECT", "A", "J1", "C"}));
    EXPECT_EQ(loaded.activeWaypointIndex(), 3u);
    EXPECT_EQ(loaded.showIndex(), 5u);
    EXPECT_EQ(loaded.verticalPoint(VerticalPointKind::TopOfDescent).index, 9u);
    EXPECT_EQ(loaded.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep, 30.0);
    EXPECT_EQ(loaded.companyRouteName(), "COROUTE");

    // These three were never written, so they must keep the values the loading route had before
    // load.
    EXPECT_EQ(loaded.departureTime(), 6.5);
    EXPECT_EQ(loaded.presentPosition(), &otherPosition);
    EXPECT_EQ(loaded.verticalPointMark(VerticalPointKind::TopOfClimb).id(), "T/C");
    EXPECT_NEAR(routetest::degrees(loaded.verticalPointMark(VerticalPointKind::TopOfClimb).position().lat_),
                4.0, 1e-12);

    // Things rebuilt on loading rather than read.
    const auto& activeAirport = dynamic_cast<const Airport&>(loaded.waypointAt(22));
    ASSERT_NE(activeAirport.active_runway_, nullptr);
    // The pointer must point into the loaded airport's own runway map, not into that of the route
    // that was saved.
    EXPECT_EQ(activeAirport.active_runway_, &activeAirport.runway_map_.at("RW27"));
    EXPECT_EQ(dynamic_cast<const Airport&>(loaded.waypointAt(23)).active_runway_, nullptr);
    // Index 19 is TF. Its navaid was written through a pointer and must come back as a new object
    // carrying navaid()'s 113900.
    const auto& track = dynamic_cast<const WaypointWithRecNavaid&>(loaded.waypointAt(19));
    ASSERT_NE(track.recommendedNavaid(), nullptr);
    EXPECT_EQ(track.recommendedNavaid()->frequency_, 113900);
}

TEST_F(RouteFileTest, LayoutOfTheFile) {
    // The whole test works on text alone; no route is loaded.
    const std::string text = textOf(routeOfEveryClass(&ppos_));

    // Class identifiers follow the registration, whatever order the legs stand in. (The elements of the
    // waypoint list are the items three tabs deep.)
    const std::vector<std::pair<std::string, int>> expected = {
        {"HLD", 23}, {"PI", 22}, {"VM", 21}, {"VI", 20}, {"VR", 19}, {"VD", 18},  {"VA", 17}, {"FM", 16},
        {"FC", 15},  {"FD", 14}, {"FA", 13}, {"CI", 12}, {"CR", 11}, {"CD", 10},  {"CA", 9},  {"RF", 8},
        {"AF", 7},   {"CF", 6},  {"DF", 5},  {"TF", 4},  {"NAV", 3}, {"RW27", 2}, {"APT", 1}, {"NOACT", 1}};
    // An item of a class met before carries class_id_reference instead of class_id, hence the
    // optional group; NOACT, the second airport, is written that way. The lazy [\s\S]*? stops at
    // the first <id_>, which is the item's own.
    const std::regex item(R"re(\n\t\t\t<item class_id(?:_reference)?="(\d+)"[\s\S]*?<id_>([^<]*)</id_>)re");
    std::vector<std::pair<std::string, int>> found;
    for (std::sregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it)
        if ((*it)[2] != "PLAIN")
            found.emplace_back((*it)[2], std::stoi((*it)[1]));
    EXPECT_EQ(found, expected);
    // The route itself carries class identifier 0.
    EXPECT_NE(text.find("<route class_id=\"0\""), std::string::npos);

    // The route's own elements, in their order.
    const std::vector<std::string> elements = {"Route",
                                               "adep_id_",
                                               "ades_id_",
                                               "sid_id_",
                                               "sid_trans_id_",
                                               "star_trans_id_",
                                               "star_id_",
                                               "approach_id_",
                                               "approach_trans_id_",
                                               "active_waypoint_index_",
                                               "icao_list_",
                                               "flight_number_",
                                               "co_name_",
                                               "show_index_",
                                               "toc_waypoint_after_",
                                               "clb100_waypoint_after_",
                                               "tod_waypoint_before_",
                                               "next_step_after_"};
    // Elements one tab deep are the route's own members. Their order matters: the malformed-file
    // test makes loading throw when star_id_ and star_trans_id_ swap places.
    const std::regex topLevel("\n\t<([A-Za-z0-9_]+)[ >]");
    std::vector<std::string> foundElements;
    for (std::sregex_iterator it(text.begin(), text.end(), topLevel), end; it != end; ++it)
        foundElements.push_back((*it)[1]);
    EXPECT_EQ(foundElements, elements);
}

TEST_F(RouteFileTest, AFileOfTheOlderArchiveLabellingLoads) {
    // ORLAVEX_SOURCE_DIR points at the source tree, where the old-format file is kept.
    const std::string path = std::string(ORLAVEX_SOURCE_DIR) + "/tests/nav/data/route-archive-version9.xml";
    // Checks that the file kept for this test still carries the version 9 signature before
    // anything is loaded from it.
    ASSERT_NE(readFile(path).find("signature=\"serialization::archive\" version=\"9\""), std::string::npos);
    FlightRoute route(&ppos_, nullptr);
    RouteFile::load(route, path);
    EXPECT_EQ(idents(route), (Idents{"ORIG", "RW27", "DF1", "HOLD", "FIX", "DEST"}));
    // The origin and destination indices are found from the list, the first and last waypoint
    // here, not read as numbers.
    EXPECT_EQ(route.originIndex(), 0);
    EXPECT_EQ(route.destinationIndex(), 5);
    // The origin's active runway is rebuilt from the stored ident; the destination's stays empty.
    EXPECT_EQ(route.origin()->activeRunwayIdent(), "RW27");
    EXPECT_EQ(route.destination()->active_runway_, nullptr);
    const auto& direct = dynamic_cast<const DFDirectToFix&>(route.waypointAt(2));
    ASSERT_NE(direct.recommendedNavaid(), nullptr);
    EXPECT_EQ(direct.recommendedNavaid()->id(), "VOR");
    EXPECT_EQ(direct.restriction().altitude_restriction1_ft_.m_rep, 5000.0);
    EXPECT_EQ(direct.viaId(), "DEP1");
    const auto& hold = dynamic_cast<const HMHoldingToManualTermination&>(route.waypointAt(3));
    EXPECT_EQ(hold.outboundTrack(), 270);
    EXPECT_EQ(hold.legLengthNm(), 5.0);
    // A plain fix must load as the base Waypoint class itself, not as some derived class.
    EXPECT_EQ(routetest::typeOf(route.waypointAt(4)), typeid(Waypoint));
    EXPECT_NEAR(routetest::degrees(route.waypointAt(4).position().lat_), 51.5, 1e-12);
    EXPECT_EQ(route.starTransitionId(), "STT");
    EXPECT_EQ(route.starId(), "ST1");
    EXPECT_EQ(route.activeWaypointIndex(), 2u);
    EXPECT_EQ(route.viaToList(), (Idents{"DIRECT", "DF1", "DIRECT", "HOLD", "DIRECT", "FIX"}));
    EXPECT_EQ(route.companyRouteName(), "OLDROUTE");
    EXPECT_EQ(route.verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep, 12.5);
}

// Route files written before the roles, restrictions and hold codes were typed: the older-labelled file,
// the same route saved again then, and one waypoint of every class with every code. Each reads back into
// exactly the text it was written as, and its codes into the values they stood for.
TEST_F(RouteFileTest, FilesWrittenBeforeTheCodesWereTypedLoadAndCompareEqual) {
    // Three files kept in the source tree: the old-labelled file, that file saved again, and one
    // saved from routeOfEveryClass.
    const std::string data = std::string(ORLAVEX_SOURCE_DIR) + "/tests/nav/data/";
    FlightRoute older(&ppos_, nullptr);
    FlightRoute savedAgain(&ppos_, nullptr);
    FlightRoute everyClass(&ppos_, nullptr);
    RouteFile::load(older, data + "route-archive-version9.xml");
    RouteFile::load(savedAgain, data + "route-archive-version9-saved-again.xml");
    RouteFile::load(everyClass, data + "route-every-class.xml");

    // Saving the old file again must give, byte for byte, the file that was saved again earlier.
    EXPECT_EQ(textOf(older), readFile(data + "route-archive-version9-saved-again.xml"));
    EXPECT_EQ(textOf(savedAgain), textOf(older));
    EXPECT_EQ(textOf(everyClass), readFile(data + "route-every-class.xml"));
    // The file kept in the source tree must equal the route built today, so any change to decorate
    // or oneOfEveryClass needs that file written anew.
    EXPECT_EQ(textOf(everyClass), textOf(routeOfEveryClass(&ppos_)));

    EXPECT_EQ(older.waypointAt(0).role(), WaypointRole::Origin);
    EXPECT_EQ(older.waypointAt(5).role(), WaypointRole::Destination);
    // Roles follow decorate's seeds: index i has seed i + 1, and thus role (i + 1) % 13.
    for (unsigned i = 0; i < everyClass.size(); ++i)
        EXPECT_EQ(static_cast<int>(everyClass.waypointAt(static_cast<int>(i)).role()),
                  static_cast<int>(i + 1) % 13);
    const auto& hold = dynamic_cast<const HMHoldingToManualTermination&>(everyClass.waypointAt(0));
    EXPECT_EQ(hold.status(), HoldStatus::EntryLeg);
    EXPECT_EQ(hold.entry(), HoldEntry::Parallel);
    // Index 1 is the procedure turn with seed 2. Its altitude type 1 + 2 % 3 = 3 must read as
    // AtOrBelow, and its even seed gives a left turn.
    const Waypoint::Restrictions& restriction = everyClass.waypointAt(1).restriction();
    EXPECT_EQ(restriction.speed_restriction_type_, SpeedRestriction::Limit);
    EXPECT_EQ(restriction.altitude_restriction_type_, AltitudeRestriction::AtOrBelow);
    EXPECT_EQ(restriction.turn_restriction_, TurnDirection::Left);
}

// Files saved before transition levels were kept in feet hold them as the airports file gives them, in
// hundreds of feet. Every airport of every such file, origin, destination or one in the list, reads its
// level in feet; a level already in feet, and none, stay as they are.
TEST_F(RouteFileTest, TransitionLevelsSavedInHundredsOfFeetReadInFeet) {
    const std::string data = std::string(ORLAVEX_SOURCE_DIR) + "/tests/nav/data/";
    const struct {
        const char* stored;
        double feet;
    } levels[] = {{"1.8e+02", 18000}, {"180", 18000},    {"45", 4500}, {"9.99e+02", 99900},
                  {"1000", 1000},     {"7.0e+03", 7000}, {"0", 0}};
    for (const char* file : {"route-archive-version9.xml", "route-every-class.xml"}) {
        for (const auto& level : levels) {
            SCOPED_TRACE(std::string(file) + " " + level.stored);
            const std::string text = withTransitionLevels(readFile(data + file), level.stored);
            FlightRoute route(&ppos_, nullptr);
            // folder_.write returns the path of the file it wrote, which load then reads.
            RouteFile::load(route, folder_.write("LEVELS", text));
            int airports = 0;
            for (unsigned i = 0; i < route.size(); ++i)
                if (const Airport* airport = route.waypointAt(static_cast<int>(i)).asAirport()) {
                    ++airports;
                    EXPECT_EQ(airport->transition_level_ft_.m_rep, level.feet) << airport->id();
                }
            // Each file must hold at least one airport, or the check above would pass without
            // checking anything.
            EXPECT_GT(airports, 0);
        }
    }
}

TEST_F(RouteFileTest, AMalformedFileThrowsAndLeavesTheRouteUnchanged) {
    std::ostringstream good;
    RouteFile::write(routeOfEveryClass(&ppos_), good);
    const std::string text = good.str();
    // Replaces the first occurrence only. Each "from" is taken from the text written just above,
    // so the cases follow what write produces.
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string result = text;
        result.replace(result.find(from), from.size(), to);
        return result;
    };
    struct Case {
        const char* name;
        std::string content;
    };
    // Each case is broken in a different way: no text at all, text that is no archive, a file cut
    // in half, elements swapped, an element removed, a class identifier no class has, a word where
    // a number stands, and a rad_ of 7, more than any latitude in radians can be.
    const Case cases[] = {
        {"empty", ""},
        {"not an archive", "route\n"},
        {"cut short", text.substr(0, text.size() / 2)},
        {"elements out of order",
         replaced("<star_trans_id_>START</star_trans_id_>\n\t<star_id_>STAR1</star_id_>",
                  "<star_id_>STAR1</star_id_>\n\t<star_trans_id_>START</star_trans_id_>")},
        {"missing element", replaced("<co_name_>COROUTE</co_name_>", "")},
        {"unknown class", replaced("<item class_id=\"22\"", "<item class_id=\"77\"")},
        {"unreadable number", replaced("<active_waypoint_index_>3<", "<active_waypoint_index_>three<")},
        {"latitude out of range", replaced("<rad_>8.23795406941323582e-01</rad_>", "<rad_>7</rad_>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is written to its own file, numbered by its index in the array.
        const std::string path = folder_.write(std::string("bad-") + std::to_string(&c - cases), c.content);
        FlightRoute route(&ppos_, nullptr);
        route.appendWaypoint(fix("KEEP", 3.0, 3.0));
        route.setCompanyRouteName("UNCHANGED");
        FlightRoutePlanted::activeWaypointIndex(route) = 0;
        // After every failure the waypoint list, the company route name and the active index must
        // all be as set above. load must therefore not change the route until the whole file has
        // been read.
        EXPECT_ANY_THROW(RouteFile::load(route, path));
        EXPECT_EQ(idents(route), (Idents{"KEEP"}));
        EXPECT_EQ(route.companyRouteName(), "UNCHANGED");
        EXPECT_EQ(route.activeWaypointIndex(), 0u);
    }
    FlightRoute route(&ppos_, nullptr);
    // A path with no file behind it throws as well.
    EXPECT_THROW(RouteFile::load(route, folder_.path() + "/missing"), std::runtime_error);
}

// Hand-edited and damaged files are refused before the archive reads them, with a message that names
// the fault, and the route stays as it was. The archive would otherwise reserve whatever a count says,
// read a closing tag past the name it expects, or hand one object to two owners.
TEST_F(RouteFileTest, DamagedFilesAreRefusedWithTheirFaultAndLeaveTheRouteUnchanged) {
    // Three fixes at longitudes 8, 9 and 10, from ident[0] - 'A'. The name "R&D" makes the text
    // hold the entity &amp;, which some cases then damage.
    FlightRoute three(&ppos_, nullptr);
    for (const char* ident : {"AAA", "BBB", "CCC"})
        three.appendWaypoint(fix(ident, 47.0, 8.0 + ident[0] - 'A'));
    three.setCompanyRouteName("R&D");
    const std::string small = textOf(three);
    const std::string every = textOf(routeOfEveryClass(&ppos_));
    // Unlike the lambda of the test above, a "from" that is missing fails the test and returns the
    // text unchanged, instead of throwing while the case is built.
    const auto replaced = [](const std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        std::string result = text;
        return at == std::string::npos ? result : result.replace(at, from.size(), to);
    };
    // Seventy levels of <a> inside co_name_, above the 64 levels the expected message allows.
    std::string deep = "<co_name_>";
    for (int level = 0; level < 70; ++level)
        deep += "<a>";
    for (int level = 0; level < 70; ++level)
        deep += "</a>";
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"a count far beyond its items", replaced(small, "<count>3</count>", "<count>10000000</count>"),
         "declares 10000000 items and holds 3"},
        {"a count below its items", replaced(small, "<count>3</count>", "<count>2</count>"),
         "declares 2 items and holds 3"},
        {"a negative count", replaced(small, "<count>3</count>", "<count>-1</count>"),
         "a count that is not a number"},
        {"a count of twenty digits",
         replaced(small, "<count>3</count>", "<count>99999999999999999999</count>"),
         "a count that is not a number"},
        {"a closing tag longer than its element",
         replaced(every, "</co_name_>", "</co_name_and_a_long_tail>"),
         "</co_name_and_a_long_tail> closes <co_name_>"},
        {"an element renamed to a longer name",
         replaced(every, "<co_name_>COROUTE</co_name_>",
                  "<co_name_and_a_long_tail>COROUTE</co_name_and_a_long_tail>"),
         "tag mismatch"},
        {"a tag left open", replaced(small, "</flight_number_>", ""), "</route> closes <flight_number_>"},
        {"a bare '<' in a text", replaced(small, "R&amp;D", "R < D"), "unexpected markup"},
        {"a malformed character reference", replaced(small, "R&amp;D", "R&am;D"),
         "a malformed character reference"},
        {"an unquoted attribute", replaced(every, "tracking_level=\"1\"", "tracking_level=1"),
         "to open an attribute value"},
        {"an empty-element tag", replaced(small, "<flight_number_></flight_number_>", "<flight_number_/>"),
         "an empty-element tag"},
        {"nested too deep", replaced(small, "<co_name_>", deep), "nested deeper than 64 levels"},
        {"text after the root element", small + "more", "text after the root element"},
        {"the last line missing", small.substr(0, small.rfind("</boost_serialization>")),
         "cut short inside <boost_serialization>"},
        {"larger than the limit", small + std::string(RouteFileCheck::maximumBytes, ' '),
         "larger than 16777216 bytes"},
        {"a tracked element without its identifier", replaced(every, " object_id=\"_2\"", ""),
         "no object identifier"},
        {"a new object relabelled as an earlier one", replaced(every, "object_id=\"_2\"", "object_id=\"_0\""),
         "several owners"},
        {"another archive's signature", replaced(small, "serialization::archive", "serialization::other"),
         "invalid signature"},
        {"a word for a number", replaced(small, "<show_index_>", "<show_index_>many"), "input stream error"},
        {"a class the file never names", replaced(every, "<item class_id=\"1\"", "<item class_id=\"99\""),
         "unregistered class"},
    };
    // Every case overwrites the same DAMAGED file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.write("DAMAGED", c.content);
        FlightRoute route(&ppos_, nullptr);
        route.appendWaypoint(fix("KEEP", 3.0, 3.0));
        route.setCompanyRouteName("UNCHANGED");
        try {
            RouteFile::load(route, path);
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& error) {
            // The file and the line where its reading stopped, then the fault.
            const std::string what = error.what();
            // rfind from position 0 tests a prefix: the message must begin with the path and then
            // carry the fault of the case and the line where reading stopped.
            EXPECT_EQ(what.rfind("Could not read " + path + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_NE(what.find("(line "), std::string::npos) << what;
        }
        // The route must stay as it was after every refused file.
        EXPECT_EQ(idents(route), (Idents{"KEEP"}));
        EXPECT_EQ(route.companyRouteName(), "UNCHANGED");
    }
    // The small route itself is sound, entity and all.
    FlightRoute loaded(&ppos_, nullptr);
    // The undamaged small text loads and decodes &amp; back to "R&D", so the faults above come
    // from the damage alone.
    RouteFile::load(loaded, folder_.write("SOUND", small));
    EXPECT_EQ(idents(loaded), (Idents{"AAA", "BBB", "CCC"}));
    EXPECT_EQ(loaded.companyRouteName(), "R&D");
}

// Only a regular file that opens is a route file; anything else is told apart from a damaged file.
TEST_F(RouteFileTest, WhatCannotBeOpenedIsAnOpenError) {
    FlightRoute route(&ppos_, nullptr);
    // Writing a file inside FOLDER makes FOLDER a directory, which is then given to load as if it
    // were a route file.
    folder_.write("FOLDER/inside", "");
    for (const std::string& path : {folder_.path() + "/missing", folder_.path() + "/FOLDER"})
        EXPECT_THROW(RouteFile::load(route, path), RouteFileOpenError) << path;
    // Saving into a folder that does not exist is an open error as well.
    EXPECT_THROW(RouteFile::save(route, folder_.path() + "/no-such-folder/COROUTE"), RouteFileOpenError);
    // An empty file opens and then fails to read. It must throw, but not as RouteFileOpenError,
    // which the handlers below tell apart in that order.
    EXPECT_THROW(RouteFile::load(route, folder_.write("EMPTY", "")), std::runtime_error);
    try {
        RouteFile::load(route, folder_.write("EMPTY", ""));
    } catch (const RouteFileOpenError&) {
        ADD_FAILURE() << "an empty file opens";
    } catch (const std::exception&) {
    }
}

// A file read a step at a time (each step here a piece of 64 KiB, its deadline past) reads what reading
// it whole reads, whatever the step it is given up at; a damaged one throws where reading it whole does.
TEST_F(RouteFileTest, AFileReadInStepsReadsWhatReadingItWholeReads) {
    // The route is copied once so that the loop can append ten copies from a list that does not
    // grow. 11 × 25 = 275 waypoints make the file span many pieces of 64 KiB.
    FlightRoute saved = routeOfEveryClass(&ppos_);
    const FlightRoute one = saved;
    for (int copy = 0; copy < 10; ++copy)
        for (unsigned i = 0; i < one.size(); ++i)
            saved.insertWaypoint(one.waypointAt(static_cast<int>(i)), static_cast<int>(saved.size()), "",
                                 false, false);
    const std::string path = folder_.path() + "/LONG";
    RouteFile::save(saved, path);
    FlightRoute whole(&ppos_, nullptr);
    RouteFile::load(whole, path);

    FlightRoute into(&ppos_, nullptr);
    into.appendWaypoint(fix("OLD", 3.0, 3.0));
    // The reading builds its own route. into is only the route it starts from, and must not
    // change.
    RouteFileReading reading(into, path);
    // The earliest time_point is a deadline that has always passed, so each readUntil call does
    // one step and returns false until the reading is done.
    const auto passed = RouteFileReading::Clock::time_point::min();
    int steps = 1;
    while (!reading.readUntil(passed))
        ++steps;
    // More than three steps for every full piece of 64 KiB in the file.
    EXPECT_GT(steps, 3 * static_cast<int>(readFile(path).size() / (64 * 1024)));
    EXPECT_EQ(textOf(reading.route()), textOf(whole));
    EXPECT_EQ(idents(into), (Idents{"OLD"})) << "the route read from is left as it was";

    // Given up before it began, while the bytes, their check and the archive are read, and at its last
    // step: nothing is left behind (the address sanitizer's builds see it).
    for (int givenUpAt : {0, 1, steps / 3, steps / 2, 2 * steps / 3, steps - 1}) {
        // Each reading is destroyed at the end of its iteration, partway through; whatever it had
        // built must be freed with it.
        RouteFileReading givenUp(into, path);
        for (int step = 0; step < givenUpAt; ++step)
            givenUp.readUntil(passed);
    }

    const std::string text = readFile(path);
    // Cutting the last 100 bytes damages the file near its end, so most of it reads well before
    // the fault.
    const std::string damaged = folder_.write("DAMAGED", text.substr(0, text.size() - 100));
    std::string wholeError;
    try {
        RouteFile::load(whole, damaged);
    } catch (const std::exception& error) {
        wholeError = error.what();
    }
    ASSERT_FALSE(wholeError.empty());
    RouteFileReading damagedReading(into, damaged);
    try {
        while (!damagedReading.readUntil(passed)) {
        }
        ADD_FAILURE() << "a damaged file read whole";
    } catch (const std::exception& error) {
        // Reading in steps must throw the very message that reading whole throws, path and line
        // included.
        EXPECT_EQ(error.what(), wholeError);
    }
    // The constructor opens the file, so a missing file throws at construction, before any step.
    EXPECT_THROW(RouteFileReading(into, folder_.path() + "/missing"), RouteFileOpenError);
}

namespace {

// The names in a folder, sorted.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    // directory_iterator gives entries in no fixed order, hence the sort.
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(RouteFileTest, AFailedSaveReportsAndKeepsTheOldFile) {
    const FlightRoute route = routeOfEveryClass(&ppos_);
    const std::string path = folder_.write("COROUTE", "old content");
    {
        // The disk fills up while the file is written: the message names the file and the reason.
        testkit::FileSizeLimit full(100);
        try {
            RouteFile::save(route, path);
            ADD_FAILURE() << "saved on a full disk";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Could not write " + path + ": File too large");
        }
    }
    // The old file is untouched after the failure, so save writes elsewhere and replaces the file
    // only once all is written.
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(entriesOf(folder_.path()), std::vector<std::string>{"COROUTE"}) << "no temporary file left";
    EXPECT_THROW(RouteFile::save(route, folder_.path() + "/no-such-folder/COROUTE"), std::runtime_error);

    // A stream that cannot take the data is a failure, not a short file.
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    EXPECT_THROW(RouteFile::write(route, full), std::exception);

    // A save over an existing file replaces it and leaves no temporary file behind.
    const std::string other = folder_.write("OTHER", "old content");
    // A save over an existing file swaps in the full text, and the folder ends up with the two
    // route files only.
    RouteFile::save(route, other);
    EXPECT_EQ(readFile(other), textOf(route));
    EXPECT_EQ(entriesOf(folder_.path()), (std::vector<std::string>{"COROUTE", "OTHER"}));
}

// A file whose airport names a runway the airport does not have loads without an active runway, and
// says so, naming the file.
TEST_F(RouteFileTest, AnUnknownActiveRunwayIsReportedWithItsFile) {
    std::string text = textOf(routeOfEveryClass(&ppos_));
    const std::string active = "<active_runway_id>RW27</active_runway_id>";
    ASSERT_NE(text.find(active), std::string::npos);
    // The first active_runway_id in the text is APT's, as the message below shows; it now names a
    // runway that APT's map lacks.
    text.replace(text.find(active), active.size(), "<active_runway_id>RW99</active_runway_id>");
    const std::string path = folder_.write("UNKNOWN", text);
    FlightRoute route(&ppos_, nullptr);
    // Catches what load prints, so the message can be compared as a whole.
    testkit::CaptureStreams capture;
    RouteFile::load(route, path);
    const Airport* airport = nullptr;
    for (const Waypoint& waypoint : route.waypoints())
        if (waypoint.id() == "APT")
            airport = dynamic_cast<const Airport*>(&waypoint);
    ASSERT_NE(airport, nullptr);
    EXPECT_EQ(airport->active_runway_, nullptr);
    // The load does not throw: the airport keeps no active runway, and one line on the error
    // stream names the file, the airport and the runway.
    EXPECT_EQ(capture.err(), path + ": airport APT has no runway RW99; loaded without an active runway\n");
}

// Links planted in the folder, where the temporary file of a save might be made, are not written
// through: the file outside stays as it was, and the route is saved where it belongs.
TEST_F(RouteFileTest, ASaveDoesNotWriteThroughALinkPlantedInTheFolder) {
    const FlightRoute route = routeOfEveryClass(&ppos_);
    testkit::TempDir elsewhere("outside");
    const std::string outside = elsewhere.write("precious", "precious content");
    const std::string path = folder_.path() + "/KT";
    // Each name a temporary file might take is planted as a link to the file in the other folder.
    for (const char* planted : {"KT.tmp", ".KT.tmp", "KT~", ".KT.swp"})
        boost::filesystem::create_symlink(outside, folder_.path() + "/" + std::string(planted));
    RouteFile::save(route, path);
    EXPECT_TRUE(readFile(outside) == "precious content") << "the file outside was written";
    EXPECT_EQ(readFile(path), textOf(route));
    // The route lands in a regular file at its own path, not in a link.
    EXPECT_FALSE(boost::filesystem::is_symlink(path));
    // The planted links stay where they were, and the saved file joins them.
    EXPECT_EQ(entriesOf(folder_.path()),
              (std::vector<std::string>{".KT.swp", ".KT.tmp", "KT", "KT.tmp", "KT~"}));
}

namespace {

// Finds the first waypoint of the list with that id. A missing ident throws, so a test fails there
// instead of working on nothing.
Waypoint& byIdent(FlightRoute& route, const std::string& ident) {
    for (Waypoint& waypoint : listOf(route))
        if (waypoint.id() == ident)
            return waypoint;
    throw std::runtime_error("no waypoint " + ident);
}

// The text a file gets when one object of the route has a second owner; the route is put back as it was.
std::string textWithASecondOwner(FlightRoute& route, const std::string& how) {
    // A shared_ptr whose deleter does nothing lets the track point at a navaid another object owns
    // without either one deleting it.
    const auto borrowed = [](const Navaid& navaid) {
        return std::shared_ptr<const Navaid>(&navaid, [](const Navaid*) {});
    };
    auto& track = dynamic_cast<WaypointWithRecNavaid&>(byIdent(route, "TF"));
    // The track's own navaid is kept, so it can be put back once the text is written.
    const std::shared_ptr<const Navaid> ownNavaid = track.recommendedNavaid();
    // The list's size before any second owner is pushed, so the added entries can be dropped
    // below.
    const std::size_t size = listOf(route).size();
    if (how == "one waypoint twice in the list")
        listOf(route).push_back(&byIdent(route, "NAV"));
    else if (how == "a runway of an airport of the list")
        listOf(route).push_back(&dynamic_cast<Airport&>(byIdent(route, "APT")).runway_map_.at("RW27"));
    else if (how == "a navaid of the list as a recommended navaid")
        track.setRecommendedNavaid(borrowed(dynamic_cast<Navaid&>(byIdent(route, "NAV"))));
    else if (how == "the navaid inside an arc as a recommended navaid")
        track.setRecommendedNavaid(borrowed(dynamic_cast<AFArcToFix&>(byIdent(route, "AF")).dme()));
    const std::string text = textOf(route);
    // Hand the borrowed pointers back without deleting them.
    listOf(route).base().resize(size);
    track.setRecommendedNavaid(ownNavaid);
    return text;
}

} // namespace

TEST_F(RouteFileTest, AFileThatGivesOneObjectTwoOwnersIsRefused) {
    // The archive hands out an object it has read before wherever the file refers to it; as two owners
    // would delete it twice, such a file is refused.
    for (const char* how : {"one waypoint twice in the list", "a runway of an airport of the list",
                            "a navaid of the list as a recommended navaid",
                            "the navaid inside an arc as a recommended navaid"}) {
        SCOPED_TRACE(how);
        // A new route for each case, since textWithASecondOwner changes it while writing.
        FlightRoute shared = routeOfEveryClass(&ppos_);
        const std::string text = textWithASecondOwner(shared, how);
        // The text must refer back to an object written earlier, or the case would not test a
        // second owner.
        ASSERT_NE(text.find("object_id_reference"), std::string::npos);
        const std::string path = folder_.write("SHARED", text);
        FlightRoute route(&ppos_, nullptr);
        route.appendWaypoint(fix("KEEP", 3.0, 3.0));
        // Each such file throws, and the loading route keeps its single waypoint.
        EXPECT_THROW(RouteFile::load(route, path), std::runtime_error);
        EXPECT_EQ(idents(route), (Idents{"KEEP"}));
    }

    // Legs that share one recommended navaid are an ordinary route.
    FlightRoute saved = routeOfEveryClass(&ppos_);
    // CF gets TF's shared_ptr itself, so the two legs share one navaid through shared ownership
    // rather than through a borrowed pointer.
    dynamic_cast<CFCourseToFix&>(byIdent(saved, "CF"))
        .setRecommendedNavaid(dynamic_cast<WaypointWithRecNavaid&>(byIdent(saved, "TF")).recommendedNavaid());
    const std::string path = folder_.write("SHARED", textOf(saved));
    FlightRoute loaded(&ppos_, nullptr);
    RouteFile::load(loaded, path);
    EXPECT_EQ(textOf(loaded), textOf(saved));
    // After loading, the two legs still share one navaid object rather than holding two equal
    // copies.
    EXPECT_EQ(dynamic_cast<CFCourseToFix&>(byIdent(loaded, "CF")).recommendedNavaid(),
              dynamic_cast<WaypointWithRecNavaid&>(byIdent(loaded, "TF")).recommendedNavaid());
}
