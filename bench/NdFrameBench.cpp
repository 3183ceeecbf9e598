// One navigation display frame, as the simulator's draw callback runs it: the gauge's update (the
// nearby lists) and its render into the texture, in MAP mode at 40 NM with stations, waypoints,
// airports and DATA on, over the generated world-size navigation data, the aircraft flying a
// 120-waypoint active route through the densest region at 300 kt. Run by hand:
// build/bench/NdFrameBench. Target: a median of at most 2 ms of the main thread's CPU time per frame
// (the display must not cost the simulator its frame rate). The wall time includes the renderer
// finishing the frame.
#include "ThreadCpuClock.h"
#include "WorldGenerator.h"

#include "core/FMS.h"
#include "nd/openGLND.h"
#include "standin/Control.h"
#include "tests/kit/SamplePlugin.h"
#include "util/graphics/FontCache.h"
#include "util/graphics/GlewInit.h"

#include <GL/glew.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

namespace {

constexpr int routeWaypoints = 120;
constexpr double frameSeconds = 1.0 / 30.0;
constexpr double groundSpeedKt = 300.0;
constexpr double pi = 3.141592653589793;

// Legs of 8 NM zigzagging north-east through the centre, so that the 40-NM picture holds a dozen.
void buildRoute(VorlundQ8::FMS& fms, const LatLonPair& centre) {
    Corvane::Navigation::FlightRoute& route = *fms.page_manager_.routeInSlot(VorlundQ8::RouteSlot::Route1);
    LatLonPair at = Corvane::Navigation::destinationPoint(centre, 225.0 * pi / 180.0, 8.0 * 10);
    for (int i = 0; i < routeWaypoints; ++i) {
        const std::string number = std::to_string(i);
        route.appendWaypoint(Waypoint("ND" + std::string(3 - number.size(), '0') + number, at.latitude(),
                                      at.longitude(), "", ""));
        at = Corvane::Navigation::destinationPoint(at, (i % 2 == 0 ? 30.0 : 60.0) * pi / 180.0, 8.0);
    }
    // The turns as the leg computation draws them: every leg computed once, at the benchmark's speed.
    fms.ppos_.setPosition(route.waypointAt(0).position());
    Corvane::Navigation::AircraftState legState;
    legState.ppos_ = &fms.ppos_;
    legState.ground_speed_kt_ = legState.true_airspeed_kt_ = groundSpeedKt;
    route.updateLegs(legState);
    route.setActiveWaypointIndex(10);
    // ACTIVATE and EXEC.
    fms.page_manager_.startModification(VorlundQ8::RouteSlot::Route1);
    fms.page_manager_.pressExec();
    fms.page_manager_.showRoute(VorlundQ8::RouteSlot::Route1);
}

void NavigationDisplayFrameInMapMode(benchmark::State& state) {
    testkit::TempAircraft aircraft;
    standin::reset(aircraft.config());
    testkit::installSamplePlugin(aircraft);
    const worldgen::WorldSummary world = worldgen::writeWorld(aircraft.pluginPath("navdata"));
    standin::initGraphics();
    Sablek::initGlew();
    standin::setInt("sim/cockpit/electrical/avionics_on", 1);
    standin::setFloat("powerM", 1.0f);
    standin::setFloat("sim/flightmodel/position/groundspeed",
                      static_cast<float>(groundSpeedKt * 1852.0 / 3600.0));

    VorlundQ8::CarriedOverState carried;
    auto fms = std::make_unique<VorlundQ8::FMS>(11550, carried);
    standin::setInt("anim/64/switch", 2); // MAP, on the switches the EFIS panel shares
    standin::setInt("anim/65/switch", 2); // 40 NM
    auto fonts = std::make_unique<Sablek::FontCache>();
    auto gauge = std::make_unique<VorlundQ8::openGLND<Sablek::OverlayGauge>>(fms.get(), fonts.get());
    VorlundQ8::EfisControlPanel& efis = fms->efis_panel_;
    efis.sta_ = efis.wpt_ = efis.arpt_ = efis.data_ = true;
    fms->irs_.state_ = VorlundQ8::IrsState::Nav;
    const LatLonPair centre = LatLonPair::fromDegrees(world.densestLatitude, world.densestLongitude);
    buildRoute(*fms, centre);
    LatLonPair position = Corvane::Navigation::destinationPoint(centre, 225.0 * pi / 180.0, 20.0);

    std::vector<double> cpu, wall;
    cpu.reserve(static_cast<std::size_t>(state.max_iterations));
    wall.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        // Fly on, untimed: the IRS's position as its update would have copied it.
        position = Corvane::Navigation::destinationPoint(position, 45.0 * pi / 180.0,
                                                         groundSpeedKt * frameSeconds / 3600.0);
        fms->irs_.gps_position_ = position;
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        Sablek::OverlayGauge::drawPopup(gauge->popupWindow(), gauge.get());
        const double cpuUsed = threadCpuSeconds() - cpuStart;
        glFinish();
        const double wallUsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.SetIterationTime(cpuUsed);
        cpu.push_back(cpuUsed);
        wall.push_back(wallUsed);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    state.counters["median_cpu_us"] = cpu[cpu.size() / 2] * 1e6;
    state.counters["p99_cpu_us"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)] * 1e6;
    state.counters["median_wall_us"] = wall[wall.size() / 2] * 1e6;
    state.counters["nearby_navaids"] = static_cast<double>(gauge->nearby_navaids_.size());
    state.counters["nearby_waypoints"] = static_cast<double>(gauge->nearby_waypoints_.size());
    state.counters["nearby_airports"] = static_cast<double>(gauge->nearby_airports_.size());
    gauge.reset();
    fonts.reset();
    fms.reset();
}

} // namespace

// Three thousand frames: 100 s of flight, 8 NM, so the nearby lists refresh about twice.
BENCHMARK(NavigationDisplayFrameInMapMode)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
