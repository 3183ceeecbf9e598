// A flight route keeps each leg's geometry, course and length and its VIA/TO list from frame to frame
// and computes again only what changed: the result is bit for bit what computing every leg gives, over
// a flight along a route of every kind of leg with the edits a crew makes between frames.
#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "nav/MagneticVariation.h"
#include "nav/Runway.h"
#include "nav/WaypointClassRegistry.h"
#include "tests/kit/ShippedFiles.h"
#include "tests/kit/SimTest.h"

#include "RouteTestSupport.h"
#include "tests/kit/FlightRoutePlanted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace Corvane::Geometry;
using namespace Corvane::Navigation;
using routetest::fix;

namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

Navaid dme(const std::string& ident, double latitude, double longitude) {
    return Navaid(ident, latitudeFromDegrees(latitude), longitudeFromDegrees(longitude), 113900, false, true,
                  false, true, 130, 500, false, "", "");
}

// What differs between a route brought up to date with kept legs and one whose every leg was computed.
std::string differences(const FlightRoute& kept, const FlightRoute& full) {
    if (kept.size() != full.size() || kept.activeWaypointIndex() != full.activeWaypointIndex())
        return "route length or active index";
    std::string found;
    for (unsigned i = 0; i < kept.size(); ++i) {
        const Waypoint& a = kept.waypoints()[i];
        const Waypoint& b = full.waypoints()[i];
        std::string leg = ComputedLeg(a).differencesFrom(ComputedLeg(b));
        const auto linkedToPrevious = [i](const FlightRoute& route, const Waypoint& waypoint) {
            return waypoint.previousWaypoint() == (i > 0 ? &route.waypoints()[i - 1] : nullptr);
        };
        if (a.isActiveLeg() != b.isActiveLeg() || linkedToPrevious(kept, a) != linkedToPrevious(full, b))
            leg += " links";
        if (!sameBits(a.estimated().altitude_ft_.m_rep, b.estimated().altitude_ft_.m_rep))
            leg += " estimated altitude";
        if (!sameBits(a.estimated().overfly_time_.m_rep, b.estimated().overfly_time_.m_rep) ||
            !sameBits(a.estimated().cummulative_fuel_consumed_.m_rep,
                      b.estimated().cummulative_fuel_consumed_.m_rep))
            leg += " predicted time or fuel";
        if (!leg.empty())
            found += " [" + std::to_string(i) + " " + a.id() + ": " + leg + "]";
    }
    if (kept.viaToList() != full.viaToList())
        found += " [VIA/TO list]";
    if (!sameBits(kept.verticalPointMark(VerticalPointKind::TopOfClimb).position().lat_,
                  full.verticalPointMark(VerticalPointKind::TopOfClimb).position().lat_))
        found += " [T/C]";
    return found;
}

// Leg fuel and time predicted for every leg, the times a hundredth of an hour longer a leg.
void predict(FlightRoute& route, double hoursPerLeg) {
    for (std::size_t i = 1; i < route.size(); ++i)
        route.setPredictedLeg(i, units::Kilograms(100.0 + 10.0 * static_cast<double>(i)),
                              units::Hours(hoursPerLeg + 0.01 * static_cast<double>(i)));
}

// The waypoint at `index` put in again as `change` makes it, as a crew's edit puts a changed fix in place.
void replace(FlightRoute& route, std::size_t index, const std::function<void(Waypoint&)>& change) {
    const std::unique_ptr<Waypoint> changed(route.waypoints()[index].clone());
    change(*changed);
    route.deleteWaypoint(static_cast<int>(index));
    route.insertWaypoint(*changed, static_cast<int>(index), "", false, false);
}

// A route of every kind of leg that keeps or computes its geometry, near 50N 8E: fly-by and overflown
// fixes, a turn of more than 90 degrees, a required turn direction, a course to a fix, a DME arc, a
// course to an altitude, a direct-to fix, a hold, a procedure turn and an intercept, then plain fixes.
class KeptLegsTest : public ::testing::Test {
protected:
    KeptLegsTest() : model_(testkit::shippedMagneticModel()) {
        state_.ppos_ = &ppos_;
        state_.magnetic_model_ = &model_;
        state_.magnetic_variation_ = angleFromDegrees(-1.5);
        state_.ground_speed_kt_ = 280.0;
        state_.altitude_ft_ = 3000.0;
        state_.vertical_speed_fpm_ = 1500.0;

        add(fix("W00", 50.00, 8.00));
        add(fix("W01", 50.20, 8.30, "J1"));
        Waypoint overflown = fix("W02", 50.25, 8.70, "J1");
        overflown.setOverflyRestriction(true);
        add(overflown);
        add(fix("W03", 50.60, 8.75));
        add(fix("W04", 50.40, 8.85)); // back south: more than 90 degrees at W03
        add(fix("W05", 50.40, 9.20));
        add(CFCourseToFix("CF1", latitudeFromDegrees(50.5), longitudeFromDegrees(9.5),
                          courseFromDegrees(70.0), nullptr, "", ""));
        add(fix("W06", 50.75, 9.62));
        const Navaid station = dme("DME", 50.9, 9.9);
        AFArcToFix arc("AF1", latitudeFromDegrees(51.05), longitudeFromDegrees(9.75),
                       latitudeFromDegrees(50.75), longitudeFromDegrees(9.62), station,
                       courseFromDegrees(230.0), 10.0, courseFromDegrees(320.0), "", "");
        arc.setTurnRestriction(TurnDirection::Right);
        add(arc);
        add(fix("W07", 51.20, 9.90));
        Corvane::Navigation::detail::XAXCourseToAlt<5> climb("CA1", latitudeFromDegrees(51.3),
                                                             longitudeFromDegrees(10.1),
                                                             courseFromDegrees(60.0), 9000.0, "", "");
        add(climb);
        add(DFDirectToFix("DF1", latitudeFromDegrees(51.4), longitudeFromDegrees(10.4), nullptr, "", ""));
        add(fix("W08", 51.30, 10.80));
        HMHoldingToManualTermination hold(fix("W09", 51.35, 11.1));
        hold.setHoldingTrack(90);
        hold.setLegLengthMinutes(1.0);
        add(hold);
        add(fix("W10", 51.30, 11.4));
        add(PIProcedureTurn("PI1", latitudeFromDegrees(51.3), longitudeFromDegrees(11.4),
                            fix("W10", 51.30, 11.4), courseFromDegrees(45.0), 10.0, courseFromDegrees(270.0),
                            5.0, "", ""));
        add(Corvane::Navigation::detail::XIXCourseToIntercept<5>("CI1", latitudeFromDegrees(51.2),
                                                                 longitudeFromDegrees(11.5),
                                                                 courseFromDegrees(120.0), nullptr, "", ""));
        add(CFCourseToFix("CF2", latitudeFromDegrees(51.0), longitudeFromDegrees(11.9),
                          courseFromDegrees(160.0), nullptr, "", ""));
        Waypoint leftTurn = fix("W11", 50.8, 12.0);
        leftTurn.setTurnRestriction(TurnDirection::Left);
        add(leftTurn);
        for (int i = 12; i < 30; ++i)
            add(fix("W" + std::to_string(i), 50.8 - 0.1 * (i - 11), 12.0 + (i % 2 == 0 ? 0.35 : 0.0), "J2"));
        kept_.setActiveWaypointIndex(1);
        FlightRoutePlanted::setVerticalPoint(kept_, VerticalPointKind::TopOfClimb, 3,
                                             units::NauticalMiles(4.0));
        full_ = kept_;
    }

    template <class Leg> void add(const Leg& leg) {
        kept_.insertWaypoint(leg, static_cast<int>(kept_.size()), "", false, false);
    }

    // The per-frame leg update as computing every leg does it: each leg from the active one on, then
    // the leg data refresh.
    // The reference works on the legs outside the route's frame: through the plain route's list.
    static void computeEveryLeg(FlightRoute& route, const AircraftState& state) {
        boost::ptr_vector<Waypoint>& legs = static_cast<Route&>(route).wpt_list_;
        const std::size_t count = route.size();
        for (std::size_t i = route.activeWaypointIndex(); i < count; ++i)
            legs[i].computeLeg(i == route.activeWaypointIndex(), &state, i > 0 ? &legs[i - 1] : nullptr,
                               i + 1 < count ? &legs[i + 1] : nullptr);
        route.updateLegData(0);
    }

    // A frame: the aircraft `stepNm` further towards the active waypoint, climbing, `speedStepKt` faster;
    // the next leg made active once it is within `sequencedWithinNm` or after `framesOnLeg` frames.
    void frame(double stepNm = 1.5, double speedStepKt = 1.0, double sequencedWithinNm = 2.0,
               int framesOnLeg = 12) {
        const Waypoint& active = kept_.waypoints()[kept_.activeWaypointIndex()];
        const double course = ppos_.courseTo(active);
        ppos_.setPosition(destinationPoint(ppos_.position(), course, units::NauticalMiles(stepNm)));
        state_.true_track_ = Angle<3>(course);
        state_.altitude_ft_ += 250.0;
        state_.ground_speed_kt_ += speedStepKt;
        kept_.updateLegs(state_);
        computeEveryLeg(full_, state_);
        ++frames_on_leg_;
        const std::uint32_t next = kept_.activeWaypointIndex() + 1;
        if (next < kept_.size() &&
            (ppos_.distanceTo(active).m_rep < sequencedWithinNm || frames_on_leg_ > framesOnLeg)) {
            kept_.setActiveWaypointIndex(next);
            full_.setActiveWaypointIndex(next);
            frames_on_leg_ = 0;
        }
    }

    // The flight along the route, `edits` made between the frames their numbers name, each on both
    // routes, and a direct-to once the aircraft is past the hold; every frame compared.
    void flyComparing(const std::map<int, std::function<void(FlightRoute&)>>& edits) {
        int framesCompared = 0;
        for (int frameNumber = 0; frameNumber < 400 && kept_.activeWaypointIndex() + 1 < kept_.size();
             ++frameNumber) {
            const auto edit = edits.find(frameNumber);
            if (edit != edits.end()) {
                edit->second(kept_);
                edit->second(full_);
            }
            // To a fix further on.
            if (kept_.waypoints()[kept_.activeWaypointIndex()].id() == "W10" && !directed_) {
                const int after = static_cast<int>(kept_.activeWaypointIndex()) + 6;
                kept_.directTo(after);
                full_.directTo(after);
                directed_ = true;
            }
            frame();
            const std::string found = differences(kept_, full_);
            ASSERT_EQ(found, "") << "frame " << frameNumber << ", active " << kept_.activeWaypointIndex();
            ++framesCompared;
        }
        EXPECT_EQ(kept_.activeWaypointIndex() + 1, kept_.size())
            << "the flight did not reach the end of the route";
        EXPECT_GT(framesCompared, 100);
    }

    MagneticVariation model_;
    Waypoint ppos_ = fix("PPOS", 49.95, 7.95);
    AircraftState state_;
    FlightRoute kept_{&ppos_, nullptr};
    FlightRoute full_{&ppos_, nullptr};
    int frames_on_leg_ = 0;
    bool directed_ = false;
};

} // namespace

TEST_F(KeptLegsTest, EveryFrameOfAFlightWithEditsIsWhatComputingEveryLegGives) {
    // Between frames, as the crew and the guidance make them; each applied to both routes.
    const std::map<int, std::function<void(FlightRoute&)>> edits = {
        // The hold's inbound course: the leg before it reads the hold's track.
        {4, [](FlightRoute& route) { route.setHoldInboundCourse(13, 120); }},
        {6, [](FlightRoute& route) { route.insertWaypoint(fix("NEW1", 50.5, 10.5), 24, "", false, false); }},
        // Written through the route with no edit, as the pages and the guidance write: the next frame must
        // see them all the same. The hold and the fix before it move, as a hold at the present position
        // follows the aircraft; a constraint; the hold's turns and entry.
        {8,
         [](FlightRoute& route) {
             route.movePresentPositionHold(13, LatLonPair::fromDegrees(51.33, 11.05), HoldEntry::Direct);
         }},
        {10,
         [](FlightRoute& route) {
             route.setAltitudeConstraint(15, units::Feet(7000), AltitudeRestriction::AtOrAbove);
         }},
        {12,
         [](FlightRoute& route) {
             route.setHoldTurnDirection(13, true);
             route.setHoldEntry(13, HoldEntry::Teardrop);
         }},
        {14, [](FlightRoute& route) { route.deleteWaypoint(22); }},
        // Predictions as a pass writes them, some legs twice and the second time back to what they were:
        // the times and fuel are summed again from the first leg that changed.
        {15, [](FlightRoute& route) { predict(route, 0.1); }},
        {17,
         [](FlightRoute& route) {
             route.setPredictedLeg(20, units::Kilograms(1.0), units::Hours(1.0));
             predict(route, 0.1);
         }},
        {18,
         [](FlightRoute& route) { route.setPredictedLeg(25, units::Kilograms(300.0), units::Hours(0.3)); }},
        // Passed with its time: the times after it run on from it.
        {19, [](FlightRoute& route) { route.sequenceTo(route.activeWaypointIndex() + 1, 12.25); }},
        // The leg flown taken up from where the aircraft is: the fix before the active one moves.
        {16,
         [](FlightRoute& route) {
             route.startActiveLegAt(LatLonPair::fromDegrees(50.05, 8.1), std::nullopt, units::Feet(2000));
         }},
        // An overflown fix in place of one ahead.
        {20,
         [](FlightRoute& route) {
             replace(route, 25, [](Waypoint& leg) { leg.setOverflyRestriction(true); });
         }},
        // The fix before the overflown one: the leg after the overflown fix starts where the turn over it
        // ends.
        {26,
         [](FlightRoute& route) {
             replace(route, 24, [](Waypoint& leg) { leg.setPosition(LatLonPair::fromDegrees(49.65, 12.1)); });
         }},
        {28,
         [](FlightRoute& route) {
             replace(route, 28, [](Waypoint& leg) { leg.setPosition(LatLonPair::fromDegrees(49.45, 12.5)); });
         }},
        {30,
         [](FlightRoute& route) {
             replace(route, 27, [](Waypoint& leg) { leg.setTurnRestriction(TurnDirection::Right); });
         }},
        {34, [](FlightRoute& route) { replace(route, 24, [](Waypoint& leg) { leg.setViaId("J9"); }); }},
        {38,
         [](FlightRoute& route) {
             FlightRoutePlanted::setVerticalPoint(route, VerticalPointKind::TopOfClimb, 20,
                                                  units::NauticalMiles(3.0));
         }},
        // A fix ahead made a discontinuity where it stands: the fix after it plans no turn from it, though
        // nothing it reads has moved.
        {40,
         [](FlightRoute& route) {
             replace(route, route.size() - 5,
                     [](Waypoint& leg) { leg.setRole(WaypointRole::Discontinuity); });
         }},
        // A modification copied over the route, as EXEC does.
        {44, [](FlightRoute& route) { route = FlightRoute(route); }},
    };
    flyComparing(edits);
}

// What one key does between two frames: several edits, each moving the legs or writing into them, and
// none of them followed by a frame. What the route kept of the last frame follows every one of them.
TEST_F(KeptLegsTest, SeveralEditsBetweenTwoFramesAreWhatComputingEveryLegGives) {
    const auto holdIndex = [](const FlightRoute& route) {
        for (std::size_t i = 0; i < route.size(); ++i)
            if (route.waypoints()[i].isHold())
                return static_cast<int>(i);
        return -1;
    };
    const std::map<int, std::function<void(FlightRoute&)>> edits = {
        // A constraint, then a leg deleted before it: the constrained leg and its neighbours move up.
        {3,
         [](FlightRoute& route) {
             route.setAltitudeConstraint(7, units::Feet(9000), AltitudeRestriction::AtOrAbove);
             route.deleteWaypoint(3);
         }},
        // The hold's course, then a fix put in before it.
        {5,
         [&](FlightRoute& route) {
             route.setHoldInboundCourse(static_cast<std::size_t>(holdIndex(route)), 200);
             route.insertWaypoint(fix("NEW2", 51.0, 10.6), holdIndex(route), "", false, false);
         }},
        // A constraint at the last leg but one, then the last leg deleted.
        {7,
         [](FlightRoute& route) {
             route.setAltitudeConstraint(route.size() - 2, units::Feet(5000), AltitudeRestriction::At);
             route.deleteWaypoint(static_cast<int>(route.size()) - 1);
         }},
        // The leg flown taken up from the aircraft, a fix put in ahead and a speed after it, as a direct-to
        // with an intercept course does.
        {9,
         [](FlightRoute& route) {
             route.startActiveLegAt(LatLonPair::fromDegrees(50.1, 8.2), units::Hours(12.1), std::nullopt);
             const int ahead = static_cast<int>(route.activeWaypointIndex()) + 2;
             route.insertWaypoint(fix("NEW3", 50.3, 8.9), ahead, "", false, false);
             route.setSpeedConstraint(static_cast<std::size_t>(ahead) + 1, units::Knots(230));
         }},
        // Predictions written, then a leg before them deleted.
        {11,
         [](FlightRoute& route) {
             predict(route, 0.05);
             route.setPredictedLeg(20, units::Kilograms(500.0), units::Hours(0.5));
             route.deleteWaypoint(17);
         }},
        // Sequenced, a constraint ahead, then a fix put in behind the aircraft and one ahead deleted.
        {14,
         [](FlightRoute& route) {
             const std::size_t active = route.activeWaypointIndex();
             route.sequenceTo(static_cast<std::uint32_t>(active) + 1, 12.2);
             route.setAltitudeConstraint(active + 4, units::Feet(11000), AltitudeRestriction::AtOrBelow);
             route.insertWaypoint(fix("NEW4", 50.1, 8.1), 1, "", false, false);
             route.deleteWaypoint(static_cast<int>(active) + 3);
         }},
        // Written twice with a deletion between: the first write's neighbours move behind it.
        {18,
         [](FlightRoute& route) {
             const std::size_t active = route.activeWaypointIndex();
             route.setSpeedConstraint(active + 5, units::Knots(250));
             route.deleteWaypoint(static_cast<int>(active) + 2);
             route.setSpeedConstraint(active + 6, units::Knots(240));
             route.deleteWaypoint(static_cast<int>(active) + 8);
         }},
    };
    flyComparing(edits);
}

TEST_F(KeptLegsTest, AFrameKeepsAllButTheLegsThatFollowTheAircraftOrReadMoreThanTheirNeighbours) {
    KeptLegs::Check check;
    KeptLegs::setCheck(&check);
    kept_.updateLegs(state_);
    EXPECT_EQ(check.legs, 0u);
    EXPECT_EQ(check.viaToLists, 0u);
    // The first frames settle the leg data the computations read (each reads what the last refresh
    // gave); then the aircraft moves on.
    for (int i = 0; i < 5; ++i)
        kept_.updateLegs(state_);
    check = KeptLegs::Check();
    ppos_.setPosition(LatLonPair::fromDegrees(49.97, 7.97));
    state_.altitude_ft_ += 100.0;
    state_.ground_speed_kt_ += 20.0;
    kept_.updateLegs(state_);
    KeptLegs::setCheck(nullptr);
    EXPECT_EQ(check.differenceCount, 0u) << check.differences.front();
    // 36 legs from the active index 1 on. Computed: W01 (active, whose turn the new ground speed sizes) and
    // W02 after it; the arc and the intercept, which compute their own legs from more than values say; W06,
    // which turns onto the arc. The course to an altitude and the hold keep theirs while their own inputs
    // stay; the direct-to fix, not yet active, is a fix like any other. Every course and length from the
    // leg into the active one on is kept.
    EXPECT_EQ(check.legs, 31u);
    EXPECT_EQ(check.viaToLists, 1u);
    EXPECT_EQ(check.measures, 36u);
    // Of those computed, the fixes (W01, W02, W06) turn along the course and length measured to the next
    // fix, as measuring them again gives.
    EXPECT_EQ(check.measuredWays, 3u);
}

// A constraint written at a runway, then a direct-to that puts two legs in before it, with no frame
// between: the runway's turn stays none on every frame after, as no turn is planned at a runway.
TEST_F(KeptLegsTest, AWriteThenLegsPutInBeforeItKeepNoMarkOfTheLegThatWasThere) {
    const auto departure = [&](FlightRoute& route) {
        Airport origin("ORIG", latitudeFromDegrees(50.0), longitudeFromDegrees(8.0), units::Feet(300.0),
                       units::Feet(5000.0), units::Feet(6000.0), units::Metres(3000.0), "", "");
        origin.setRole(WaypointRole::Origin);
        route.insertWaypoint(origin, 0, "", false, false);
        route.setOrigin(0);
        route.insertWaypoint(Runway("RW09", latitudeFromDegrees(50.0), longitudeFromDegrees(7.97), 90,
                                    units::Metres(3000.0), units::Metres(45.0), false, 0, 90,
                                    units::Feet(300.0), 300, units::Feet(50.0), 0, 0, "", ""),
                             1, "", false, false);
        for (int i = 0; i < 5; ++i)
            route.insertWaypoint(fix("D" + std::to_string(i), 50.1 + 0.1 * i, 8.1 + 0.15 * (i % 2)),
                                 static_cast<int>(route.size()), "", false, false);
    };
    FlightRoute kept(&ppos_, nullptr);
    FlightRoute full(&ppos_, nullptr);
    departure(kept);
    departure(full);
    for (int frame = 0; frame < 3; ++frame) {
        kept.updateLegs(state_);
        computeEveryLeg(full, state_);
    }
    for (FlightRoute* route : {&kept, &full}) {
        route->setAltitudeConstraint(1, units::Feet(2000.0), AltitudeRestriction::AtOrAbove);
        route->directTo(fix("DCT", 50.3, 8.4));
    }
    ASSERT_EQ(kept.waypoints()[3].id(), "RW09");
    for (int frame = 0; frame < 3; ++frame) {
        kept.updateLegs(state_);
        computeEveryLeg(full, state_);
        ASSERT_EQ(differences(kept, full), "") << "frame " << frame;
        EXPECT_EQ(kept.waypoints()[3].legData().trkAngleDiff.rad(), 0.0) << "frame " << frame;
    }
}

// An edit refreshes the leg data once, when it ends, as refreshing every leg of the edited route until it
// changes no more gives it (each turn read from the track the edit left the next leg), and the legs it
// only moves keep what their last computation gave.
TEST_F(KeptLegsTest, AnEditRefreshesAsEveryLegAndKeepsTheLegsItMoves) {
    for (int i = 0; i < 6; ++i)
        kept_.updateLegs(state_);
    // W01 to W03 go; the present position and W04 follow W00.
    kept_.directTo(4);
    ASSERT_EQ(kept_.waypoints()[1].id(), "PPOS");
    ASSERT_EQ(kept_.waypoints()[2].id(), "W04");
    FlightRoute reference = kept_;
    reference.setActiveWaypointIndex(1);
    for (int refresh = 0; refresh < 3; ++refresh)
        reference.updateLegData(0);
    for (std::size_t i = 1; i < kept_.size(); ++i)
        EXPECT_TRUE(bitwise::same(kept_.waypoints()[i].legData(), reference.waypoints()[i].legData()))
            << "leg " << i << " " << kept_.waypoints()[i].id();

    KeptLegs::Check check;
    KeptLegs::setCheck(&check);
    kept_.updateLegs(state_);
    KeptLegs::setCheck(nullptr);
    EXPECT_EQ(check.differenceCount, 0u) << check.differences.front();
    // The legs the edit only moved are kept, not computed again.
    EXPECT_EQ(check.legs, 28u);
}

// At a steady ground speed the active leg keeps its turn from frame to frame, and near its fix takes the
// aircraft's altitude as its prediction: every frame as computing every leg gives it.
TEST_F(KeptLegsTest, AtASteadyGroundSpeedTheActiveLegIsWhatComputingItGivesUpToItsFix) {
    KeptLegs::Check check;
    KeptLegs::setCheck(&check);
    for (int frameNumber = 0; frameNumber < 300 && kept_.activeWaypointIndex() < 4; ++frameNumber) {
        frame(0.25, 0.0, 0.2, 400);
        const std::string found = differences(kept_, full_);
        ASSERT_EQ(found, "") << "frame " << frameNumber << ", active " << kept_.activeWaypointIndex();
    }
    KeptLegs::setCheck(nullptr);
    EXPECT_EQ(kept_.activeWaypointIndex(), 4u) << "the flight did not pass W03";
    EXPECT_EQ(check.differenceCount, 0u) << check.differences.front();
    EXPECT_GT(check.legs, 0u);
}

// Routes the route edit campaign found whose legs did not come to rest, or did not compute as computing
// every leg afresh does, cut down to the legs that show it, on the sample region's positions.
namespace {

class LegsAtRestTest : public ::testing::Test {
protected:
    LegsAtRestTest() : model_(testkit::shippedMagneticModel()) {
        state_.ppos_ = &present_;
        state_.magnetic_model_ = &model_;
    }

    void aimAt(const Waypoint& target) {
        state_.true_track_ = Angle<3>(present_.courseTo(target));
        state_.magnetic_variation_ = model_.variationAt(present_);
    }

    // Every leg from the active one on as a frame leaves it.
    static std::vector<ComputedLeg> legsOf(const FlightRoute& route) {
        std::vector<ComputedLeg> legs;
        for (std::size_t i = route.activeWaypointIndex(); i < route.size(); ++i)
            legs.emplace_back(route.waypoints()[i]);
        return legs;
    }

    // The first leg that a frame with nothing changed moves, after `frames` frames to settle; none when
    // every leg stays as it was.
    std::string legMovedByAFrame(FlightRoute& route, int frames) {
        for (int frame = 0; frame < frames; ++frame)
            route.updateLegs(state_);
        const std::vector<ComputedLeg> before = legsOf(route);
        route.updateLegs(state_);
        const std::vector<ComputedLeg> after = legsOf(route);
        for (std::size_t n = 0; n < before.size(); ++n)
            if (before[n] != after[n])
                return route.waypoints()[route.activeWaypointIndex() + n].id() + ": " +
                       before[n].differencesFrom(after[n]);
        return "";
    }

    MagneticVariation model_;
    Waypoint present_ = fix("PPOS", 47.14175, -122.29945);
    AircraftState state_;
};

} // namespace

// Direct to FOURT from south of it, then an intercept on 220 to the final approach course at BEJAE: a
// turn of 222 degrees at FOURT. The course from FOURT itself never meets the final approach's line; from
// where the turn at FOURT ends it does for the tighter turn only. The turn is sized by the intercept's
// length, so a length found by whichever of them met made the turn and the intercept's end swap on every
// frame.
TEST_F(LegsAtRestTest, AnInterceptWhoseCourseFromItsFixNeverMeetsTheNextLegComesToRest) {
    FlightRoute route(&present_, &model_);
    route.appendWaypoint(fix("PPOS", 47.14175, -122.29945));
    const Waypoint fourt = fix("FOURT", 47.33067, -122.31110);
    route.appendWaypoint(fourt);
    XIXCourseToIntercept<5> intercept("(INTC)", fourt.latitude(), fourt.longitude(), courseFromDegrees(220),
                                      nullptr, "", "");
    intercept.setTurnRestriction(TurnDirection::Right);
    route.appendWaypoint(intercept);
    route.appendWaypoint(CFCourseToFix("BEJAE", latitudeFromDegrees(47.26451),
                                       longitudeFromDegrees(-122.30800), courseFromDegrees(162), nullptr, "",
                                       ""));
    route.setActiveWaypointIndex(1);
    state_.ground_speed_kt_ = 320.0;
    state_.altitude_ft_ = 16000.0;
    aimAt(fourt);
    testkit::CaptureStreams quiet; // a first frame, before the turn at FOURT is known, meets nothing
    EXPECT_EQ(legMovedByAFrame(route, 8), "");
    EXPECT_EQ(legMovedByAFrame(route, 1), "");
}
