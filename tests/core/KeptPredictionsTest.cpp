// The active route's predictions, kept from frame to frame while nothing the pass reads changes, are on
// every frame those of a full pass: the company route flown at a steady weight (so that most frames keep
// the last pass) through a direct-to, an altitude restriction, and a new cruise altitude, each
// executed, with every kept frame compared bit for bit with a full pass.
#include "FmsFixture.h"

#include "nav/RouteFile.h"
#include "perf/model/RoutePredictions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Corvane::Navigation::FlightRoute;
using VorlundQ8::KeptPredictionPass;
using VorlundQ8::RouteSlot;

constexpr double frameSeconds = 1.0 / 30.0;
constexpr double groundSpeedKt = 300.0;
constexpr double degreesPerRadian = 57.29577951308232;

class KeptPredictions : public coretest::FmsTest {
protected:
    void TearDown() override {
        KeptPredictionPass::setCheck(nullptr);
        FmsTest::TearDown();
    }

    void showAircraft() {
        standin::setDouble("sim/flightmodel/position/latitude", latitude_);
        standin::setDouble("sim/flightmodel/position/longitude", longitude_);
        standin::setFloat("sim/flightmodel/position/hpath", static_cast<float>(track_));
        standin::setFloat("sim/flightmodel/position/psi", static_cast<float>(track_));
        standin::setFloat("sim/flightmodel/position/magpsi", static_cast<float>(track_));
    }

    // Frames flown along the guidance's desired track, the clock running.
    void fly(int count) {
        for (int i = 0; i < count; ++i) {
            fms_->update(static_cast<float>(frameSeconds));
            track_ = fms_->lnav_.desired_track_.degrees();
            const double nm = groundSpeedKt * frameSeconds / 3600.0;
            latitude_ += nm / 60.0 * std::cos(track_ / degreesPerRadian);
            longitude_ +=
                nm / 60.0 * std::sin(track_ / degreesPerRadian) / std::cos(latitude_ / degreesPerRadian);
            showAircraft();
            standin::setFloat("sim/time/total_running_time_sec",
                              standin::getFloat("sim/time/total_running_time_sec") +
                                  static_cast<float>(frameSeconds));
        }
    }

    // An edit of the active route, executed.
    void edit(const std::function<void(FlightRoute&)>& change) {
        FlightRoute* modification = fms_->page_manager_.beginModification();
        ASSERT_NE(modification, nullptr);
        change(*modification);
        fms_->page_manager_.pressExec();
    }

    double latitude_ = 0, longitude_ = 0, track_ = 90;
};

TEST_F(KeptPredictions, AreThoseOfAFullPassOnEveryFrameThroughEdits) {
    standin::setInt("sim/operation/prefs/startup_running", 1);
    standin::setFloat("sim/flightmodel/position/groundspeed", static_cast<float>(groundSpeedKt / 1.9438445));
    standin::setFloat("sim/flightmodel/position/true_airspeed",
                      static_cast<float>(groundSpeedKt / 1.9438445));
    standin::setFloat("sim/flightmodel/misc/h_ind", 25000.0f);
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", 25000.0f);
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_copilot", 25000.0f);
    standin::setInt("sim/flightmodel/failures/onground_any", 0);
    standin::setFloat("sim/flightmodel/weight/m_total", 210000.0f);
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 60000.0f);
    build();
    fms_->init();
    fms_->startRunning();
    VorlundQ8::FMSPerformance& performance = fms_->performance_;
    performance.setCruiseAltitude(25000);
    performance.setCostIndex(100);
    performance.setReserves(5000);
    Corvane::Navigation::RouteFile::load(route1(), aircraft_.pluginPath("routes/KSEAKGEG"));
    // The legs behind are flown already: their geometry comes from when they were ahead.
    route1().setActiveWaypointIndex(1);
    route1().updateLegs(Corvane::Navigation::AircraftState());
    std::uint32_t yakima = 0;
    while (route1().waypoints()[yakima].id() != "YKM")
        ++yakima;
    route1().setActiveWaypointIndex(yakima + 1);
    const auto& start = route1().waypoints()[yakima];
    latitude_ = start.position().latitude().degrees();
    longitude_ = start.position().longitude().degrees();
    showAircraft();
    // Activated in the air, the route flies on from the leg ahead of where the systems see the aircraft:
    // a frame first, so that they see it here and not where the departure's first legs lie.
    fly(1);
    activate(RouteSlot::Route1);
    fly(150);

    KeptPredictionPass::Check check;
    KeptPredictionPass::setCheck(&check);
    ASSERT_TRUE(performance.predictionsValid(activeRoute())) << fms_->page_manager_.currentMessage();
    fly(200);
    const auto active = [&] { return static_cast<int>(activeRoute()->activeWaypointIndex()); };
    edit([&](FlightRoute& route) { route.directTo(active() + 2); });
    fly(200);
    edit([&](FlightRoute& route) {
        route.setAltitudeConstraint(static_cast<std::size_t>(active() + 2), units::Feet(20000),
                                    Corvane::Navigation::AltitudeRestriction::AtOrAbove);
    });
    fly(200);
    performance.setCruiseAltitude(23000);
    fly(200);
    fly(200);
    const int framesFlown = 1000;
    EXPECT_TRUE(performance.predictionsValid(activeRoute())) << fms_->page_manager_.currentMessage();
    EXPECT_EQ(check.differenceCount, 0u);
    for (const std::string& difference : check.differences)
        ADD_FAILURE() << difference;
    // Nearly every frame keeps the last pass: each edit and each new entry runs it in full, and so does a
    // frame whose leg geometry ahead has moved; the active leg holds both the cruise and the top of descent,
    // so the pass follows the aircraft along it a step at a time, and the pass after each step confirms its
    // answers.
    const double flownNm = framesFlown * groundSpeedKt * frameSeconds / 3600.0;
    const double stepPasses = 2 * flownNm / VorlundQ8::RoutePredictions::aircraftProgressStepNm;
    EXPECT_GE(check.kept, framesFlown - stepPasses - 10) << check.full << " full passes";
    EXPECT_GT(check.full, 3u);
}

} // namespace
