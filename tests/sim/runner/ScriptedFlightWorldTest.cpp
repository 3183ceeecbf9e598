// The simulator's world in the README's scripted flight (scripts/company-route.options), flown as the
// runner flies it with the plugin frame built in-process: a climb, turns both ways, winds aloft that
// strengthen and veer with height, a VOR tuned and its radial flown, the ILS captured in APP and a
// descent. Every value of the simulator that the plugin looks up is written by the simulator and moves
// as the flight goes, but those that hold still in such a flight in the simulator too (the list in
// sim/data/constant-datarefs.txt, with the reasons); and the world moves them as it says it must: the
// wind read follows the layers with height and WIND FORECAST shows the layers, a VOR's bar follows the
// course set against the radial flown and its flag turns over at the station, the localizer and the
// glide slope come in from their stops, are captured and flown.
#include "RunnerWithPlugin.h"
#include "SphericalEarth.h"

#include "core/FMS.h"
#include "simapi/Navigation.h"
#include "standin/Control.h"
#include "tests/kit/CduScreen.h"
#include "tests/kit/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace earth = runner::earth;

const std::string optionsFile = std::string(ORLAVEX_SOURCE_DIR) + "/scripts/company-route.options";
const std::string constantList = std::string(ORLAVEX_SOURCE_DIR) + "/sim/data/constant-datarefs.txt";

// The flight checks values, not pictures: the gauges draw one frame in ten, and every frame that presses
// a key or is pictured.
constexpr int framesPerDraw = 10;
constexpr int vorReceived = 3;
constexpr int fromFlag = 2;
constexpr int localizerMode = 3, glideSlopeMode = 6;
constexpr int navigationEngaged = 0x200, glideSlopeEngaged = 0x800;
constexpr int land3 = 3;
constexpr double vorDegreesPerDot = 5.0, stopDots = 2.5;
constexpr double kgegRunwayElevationFt = 2376.0;

// name -> why it holds still
std::map<std::string, std::string> readConstantList() {
    std::map<std::string, std::string> list;
    std::istringstream lines(testkit::readFile(constantList));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, reason;
        fields >> name;
        std::getline(fields >> std::ws, reason);
        list[name] = reason;
    }
    return list;
}

struct Sample {
    double seconds, altitudeFt, latitude, longitude, variation;
    float windSpeedKt, windFromMagnetic;
    int navType, flag, hsiSource, functions, rollEngaged, pitchEngaged, status;
    float course, horizontalDots, verticalDots, radioAltitudeFt;
    std::string ident;
};

Sample sampleNow(const runner::Runner& simulator) {
    Sample s{};
    s.seconds = simulator.simulatedSeconds();
    s.altitudeFt = simulator.aircraft().state().altitudeFt;
    s.latitude = standin::getDouble("sim/flightmodel/position/latitude");
    s.longitude = standin::getDouble("sim/flightmodel/position/longitude");
    s.variation = standin::getFloat("sim/flightmodel/position/magnetic_variation");
    s.windSpeedKt = standin::getFloat("sim/cockpit2/gauges/indicators/wind_speed_kts");
    s.windFromMagnetic = standin::getFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag");
    s.navType = standin::getIntArray("sim/cockpit/radios/nav_type").at(0);
    s.flag = standin::getInt("sim/cockpit/radios/nav1_fromto");
    s.hsiSource = standin::getInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot");
    s.functions = standin::getInt("sim/cockpit/autopilot/autopilot_state");
    s.rollEngaged = standin::getInt("Orlavex/ap/roll_mode_engaged");
    s.pitchEngaged = standin::getInt("Orlavex/ap/pitch_mode_engaged");
    s.status = standin::getInt("Orlavex/ap/ap_mode");
    s.course = standin::getFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot");
    s.horizontalDots = standin::getFloat("sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot");
    s.verticalDots = standin::getFloat("sim/cockpit2/radios/indicators/nav1_vdef_dots_pilot");
    s.radioAltitudeFt = standin::getFloat("sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot");
    const std::string ident = standin::getBytes("sim/cockpit2/radios/indicators/nav1_nav_id");
    s.ident = ident.substr(0, ident.find('\0'));
    return s;
}

class ScriptedFlightWorld : public testkit::RunnerWithPluginTest {
protected:
    void fly() {
        startRunner({"--options", optionsFile, "--pictures", pictures_.path()});
        ASSERT_FALSE(HasFatalFailure());
        const VorlundQ8::FMSPageManager& cdu = frame_->fms()->page_manager_;
        while (!runner_->finished()) {
            standin::setFramesPerDraw(runner_->keyOrPictureDueNextFrame() ? 1 : framesPerDraw);
            runner_->runFrame();
            samples_.push_back(sampleNow(*runner_));
            if (cdu.currentPageId() == VorlundQ8::PageId::WindForecast) {
                windForecastRows_.clear();
                for (unsigned line = 2; line <= 4; ++line)
                    windForecastRows_.push_back(testkit::cduRowText(cdu, 2 * line));
                windForecastVariation_ = samples_.back().variation;
            }
        }
    }

    testkit::TempDir pictures_{"scripted-flight-world"};
    std::vector<Sample> samples_;
    // The WIND FORECAST page's three layer lines as last drawn, and the variation then.
    std::vector<std::string> windForecastRows_;
    double windForecastVariation_ = 0.0;
};

TEST_F(ScriptedFlightWorld, EveryValueThePluginLooksUpIsWrittenAndMovesAsTheWorldSays) {
    fly();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(samples_.empty());

    // The gaps, by class: a value the simulator does not have; one it never writes; one it writes but
    // never moves. The simulator's own values are those a plugin may only read; the others are
    // controls, the crew's and the plugin's to set.
    for (const std::string& name : standin::missingDataRefLookups())
        EXPECT_NE(name.rfind("sim/", 0), 0u)
            << name << ": the plugin looks it up, the simulator has no such value";
    const std::map<std::string, std::string> constant = readConstantList();
    std::map<std::string, standin::DataRefUse> uses;
    for (const standin::DataRefUse& use : standin::simulatorDataRefUse())
        uses[use.name] = use;
    for (const auto& [name, use] : uses) {
        if (!use.lookedUp || !use.readOnly || constant.count(name) != 0)
            continue;
        EXPECT_TRUE(use.writtenBySimulator)
            << name << ": the plugin looks it up, the simulator never writes it";
        EXPECT_TRUE(use.changedBySimulator || !use.writtenBySimulator)
            << name
            << ": the plugin looks it up, the simulator writes it but never moves it as the flight goes";
    }
    for (const auto& [name, reason] : constant) {
        ASSERT_EQ(uses.count(name), 1u)
            << name << ": on the constant list, but the simulator has no such value";
        EXPECT_FALSE(reason.empty()) << name << ": on the constant list without a reason";
        EXPECT_TRUE(uses[name].lookedUp)
            << name << ": on the constant list, but the plugin never looks it up";
        EXPECT_FALSE(uses[name].changedBySimulator) << name << ": on the constant list, but it moved";
    }

    // The wind read is the winds aloft's at the aircraft's height, magnetic where it is.
    float slowest = 1e9f, fastest = -1e9f;
    for (const Sample& s : samples_) {
        const runner::Wind wind = options_.winds.at(s.altitudeFt);
        ASSERT_NEAR(s.windSpeedKt, wind.speedKt, 0.5)
            << "at " << s.altitudeFt << " ft, " << s.seconds << " s";
        ASSERT_NEAR(earth::wrap180(s.windFromMagnetic - (wind.fromTrueDegrees + s.variation)), 0.0, 0.5)
            << "at " << s.altitudeFt << " ft, " << s.seconds << " s";
        slowest = std::min(slowest, s.windSpeedKt);
        fastest = std::max(fastest, s.windSpeedKt);
    }
    EXPECT_GT(fastest - slowest, 20.0f) << "the wind changes with height";
    // WIND FORECAST shows the three layers: their heights (flight levels above the transition altitude),
    // their directions magnetic and their speeds.
    ASSERT_EQ(windForecastRows_.size(), runner::WindsAloft::layerCount) << "WIND FORECAST shown";
    for (std::size_t i = 0; i < runner::WindsAloft::layerCount; ++i) {
        const runner::WindLayer& layer = options_.winds.layers()[i];
        const std::string& row = windForecastRows_[i];
        char height[8], speed[8];
        std::snprintf(height, sizeof height, layer.altitudeFt > 18000.0 ? "FL%03d" : "%5d",
                      static_cast<int>(layer.altitudeFt / (layer.altitudeFt > 18000.0 ? 100.0 : 1.0)));
        std::snprintf(speed, sizeof speed, "%3d", static_cast<int>(layer.wind.speedKt));
        SCOPED_TRACE(row);
        EXPECT_EQ(row.substr(0, 5), height);
        EXPECT_NEAR(std::stoi(row.substr(14, 3)),
                    earth::wrap360(layer.wind.fromTrueDegrees + windForecastVariation_), 1.0);
        EXPECT_EQ(row.substr(19, 3), speed);
    }

    // A VOR on NAV 1 (YKM with its radial 047, GEG with its hold's inbound course 046): the bar shows the
    // course set against the radial the aircraft is on, 5 degrees a dot, FROM on the radials within 90
    // degrees of the course; passing the station turns the flag over. YKM's radial is flown in the
    // simulator's VOR LOC.
    std::map<std::string, earth::Point> stations;
    const auto stationOf = [&](const std::string& ident) {
        if (stations.count(ident) == 0) {
            const XPLMNavRef ref =
                XPLMFindNavAid(nullptr, ident.c_str(), nullptr, nullptr, nullptr, xplm_Nav_VOR);
            float stationLatitude = 0, stationLongitude = 0;
            XPLMGetNavAidInfo(ref, nullptr, &stationLatitude, &stationLongitude, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr);
            stations[ident] = {stationLatitude, stationLongitude};
        }
        return stations[ident];
    };
    std::map<std::string, int> vorSamples, flagTurns;
    int tenDegreesOff = 0, onTheRadialInVorLoc = 0;
    double vorLocSince = -1.0;
    const Sample* previous = nullptr;
    float courseBefore = -1.0f;
    for (const Sample& s : samples_) {
        // The receivers listen as a frame begins: on the frame in which the crew or the plugin sets another
        // course or station, the needle still shows the one before.
        const bool retuned = s.course != courseBefore;
        courseBefore = s.course;
        if (s.navType != vorReceived || s.ident.empty() || retuned) {
            previous = nullptr;
            continue;
        }
        ++vorSamples[s.ident];
        const earth::Point station = stationOf(s.ident);
        const double radial =
            earth::wrap360(earth::initialTrueCourseDegrees(station, {s.latitude, s.longitude}) + s.variation);
        const double off = earth::wrap180(radial - s.course);
        const bool from = std::fabs(off) < 90.0;
        const double expected =
            std::clamp((from ? -off : earth::wrap180(radial + 180.0 - s.course)) / vorDegreesPerDot,
                       -stopDots, stopDots);
        SCOPED_TRACE(s.ident + " radial " + std::to_string(radial) + " at " + std::to_string(s.seconds) +
                     " s");
        EXPECT_EQ(s.flag, from ? fromFlag : 1);
        EXPECT_NEAR(s.horizontalDots, expected, 0.05);
        if (std::fabs(std::fabs(off) - 10.0) < 1.0) {
            ++tenDegreesOff;
            EXPECT_GT(std::fabs(s.horizontalDots), 1.7f) << "a course 10 degrees off";
        }
        if (previous != nullptr && previous->ident == s.ident && previous->flag != s.flag)
            ++flagTurns[s.ident];
        const bool vorLoc = (s.functions & navigationEngaged) != 0 && s.hsiSource == 0;
        vorLocSince = vorLoc ? (vorLocSince < 0.0 ? s.seconds : vorLocSince) : -1.0;
        if (vorLoc && s.seconds - vorLocSince > 60.0) {
            ++onTheRadialInVorLoc;
            EXPECT_LT(std::fabs(s.horizontalDots), 0.25f) << "on the radial in VOR LOC";
        }
        previous = &s;
    }
    EXPECT_GT(vorSamples["YKM"], 0) << "YKM received with its radial set";
    EXPECT_GT(vorSamples["GEG"], 0) << "GEG received with the hold's course set";
    EXPECT_GE(flagTurns["GEG"], 2) << "the flag turns over at each pass of the station";
    EXPECT_GT(tenDegreesOff, 0) << "a course 10 degrees off the radial flown";
    EXPECT_GT(onTheRadialInVorLoc, 0) << "a radial flown in VOR LOC";

    // The ILS in APP: the bar and the diamond come in from their stops; the localizer, then the glide
    // slope, are captured by the simulator on NAV 1 and by the plugin's modes; LAND 3 below 1500 ft; at
    // the end the aircraft is on both, over the runway's ground.
    const auto firstWhere = [&](auto&& condition) {
        return std::find_if(samples_.begin(), samples_.end(), condition);
    };
    const auto localizerCaptured = firstWhere([](const Sample& s) { return s.rollEngaged == localizerMode; });
    const auto glideSlopeCaptured =
        firstWhere([](const Sample& s) { return s.pitchEngaged == glideSlopeMode; });
    ASSERT_NE(localizerCaptured, samples_.end()) << "LOC captured";
    ASSERT_NE(glideSlopeCaptured, samples_.end()) << "G/S captured";
    EXPECT_EQ(localizerCaptured->hsiSource, 0);
    EXPECT_NE(localizerCaptured->functions & navigationEngaged, 0);
    EXPECT_NE(glideSlopeCaptured->functions & glideSlopeEngaged, 0);
    const double localizerAt = localizerCaptured->seconds, glideSlopeAt = glideSlopeCaptured->seconds;
    const bool barAtItsStop = std::any_of(samples_.begin(), localizerCaptured, [&](const Sample& s) {
        return s.seconds > localizerAt - 300.0 && std::fabs(s.horizontalDots) >= 2.4f;
    });
    const bool diamondBelow = std::any_of(samples_.begin(), glideSlopeCaptured, [&](const Sample& s) {
        return s.seconds > glideSlopeAt - 300.0 && s.verticalDots < -1.0f;
    });
    EXPECT_TRUE(barAtItsStop) << "the localizer's bar came in from its stop";
    EXPECT_TRUE(diamondBelow) << "the glide slope was captured from below";
    EXPECT_TRUE(std::any_of(glideSlopeCaptured, samples_.end(), [](const Sample& s) {
        return s.status == land3 && s.radioAltitudeFt < 1500.0f;
    })) << "LAND 3";
    const Sample& last = samples_.back();
    EXPECT_EQ(last.rollEngaged, localizerMode);
    EXPECT_EQ(last.pitchEngaged, glideSlopeMode);
    EXPECT_LT(std::fabs(last.horizontalDots), 0.5f);
    EXPECT_LT(std::fabs(last.verticalDots), 0.2f);
    EXPECT_NEAR(last.radioAltitudeFt, last.altitudeFt - kgegRunwayElevationFt, 50.0) << "over KGEG's ground";
    EXPECT_LT(last.radioAltitudeFt, 500.0f);
}

} // namespace
