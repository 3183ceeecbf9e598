// The RTE LEGS page: its lines for every kind of leg, constraints and predictions, the RTE DATA view,
// the page count and the plan display, and the keys that enter constraints, delete, switch routes and
// views, activate and step the map centre.
#include "RouteFixture.h"
#include "cdu/pages/PageLegs.h"
#include "tests/kit/CduPageOf.h"

#include "nav/AFArcToFix.h"
#include "nav/CFCourseToFix.h"
#include "nav/FCCourseToDistance.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/Navaid.h"
#include "nav/PIProcedureTurn.h"
#include "nav/RFRadiusToFix.h"
#include "nav/XAXCourseToAlt.h"
#include "nav/XMXCourseToManualTermination.h"
#include "nav/XRXCourseToRadial.h"
#include "perf/model/FMSPerformance.h"
#include "tests/kit/FlightRoutePlanted.h"
#include "tests/kit/PlantedWaypoints.h"

#include <functional>

using namespace VorlundQ8;
using cdutest::box;
using cdutest::deg;
using namespace Corvane::Geometry;
using namespace Corvane::Navigation;
using testkit::CduStyledRow;

namespace {

// Every planted leg, navaid and centre point shares this position; the labels under test depend
// only on the leg kind, its coded values and the track and length that setLeg plants.
const Angle<1> legLatitude = latitudeFromDegrees(47.8);
const Angle<2> legLongitude = longitudeFromDegrees(-122.3);

// The reference station for the radial and arc legs below. Those labels show only the coded course
// or radius, never this station's ident.
Navaid station() {
    return Navaid("STN", legLatitude, legLongitude, 116800, false, true, false, true, 130, 100, false, "",
                  "");
}
// A plain waypoint at the shared position. It serves both as a leg of its own and as the waypoint
// or centre that other leg kinds refer to.
Waypoint fixHere(const std::string& ident) {
    return Waypoint(ident, legLatitude, legLongitude, "", "");
}

// The helpers write straight into waypoints of route1 and into fms_. A test that then runs
// cduFrames sees exactly those values, because no FMS frame recomputes them first.
class LegsPageTest : public cdutest::RouteTest {
protected:
    // RTE 1 from the sample region, active, flying to VASHN, shown on the LEGS page.
    void showActiveRoute(std::initializer_list<const char*> idents = {"SEA", "VASHN", "PAE", "SUMMA", "BLI",
                                                                      "YVR"}) {
        // The 1 makes the second ident (VASHN by default) the active waypoint, so the active leg's
        // label sits on row 1 and VASHN on row 2.
        buildRoute(route1(), idents, 1);
        activate(1);
        manager().pressLegs();
    }
    // The leg into the waypoint, as the leg computation leaves it; no frame of the FMS runs after it.
    void setLeg(int index, double trackDegrees, double lengthNm) {
        // rte1 hands back a reference into the route, so both writes land in the waypoint the page
        // reads. The track is stored in radians, so 45 degrees becomes about 0.785.
        Waypoint& waypoint = rte1(index);
        waypoint.setLegData(withField(waypoint.legData(), &Waypoint::LegData::trkToWpt,
                                      Angle<3>(trackDegrees * kRadiansPerDegree)));
        // This write starts from the legData the previous line already changed, so both the track
        // and the length survive.
        waypoint.setLegData(withField(waypoint.legData(), &Waypoint::LegData::distToWptNM, lengthNm));
    }
    // The waypoint as a test plants what the page shows of it.
    Waypoint& rte1(int index) { return testkit::planted(route1(), static_cast<std::size_t>(index)); }
    // Gives direct access to the FMS's PERF INIT values, so tests can set them without typing on
    // the PERF INIT page.
    FMSPerformance& performance() { return fms_->performance_; }
    // PERF INIT filled for a route from an airport to an airport: the times and fuel a test sets are
    // predictions.
    void givePredictions() {
        // After these three entries the helper requires predictions to be valid for the active
        // route. A failed ASSERT ends only this helper; the calling test goes on but is already
        // marked failed.
        performance().setCruiseAltitude(35000);
        performance().setCostIndex(80);
        performance().setReserves(5000);
        ASSERT_TRUE(performance().predictionsValid(activeRoute()));
    }
    // The tests below expect the STEP and MAP CTR lines once this is on. It returns its argument,
    // which no caller here uses.
    bool planMode(bool on) {
        standin::setInt("anim/64/switch", on ? 3 : 2);
        return on;
    }
};

// Each case inserts one leg kind right after the active waypoint, plants its track and length, and
// reads the label on row 3. For example, TF at 359.7 degrees and 112.6 NM shows 360 and 113NM: it
// rounds to 360 rather than wrapping to 000.
TEST_F(LegsPageTest, EveryKindOfLegHasItsLabel) {
    using Build = std::function<Waypoint*()>;
    // name feeds SCOPED_TRACE. build makes a fresh leg for each case. trackDegrees and lengthNm go
    // to setLeg. label is the expected text without its leading space or padding.
    const struct Case {
        const char* name;
        Build build;
        double trackDegrees, lengthNm;
        std::string label;
    } cases[] = {
        {"TF", [] { return new Waypoint(fixHere("TFX")); }, 45, 12.4, "045" + deg + "    12NM"},
        {"TF rounded to 360", [] { return new Waypoint(fixHere("TFX")); }, 359.7, 112.6,
         "360" + deg + "   113NM"},
        {"CF",
         [] {
             // The label takes the coded course 123 and adds TRK; the 200 degree track planted for
             // this case never shows.
             return new CFCourseToFix("CFX", legLatitude, legLongitude, courseFromDegrees(123), nullptr, "",
                                      "");
         },
         200, 7, "123" + deg + "TRK  7NM"},
        {"CA",
         [] {
             // The case named CA: course 250 with TRK, and the 3.2 NM length rounded to 3NM. The
             // 2500 does not appear in the label.
             return new XAXCourseToAlt<5>("CAX", legLatitude, legLongitude, courseFromDegrees(250), 2500, "",
                                          "");
         },
         200, 3.2, "250" + deg + "TRK  3NM"},
        {"VA",
         [] {
             // A heading of 10 is zero-padded to 010 and marked HDG instead of TRK.
             return new XAXCourseToAlt<6>("VAX", legLatitude, legLongitude, headingFromDegrees(10), 1200, "",
                                          "");
         },
         200, 3.2, "010" + deg + "HDG  3NM"},
        {"CR",
         [] {
             // Only the first course, 60, shows, followed by INBD CRS; the second course (200) is
             // absent from the label.
             return new XRXCourseToRadial<5>("CRX", legLatitude, legLongitude, station(),
                                             courseFromDegrees(60), courseFromDegrees(200), "", "");
         },
         200, 9, "060" + deg + "INBD CRS  9NM"},
        {"VR",
         [] {
             // As for CR, but the heading 61 is labelled INBD HDG.
             return new XRXCourseToRadial<6>("VRX", legLatitude, legLongitude, station(),
                                             headingFromDegrees(61), courseFromDegrees(201), "", "");
         },
         200, 9, "061" + deg + "INBD HDG  9NM"},
        {"FM",
         [] {
             // A 640 NM length yet the label ends after TRK: these manual-termination legs show no
             // distance.
             return new XMXCourseToManualTermination<5>("FMX", legLatitude, legLongitude, fixHere("FIX"),
                                                        courseFromDegrees(330), "", "");
         },
         200, 640, "330" + deg + "TRK"},
        {"VM",
         [] {
             return new XMXCourseToManualTermination<6>("VMX", legLatitude, legLongitude, fixHere("FIX"),
                                                        headingFromDegrees(331), "", "");
         },
         200, 640, "331" + deg + "HDG"},
        {"FC (no coded course of its own here)",
         [] {
             // The label uses the planted track 80 rather than the coded course 75. The 6.4 NM
             // length shows as 6NM, not the coded 6.5.
             return new FCCourseToDistance("FCX", legLatitude, legLongitude, fixHere("FIX"),
                                           courseFromDegrees(75), 6.5, "", "");
         },
         80, 6.4, "080" + deg + "     6NM"},
        {"AF",
         [] {
             // The label is the 12 as three digits, ARC and the turn direction set just below;
             // neither the 200 degree track nor the 9 NM length appears.
             auto* arc = new AFArcToFix("AFX", legLatitude, legLongitude, legLatitude, legLongitude,
                                        station(), courseFromDegrees(100), 12, courseFromDegrees(50), "", "");
             arc->setTurnRestriction(TurnDirection::Left);
             return arc;
         },
         200, 9, "012 ARC LEFT"},
        {"RF",
         [] {
             // The 3 shows as 003, with the RIGHT set by setTurnRestriction.
             auto* arc = new RFRadiusToFix("RFX", legLatitude, legLongitude, fixHere("CTR"), 3,
                                           angleFromDegrees(90), "", "");
             arc->setTurnRestriction(TurnDirection::Right);
             return arc;
         },
         200, 9, "003 ARC RIGHT"},
        {"HM left",
         [] {
             // setLeftTurns gives HOLD LEFT. The next case builds the same hold without it and
             // expects HOLD RIGHT, so right is what the hold shows by default.
             auto* hold = new HMHoldingToManualTermination(fixHere("HMX"));
             hold->setLeftTurns(true);
             return hold;
         },
         200, 9, "HOLD LEFT"},
        {"HM right", [] { return new HMHoldingToManualTermination(fixHere("HMX")); }, 200, 9, "HOLD RIGHT"},
        {"PI",
         [] {
             // The procedure turn shows only P-TURN, whatever its coded courses and distances.
             return new PIProcedureTurn("PIX", legLatitude, legLongitude, fixHere("FIX"),
                                        courseFromDegrees(45), 10, courseFromDegrees(90), 4, "", "");
         },
         200, 9, "P-TURN"},
        {"discontinuity",
         [] {
             // Only the role changes; the ident and position are those of an ordinary waypoint,
             // yet its leg label is THEN.
             auto* gap = new Waypoint(fixHere("DISCONTINUITY"));
             gap->setRole(WaypointRole::Discontinuity);
             return gap;
         },
         200, 9, "THEN"},
    };
    // The route is built once. Each case inserts and then deletes its leg, so every case starts
    // from the same six waypoints.
    showActiveRoute();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 2 puts the leg right after VASHN, so its label is on row 3. The unique_ptr deletes
        // the built leg at the end of this statement.
        route1().insertWaypoint(*std::unique_ptr<Waypoint>(c.build()), 2, "", false, false);
        // setLeg must run after the insert, because it writes into whatever waypoint now holds
        // index 2.
        setLeg(2, c.trackDegrees, c.lengthNm);
        cduFrames(1);
        // The row is 24 characters: a space, then the label padded to 23. For example, P-TURN is 6
        // characters, followed by 17 spaces.
        EXPECT_EQ(testkit::cduStyledRow(manager(), 3).text,
                  " " + c.label + std::string(23 - c.label.size(), ' '));
        // The style string gives the label's characters one letter and the leading space and
        // padding another, so this also checks that the label's length is right.
        EXPECT_EQ(testkit::cduStyledRow(manager(), 3).style,
                  "W" + std::string(c.label.size(), 'w') + std::string(23 - c.label.size(), 'W'));
        // Removing the leg restores the route for the next case.
        route1().deleteWaypoint(2);
    }
    // The discontinuity's line: five boxes and the word, in the line's colour.
    Waypoint gap(fixHere("DISCONTINUITY"));
    // This discontinuity stays in the route for the rest of the test. Its waypoint line on row 4
    // shows the boxes instead of an ident.
    gap.setRole(WaypointRole::Discontinuity);
    route1().insertWaypoint(gap, 2, "", false, false);
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 4), box + box + box + box + box + "   -DISCONTINUITY- ");

    // The active leg: its course and the distance the guidance has to go; courses shown magnetic (the
    // variation is positive west) unless the heading reference is true.
    fms_->lnav_.distance_to_go_ = 23.4;
    // With reference 0 the variation is added to the true track: 45 + 10 gives 055 and 45 - 15
    // gives 030. Reference 1 shows the true 045 whatever the variation.
    const struct {
        float variation;
        int headingReference;
        const char* course;
    } references[] = {{0.0f, 0, "045"}, {10.0f, 0, "055"}, {-15.0f, 0, "030"}, {10.0f, 1, "045"}};
    // Plants the active leg at 45 degrees and 12.4 NM. The distance shown comes from
    // distance_to_go_: 23.4 gives 23NM, not 12NM.
    setLeg(1, 45, 12.4);
    for (const auto& reference : references) {
        // The variation and the heading reference are read by the page each frame, so one
        // cduFrames call after setting them is enough.
        standin::setFloat("sim/flightmodel/position/magnetic_variation", reference.variation);
        standin::setInt("Orlavex/fms/heading_ref", reference.headingReference);
        cduFrames(1);
        // The first 12 characters cover the leading space, the course, the degree sign, the
        // spacing and the distance. The rest of the row is not checked here.
        EXPECT_EQ(testkit::cduStyledRow(manager(), 1).text.substr(0, 12),
                  " " + std::string(reference.course) + deg + "   23NM")
            << reference.variation << " " << reference.headingReference;
        EXPECT_EQ(testkit::cduStyledRow(manager(), 1).style.substr(0, 12), "Wmmmmmmmmmmm");
    }
}

// The constraints large, the predictions small: knots below the crossover altitude of the waypoint's
// side of the top of descent, Mach above it; flight levels above the transition altitude before the
// top of descent and above the transition level after it.
TEST_F(LegsPageTest, APageOfLegsWithConstraintsAndPredictions) {
    // Crossover altitude: climb (28000) before the top of descent, descent (26000) after it.
    // Worked: SUMMA at index 3, 35000 ft, shows .785; BLI at index 4, 12000 ft, shows 280 knots.
    // Transition: PAE at 20000 ft is above the 18000 ft transition altitude, so FL200. BLI at
    // 12000 ft is above the 10000 ft transition level, so FL120.
    showActiveRoute();
    performance().setTransitionAltitude(18000.0f);
    performance().setTransitionLevel(10000.0f);
    performanceState().setClimbCrossoverAltitude(28000.0);
    performanceState().setDescentCrossoverAltitude(26000.0);
    FlightRoutePlanted::verticalPoint(route1(), VerticalPointKind::TopOfDescent).index =
        4; // BLI and YVR lie after the top of descent
    // The active leg shows distance_to_go_ (14.6 rounds to 15NM), not the 14.5 NM planted for the
    // leg.
    fms_->lnav_.distance_to_go_ = 14.6;
    setLeg(1, 2, 14.5);
    setLeg(2, 3, 14.4);
    setLeg(3, 349, 31.3);
    setLeg(4, 349, 31.3);
    setLeg(5, 290, 23.7);
    // VASHN gets constraints only. The 8000 is below the transition altitude, so it shows as feet,
    // right-aligned as " 8000".
    rte1(1).setSpeedRestrictionKts(250);
    rte1(1).setAltitudeRestriction1Ft(8000);
    // PAE mixes a constraint and a prediction. The AtOrAbove constraint shows as FL200A, and the
    // predicted 290.7 kt shows as 290, so the speed is cut, not rounded. The style row gives the
    // prediction a different letter from the constraint.
    rte1(2).setAltitudeRestriction1Ft(20000);
    rte1(2).setAltitudeRestrictionType(AltitudeRestriction::AtOrAbove);
    rte1(2).setEstimated(withField(rte1(2).estimated(), &Metadata::altitude_ft_, 20000));
    rte1(2).setEstimated(withField(rte1(2).estimated(), &Metadata::speed_kts_, 290.7));
    rte1(3).setEstimated(withField(rte1(3).estimated(), &Metadata::altitude_ft_, 35000));
    rte1(3).setEstimated(withField(rte1(3).estimated(), &Metadata::mach_, 0.785f));
    rte1(3).setEstimated(withField(rte1(3).estimated(), &Metadata::speed_kts_, 270));
    rte1(4).setEstimated(withField(rte1(4).estimated(), &Metadata::altitude_ft_, 12000));
    rte1(4).setEstimated(withField(rte1(4).estimated(), &Metadata::mach_, 0.70f));
    rte1(4).setEstimated(withField(rte1(4).estimated(), &Metadata::speed_kts_, 280));
    // YVR has a speed constraint and no altitude, so the altitude field shows dashes.
    rte1(5).setSpeedRestrictionKts(210);
    cduFrames(1);
    EXPECT_TRUE(
        testkit::screenMatches(manager(), {
                                              {"ACT RTE 1 LEGS       1/1", "WWWWWWWWWWWWWWWWWWWWwwww"},
                                              {" 002" + deg + "   15NM", "Wmmmmmmmmmmm"},
                                              {"VASHN         250/ 8000 ", "MMMMM"},
                                              {" 003" + deg + "    14NM", "Wwwwwwwwwwwww"},
                                              {"PAE           290/FL200A", "WWWWWWWWWWWWWWwwwwWWWWWW"},
                                              {" 349" + deg + "    31NM", "Wwwwwwwwwwwww"},
                                              {"SUMMA        .785/FL350 ", "WWWWWWWWWWWWWwwwwwwwwwww"},
                                              {" 349" + deg + "    31NM", "Wwwwwwwwwwwww"},
                                              {"BLI           280/FL120 ", "WWWWWWWWWWWWWWwwwwwwwwww"},
                                              {" 290" + deg + "    24NM", "Wwwwwwwwwwwww"},
                                              {"YVR           210/----- ", "WWWWWWWWWWWWWWWWWWwwwwww"},
                                              {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                              {"<RTE 2 LEGS    RTE DATA>", ""},
                                          }));

    // Below 10000 ft a speed is never a Mach number; a Mach below 0.1 and a speed below 100 kt are not
    // predictions; after the top of descent the transition level decides.
    const struct {
        // tod is the index of the top of descent; PAE sits at index 2. With tod 9, PAE is before
        // it: at 27000 ft, below the 28000 climb crossover, it shows 250. With tod 2, PAE is after
        // it: 27000 is above the 26000 descent crossover, so it shows .800. At 12000 ft the
        // altitude shows as 12000 against the 18000 transition altitude, or FL120 against the
        // 10000 transition level.
        double altitudeFt;
        float mach;
        double speedKt;
        unsigned tod;
        const char* text;
    } predictions[] = {
        {9000, 0.785f, 250, 0, "250/ 9000 "},  {35000, 0.05f, 250, 9, "---/FL350 "},
        {35000, 0.82f, 250, 9, ".820/FL350 "}, {27000, 0.8f, 250, 9, "250/FL270 "},
        {27000, 0.8f, 250, 2, ".800/FL270 "},  {12000, 0.6f, 99, 9, "---/12000 "},
        {12000, 0.6f, 99, 2, "---/FL120 "},
    };
    for (const auto& p : predictions) {
        // Clears PAE's altitude constraint, so the altitude field shows the prediction and not
        // FL200A.
        rte1(2).setAltitudeRestriction1Ft(0);
        rte1(2).setEstimated(withField(rte1(2).estimated(), &Metadata::altitude_ft_, p.altitudeFt));
        rte1(2).setEstimated(withField(rte1(2).estimated(), &Metadata::mach_, p.mach));
        rte1(2).setEstimated(withField(rte1(2).estimated(), &Metadata::speed_kts_, p.speedKt));
        FlightRoutePlanted::verticalPoint(route1(), VerticalPointKind::TopOfDescent).index = p.tod;
        cduFrames(1);
        const std::string text = p.text;
        // The expected texts are 10 or 11 characters long, so only that many characters from the
        // row's right end are compared.
        EXPECT_EQ(testkit::cduRowText(manager(), 4).substr(24 - text.size()), text)
            << p.altitudeFt << " " << p.tod;
    }

    // The active waypoint and four legs fill the one page: no empty page follows, NEXT PAGE stays.
    manager().pressNextPage();
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0), "ACT RTE 1 LEGS       1/1");
    EXPECT_EQ(testkit::cduRowText(manager(), 2).substr(0, 5), "VASHN");
}

// Without predictions (no PERF INIT) the times run on from the last fix passed with no leg times: the
// RTE DATA view shows dashes, not that time at every waypoint.
TEST_F(LegsPageTest, RouteDataViewShowsNoTimeWithoutPredictions) {
    showActiveRoute({"KSEA", "VASHN", "PAE", "SUMMA", "BLI", "CYVR"});
    // 12.03 hours is 12:01.8, which shows as 1201Z.
    route1().sequenceTo(2, 12.03); // VASHN passed at 1201Z
    // Recomputes the leg data from the first waypoint, so the later waypoints get times running on
    // from 12.03.
    route1().updateLegData(0);
    performanceState().setTakeoffFuel(20000.0);
    // SUMMA does have a time past 12.0, so the dashes checked below come from the page and not
    // from missing data.
    ASSERT_GT(rte1(3).estimated().overfly_time_.m_rep, 12.0);
    ASSERT_FALSE(performance().predictionsValid(activeRoute()));
    // R6 on the LEGS page opens the RTE DATA view.
    manager().pressRLSK6();
    cduFrames(1);
    // VASHN has been passed, so the first data line is PAE. Without predictions both its time and
    // its fuel are dashes.
    EXPECT_EQ(testkit::cduRowText(manager(), 2), "----Z    PAE    ---   W>");
    EXPECT_EQ(testkit::cduRowText(manager(), 4), "----Z  SUMMA    ---   W>");
    // Once predictions are valid, PAE shows the 1201Z it was given and 20.0 for the 20000 takeoff
    // fuel, shown in thousands.
    givePredictions();
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 2), "1201Z    PAE   20.0   W>");
}

TEST_F(LegsPageTest, RouteDataViewShowsTimesAndFuel) {
    showActiveRoute({"KSEA", "VASHN", "PAE", "SUMMA", "BLI", "CYVR"});
    givePredictions();
    performanceState().setTakeoffFuel(20000.0);
    // 25.5 hours runs past midnight and shows as 0130Z. 500 burnt from 20000 leaves 19500, shown
    // as 19.5.
    rte1(1).setEstimated(withField(rte1(1).estimated(), &Metadata::overfly_time_, 25.5));
    rte1(1).setEstimated(withField(rte1(1).estimated(), &Metadata::cummulative_fuel_consumed_, 500.0));
    // 9.999 hours is 9:59.94 and shows as 0959Z: it is not rounded up to 1000Z. 20000 - 1049 =
    // 18951, shown as 19.0.
    rte1(2).setEstimated(withField(rte1(2).estimated(), &Metadata::overfly_time_, 9.999));
    rte1(2).setEstimated(withField(rte1(2).estimated(), &Metadata::cummulative_fuel_consumed_, 1049.0));
    // SUMMA as a discontinuity leaves its two rows blank in the data view. BLI and CYVR, with no
    // planted times, show dashed times and 20.0.
    rte1(3).setRole(WaypointRole::Discontinuity);
    manager().pressRLSK6();
    cduFrames(1);
    EXPECT_TRUE(
        testkit::screenMatches(manager(), {
                                              {"ACT RTE 1 DATA       1/1", "WWWWWWWWWWWWWWWWWWWWwwww"},
                                              {" ETA   WPT    FUEL  WIND", "Wwwwwwwwwwwwwwwwwwwwwwww"},
                                              {"0130Z  VASHN   19.5   W>", ""},
                                              {"", ""},
                                              {"0959Z    PAE   19.0   W>", ""},
                                              {"", ""},
                                              {"", ""},
                                              {"", ""},
                                              {"----Z    BLI   20.0   W>", ""},
                                              {"", ""},
                                              {"----Z   CYVR   20.0   W>", ""},
                                              {"---------------WIND DATA", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                              {"<LEGS           REQUEST>", ""},
                                          }));
    // Without the fuel of a prediction there is no fuel to show; the line keys do nothing.
    performanceState().setTakeoffFuel(-1.0);
    // With a negative takeoff fuel PAE's fuel becomes dashes. L2 with an empty scratchpad leaves
    // the scratchpad empty and shows no message.
    manager().pressLLSK2();
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 4), "0959Z    PAE    ---   W>");
    EXPECT_EQ(manager().scratchpad(), "");
    // R1 to R5 and R6 show the wind forecast; L6 returns to the legs.
    manager().pressRLSK2();
    EXPECT_EQ(manager().currentPageId(), PageId::WindForecast);
    manager().pressLegs();
    // The first R6 opens the data view and the second opens the wind forecast from it.
    manager().pressRLSK6();
    manager().pressRLSK6();
    EXPECT_EQ(manager().currentPageId(), PageId::WindForecast);
    manager().pressLegs();
    // From the data view, L6 goes back to the LEGS view of the same route.
    manager().pressRLSK6();
    manager().pressLLSK6();
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0).substr(0, 14), "ACT RTE 1 LEGS");
}

// Each entry goes to PAE through R2. Accepted entries replace the whole restriction: "240/" leaves
// the altitude at 0 with type None. Limits: "100/1" is accepted but "250/0" is refused; 45000 ft
// is accepted but 45100 ft is refused.
TEST_F(LegsPageTest, ConstraintEntries) {
    showActiveRoute({"SEA", "VASHN", "PAE", "SUMMA", "BLI", "YVR", "LOFAL"});
    const struct {
        const char* entry;
        double speedKt, altitudeFt;
        AltitudeRestriction type;
        bool accepted;
    } cases[] = {
        {"250/FL100A", 250, 10000, AltitudeRestriction::AtOrAbove, true},
        {"/3000B", 0, 3000, AltitudeRestriction::AtOrBelow, true},
        {"240/", 240, 0, AltitudeRestriction::None, true},
        {"FL80", 0, 8000, AltitudeRestriction::At, true},
        {"3000", 0, 3000, AltitudeRestriction::At, true},
        {"12000A", 0, 12000, AltitudeRestriction::AtOrAbove, true},
        {"250/3000", 250, 3000, AltitudeRestriction::At, true},
        {"/FL120", 0, 12000, AltitudeRestriction::At, true},
        {"100/1", 100, 1, AltitudeRestriction::At, true},
        {"399/45000B", 399, 45000, AltitudeRestriction::AtOrBelow, true},
        {"DELETE", 0, 0, AltitudeRestriction::None, true},
        {"ABC", 0, 0, AltitudeRestriction::None, false},
        {"/", 0, 0, AltitudeRestriction::None, false},
        {"-250/", 0, 0, AltitudeRestriction::None, false},
        {"0/", 0, 0, AltitudeRestriction::None, false},
        {"250/-100", 0, 0, AltitudeRestriction::None, false},
        {"99999999999", 0, 0, AltitudeRestriction::None, false},
        {"FL9999999", 0, 0, AltitudeRestriction::None, false},
        {"NAN", 0, 0, AltitudeRestriction::None, false},
        // Only A and B follow an altitude; speeds from 100 to 399 kt, altitudes up to 45000 ft.
        {"210/FL90X", 0, 0, AltitudeRestriction::None, false},
        {"250/10000.5", 0, 0, AltitudeRestriction::None, false},
        {"99/10000", 0, 0, AltitudeRestriction::None, false},
        {"400/", 0, 0, AltitudeRestriction::None, false},
        {"250/45100", 0, 0, AltitudeRestriction::None, false},
        {"FL451", 0, 0, AltitudeRestriction::None, false},
        {"250/0", 0, 0, AltitudeRestriction::None, false},
        {"2500000/10000", 0, 0, AltitudeRestriction::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Every case starts with no constraint. For DELETE, a 230 kt, 5000 ft constraint is
        // planted first so the deletion has something to clear.
        Waypoint::Restrictions start;
        start.altitude_restriction_type_ = AltitudeRestriction::None;
        if (std::string(c.entry) == "DELETE") {
            start.speed_restriction_kts_ = 230;
            start.altitude_restriction1_ft_ = 5000;
        }
        rte1(2).setRestriction(start);
        // The reference is read after the key press, so the checks below see what the entry left
        // in PAE.
        const Waypoint::Restrictions& restriction = rte1(2).restriction();
        if (std::string(c.entry) == "DELETE") {
            manager().pressDelete();
        } else {
            type(c.entry);
        }
        manager().pressRLSK2();
        // A refused entry raises INVALID ENTRY and stays in the scratchpad. CLR removes only the
        // message, which is why the scratchpad still holds the entry afterwards.
        EXPECT_EQ(manager().hasMessages(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY");
            EXPECT_EQ(manager().scratchpad(), c.entry);
            manager().pressClear();
        }
        EXPECT_EQ(manager().scratchpad(), c.accepted ? "" : c.entry);
        // Clears any refused entry so the next case types into an empty scratchpad.
        manager().clearScratchpad();
        // A refused entry leaves the starting values, zero and None, in place.
        EXPECT_EQ(restriction.speed_restriction_kts_.m_rep, c.speedKt);
        EXPECT_EQ(restriction.altitude_restriction1_ft_.m_rep, c.altitudeFt);
        EXPECT_EQ(restriction.altitude_restriction_type_, c.type);
        // Written into the active route as it is: no modification.
        EXPECT_FALSE(manager().modificationPending());
    }

    // R1 on the first page is the active waypoint's line and does nothing; on the second page it is the
    // sixth leg. A line with no waypoint takes no constraint: what it refuses stays, with a message.
    for (const std::string typed : {"250/", "DELETE"}) {
        SCOPED_TRACE(typed);
        manager().clearScratchpad();
        if (typed == "DELETE")
            manager().pressDelete();
        else
            type(typed);
        // R1 on the first page is VASHN's line. The key leaves the scratchpad as it was and raises
        // no message.
        manager().pressRLSK1();
        EXPECT_FALSE(manager().hasMessages());
        EXPECT_EQ(manager().scratchpad(), typed);
        // The route has seven waypoints, so page 2 starts with LOFAL on R1 and R3 is past the
        // route's end.
        manager().pressNextPage();
        manager().pressRLSK3();
        EXPECT_EQ(manager().currentMessage(), typed == "DELETE" ? "INVALID DELETE" : "INVALID ENTRY");
        manager().pressClear();
        EXPECT_EQ(manager().scratchpad(), typed);
        manager().pressPrevPage();
    }
    // The refused attempts on R1 left VASHN without a speed constraint.
    EXPECT_EQ(rte1(1).restriction().speed_restriction_kts_.m_rep, 0.0);
    manager().clearScratchpad();
    type("250/");
    manager().pressNextPage();
    // On page 2, R1 is LOFAL's line and takes the 250 kt entry, emptying the scratchpad.
    manager().pressRLSK1();
    EXPECT_EQ(rte1(6).id(), "LOFAL");
    EXPECT_EQ(rte1(6).restriction().speed_restriction_kts_.m_rep, 250.0);
    EXPECT_EQ(manager().scratchpad(), "");
}

TEST_F(LegsPageTest, DeletionsRefusedAndDone) {
    buildRoute(route1(), {"KSEA", "VASHN", "PAE", "SUMMA", "KPAE"}, 1);
    activate(1);
    manager().pressLegs();
    // Snapshot of the route, used to check that neither the refused deletes nor the unexecuted
    // modification change route1.
    const std::string before = describe(route1());
    // The active waypoint, the destination and a line beyond the route are refused.
    for (auto key : {&FMSPageManager::pressLLSK1, &FMSPageManager::pressLLSK4, &FMSPageManager::pressLLSK5}) {
        // The three keys are VASHN (active), KPAE (destination) and a line past the last waypoint.
        // Each leaves DELETE in the scratchpad beside the message.
        manager().pressDelete();
        (manager().*key)();
        EXPECT_EQ(manager().currentMessage(), "INVALID DELETE");
        EXPECT_EQ(manager().scratchpad(), "DELETE");
        manager().pressClear();
    }
    // Any other line: the modification begins and loses that waypoint; EXEC makes it the route.
    manager().pressDelete();
    // L2 is PAE's line. It is removed from the modification only, with no message.
    manager().pressLLSK2();
    EXPECT_FALSE(manager().hasMessages());
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_TRUE(manager().modificationPending());
    EXPECT_EQ(describe(route1()), before);
    EXPECT_EQ(describe(modification()), "KSEA >VASHN SUMMA KPAE");
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0).substr(0, 14), "MOD RTE 1 LEGS");
    // While a modification is pending, L6 offers ERASE instead of the other route's legs.
    EXPECT_EQ(testkit::cduRowText(manager(), 12), "<ERASE         RTE DATA>");
    // EXEC copies the modified waypoints into route1.
    manager().pressExec();
    EXPECT_EQ(describe(route1()), "KSEA >VASHN SUMMA KPAE");
}

// Each page holds the active waypoint's line and four more, so pages = (size - active) / 5 rounded
// up, with at least one. Worked: 12 waypoints with active 1 leave 11 lines, which is 3 pages;
// active 6 leaves 6 lines, which is 2 pages. The empty route still has one page.
TEST_F(LegsPageTest, PageCountsAndThePlanDisplay) {
    const struct {
        unsigned size, active;
        int pages;
    } counts[] = {{12, 1, 3}, {11, 1, 2}, {7, 1, 2}, {6, 1, 1}, {5, 1, 1}, {2, 0, 1}, {0, 0, 1}, {12, 6, 2}};
    manager().showRoute(RouteSlot::Route1);
    for (const auto& c : counts) {
        route1().clear();
        for (unsigned i = 0; i < c.size; ++i)
            route1().appendWaypoint(
                Waypoint("W" + std::to_string(i), latitudeFromDegrees(47.0 + 0.1 * i), legLongitude, "", ""));
        // An empty route gets no active index.
        if (c.size > 0)
            route1().setActiveWaypointIndex(c.active);
        // Pressing LEGS again returns to page 1, which the " 1/N" title check relies on.
        manager().pressLegs();
        EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).pageCount(), c.pages)
            << c.size << " " << c.active;
        EXPECT_EQ(testkit::cduRowText(manager(), 0).substr(20), " 1/" + std::to_string(c.pages));
    }

    // NEXT and PREV go round; in the plan display the map centre follows the page and the page follows
    // the map centre, and STEP goes round the route from the waypoint before the active one.
    manager().pressPrevPage();
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0).substr(20), " 2/2");
    manager().pressNextPage();
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0).substr(20), " 1/2");
    FlightRoute& route = route1(); // 12 waypoints, flying to W6
    planMode(true);
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 12).substr(13), "      STEP>");
    EXPECT_EQ(testkit::cduRowText(manager(), 11).substr(13), "----MAP CTR");
    // In plan mode, turning to page 2 moves the map centre to its first waypoint, W11.
    manager().pressNextPage();
    EXPECT_EQ(route.showIndex(), 11u);
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 2), "W11     <CTR> ---/----- ");
    // STEP from W11, the route's last waypoint, wraps to W5, the one before active W6. The page
    // for W5 is page 1, index 0.
    manager().pressRLSK6(); // STEP from the last waypoint goes round to W5
    EXPECT_EQ(route.showIndex(), 5u);
    cduFrames(1);
    EXPECT_EQ(manager().shownPageIndex(), 0);
    // 13 is past the last index, 11, so the page shown is the last one.
    FlightRoutePlanted::showIndex(route) = 6 + 7;
    cduFrames(1);
    EXPECT_EQ(manager().shownPageIndex(), 1) << "the show index is clamped to the route's end";
    // W8 is the third waypoint line on page 1: W6 on row 2, W7 on row 4, W8 on row 6.
    FlightRoutePlanted::showIndex(route) = 8;
    cduFrames(1);
    EXPECT_EQ(manager().shownPageIndex(), 0);
    EXPECT_EQ(testkit::cduRowText(manager(), 6), "W8      <CTR> ---/----- ");
    // PREV from page 1 wraps to page 2 and moves the centre to W11.
    manager().pressPrevPage();
    EXPECT_EQ(route.showIndex(), 11u);
    planMode(false);
}

// A page number that loses a digit leaves none of it in the title row.
TEST_F(LegsPageTest, APageNumberThatLosesADigitLeavesNothing) {
    manager().showRoute(RouteSlot::Route1);
    route1().clear();
    // 51 waypoints with the first one active give 51 / 5 = 10.2, which rounds up to 11 pages.
    for (unsigned i = 0; i < 51; ++i)
        route1().appendWaypoint(
            Waypoint("W" + std::to_string(i), latitudeFromDegrees(47.0 + 0.01 * i), legLongitude, "", ""));
    route1().setActiveWaypointIndex(0);
    manager().pressLegs();
    // Nine NEXT presses from page 1 reach page 10 of 11.
    for (int page = 0; page < 9; ++page)
        manager().pressNextPage();
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0), "    RTE 1 LEGS     10/11");
    for (int i = 0; i < 10; ++i)
        route1().deleteWaypoint(1);
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0), "    RTE 1 LEGS       9/9");
}

TEST_F(LegsPageTest, SixthLineSwitchesRoutesActivatesAndErases) {
    buildRoute(route1(), {"SEA", "VASHN", "PAE"}, 1);
    buildRoute(route2(), {"OLM", "YELMM", "SEA"}, 1);
    activate(1);
    manager().pressLegs();
    // L6 shows RTE 2 while RTE 1 stays active, so the title has no ACT and L6 now offers RTE 1.
    manager().pressLLSK6(); // RTE 2
    cduFrames(1);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 0).text, "    RTE 2 LEGS       1/1");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 0).style, "CCCCCCCCCCCCCCWWWWWWwwww");
    EXPECT_EQ(testkit::cduRowText(manager(), 12), "<RTE 1 LEGS    ACTIVATE>");
    EXPECT_EQ(testkit::cduRowText(manager(), 2).substr(0, 5), "YELMM");
    // ACTIVATE does not switch routes at once. It opens a modification that records Route2 as the
    // slot to activate.
    manager().pressRLSK6(); // ACTIVATE RTE 2
    cduFrames(1);
    EXPECT_TRUE(manager().modificationPending());
    EXPECT_EQ(manager().slotToActivate(), RouteSlot::Route2);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 0).text.substr(0, 14), "MOD RTE 2 LEGS");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 0).style.substr(0, 14), "CCCCCCCCCCCCCC");
    EXPECT_EQ(testkit::cduRowText(manager(), 12), "<ERASE         RTE DATA>");
    // ERASE drops the pending activation, and RTE 2 stays the displayed route.
    manager().pressLLSK6(); // ERASE: the activation is dropped, RTE 2 stays shown
    cduFrames(1);
    EXPECT_FALSE(manager().modificationPending());
    EXPECT_EQ(manager().displayedSlot(), RouteSlot::Route2);
    EXPECT_EQ(testkit::cduRowText(manager(), 12), "<RTE 1 LEGS    ACTIVATE>");
    // With no modification pending, L6 offers RTE 1 again, and that route is still active.
    manager().pressLLSK6();
    cduFrames(1);
    EXPECT_EQ(manager().displayedSlot(), RouteSlot::Route1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0).substr(0, 14), "ACT RTE 1 LEGS");
}

} // namespace
