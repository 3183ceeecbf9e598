// An FMS built in the test process on the sample aircraft's plugin folder, updated frame by frame.
#pragma once

#include "core/FMS.h"
#include "standin/Control.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/perf/model/PerformanceTestState.h"

#include <memory>
#include <stdexcept>

namespace coretest {

class FmsTest : public testkit::SamplePluginTest {
protected:
    void TearDown() override {
        fms_.reset();
        SamplePluginTest::TearDown();
    }
    // The previous FMS goes first, as on an airport load: the new one publishes the same datarefs.
    VorlundQ8::FMS& build(int simulatorVersion = 11550) {
        fms_.reset();
        fms_ = std::make_unique<VorlundQ8::FMS>(simulatorVersion, carried_);
        return *fms_;
    }
    // Frames of the per-frame update, `dt` seconds each.
    void frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i)
            fms_->update(dt);
    }
    // Frames in which the stand-in simulator runs its own part first (its receivers), as it does
    // before it calls the plugin's flight loop.
    void simulatorFrames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            standin::step(1, dt);
            fms_->update(dt);
        }
    }
    // RTE 1 and RTE 2 as stored, planned by a test before the crew activates them.
    Corvane::Navigation::FlightRoute& route1() {
        return fms_->flight_plans_.routeInSlot(VorlundQ8::RouteSlot::Route1);
    }
    Corvane::Navigation::FlightRoute& route2() {
        return fms_->flight_plans_.routeInSlot(VorlundQ8::RouteSlot::Route2);
    }
    // The pending modification; an exception fails the test where none is pending.
    const Corvane::Navigation::FlightRoute& modification() const {
        const Corvane::Navigation::FlightRoute* pending = fms_->flight_plans_.modification();
        if (pending == nullptr)
            throw std::logic_error("no modification pending");
        return *pending;
    }
    // A route made the active one as the crew makes it: ACTIVATE, then EXEC.
    void activate(VorlundQ8::RouteSlot slot) {
        fms_->page_manager_.startModification(slot);
        fms_->page_manager_.pressExec();
    }
    // Simulator frames up to and including the next four-second cycle of the radios.
    void untilRadioCycle() {
        simulatorFrames(1);
        while (carried_.radio_cycle_seconds != 0.0f)
            simulatorFrames(1);
    }

    // The active route as the FMS hands it to the systems and the performance object; null while none
    // is active.
    Corvane::Navigation::FlightRoute* activeRoute() const { return fms_->flight_plans_.activeRouteInPlace(); }
    // The performance object put in a state that a flight would have reached.
    VorlundQ8::PerformanceTestState performanceState() {
        return VorlundQ8::PerformanceTestState(fms_->performance_);
    }

    // What the plugin's frame carries over from one FMS to the next (an airport load).
    VorlundQ8::CarriedOverState carried_;
    std::unique_ptr<VorlundQ8::FMS> fms_;
};

} // namespace coretest
