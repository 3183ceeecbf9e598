// The FMS's per-frame update with a long active route and a pending modification copy of it: the CPU
// time of each frame, its median and 99th percentile. The aircraft flies the route's en-route part at
// 300 kt, moved between frames (untimed) along the guidance's desired track, so the legs are
// recomputed and waypoints sequenced as in flight; the performance inputs are entered, so the active
// route's predictions run on every frame (the modification's, left alone, once a second). Run by hand:
// build/bench/FmsUpdateBench. Target: a median of at most 32 us per frame with 200 waypoints. The runs with
// 20 to 200 waypoints show how a frame grows with the route; the last run times the prediction pass alone,
// the part of each frame that the performance object's predictions take.
#include "SphericalEarth.h"
#include "ThreadCpuClock.h"

#include "core/FMS.h"
#include "nav/RouteFile.h"
#include "perf/model/RoutePredictions.h"
#include "standin/Control.h"
#include "tests/kit/SamplePlugin.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace earth = runner::earth;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

namespace {

constexpr double frameSeconds = 1.0 / 30.0;
constexpr double groundSpeedKt = 300.0;
constexpr double variationDegrees = -15.5;

// The company route Seattle - Spokane (departure, airway, arrival with its hold, approach), with an
// en-route detour of plain fixes after YKM, out east and back to RAVEN, up to `routeWaypoints`.
void buildLongRoute(FlightRoute& route, const std::string& routeFile, int routeWaypoints) {
    Corvane::Navigation::RouteFile::load(route, routeFile);
    // The legs behind the aircraft are flown already: their geometry (where the altitude legs of
    // the departure end) comes from when they were ahead, as the predictions read it.
    route.setActiveWaypointIndex(1);
    route.updateLegs(Corvane::Navigation::AircraftState());
    int at = 0;
    while (route.waypoints()[static_cast<std::size_t>(at)].id() != "YKM")
        ++at;
    const Waypoint& yakima = route.waypoints()[static_cast<std::size_t>(at)];
    const Waypoint& raven = route.waypoints()[static_cast<std::size_t>(at + 1)];
    const earth::Point from{yakima.position().latitude().degrees(), yakima.position().longitude().degrees()};
    const earth::Point back{raven.position().latitude().degrees(), raven.position().longitude().degrees()};
    const earth::Point turn{46.8, -104.0};
    const int added = routeWaypoints - static_cast<int>(route.size());
    const int out = added / 2;
    for (int i = 1; i <= added; ++i) {
        const bool outbound = i <= out;
        const earth::Point a = outbound ? from : turn;
        const earth::Point b = outbound ? turn : back;
        const double fraction =
            outbound ? static_cast<double>(i) / out : static_cast<double>(i - out) / (added - out + 1);
        const earth::Point p =
            earth::destination(a, earth::initialTrueCourseDegrees(a, b), earth::distanceNm(a, b) * fraction);
        const std::string number = std::to_string(i);
        const std::string ident =
            "BX" + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number;
        route.insertWaypoint(Waypoint(ident, Corvane::Geometry::Angle<1>(earth::radians(p.latitudeDegrees)),
                                      Corvane::Geometry::Angle<2>(earth::radians(p.longitudeDegrees)), "",
                                      ""),
                             at + i, "", false, false);
    }
    route.setActiveWaypointIndex(static_cast<std::uint32_t>(at + 1));
}

void showAircraft(const earth::Point& position, double trueTrackDegrees) {
    standin::setDouble("sim/flightmodel/position/latitude", position.latitudeDegrees);
    standin::setDouble("sim/flightmodel/position/longitude", position.longitudeDegrees);
    standin::setFloat("sim/flightmodel/position/hpath", static_cast<float>(trueTrackDegrees));
    standin::setFloat("sim/flightmodel/position/psi", static_cast<float>(trueTrackDegrees));
    standin::setFloat("sim/flightmodel/position/magpsi",
                      static_cast<float>(earth::wrap360(trueTrackDegrees + variationDegrees)));
}

void FmsUpdateWithLongRouteAndModification(benchmark::State& state) {
    const bool predictionPassOnly = state.range(0) == 1;
    const int routeWaypoints = static_cast<int>(state.range(1));
    testkit::TempAircraft aircraft;
    standin::reset(aircraft.config());
    testkit::installSamplePlugin(aircraft);
    standin::setInt("sim/operation/prefs/startup_running", 1);
    standin::setFloat("sim/flightmodel/position/groundspeed",
                      static_cast<float>(groundSpeedKt * 1852.0 / 3600.0));
    standin::setFloat("sim/flightmodel/position/true_airspeed",
                      static_cast<float>(groundSpeedKt * 1852.0 / 3600.0));
    standin::setFloat("sim/flightmodel/misc/h_ind", 35000.0f);
    standin::setFloat("sim/flightmodel/position/magnetic_variation", static_cast<float>(variationDegrees));
    standin::setInt("sim/flightmodel/failures/onground_any", 0);
    standin::setFloat("sim/flightmodel/weight/m_total", 210000.0f);
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 60000.0f);

    VorlundQ8::CarriedOverState carried;
    auto fms = std::make_unique<VorlundQ8::FMS>(11550, carried);
    fms->init();
    fms->startRunning();
    VorlundQ8::FMSPerformance& performance = fms->performance_;
    performance.setCruiseAltitude(35000);
    performance.setCostIndex(100);
    performance.setReserves(5000);
    FlightRoute& route1 = *fms->page_manager_.routeInSlot(VorlundQ8::RouteSlot::Route1);
    buildLongRoute(route1, aircraft.pluginPath("routes/KSEAKGEG"), routeWaypoints);
    const Waypoint& first = route1.waypoints()[route1.activeWaypointIndex() - 1];
    earth::Point position{first.position().latitude().degrees(), first.position().longitude().degrees()};
    double track = 90.0;
    showAircraft(position, track);
    fms->page_manager_.startModification(VorlundQ8::RouteSlot::Route1);
    fms->page_manager_.pressExec();
    fms->page_manager_.beginModification();
    const std::uint32_t startIndex = route1.activeWaypointIndex();

    const auto frame = [&]() -> double {
        double start = threadCpuSeconds();
        fms->update(static_cast<float>(frameSeconds));
        if (predictionPassOnly) {
            start = threadCpuSeconds();
            route1.publishPredictions(VorlundQ8::RoutePredictions(performance, route1).run().route);
        }
        const double used = threadCpuSeconds() - start;
        // Fly on along what the guidance asks, between frames.
        track = fms->lnav_.desired_track_.degrees();
        position = earth::destination(position, track, groundSpeedKt * frameSeconds / 3600.0);
        showAircraft(position, track);
        standin::setFloat("sim/time/total_running_time_sec",
                          standin::getFloat("sim/time/total_running_time_sec") +
                              static_cast<float>(frameSeconds));
        return used;
    };
    for (int i = 0; i < 300; ++i) // past the first four-second tick: guidance runs
        frame();

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double used = frame();
        state.SetIterationTime(used);
        times.push_back(used);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1e6;
    state.counters["route_waypoints"] = route1.size();
    const FlightRoute* modification = fms->page_manager_.modification();
    state.counters["mod_waypoints"] = modification != nullptr ? modification->size() : 0;
    state.counters["mod_pending"] = fms->page_manager_.modificationPending() ? 1 : 0;
    state.counters["sequenced"] = route1.activeWaypointIndex() - startIndex;
    state.counters["guidance_on"] = standin::getInt("sim/operation/override/override_gps");
    state.counters["predictions_valid"] =
        performance.predictionsValid(fms->page_manager_.activeRouteOrNull());
    fms.reset();
}

} // namespace

// Ten thousand frames: 5.5 minutes of flight, 28 NM. The first argument 0 times the whole update, 1
// the prediction pass alone; the second is the number of waypoints in the route.
BENCHMARK(FmsUpdateWithLongRouteAndModification)
    ->ArgNames({"prediction_pass_only", "waypoints"})
    ->Args({0, 20})
    ->Args({0, 60})
    ->Args({0, 120})
    ->Args({0, 200})
    ->Args({1, 120})
    ->Iterations(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
