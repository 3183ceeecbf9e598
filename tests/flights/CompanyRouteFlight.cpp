/*
 * Builds the flight starts and CDU key sequences shared by the company-route flight tests.
 * beforeEllensburg places the aircraft on the line from ELN towards WINGS, `milesBefore` out,
 * heading for ELN; pastYakima is a fixed state. loadCompanyRoute pauses the flight model and must
 * come first. directToEllensburg and flyDirectInLnavAndVnav then change the active route on LEGS,
 * and only the latter unpauses.
 */
#include "CompanyRouteFlight.h"

#include "SphericalEarth.h"
#include "core/FMS.h"

#include <utility>

namespace flighttest {

namespace {
namespace earth = runner::earth;
const earth::Point wings{47.475904, -121.359944};
const earth::Point ellensburg{47.024700, -120.457200};
} // namespace

testkit::FlightStart beforeEllensburg(double milesBefore) {
    // The start is found backwards from ELN: along ELN's initial true course towards WINGS,
    // `milesBefore` miles out, so the aircraft then flies back along that line.
    const earth::Point start =
        earth::destination(ellensburg, earth::initialTrueCourseDegrees(ellensburg, wings), milesBefore);
    // The heading given is this true course to ELN plus the region's magnetic variation, wrapped
    // into 0 to 360.
    const double trueTrack = earth::initialTrueCourseDegrees(start, ellensburg);
    return {start.latitudeDegrees, start.longitudeDegrees, 16000.0,
            earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees), 280.0};
}

testkit::FlightStart pastYakima() {
    return {46.62, -120.31, 26000.0, 46.0, 280.0};
}

bool loadCompanyRoute(testkit::FlightScenario& scenario, std::string& problem, const char* cruiseLevel) {
    scenario.pause(true);
    scenario.clearMessages();
    scenario.press("rte");
    scenario.type("KSEAKGEG");
    scenario.press("RLSK3");
    if (!scenario.pressLineShowing("ACTIVATE>")) {
        problem = "no ACTIVATE>:\n" + scenario.screenText();
        return false;
    }
    scenario.press("exec");
    if (scenario.fms().activeRoute().companyRouteName() != "KSEAKGEG") {
        problem = "the company route was not taken:\n" + scenario.screenText();
        return false;
    }
    if (!scenario.pressLineShowing("PERF INIT>")) {
        problem = "no PERF INIT>:\n" + scenario.screenText();
        return false;
    }
    // The entries are typed and placed in this order: 180 on LLSK3, 5.0 reserves on LLSK4, the
    // cruise level on RLSK1 and cost index 100 on RLSK2.
    for (const auto& [text, key] : {std::pair<const char*, const char*>{"180", "LLSK3"},
                                    {"5.0", "LLSK4"},
                                    {cruiseLevel, "RLSK1"},
                                    {"100", "RLSK2"}}) {
        scenario.type(text);
        scenario.press(key);
    }
    if (!scenario.fms().performance_.predictionsAvailable(scenario.fms().page_manager_.activeRouteOrNull())) {
        problem = "no predictions after PERF INIT:\n" + scenario.screenText();
        return false;
    }
    return true;
}

bool directToEllensburg(testkit::FlightScenario& scenario, std::string& problem) {
    scenario.press("legs");
    scenario.type("ELN");
    scenario.press("LLSK1");
    // The second LLSK1 is pressed every time, to take the first entry of SELECT DESIRED WPT.
    scenario.press("LLSK1");
    scenario.routeChanged();
    scenario.press("exec");
    const Corvane::Navigation::Waypoint* active = scenario.fms().activeRoute().activeWaypoint();
    if (active == nullptr || active->id() != "ELN") {
        problem = "ELN is not the active waypoint:\n" + scenario.screenText();
        return false;
    }
    return true;
}

void flyDirectInLnavAndVnav(testkit::FlightScenario& scenario, const std::string& fix) {
    scenario.press("legs");
    scenario.type(fix);
    scenario.press("LLSK1");
    scenario.routeChanged();
    scenario.press("exec");
    scenario.pause(false);
    scenario.mcp().armLnav();
    scenario.mcp().press("anim/17/button"); // VNAV
}

} // namespace flighttest
