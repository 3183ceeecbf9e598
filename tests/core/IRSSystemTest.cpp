// The inertial reference system through the FMS update on the stand-in: alignment and its prompt,
// motion and the switch, lamps and warning bits, drift, position sources, RNP and grid headings.
#include "tests/core/FmsFixture.h"
#include "tests/kit/PlantedWaypoints.h"

#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::LatLonPair;

namespace {

// The IRS posts this text when the alignment time has passed without an entered position; the
// tests compare currentMessage with it exactly.
constexpr const char* prompt = "ENTER INERTIAL POSITION";

class IRSSystemTest : public coretest::FmsTest {
protected:
    // The aircraft is placed before the build so that the IRS starts where the simulator is. The
    // nav data flag is cleared so that the queue holds IRS messages only, and the inertial errors
    // are fixed with seed 1 before init.
    FMS& buildAt(double latitude, double longitude = -122.3) {
        placeAircraft(latitude, longitude);
        FMS& fms = build();
        fms.nav_data_out_of_date_ = false; // no other message in the queue
        fms.irs_.drawErrors(1);
        fms.init();
        return fms;
    }
    static void placeAircraft(double latitude, double longitude) {
        standin::setDouble("sim/flightmodel/position/latitude", latitude);
        standin::setDouble("sim/flightmodel/position/longitude", longitude);
    }
    // Each press flips the button value; both 0 to 1 and 1 to 0 act as a press, as the switch test
    // below relies on.
    static void pressSwitch() { standin::setInt("anim/88/button", 1 - standin::getInt("anim/88/button")); }
    IRSSystem& irs() { return fms_->irs_; }
    LatLonPair simulatorPosition() const {
        return LatLonPair::fromDegrees(standin::getDouble("sim/flightmodel/position/latitude"),
                                       standin::getDouble("sim/flightmodel/position/longitude"));
    }
    // The position the crew enters: where the aircraft is, or a given distance off it.
    void enterPosition(double offCourseDegrees = 0.0, double offNm = 0.0) {
        // Defaults of 0 give the simulator's own position; the course is converted from degrees to
        // radians for destinationPoint.
        const LatLonPair entered = Corvane::Navigation::destinationPoint(
            simulatorPosition(), offCourseDegrees * Corvane::Geometry::kRadiansPerDegree,
            units::NauticalMiles(offNm));
        irs().setInertialPosition(Corvane::Navigation::createWaypoint(entered, "ENTRY"));
    }
    int warnFlags() const { return standin::getInt("Orlavex/fms/warn_flags"); }
    // Expects position() to return a position; the result is in nautical miles.
    double errorNm() const { return irs().position()->distanceTo(simulatorPosition()).get(); }
    const IRSSystem& irs() const { return fms_->irs_; }
    // For the active route, as the FMS and the POS REF page ask it.
    float defaultRnp() const { return IRSSystem::defaultRnp(activeRoute()); }
};

// Alignment time is 600 s at 45 degrees north or south and 300 s at the equator, and fast
// alignment takes 60 s. The timer counts simulated time, so at twice the speed 600 s take 300 real
// seconds.
TEST_F(IRSSystemTest, AlignmentTakesItsTimeByLatitudeSimulationSpeedAndFastAlignment) {
    const struct {
        const char* what;
        double latitude;
        int simulationSpeed;
        int fastAlignment;
        int framesToNav; // of 0.5 s, counted from the switch
    } cases[] = {
        {"45 north: 600 s", 45.0, 1, 0, 1201},
        {"45 south: 600 s", -45.0, 1, 0, 1201},
        {"at twice the speed: 300 real seconds", 45.0, 2, 0, 601},
        {"equator: 300 s", 0.0, 1, 0, 601},
        {"fast alignment: 60 s", 45.0, 1, 1, 121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildAt(c.latitude);
        standin::setInt("sim/time/sim_speed", c.simulationSpeed);
        standin::setInt("Orlavex/irs/fast_align", c.fastAlignment);
        pressSwitch();
        frames(1, 0.5f);
        EXPECT_EQ(irs().state(), IrsState::Aligning);
        EXPECT_TRUE(warnFlags() & WarnIrsAligning);
        enterPosition();
        // One frame after the switch plus framesToNav minus 2 makes framesToNav minus 1 frames,
        // e.g. 1200 × 0.5 s = 600 s. The time is used up, yet the state only changes on the next
        // update.
        frames(c.framesToNav - 2, 0.5f);
        EXPECT_EQ(irs().state(), IrsState::PositionEntered);
        EXPECT_EQ(irs().alignmentTimeRemaining(), 0);
        frames(1, 0.5f);
        EXPECT_EQ(irs().state(), IrsState::Nav);
        // The status dataref is written at the start of the update, so it still shows the state
        // before the change to Nav.
        EXPECT_EQ(standin::getInt("Orlavex/irs/status"), static_cast<int>(IrsState::PositionEntered))
            << "published at the start of the update";
        // One more update clears both the aligning bit and the fault bit.
        frames(1, 0.5f);
        EXPECT_FALSE(warnFlags() & (WarnIrsAligning | WarnIrsFault));
    }
}

TEST_F(IRSSystemTest, WithoutAPositionThePromptComesOnceDuringTheSecondAfterTheAlignmentTime) {
    FMS& fms = buildAt(45.0);
    pressSwitch();
    // 2400 frames of 0.25 s bring the timer exactly to 600 s, and no prompt comes at that moment.
    frames(2400); // 600 s of 0.25 s
    EXPECT_FALSE(fms.page_manager_.hasMessages());
    EXPECT_EQ(irs().alignmentTimeRemaining(), 0);
    // At 600.25 s, within the second after the alignment time, the prompt is posted.
    frames(1);
    EXPECT_EQ(fms.page_manager_.currentMessage(), prompt);
    fms.page_manager_.popMessage();
    frames(1); // still within the second: asked again
    EXPECT_EQ(fms.page_manager_.currentMessage(), prompt);
    frames(4);
    fms.page_manager_.popMessage();
    frames(20);
    EXPECT_FALSE(fms.page_manager_.hasMessages());
    // Without a position the IRS stays aligning after the prompt second; entered now, it goes to
    // Nav on the next update because the time is already spent.
    EXPECT_EQ(irs().state(), IrsState::Aligning);
    enterPosition();
    frames(1);
    EXPECT_EQ(irs().state(), IrsState::Nav);
}

// Four simulated seconds a frame step from 60 s straight to 64 s, over the whole prompt second.
TEST_F(IRSSystemTest, AnUpdateThatStepsOverThePromptSecondStillAsks) {
    FMS& fms = buildAt(45.0);
    standin::setInt("Orlavex/irs/fast_align", 1);
    // With fast alignment and speed 4, each 1 s frame is 4 simulated seconds, so 15 frames end
    // exactly at 60 s.
    standin::setInt("sim/time/sim_speed", 4);
    pressSwitch();
    frames(15, 1.0f);
    EXPECT_FALSE(fms.page_manager_.hasMessages());
    frames(1, 1.0f);
    EXPECT_EQ(fms.page_manager_.currentMessage(), prompt);
    fms.page_manager_.popMessage();
    // Later frames are past the prompt second, so nothing is posted again.
    frames(3, 1.0f);
    EXPECT_FALSE(fms.page_manager_.hasMessages());
}

TEST_F(IRSSystemTest, MotionDuringAlignmentStartsItAgain) {
    const struct {
        const char* what;
        float groundSpeed;
        std::vector<float> n2;
    } cases[] = {
        {"rolling at 0.3 m/s", 0.3f, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"engine 1 turning", 0.0f, {0.2f, 0, 0, 0, 0, 0, 0, 0}},
        {"engine 2 turning", 0.0f, {0, 0.2f, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildAt(45.0);
        pressSwitch();
        frames(1);
        enterPosition();
        // 400 frames of 0.25 s are 100 s, well short of the 600 s at 45 degrees, so the IRS must
        // still be in PositionEntered.
        frames(400);
        ASSERT_EQ(irs().state(), IrsState::PositionEntered);
        standin::setFloat("sim/flightmodel/position/groundspeed", c.groundSpeed);
        standin::setFloatArray("sim/flightmodel/engine/ENGN_N2_", c.n2);
        // Either motion sends the IRS back to Aligning with the timer at zero and sets the fault
        // bit.
        frames(1);
        EXPECT_EQ(irs().state(), IrsState::Aligning);
        EXPECT_EQ(irs().align_timer_, 0.0);
        EXPECT_TRUE(warnFlags() & WarnIrsFault);
        // Motion is reset so that the next case aligns at rest.
        standin::setFloat("sim/flightmodel/position/groundspeed", 0.0f);
        standin::setFloatArray("sim/flightmodel/engine/ENGN_N2_", std::vector<float>(8, 0.0f));
    }
}

TEST_F(IRSSystemTest, TheSwitchTurnsTheIrsOffOnlyOnTheGround) {
    buildAt(47.5);
    // startRunning brings the IRS to Nav directly, which is what makes true_hdg follow psi here.
    fms_->startRunning();
    standin::setFloat("sim/flightmodel/position/psi", 123.0f);
    frames(1);
    ASSERT_EQ(standin::getFloat("Orlavex/fms/true_hdg"), 123.0f);
    standin::setInt("sim/flightmodel/failures/onground_any", 0);
    // Airborne, the press is ignored and the IRS stays in Nav.
    pressSwitch();
    frames(1);
    EXPECT_EQ(irs().state(), IrsState::Nav);
    standin::setInt("sim/flightmodel/failures/onground_any", 1);
    pressSwitch();
    frames(1);
    EXPECT_EQ(irs().state(), IrsState::Off);
    // Turning off writes 0 to all four heading and track datarefs.
    for (const char* dataref :
         {"Orlavex/fms/true_hdg", "Orlavex/fms/true_trk", "Orlavex/fms/mag_hdg", "Orlavex/fms/mag_trk"})
        EXPECT_EQ(standin::getFloat(dataref), 0.0f) << dataref;
    // From Off, a press starts a new alignment.
    pressSwitch();
    frames(1);
    EXPECT_EQ(irs().state(), IrsState::Aligning);
}

// Each lamp is written lit or dark on every update: a fault lamp goes out once the IRS is on.
TEST_F(IRSSystemTest, LampsFollowPowerAndStateBothWays) {
    buildAt(47.5);
    // Battery on but no main power: on the first frame lamp 31 is still dark, and on the second it
    // lights with the fault bit.
    standin::setFloat("powerM", 0.0f);
    standin::setInt("sim/cockpit/electrical/battery_on", 1);
    frames(1);
    EXPECT_EQ(standin::getFloat("lamps/31"), 0.0f) << "from the second frame off with power";
    frames(1);
    EXPECT_EQ(standin::getFloat("lamps/31"), 1.0f);
    EXPECT_TRUE(warnFlags() & WarnIrsFault);
    pressSwitch();
    frames(1);
    // Once aligning, lamp 30 is lit, lamp 31 goes dark and the fault bit clears, while lamp 29
    // lights for the missing main power.
    EXPECT_EQ(standin::getFloat("lamps/30"), 1.0f);
    EXPECT_EQ(standin::getFloat("lamps/31"), 0.0f);
    EXPECT_EQ(standin::getFloat("lamps/29"), 1.0f) << "on without main power";
    EXPECT_FALSE(warnFlags() & WarnIrsFault);
    standin::setFloat("powerM", 28.0f);
    frames(1);
    EXPECT_EQ(standin::getFloat("lamps/29"), 0.0f);
    // The press turns the IRS off again: lamp 30 goes dark and lamp 31 lights.
    pressSwitch();
    frames(1);
    EXPECT_EQ(standin::getFloat("lamps/30"), 0.0f);
    EXPECT_EQ(standin::getFloat("lamps/31"), 1.0f);
    standin::setFloat("powerM", 0.0f);
    standin::setInt("sim/cockpit/electrical/battery_on", 0);
    // With neither main power nor battery, lamp 31 is dark as well.
    frames(1);
    EXPECT_EQ(standin::getFloat("lamps/31"), 0.0f);
}

TEST_F(IRSSystemTest, TheSameSeedDrawsTheSameErrorsInTheirRanges) {
    // The same seed must give equal values, and seed 43 must give a different bearing from seed
    // 42.
    const InertialErrors first = InertialErrors::draw(42), again = InertialErrors::draw(42);
    EXPECT_EQ(first.drift_bearing_deg, again.drift_bearing_deg);
    EXPECT_EQ(first.radio_error_distance_nm, again.radio_error_distance_nm);
    EXPECT_NE(first.drift_bearing_deg, InertialErrors::draw(43).drift_bearing_deg);
    // 200 seeds each stay within 0 to 360 degrees for both bearings and 0 to 0.5 NM or NM per hour
    // for the two sizes.
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const InertialErrors e = InertialErrors::draw(seed);
        EXPECT_TRUE(e.drift_bearing_deg >= 0 && e.drift_bearing_deg <= 360);
        EXPECT_TRUE(e.drift_rate_nm_per_hour >= 0 && e.drift_rate_nm_per_hour <= 0.5f);
        EXPECT_TRUE(e.radio_error_bearing_deg >= 0 && e.radio_error_bearing_deg <= 360);
        EXPECT_TRUE(e.radio_error_distance_nm >= 0 && e.radio_error_distance_nm <= 0.5f);
    }
}

// Without GPS and radio updating the present position is the inertial one: the entry error plus a
// drift of the drawn rate along the drawn bearing, growing for as long as the timer runs.
TEST_F(IRSSystemTest, TheInertialPositionCarriesTheEntryErrorAndDriftsWithTime) {
    buildAt(47.5);
    InertialErrors errors = irs().errors();
    // A drift of 0.4 NM per hour along bearing 60, with GPS navigation off, so only the inertial
    // position counts.
    errors.drift_bearing_deg = 60.0f;
    errors.drift_rate_nm_per_hour = 0.4f;
    irs().setErrors(errors);
    irs().gps_nav_ = false;
    standin::setInt("Orlavex/irs/fast_align", 1);
    pressSwitch();
    frames(1, 1.0f);
    // The entry is 1 NM east of the aircraft; 60 more frames of 1 s finish the 60 s fast
    // alignment.
    enterPosition(90.0, 1.0);
    frames(60, 1.0f);
    ASSERT_EQ(irs().state(), IrsState::Nav);
    for (double hours : {1.0, 2.0}) {
        // The whole minutes already counted are taken off, so after these 60 s frames the timer
        // stands near the hour mark; e.g. at 3600 s the drift is about 0.4 NM.
        frames(static_cast<int>(hours * 60) - static_cast<int>(irs().align_timer_ / 60), 60.0f);
        const LatLonPair entered = Corvane::Navigation::destinationPoint(
            simulatorPosition(), 90.0 * Corvane::Geometry::kRadiansPerDegree, units::NauticalMiles(1.0));
        const double driftNm = irs().position()->distanceTo(entered).get();
        EXPECT_NEAR(driftNm, 0.4 * irs().align_timer_ / 3600.0, 0.01) << hours;
        EXPECT_NEAR(entered.courseTo(*irs().position()).degrees(), 60.0, 1.0) << hours;
        // ANP grows at 0.5 NM per hour of the timer, e.g. 0.5 at 3600 s.
        EXPECT_FLOAT_EQ(irs().actualNavigationPerformance(),
                        static_cast<float>(irs().align_timer_ * 0.5 / 3600));
    }
    // A GPS position update starts the drift again.
    irs().selectPositionUpdate(PositionSource::Gps);
    EXPECT_EQ(irs().position(), &irs().gps_position_);
    frames(1, 1.0f);
    // After the GPS update the distance from the simulator's position is back near the 1 NM of the
    // entry.
    EXPECT_LT(std::fabs(errorNm() - 1.0), 0.01);
}

TEST_F(IRSSystemTest, GpsNavigationIsExactAndIgnoresPositionUpdates) {
    buildAt(47.5);
    fms_->startRunning();
    // Ten frames of 60 s: with GPS navigation the error stays below 1e-9 NM and ANP is 0.01.
    frames(10, 60.0f);
    EXPECT_EQ(irs().position(), &irs().gps_position_);
    EXPECT_LT(errorNm(), 1e-9);
    EXPECT_FLOAT_EQ(irs().actualNavigationPerformance(), 0.01f);
    // With GPS navigation, choosing the inertial source leaves the position on the GPS one.
    irs().selectPositionUpdate(PositionSource::Inertial);
    EXPECT_EQ(irs().position(), &irs().gps_position_);
}

TEST_F(IRSSystemTest, DefaultRnpFollowsTheActiveLegAndTheAlertComparesItWithTheAnp) {
    using Role = Corvane::Navigation::WaypointRole;
    buildAt(47.5);
    EXPECT_FLOAT_EQ(defaultRnp(), 2.1f);

    // Without an active route.
    fms_->startRunning();
    irs().gps_nav_ = false;
    // 0.6 × 3600 / 0.5 = 4320 s, which at 0.5 NM per hour is an ANP of 0.6 NM, above an RNP of
    // 0.5.
    irs().align_timer_ = 0.6 * 3600 / 0.5; // inertial ANP 0.6 NM
    irs().rnp_ = 0.5f;
    frames(1);
    EXPECT_TRUE(warnFlags() & WarnNavigationPerformance);
    // A negative RNP falls back to the default, and 2.1 is above the ANP of 0.6, so the alert
    // clears.
    irs().rnp_ = -1.0f; // the default of 2.1 again
    frames(1);
    EXPECT_FALSE(warnFlags() & WarnNavigationPerformance);

    route1().appendWaypoint(
        Corvane::Navigation::createWaypoint(LatLonPair::fromDegrees(47.6, -122.3), "ONE"));
    route1().appendWaypoint(
        Corvane::Navigation::createWaypoint(LatLonPair::fromDegrees(47.7, -122.3), "TWO"));
    route1().setActiveWaypointIndex(1);
    activate(RouteSlot::Route1);
    const struct {
        Role role;
        int approachKind;
        float rnp;
    } cases[] = {{Role::FinalApproach, 2, 0.3f}, {Role::ApproachTransition, 2, 0.3f},
                 {Role::FinalApproach, 1, 1.0f}, {Role::Destination, 0, 1.0f},
                 {Role::Sid, 0, 1.0f},           {Role::StarTransition, 0, 1.0f},
                 {Role::Plain, 2, 4.0f}};
    // The active waypoint is index 1. An approach flag of 2 with a final approach or approach
    // transition role gives 0.3, a flag of 1 gives 1.0, destination, SID and STAR transition give
    // 1.0, and a plain leg gives 4.0 even with flag 2.
    for (const auto& c : cases) {
        testkit::planted(route1(), 1).setRole(c.role);
        testkit::planted(route1(), 1).setApproachFlag(c.approachKind);
        EXPECT_FLOAT_EQ(defaultRnp(), c.rnp) << static_cast<int>(c.role) << " " << c.approachKind;
    }
}

// The cases fit grid = true minus longitude in the north and true plus longitude in the south,
// e.g. 10 − 30 = 340 at 85 N 30 E and 350 + 30 = 20 at 85 S. At 75 N, longitude −100 is inside the
// region and 0 is outside, and at 65 S, 140 is inside and 100 is outside.
TEST_F(IRSSystemTest, PolarRegionsReferTrueNorthAndGiveGridHeadingAndTrack) {
    const struct {
        double latitude, longitude;
        float trueHeading;
        int headingSwitch;
        int headingReference;
        float grid; // -1: outside the region, the grid values stay
    } cases[] = {
        {85.0, 30.0, 10.0f, 0, 1, 340.0f},    {-85.0, 30.0, 350.0f, 0, 1, 20.0f},
        {75.0, -100.0, 200.0f, 0, 1, 300.0f}, {75.0, 0.0, 200.0f, 0, 0, -1.0f},
        {-65.0, 140.0, 10.0f, 0, 1, 150.0f},  {-65.0, 100.0, 10.0f, 0, 0, -1.0f},
        {75.0, 0.0, 200.0f, 1, 1, -1.0f},     {47.5, -122.3, 10.0f, 2, 1, -1.0f}, // 2: left as it was
    };
    buildAt(47.5);
    fms_->startRunning();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.longitude));
        // Read before the frame, so cases outside the region or with the switch at 1 or 2 check
        // that the grid values did not change.
        const float gridBefore = standin::getFloat("Orlavex/fms/grid_hdg");
        placeAircraft(c.latitude, c.longitude);
        standin::setFloat("sim/flightmodel/position/psi", c.trueHeading);
        standin::setInt("anim/49/button", c.headingSwitch);
        frames(1);
        // With the switch at 2 the reference stays at the 1 left by the case before.
        EXPECT_EQ(standin::getInt("Orlavex/fms/heading_ref"), c.headingReference);
        EXPECT_FLOAT_EQ(standin::getFloat("Orlavex/fms/grid_hdg"), c.grid < 0 ? gridBefore : c.grid);
        EXPECT_FLOAT_EQ(irs().grid_trk_.value_, c.grid < 0 ? gridBefore : c.grid)
            << "standing: track is heading";
        EXPECT_FLOAT_EQ(standin::getFloat("Orlavex/fms/grid_trk"), irs().grid_trk_.value_);
    }
}

TEST_F(IRSSystemTest, DriftAngleStaysFiniteInAWindStrongerThanTheGroundSpeed) {
    const struct {
        float groundSpeedMetresPerSecond;
        float windFrom, windKt;
        float driftAngle;
    } cases[] = {
        {102.9f, 90.0f, 20.0f, -5.74f}, // 200 kt, 20 kt from the right
        {1.5f, 270.0f, 50.0f, 90.0f},   // the sine would be 17: held at 90
        {0.5f, 270.0f, 50.0f, 0.0f},    // standing
    };
    buildAt(47.5);
    fms_->startRunning();
    for (const auto& c : cases) {
        standin::setFloat("sim/flightmodel/position/groundspeed", c.groundSpeedMetresPerSecond);
        standin::setFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", c.windFrom);
        standin::setFloat("sim/cockpit2/gauges/indicators/wind_speed_kts", c.windKt);
        // At 1.5 m/s, about 2.9 kt, the ratio of wind to ground speed is near 17, and the angle is
        // held at 90 instead of taking an arcsine of more than 1.
        frames(1);
        EXPECT_NEAR(irs().driftAngle(), c.driftAngle, 0.01) << c.groundSpeedMetresPerSecond;
    }
}

} // namespace

namespace {

// The wind comes magnetic: the drift angle takes it against the magnetic heading. With 15.6 degrees of
// variation a head wind used to drift the aircraft by 1.7 degrees.
TEST_F(IRSSystemTest, DriftAngleTakesWindAndHeadingInOneReference) {
    const float variation = -15.6f; // magnetic = true + variation
    const float trueHeading = 100.0f, groundSpeedKt = 450.0f, windKt = 50.0f;
    const struct {
        const char* what;
        float windFromTrue;
        double driftAngle; // track minus heading
    } cases[] = {
        {"head wind", 100.0f, 0.0},
        {"tail wind", 280.0f, 0.0},
        {"from the right", 190.0f, -std::asin(50.0 / 450.0) * 180.0 / M_PI},
        {"from ahead on the left", 55.0f,
         std::asin(std::sin(45.0 * M_PI / 180.0) * 50.0 / 450.0) * 180.0 / M_PI},
    };
    buildAt(47.5);
    fms_->startRunning();
    standin::setFloat("sim/flightmodel/position/magnetic_variation", variation);
    standin::setFloat("sim/flightmodel/position/psi", trueHeading);
    standin::setFloat("sim/flightmodel/position/magpsi", trueHeading + variation);
    // Knots are converted to metres per second for the groundspeed dataref.
    standin::setFloat("sim/flightmodel/position/groundspeed", groundSpeedKt / 1.9438444924406049f);
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_speed_kts", windKt);
    for (const auto& c : cases) {
        // The wind is given magnetic, as the simulator gives it; a beam wind of 50 kt at 450 kt is
        // −asin(50 / 450), about −6.38 degrees, and one 45 degrees off the nose on the left is
        // about 4.51 degrees.
        standin::setFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", c.windFromTrue + variation);
        frames(1);
        EXPECT_NEAR(irs().driftAngle(), c.driftAngle, 0.01) << c.what;
    }
}

} // namespace
