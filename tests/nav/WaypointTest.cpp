// Waypoint turn geometry, copies, equality and factories.
#include "nav/Waypoint.h"
#include "nav/AircraftState.h"
#include "nav/Airport.h"
#include "nav/ComputedLeg.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/Navaid.h"
#include "nav/PIProcedureTurn.h"
#include "nav/Runway.h"
#include "nav/XMXCourseToManualTermination.h"

#include "RouteTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

using namespace Corvane::Geometry;
using namespace Corvane::Navigation;

namespace {

// A turn centre lies on the bisector of the turn, radius / cos(half the turn) from the waypoint;
// for a half-turn of 45 degrees that is radius times this.
const double kSqrt2 = std::sqrt(2.0);

// A plain fix with only an ident and a position; the factory leaves the country empty, as the
// Factories test checks.
Waypoint fixAt(const std::string& ident, const LatLonPair& position) {
    return createWaypoint(position, ident);
}

// The leg data the route's leg update would write: track and length from the previous waypoint,
// course change towards the next one.
void linkLegs(const std::vector<Waypoint*>& legs) {
    // The first leg gets no track or length, having nothing before it. withField replaces one
    // field, so each setLegData starts from the result of the one before and both fields survive.
    for (size_t i = 1; i < legs.size(); ++i) {
        legs[i]->setLegData(withField(legs[i]->legData(), &Waypoint::LegData::trkToWpt,
                                      Angle<3>(legs[i - 1]->courseTo(*legs[i]))));
        legs[i]->setLegData(withField(legs[i]->legData(), &Waypoint::LegData::distToWptNM,
                                      legs[i - 1]->distanceTo(*legs[i])));
    }
    // A second pass because the course change reads the next leg's track, which the first pass
    // must already have written. The first and last legs get none; the sign follows
    // signedDifference from this track to the next.
    for (size_t i = 1; i + 1 < legs.size(); ++i)
        legs[i]->setLegData(
            withField(legs[i]->legData(), &Waypoint::LegData::trkAngleDiff,
                      legs[i]->legData().trkToWpt.signedDifference(legs[i + 1]->legData().trkToWpt)));
}

// A turn at HERE (50N 8E), reached from the south, onto a next leg of `nextLegNm` turning `turnDegrees`.
struct Turn {
    // Borrowed by each other's leg computation, so a Turn must stay where it is built while its
    // waypoints are computed.
    Waypoint previous, here, next;
    // PREV lies inboundNm due south, so the leg in runs north; NEXT lies nextLegNm out on
    // turnDegrees. Turn(90, 10) puts NEXT 10 NM east, a 90-degree right turn; Turn(-30, 10) is 30
    // degrees left.
    Turn(double turnDegrees, double nextLegNm, double inboundNm = 20.0) {
        here = fixAt("HERE", LatLonPair::fromDegrees(50, 8));
        previous = fixAt("PREV", destinationPoint(here.position(), kPi, inboundNm));
        next = fixAt("NEXT", destinationPoint(here.position(), courseFromDegrees(turnDegrees), nextLegNm));
        linkLegs({&previous, &here, &next});
    }
    // `state` may be null. The copy test shows the waypoint keeps it as a pointer, so it must
    // outlive the computation.
    void compute(bool active, const AircraftState* state) {
        here.computeLeg(active, state, &previous, &next);
    }
};

// Everything but the speed and present position keeps the defaults that StartsEmpty checks.
AircraftState stateWithSpeed(double groundSpeedKt, Waypoint* presentPosition = nullptr) {
    AircraftState state;
    state.ground_speed_kt_ = groundSpeedKt;
    state.ppos_ = presentPosition;
    return state;
}

// m_rep is the distance in nautical miles.
double distanceNm(const LatLonPair& a, const LatLonPair& b) {
    return a.distanceTo(b).m_rep;
}
LatLonPair turnCentre(const Waypoint& w) {
    return LatLonPair(w.turnCentreLatitude(), w.turnCentreLongitude());
}
LatLonPair turnEntry(const Waypoint& w) {
    return LatLonPair(w.turnEntryLatitude(), w.turnEntryLongitude());
}

} // namespace

// A new state borrows nothing and reads zero everywhere, so a test sets only what it needs.
TEST(AircraftStateTest, StartsEmpty) {
    AircraftState state;
    EXPECT_EQ(state.ppos_, nullptr);
    EXPECT_EQ(state.magnetic_model_, nullptr);
    EXPECT_EQ(state.true_track_.rad(), 0.0);
    EXPECT_EQ(state.magnetic_variation_, 0.0);
    EXPECT_EQ(state.ground_speed_kt_ + state.true_airspeed_kt_ + state.wind_speed_kt_ +
                  state.vertical_speed_fpm_ + state.altitude_ft_ + state.zulu_time_h_ +
                  state.magnetic_heading_ + state.wind_direction_,
              0.0);
}

// The constructor's name and country are kept apart from the ident, and the restriction starts as
// an "at" altitude with a 25-degree bank limit and no overfly.
TEST(WaypointTest, DefaultsOfANewWaypoint) {
    Waypoint w("ABC", latitudeFromDegrees(50), longitudeFromDegrees(8), "NAME", "ED");
    EXPECT_EQ(w.restriction().altitude_restriction_type_, AltitudeRestriction::At);
    EXPECT_EQ(w.restriction().bank_limit_deg_, 25);
    EXPECT_FALSE(w.restriction().overfly_restriction_);
    EXPECT_EQ(w.role(), WaypointRole::Plain);
    EXPECT_EQ(w.previousWaypoint(), nullptr);
    EXPECT_FALSE(w.activeTrackSet());
    EXPECT_EQ(w.id(), "ABC");
    EXPECT_EQ(w.name(), "NAME");
    EXPECT_EQ(w.countryId(), "ED");
    EXPECT_EQ(w.viaId(), "");
    EXPECT_EQ(w.positionText(), "N50\26000.0E008\26000.0");
}

// With the state given, the radius is the circle flown in N minutes divided by 2 pi: N is 4 up to
// 300 kt, 5.5 up to 400, 6.5 up to 470 and 7 above, each pair of rows straddling a limit by half a
// knot. For 250 kt, 250 × 4 / 60 = 16.67 NM around, / 2 pi = 2.6526 NM. Speeds below 120 kt count
// as 120. The last rows show shorter radii as the next leg shortens, and none below 0.21 NM.
TEST(WaypointTest, TurnRadiusTableAtItsThresholds) {
    struct Case {
        bool active;
        double nextLegNm, groundSpeedKt, radiusNm;
    } cases[] = {
        {true, 10, 250, 2.6525823848649224},
        {true, 10, 100, 120 * 4 / (kTwoPi * 60)}, // at least 120 kt
        {true, 10, 300, 300 * 4 / (kTwoPi * 60)},
        {true, 10, 300.5, 300.5 * 5.5 / (kTwoPi * 60)},
        {true, 10, 400, 400 * 5.5 / (kTwoPi * 60)},
        {true, 10, 400.5, 400.5 * 6.5 / (kTwoPi * 60)},
        {true, 10, 470, 470 * 6.5 / (kTwoPi * 60)},
        {true, 10, 470.5, 470.5 * 7 / (kTwoPi * 60)},
        {true, 2.9, 250, 1.432394487827058},
        {false, 3.1, 250, 2.1220659078919377},
        {false, 2, 500, 1.1671362493405657},
        {false, 0.21, 250, 1.1671362493405657},
        {false, 0.19, 250, 0.0}, // next waypoint too close for a turn
    };
    // A fresh 90-degree right turn per row, so only speed, activity and next-leg length vary.
    for (const Case& c : cases) {
        Turn turn(90, c.nextLegNm);
        AircraftState state = stateWithSpeed(c.groundSpeedKt);
        turn.compute(c.active, &state);
        EXPECT_NEAR(turn.here.turnRadius().m_rep, c.radiusNm, 1e-12)
            << c.active << " " << c.nextLegNm << " NM " << c.groundSpeedKt << " kt";
    }
}

// For 90 degrees the anticipation is r × tan(45°) = r, and the centre lies r√2 out on 135°,
// halfway between the back track (180) and the next track (90).
TEST(WaypointTest, NinetyDegreeRightTurnOnTheActiveLeg) {
    Turn turn(90, 10);
    AircraftState state = stateWithSpeed(250);
    turn.compute(true, &state);
    const double radius = 2.6525823848649224;
    EXPECT_NEAR(turn.here.turnRadius().m_rep, radius, 1e-12);
    EXPECT_NEAR(turn.here.turnAnticipationDistance().m_rep, radius, 1e-9);
    LatLonPair centre = turnCentre(turn.here);
    EXPECT_NEAR(distanceNm(turn.here.position(), centre), radius * kSqrt2, 1e-6);
    EXPECT_NEAR(turn.here.courseTo(centre).degrees(), 135.0, 0.01);
    // The turn ends on the next leg, one anticipation distance after the waypoint, one radius from the
    // centre.
    EXPECT_NEAR(distanceNm(turn.here.position(), turn.here.legStartPoint()), radius, 1e-6);
    EXPECT_NEAR(turn.here.courseTo(turn.here.legStartPoint()).degrees(), 90.0, 0.01);
    EXPECT_NEAR(distanceNm(centre, turn.here.legStartPoint()), radius, 0.001);
    EXPECT_LT(distanceNm(turnEntry(turn.here), turn.here.legStartPoint()), 1e-9);
}

// Half a mile cannot hold 1.225 NM of anticipation, so the radius shrinks until the anticipation
// is the whole leg in: 0.5 / tan(30°) = 0.866 NM.
TEST(WaypointTest, ATurnTheLegBeforeIsTooShortForIsTheTighterTurnThatFitsIt) {
    // 60 degrees on the large radius needs 1.225 NM before the fix; the leg in is half a mile.
    Turn turn(60, 10, 0.5);
    turn.compute(false, nullptr);
    const double radius = 0.5 / std::tan(30 * kPi / 180);
    EXPECT_NEAR(turn.here.turnAnticipationDistance().m_rep, 0.5, 1e-9);
    EXPECT_NEAR(turn.here.turnRadius().m_rep, radius, 1e-9);
    const LatLonPair centre = turnCentre(turn.here);
    // The centre is radius / cos(30°) = 1.0 NM from the fix, on the bisector.
    EXPECT_NEAR(distanceNm(turn.here.position(), centre), radius / std::cos(30 * kPi / 180), 1e-6);
    // The turn starts where the leg in starts and ends where the next leg starts.
    EXPECT_NEAR(distanceNm(centre, turn.previous.position()), radius, 1e-4);
    EXPECT_NEAR(distanceNm(centre, turn.here.legStartPoint()), radius, 1e-4);
    EXPECT_NEAR(distanceNm(turn.here.position(), turn.here.legStartPoint()), 0.5, 1e-6);
}

// A null next waypoint stands for the last leg: radius and anticipation are zero and centre, leg
// start and entry all collapse onto the waypoint.
TEST(WaypointTest, NoTurnWithoutANextWaypointOrBelowFiveDegrees) {
    Turn turn(90, 10);
    AircraftState state = stateWithSpeed(250);
    turn.here.computeLeg(true, &state, &turn.previous, nullptr);
    EXPECT_EQ(turn.here.turnRadius().m_rep, 0.0);
    EXPECT_EQ(turn.here.turnAnticipationDistance().m_rep, 0.0);
    for (LatLonPair point : {turnCentre(turn.here), turn.here.legStartPoint(), turnEntry(turn.here)})
        EXPECT_LT(distanceNm(point, turn.here.position()), 1e-9);

    // Exactly 5 degrees gives no turn; 5.1 gets the full radius, with an anticipation of 2.122 ×
    // tan(2.55°), about 0.095 NM.
    Turn five(5, 10), overFive(5.1, 10);
    five.compute(false, &state);
    overFive.compute(false, &state);
    EXPECT_EQ(five.here.turnRadius().m_rep, 0.0);
    EXPECT_LT(distanceNm(five.here.legStartPoint(), five.here.position()), 1e-9);
    EXPECT_NEAR(overFive.here.turnRadius().m_rep, 2.1220659078919377, 1e-12);
    EXPECT_NEAR(overFive.here.turnAnticipationDistance().m_rep,
                2.1220659078919377 * std::tan(5.1 / 2 * kPi / 180), 1e-6);

    // Without a turn the centre is the waypoint itself, not the centre of an earlier turn there.
    for (const bool overfly : {false, true}) {
        SCOPED_TRACE(overfly ? "overflown" : "fly-by");
        Turn earlier(60, 10), now(5, 10);
        now.here.setOverflyRestriction(overfly);
        earlier.here.setOverflyRestriction(overfly);
        earlier.compute(false, &state);
        // Plants a centre left by a 60-degree turn, checked to lie over half a mile out, to show
        // the next computation resets it rather than keeping it, fly-by or overflown alike.
        setComputed(now.here, &ComputedLeg::turn_centre, earlier.here.turnCentre());
        ASSERT_GT(distanceNm(turnCentre(now.here), now.here.position()), 0.5);
        now.compute(false, &state);
        EXPECT_EQ(now.here.turnRadius().m_rep, 0.0);
        EXPECT_LT(distanceNm(turnCentre(now.here), now.here.position()), 1e-9);
    }
}

// A leg too short to have a direction (a missed-approach point a few hundredths of a mile from the
// threshold) leaves nowhere for the turn after it to begin: the path turns at the fix; from 0.2 NM on
// it is the tighter turn that fits.
TEST(WaypointTest, NoTurnAfterALegTooShortToHaveADirection) {
    // The expected outcome comes from the constant itself, so these lengths test both sides of it
    // whatever its value.
    for (const double inboundNm : {0.07, 0.2, 0.25}) {
        SCOPED_TRACE(inboundNm);
        Turn turn(60, 10, inboundNm);
        turn.compute(false, nullptr);
        const bool turns = inboundNm > Waypoint::kShortestLegWithDirectionNm;
        EXPECT_EQ(turn.here.turnRadius().m_rep > 0.0, turns);
        EXPECT_EQ(turn.here.turnAnticipationDistance().m_rep > 0.0, turns);
        if (!turns) {
            EXPECT_LT(distanceNm(turn.here.legStartPoint(), turn.here.position()), 1e-9);
        }
    }
}

// Only the placeholder at exactly 0N 0E is a next waypoint without a position: both points stay here.
// A next fix on the equator or the prime meridian is turned onto like any other.
TEST(WaypointTest, OnlyANextWaypointWithoutAPositionKeepsBothPointsHere) {
    // The tiny latitude 1e-7 shows that only an exact 0N 0E counts as the placeholder.
    const struct Case {
        double latitude, longitude;
        bool placeholder;
    } cases[] = {{0.0, 0.0, true}, {0.0, 9.0, false}, {50.0, 0.0, false}, {1e-7, 0.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude);
        Waypoint here = fixAt("HERE", LatLonPair::fromDegrees(50, 8));
        Waypoint previous = fixAt("PREV", LatLonPair::fromDegrees(49, 8));
        Waypoint next = fixAt("NEXT", LatLonPair::fromDegrees(c.latitude, c.longitude));
        linkLegs({&previous, &here, &next});
        here.computeLeg(false, nullptr, &previous, &next);
        EXPECT_EQ(distanceNm(here.legStartPoint(), here.position()) < 1e-9, c.placeholder);
        EXPECT_EQ(distanceNm(turnEntry(here), here.position()) < 1e-9, c.placeholder);
    }
}

// An overflown waypoint is crossed before turning, so anticipation is zero and the circle starts
// at the fix, its centre one radius abeam to the left (270° from a northbound leg).
TEST(WaypointTest, OverflyThirtyDegreesLeft) {
    Turn turn(-30, 10);
    turn.here.setOverflyRestriction(true);
    turn.compute(false, nullptr);
    const double radius = 2.1220659078919377;
    EXPECT_NEAR(turn.here.turnRadius().m_rep, radius, 1e-12);
    EXPECT_EQ(turn.here.turnAnticipationDistance().m_rep, 0.0);
    LatLonPair centre = turnCentre(turn.here);
    EXPECT_NEAR(distanceNm(turn.here.position(), centre), radius, 1e-6);
    EXPECT_NEAR(turn.here.courseTo(centre).degrees(), 270.0, 0.01); // abeam to the left
    // Leg start and turn entry lie on the circle, 30 degrees around it from the waypoint.
    EXPECT_NEAR(distanceNm(centre, turn.here.legStartPoint()), radius, 1e-6);
    // Negative 30 degrees: going from the fix to the leg start, the course from the centre turns
    // 30 degrees anticlockwise, the way a left turn goes.
    EXPECT_NEAR(centre.courseTo(turn.here.position())
                    .signedDifference(centre.courseTo(turn.here.legStartPoint()))
                    .degrees(),
                -30.0, 1e-6);
    EXPECT_LT(distanceNm(turnEntry(turn.here), turn.here.legStartPoint()), 1e-9);
}

// Above 90 degrees the anticipation stays one radius, as for 90, and the centre stays at r√2 on
// 135°. The arc then sweeps 120 + 40 = 160 degrees, leaving a 40-degree intercept back onto the
// next leg.
TEST(WaypointTest, FlyByOfOneHundredTwentyDegrees) {
    Turn turn(120, 10);
    turn.compute(false, nullptr);
    const double radius = 2.1220659078919377;
    EXPECT_NEAR(turn.here.turnAnticipationDistance().m_rep, radius, 1e-12);
    LatLonPair centre = turnCentre(turn.here);
    EXPECT_NEAR(distanceNm(turn.here.position(), centre), radius * kSqrt2, 1e-6);
    EXPECT_NEAR(turn.here.courseTo(centre).degrees(), 135.0, 0.01);
    // The arc begins one radius before the waypoint and ends 160 degrees around the circle.
    LatLonPair turnBegins = destinationPoint(turn.here.position(), kPi, radius);
    EXPECT_NEAR(distanceNm(centre, turn.here.legStartPoint()), radius, 1e-6);
    EXPECT_NEAR(
        centre.courseTo(turnBegins).signedDifference(centre.courseTo(turn.here.legStartPoint())).degrees(),
        160.0, 0.05);
    // From there a 40-degree intercept joins the next leg between the waypoint and the next one.
    LatLonPair entry = turnEntry(turn.here);
    double nextTrack = turn.next.legData().trkToWpt.degrees();
    EXPECT_NEAR(entry.courseTo(turn.next.position()).degrees(), nextTrack, 0.15); // meridians converge
    // The two distances add up to the 10 NM leg only if the entry lies on the next leg between the
    // two fixes.
    EXPECT_NEAR(distanceNm(turn.here.position(), entry) + distanceNm(entry, turn.next.position()), 10.0,
                0.01);
    EXPECT_NEAR(turn.here.legStartPoint().courseTo(entry).degrees(), nextTrack + 40.0, 0.1);
}

// The ASSERT confirms the premise, that the next fix lies right of the intercept heading; the
// entry then stays at the arc's end.
TEST(WaypointTest, WideFlyByEndsAtTheArcWhenTheNextWaypointLiesRightOfTheIntercept) {
    // A short next leg: the 40-degree intercept heading from the arc's end passes left of the next waypoint.
    Turn turn(120, 2.5);
    turn.compute(false, nullptr);
    double nextTrack = turn.next.legData().trkToWpt.degrees();
    ASSERT_LT(nextTrack + 40.0, turn.here.legStartPoint().courseTo(turn.next.position()).degrees());
    EXPECT_LT(distanceNm(turnEntry(turn.here), turn.here.legStartPoint()), 1e-9);
}

// PREV is overflown, so the aircraft rejoins the leg to HERE at PREV's turn entry, not at PREV.
// The order matters: PREV is computed first, so HERE's turn can use that rejoin point.
TEST(WaypointTest, FlyByAfterAnOverflyRestartsTheInboundTrackAtTheRejoinPoint) {
    Waypoint first = fixAt("FIRST", LatLonPair::fromDegrees(49.5, 8));
    Waypoint previous = fixAt("PREV", LatLonPair::fromDegrees(49.8, 8));
    Waypoint here = fixAt("HERE", LatLonPair::fromDegrees(50, 8.2));
    Waypoint next = fixAt("NEXT", LatLonPair::fromDegrees(50.3, 8.2));
    linkLegs({&first, &previous, &here, &next});
    previous.setOverflyRestriction(true);
    previous.computeLeg(false, nullptr, &first, &here);
    here.computeLeg(false, nullptr, &previous, &next);
    // The track on which the leg arrives here from where the aircraft rejoined it.
    double restartedTrack = Angle<5>(
        here.courseTo(LatLonPair(previous.turnEntryLatitude(), previous.turnEntryLongitude())) + kPi);
    double turnAngle = Angle<5>(restartedTrack).signedDifference(next.legData().trkToWpt);
    LatLonPair centre = turnCentre(here);
    // With no state the radius is the 2.122 NM one; the centre is r / cos(half the turn) out, on
    // the track back plus 90 degrees towards the turn plus half the turn.
    EXPECT_NEAR(distanceNm(here.position(), centre), 2.1220659078919377 / std::cos(turnAngle / 2), 1e-6);
    double side = turnAngle > 0 ? kHalfPi : -kHalfPi;
    EXPECT_NEAR(here.courseTo(centre), Angle<5>(restartedTrack + side + turnAngle / 2).rad(), 1e-4);
    // Not the centre the stored track and course change would give.
    EXPECT_GT(std::fabs(turnAngle - here.legData().trkAngleDiff), 0.02);
}

// Distance of `point` from the great circle from `from` through `to`.
double offLineNm(const LatLonPair& from, const LatLonPair& to, const LatLonPair& point) {
    // Angular distance to the point, times the sine of its bearing off the line, through asin,
    // gives the cross-track distance; fabs drops which side it lies on.
    const double angular = distanceNm(from, point) / kEarthRadiusNm;
    return std::fabs(std::asin(std::sin(angular) * std::sin(from.courseTo(point) - from.courseTo(to)))) *
           kEarthRadiusNm;
}

// Legs in a row, computed in order as the route's leg update computes them: the last but one is the
// turn looked at.
struct Legs {
    // Owns its legs. add(Waypoint*) takes over a pointer made with new, and the returned reference
    // lets adds be chained.
    std::vector<std::unique_ptr<Waypoint>> legs;
    Legs& add(Waypoint* leg) {
        legs.emplace_back(leg);
        return *this;
    }
    Legs& add(const std::string& ident, const LatLonPair& position) {
        return add(new Waypoint(fixAt(ident, position)));
    }
    // turn() needs two legs, before() three.
    Waypoint& turn() { return *legs[legs.size() - 2]; }
    Waypoint& before() { return *legs[legs.size() - 3]; }
    Waypoint& after() { return *legs.back(); }
    // Each inner leg is computed with its neighbours, in order, so a turn already sees the rejoin
    // point computed for the leg before it.
    void compute() {
        std::vector<Waypoint*> raw;
        for (auto& leg : legs)
            raw.push_back(leg.get());
        linkLegs(raw);
        for (std::size_t i = 1; i + 1 < legs.size(); ++i)
            legs[i]->computeLeg(false, nullptr, legs[i - 1].get(), legs[i + 1].get());
    }
};

// Every fly-by turn begins on the path into its waypoint, from where the turn before it left that path,
// and ends on its circle where the path goes on along the next leg: so a turn drawn or flown from its
// centre joins both. After a leg too short for the radius it is the tighter turn that fits, also above
// 90 degrees; after a long leg it turns from the track on which the leg arrives; onto a leg flown until
// the crew ends it (its leg length 0) it ends on that leg's course.
TEST(WaypointTest, EveryFlyByTurnStartsOnThePathInAndEndsOnItsCircle) {
    // The fix every case turns at; `out` places the others by course and distance from it.
    const LatLonPair here = LatLonPair::fromDegrees(50, 8);
    auto out = [&](double course, double miles) {
        return destinationPoint(here, courseFromDegrees(course), miles);
    };
    struct Case {
        std::string name;
        std::function<void(Legs&)> build;
    } cases[] = {
        {"120 right after half a mile",
         [&](Legs& legs) {
             legs.add("FIRST", out(200, 20))
                 .add("PREV", out(180, 0.5))
                 .add("HERE", here)
                 .add("NEXT", out(120, 10));
         }},
        {"160 left after 0.8 NM",
         [&](Legs& legs) {
             legs.add("FIRST", out(140, 20))
                 .add("PREV", out(180, 0.8))
                 .add("HERE", here)
                 .add("NEXT", out(200, 10));
         }},
        {"60 right after 200 NM east",
         [&](Legs& legs) {
             legs.add("FIRST", out(250, 230))
                 .add("PREV", out(270, 200))
                 .add("HERE", here)
                 .add("NEXT", out(150, 10));
         }},
        {"135 left after 180 NM north-east",
         [&](Legs& legs) {
             legs.add("FIRST", out(200, 220))
                 .add("PREV", out(225, 180))
                 .add("HERE", here)
                 .add("NEXT", out(270, 10));
         }},
        {"90 right, 2.5 NM after a 90 left",
         [&](Legs& legs) {
             legs.add("FIRST", out(180, 10))
                 .add("PREV", out(270, 2.5))
                 .add("HERE", here)
                 .add("NEXT", out(180, 10));
         }},
        {"onto a course to manual termination",
         [&](Legs& legs) {
             // Only three legs here: the leg to manual termination starts at HERE and is the last,
             // so before() is PREV.
             legs.add("PREV", out(270, 10)).add("HERE", here);
             const Waypoint fix = fixAt("HERE", here);
             // Built at HERE's own position, on HERE as its fix, with a 40-degree course.
             legs.add(new XMXCourseToManualTermination<5>("VECTORS", here.lat_, here.lon_, fix,
                                                          courseFromDegrees(40), "", ""));
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Legs legs;
        c.build(legs);
        Waypoint& turn = legs.turn();
        // A leg to a manual termination ends far out on its course and counts no length.
        if (legs.after().isManualTermination())
            legs.after().computeLeg(false, nullptr, &turn, nullptr);
        // linkLegs writes a real distance from HERE to the termination leg, replaced by zero
        // below.
        legs.compute();
        // The zero leg length is written after compute, so HERE is computed again to see it.
        if (legs.after().isManualTermination()) {
            legs.after().setLegData(withField(legs.after().legData(), &Waypoint::LegData::distToWptNM,
                                              units::NauticalMiles(0.0)));
            turn.computeLeg(false, nullptr, &legs.before(), &legs.after());
        }
        // With four legs or more the leg in is flown from where the turn before it joined it; with
        // three, PREV was never computed, so the leg in is flown from PREV's own position.
        const Waypoint& previous = legs.legs.size() > 2 ? legs.before() : turn;
        const LatLonPair entered = legs.legs.size() > 3 ? turnEntry(previous) : previous.position();
        const double radius = turn.turnRadius().m_rep, anticipation = turn.turnAnticipationDistance().m_rep;
        const double pathInNm = distanceNm(entered, turn.position());
        ASSERT_GT(radius, 0.0);
        // A turn never starts before the path into it does.
        EXPECT_LE(anticipation, pathInNm + 1e-9);
        // Where the turn begins on the leg in: pathInNm 10 with anticipation 2 gives fraction 0.8,
        // 2 NM before the fix; anticipation equal to the whole leg in gives fraction 0, the start
        // of the leg in.
        const LatLonPair begins =
            intermediatePoint(entered, turn.position(), (pathInNm - anticipation) / pathInNm);
        EXPECT_NEAR(distanceNm(turnCentre(turn), begins), radius, 0.005) << "the turn begins on its circle";
        EXPECT_NEAR(distanceNm(turnCentre(turn), turn.legStartPoint()), radius, 0.005) << "and ends on it";
        // The entry lies within 0.005 NM of the great circle from the fix to the next one.
        EXPECT_LT(offLineNm(turn.position(), legs.after().position(), turnEntry(turn)), 0.005)
            << "on the next leg";
    }
}

// Inactive, the track in is the course from the previous fix and nothing is latched.
TEST(WaypointTest, FirstActiveFrameLatchesTheDirectTrack) {
    Turn turn(90, 10);
    Waypoint ppos = fixAt("PPOS", LatLonPair::fromDegrees(49.9, 7.8));
    AircraftState state = stateWithSpeed(250, &ppos);
    turn.compute(false, &state);
    EXPECT_DOUBLE_EQ(turn.here.legData().trkToWpt.rad(), turn.previous.courseTo(turn.here).rad());
    EXPECT_FALSE(turn.here.activeTrackSet());

    // The first active computation latches the course from the present position and refigures the
    // course change from it.
    turn.compute(true, &state);
    EXPECT_TRUE(turn.here.activeTrackSet());
    double direct = ppos.courseTo(turn.here);
    EXPECT_DOUBLE_EQ(turn.here.legData().trkToWpt.rad(), direct);
    EXPECT_NEAR(turn.here.legData().trkAngleDiff,
                Angle<5>(direct).signedDifference(turn.next.legData().trkToWpt), 1e-12);

    // Moving the aircraft leaves the latched track unchanged.
    ppos.setPosition(LatLonPair::fromDegrees(49.95, 8.1));
    turn.compute(true, &state);
    EXPECT_DOUBLE_EQ(turn.here.legData().trkToWpt.rad(), direct);
    // Copies carry the latch over.
    EXPECT_TRUE(std::unique_ptr<Waypoint>(turn.here.clone())->activeTrackSet());
}

// 0.35 NM short leaves the estimate at 0; 0.25 NM short takes the aircraft's 5000 ft. After a
// reset, computing the leg as inactive takes nothing, even that close.
TEST(WaypointTest, ActiveWaypointCloseAheadTakesTheCurrentAltitude) {
    Turn turn(90, 10);
    Waypoint ppos = fixAt("PPOS", destinationPoint(turn.here.position(), kPi, 0.35));
    AircraftState state = stateWithSpeed(250, &ppos);
    state.altitude_ft_ = 5000;
    turn.compute(true, &state);
    EXPECT_EQ(turn.here.estimated().altitude_ft_.m_rep, 0.0);
    ppos.setPosition(destinationPoint(turn.here.position(), kPi, 0.25));
    turn.compute(true, &state);
    EXPECT_EQ(turn.here.estimated().altitude_ft_.m_rep, 5000.0);
    turn.here.setEstimated(withField(turn.here.estimated(), &Metadata::altitude_ft_, 0.0));
    turn.compute(false, &state);
    EXPECT_EQ(turn.here.estimated().altitude_ft_.m_rep, 0.0);
}

// inboundCourse(0) is the course leaving the previous fix, inboundCourse(1) the course arriving
// here, the reverse of here-to-previous; each adds the state's 3 degrees. From 0N 0E to 60N 90E
// the great circle turns by over half a radian.
TEST(WaypointTest, InboundCourseIsMagneticAtBothEnds) {
    Waypoint previous = fixAt("PREV", LatLonPair::fromDegrees(0, 0));
    Waypoint here = fixAt("HERE", LatLonPair::fromDegrees(60, 90));
    EXPECT_EQ(here.inboundCourse(1).rad(), 0.0); // not computed yet: no previous waypoint
    AircraftState state;
    state.magnetic_variation_ = angleFromDegrees(3);
    here.computeLeg(false, &state, &previous, nullptr);
    EXPECT_NEAR(here.inboundCourse(0).degrees(),
                courseSum(previous.courseTo(here), angleFromDegrees(3)).degrees(), 1e-9);
    EXPECT_NEAR(here.inboundCourse(1).degrees(),
                courseSum(here.courseTo(previous) + kPi, angleFromDegrees(3)).degrees(), 1e-9);
    EXPECT_GT(std::fabs(here.inboundCourse(1) - here.inboundCourse(0)), 0.5); // the great circle turns
}

// Before copying, HERE borrows the previous waypoint and the state; each copy must drop both but
// keep its own data and computed turn.
TEST(WaypointTest, CopiesDropTheBorrowedPointersAndKeepTheRest) {
    Turn turn(90, 10);
    AircraftState state = stateWithSpeed(250);
    turn.here.setAltitudeRestriction1Ft(4000);
    turn.here.setViaId("UL607");
    turn.here.setRole(WaypointRole::Sid);
    turn.compute(true, &state);
    ASSERT_EQ(turn.here.previousWaypoint(), &turn.previous);
    ASSERT_EQ(turn.here.aircraftState(), &state);

    Waypoint copy(turn.here);
    std::unique_ptr<Waypoint> clone(turn.here.clone());
    // `assigned` holds borrowed pointers of its own before the assignment, so the loop shows
    // assignment clears them instead of keeping the target's.
    Waypoint assigned;
    assigned.computeLeg(false, &state, &turn.previous, nullptr);
    assigned = turn.here;
    for (const Waypoint* w : {&copy, clone.get(), &assigned}) {
        EXPECT_EQ(w->previousWaypoint(), nullptr);
        EXPECT_EQ(w->aircraftState(), nullptr);
        EXPECT_EQ(w->id(), "HERE");
        EXPECT_EQ(w->viaId(), "UL607");
        EXPECT_EQ(w->role(), WaypointRole::Sid);
        EXPECT_EQ(w->restriction().altitude_restriction1_ft_.m_rep, 4000);
        EXPECT_TRUE(w->isActiveLeg());
        EXPECT_EQ(w->turnRadius().m_rep, turn.here.turnRadius().m_rep);
        EXPECT_LT(distanceNm(w->legStartPoint(), turn.here.legStartPoint()), 1e-12);
    }
    // The source is gone; its copy still answers without touching it.
    EXPECT_EQ(clone->inboundCourse(1).rad(), 0.0);
}

// new_clone on a pointer to the base must give back the derived class for each kind, checked by
// typeid.
TEST(WaypointTest, CloneKeepsTheDynamicType) {
    Waypoint fix = fixAt("FIX", LatLonPair::fromDegrees(50, 8));
    std::vector<std::unique_ptr<Waypoint>> originals;
    originals.emplace_back(new Waypoint(fix));
    originals.emplace_back(new Navaid("FFM", latitudeFromDegrees(50), longitudeFromDegrees(8.6), 114200,
                                      false, true, false, true, 130, 400, false, "FRANKFURT", "ED"));
    originals.emplace_back(new Airport("EDDF", latitudeFromDegrees(50), longitudeFromDegrees(8.5), 364, 5000,
                                       7000, 4000, "FRANKFURT MAIN", "ED"));
    originals.emplace_back(new Runway("25C", latitudeFromDegrees(50), longitudeFromDegrees(8.5), 249, 4000,
                                      45, true, 110300, 249, 364, 300, 50, 1, 0, "", "ED"));
    originals.emplace_back(new HMHoldingToManualTermination(fix));
    originals.emplace_back(new PIProcedureTurn("PI", latitudeFromDegrees(50), longitudeFromDegrees(8), fix,
                                               courseFromDegrees(45), 10, courseFromDegrees(90), 4, "", ""));
    for (const auto& original : originals) {
        std::unique_ptr<Waypoint> copy(new_clone(*original));
        EXPECT_EQ(routetest::typeOf(*copy), routetest::typeOf(*original));
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(copy->id(), original->id());
    }
}

// Same ident and at most about 0.05 NM apart: 0.0499 NM matches, 0.051 does not; another ident
// never matches at the same position.
TEST(WaypointTest, EqualityByIdentAndPosition) {
    Waypoint a = fixAt("ABC", LatLonPair::fromDegrees(50, 8));
    Waypoint near = fixAt("ABC", destinationPoint(a.position(), 1.0, 0.0499));
    Waypoint farther = fixAt("ABC", destinationPoint(a.position(), 1.0, 0.051));
    Waypoint other = fixAt("ABD", a.position());
    EXPECT_TRUE(a == near);
    EXPECT_FALSE(a == farther);
    EXPECT_TRUE(a != farther);
    EXPECT_FALSE(a == other);
    HMHoldingToManualTermination hold(a);
    PIProcedureTurn turn("ABC", a.latitude(), a.longitude(), a, courseFromDegrees(45), 10,
                         courseFromDegrees(90), 4, "", "");
    // A hold or a procedure turn is expected to equal nothing, itself included, nor a plain fix in
    // either order.
    EXPECT_FALSE(hold == hold);
    EXPECT_FALSE(a == hold);
    EXPECT_FALSE(hold == a);
    EXPECT_FALSE(turn == a);
    EXPECT_FALSE(turn == turn);
}

// Idents carry bearings truncated to whole degrees (90.7 gives 90) and distances at six
// significant digits (1/3 gives 0.333333), while the position uses the exact values.
TEST(WaypointTest, Factories) {
    Waypoint abc = fixAt("ABC", LatLonPair::fromDegrees(50, 8));
    Waypoint def = fixAt("DEF", LatLonPair::fromDegrees(50, 9));

    Waypoint bearingDistance = createPlaceBearingDistanceWaypoint(abc, 90.7, 12.5);
    EXPECT_EQ(bearingDistance.id(), "ABC/90/12.5");
    EXPECT_NEAR(abc.distanceTo(bearingDistance).m_rep, 12.5, 1e-9);
    EXPECT_NEAR(abc.courseTo(bearingDistance).degrees(), 90.7, 1e-9);
    EXPECT_EQ(bearingDistance.name(), "");
    EXPECT_EQ(createPlaceBearingDistanceWaypoint(abc, 270, 1.0 / 3).id(), "ABC/270/0.333333");

    Waypoint crossing = createPlaceBearingPlaceBearingWaypoint(abc, 45.9, def, 315.2);
    EXPECT_EQ(crossing.id(), "ABC/45/DEF/315");
    EXPECT_NEAR(abc.courseTo(crossing).degrees(), 45.9, 1e-6);
    // North-east from ABC and south-east from DEF, which lies east of it, are expected to throw.
    EXPECT_THROW(createPlaceBearingPlaceBearingWaypoint(abc, 45, def, 135), std::runtime_error);

    // Along-track idents carry the distance in whole NM: about 38.6 NM between the fixes × 0.65 =
    // 25.1, giving 25.
    Waypoint along = createAlongTrackWaypoint(abc, def, 0.65);
    EXPECT_EQ(along.id(), "ABC/DEF/25");
    EXPECT_NEAR(abc.distanceTo(along).m_rep, abc.distanceTo(def).m_rep * 0.65, 1e-9);

    Waypoint plain = createWaypoint(LatLonPair::fromDegrees(-10, -20), "XYZ");
    EXPECT_EQ(plain.id(), "XYZ");
    EXPECT_EQ(plain.countryId(), "");
    EXPECT_NEAR(plain.latitude().degrees(), -10, 1e-12);
}
