// The performance pages on an FMS built on the sample aircraft: a 220-t aircraft with 40 t of fuel
// parked at the sample region's main airport, its CDU powered and started, the performance object
// initialised; entries typed as a pilot types them. The company route Seattle - Spokane of the
// sample aircraft is the route of the sample region that the pages show.
#pragma once

#include "tests/cdu/pages/CduFixture.h"
#include "tests/kit/CduPilot.h"

#include "nav/FlightRoute.h"
#include "nav/RouteFile.h"
#include "perf/model/FMSPerformance.h"

#include <string>
#include <vector>

namespace perfpagestest {

class PerfPagesTest : public cdutest::CduTest {
protected:
    using Key = testkit::CduPilot::Key;
    using Rows = std::vector<testkit::CduStyledRow>;
    using Pilot = testkit::CduPilot;

    void SetUp() override {
        CduTest::SetUp();
        standin::setFloat("sim/flightmodel/weight/m_total", 220000);
        standin::setFloat("sim/flightmodel/weight/m_fuel_total", 40000);
        fms_->init();
        cduFrames(5);
    }

    VorlundQ8::FMSPerformance& performance() { return fms_->performance_; }
    testkit::CduPilot pilot() { return testkit::CduPilot(manager()); }
    void show(VorlundQ8::PageId page) {
        manager().gotoPage(page);
        cduFrames(1);
    }
    void enter(const std::string& text, Key key) { pilot().enter(text, key); }
    void press(Key key) { pilot().press(key); }
    std::string takeMessage() { return pilot().takeMessage(); }
    std::string row(unsigned index) { return testkit::cduRowText(manager(), index); }
    ::testing::AssertionResult screenIs(const Rows& golden) {
        return testkit::screenMatches(manager(), golden);
    }

    // The company route KSEA - KGEG as RTE 1, activated and executed, flying its first leg.
    Corvane::Navigation::FlightRoute& activateSampleRoute() {
        Corvane::Navigation::RouteFile::load(route1(), aircraft_.pluginPath("routes/KSEAKGEG"));
        activate(VorlundQ8::RouteSlot::Route1);
        return route1();
    }
    // What PERF INIT takes, set directly for the pages that need it.
    void setPerfInit(double cruiseAltitudeFt, int costIndex = 100, double reservesKg = 5000) {
        performance().setCruiseAltitude(cruiseAltitudeFt);
        performance().setCostIndex(costIndex);
        performance().setReserves(reservesKg);
    }
    static void setAirborne(bool airborne) {
        standin::setInt("sim/flightmodel/failures/onground_any", airborne ? 0 : 1);
    }
    // Pressure and indicated altitude together.
    static void setAltitude(float altitudeFt) {
        standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_copilot", altitudeFt);
        standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", altitudeFt);
    }
    static float published(const std::string& name) { return standin::getFloat("Orlavex/fms/" + name); }
    static int publishedInt(const std::string& name) { return standin::getInt("Orlavex/fms/" + name); }

    static constexpr Key L1 = Pilot::L1;
    static constexpr Key L2 = Pilot::L2;
    static constexpr Key L3 = Pilot::L3;
    static constexpr Key L4 = Pilot::L4;
    static constexpr Key L5 = Pilot::L5;
    static constexpr Key L6 = Pilot::L6;
    static constexpr Key R1 = Pilot::R1;
    static constexpr Key R2 = Pilot::R2;
    static constexpr Key R3 = Pilot::R3;
    static constexpr Key R4 = Pilot::R4;
    static constexpr Key R5 = Pilot::R5;
    static constexpr Key R6 = Pilot::R6;
    static constexpr Key NextPage = Pilot::NextPage;
    static constexpr Key PrevPage = Pilot::PrevPage;
};

// Entry boxes and the degree glyph in golden rows.
inline std::string boxes(int count) {
    return std::string(static_cast<size_t>(count), '\x1d');
}
constexpr const char* degree = "\x1c";

} // namespace perfpagestest
