// The prediction pass's answers on routes of every kind, bit for bit: each waypoint's predicted
// altitude, speed, Mach, leg fuel and time and the times and fuel the route derives from them, the
// vertical points and the econ speeds, crossovers and step climb, compared with the answers the pass
// gave when the file was written. The pass is tuned for its cost, never for its answers: any change
// of a last bit shows here with the first line that differs.
// ORLAVEX_WRITE_PREDICTION_ANSWERS=1 writes the file anew from the pass as it is (an intended change of
// the answers).
#include "tests/kit/FileText.h"
#include "tests/perf/model/PerformanceFixture.h"

#include "nav/FlightRoute.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace VorlundQ8;
using Corvane::Navigation::AltitudeRestriction;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;

namespace {

using testkit::readFile;

// The answers text lives in the source tree. The write mode at the test's end replaces it there,
// and the comparison reads it from there.
const std::string kAnswersFile =
    std::string(ORLAVEX_SOURCE_DIR) + "/tests/perf/model/data/prediction-answers.txt";

// One constraint on the waypoint at index. answersOf writes both its altitude (with its kind) and
// its speed, so a zero in either field is still entered as it stands.
struct Constraint {
    unsigned index;
    double altitudeFt;
    AltitudeRestriction kind;
    double speedKt;
};

// One flight to plan: legCount equal legs of legNm, the field elevations, the cruise altitude and
// cost index for perf init, the simulator's weights in tonnes, an airborne start and the active
// waypoint.
struct Flight {
    const char* name;
    int legCount;
    double legNm;
    double originFt, destinationFt;
    double cruiseFt;
    int costIndex;
    float totalT, fuelT; // tonnes
    bool airborne;
    unsigned activeIndex;
    std::vector<Constraint> constraints;
    int missedApproachLegs; // 10 NM each after the destination
};

// The list is built once, on the first call. The order of the flights is the order of their
// sections in the answers text, so adding or moving one changes the file.
const std::vector<Flight>& flights() {
    using R = AltitudeRestriction;
    // Only the flight with a missed approach uses this list; its indices above 14 reach past that
    // flight's 14 legs into the missed-approach fixes appended after the destination.
    const std::vector<Constraint> constraints = {{1, 0, R::None, 220},        {2, 8000, R::AtOrBelow, 0},
                                                 {4, 16000, R::AtOrAbove, 0}, {11, 14000, R::AtOrAbove, 0},
                                                 {12, 11000, R::At, 0},       {13, 6000, R::AtOrBelow, 250},
                                                 {16, 4000, R::AtOrAbove, 0}};
    static const std::vector<Flight> all = {
        {"FL350 above the crossover", 10, 60, 0, 0, 35000, 100, 220, 40, false, 1, {}, 0},
        {"short legs, FL290 below the crossover", 60, 12, 400, 1200, 29000, 50, 220, 40, false, 1, {}, 0},
        {"FL360, the table's Mach by weight", 30, 30, 0, 0, 36000, 30, 200, 50, false, 1, {}, 0},
        {"light, step climb", 40, 25, 0, 0, 31000, 60, 170, 30, false, 1, {}, 0},
        {"FL250 below the crossover", 12, 50, 0, 0, 25000, 10, 220, 40, false, 1, {}, 0},
        {"low cruise FL090", 6, 20, 0, 0, 9000, 30, 220, 40, false, 1, {}, 0},
        {"constraints and a missed approach", 14, 30, 0, 300, 33000, 80, 230, 45, false, 1, constraints, 3},
        {"airborne halfway FL330", 40, 25, 0, 0, 33000, 200, 220, 40, true, 12, {}, 0},
        {"long, step climb later", 80, 25, 0, 0, 34000, 100, 235, 60, false, 1, {}, 0},
        {"high fields", 10, 60, 11000, 10500, 26000, 80, 220, 40, false, 1, {}, 2},
        {"too high for the weight", 10, 60, 0, 0, 43000, 100, 300, 80, false, 1, {}, 0},
    };
    return all;
}

class PredictionAnswersTest : public perftest::PerformanceTest {
protected:
    // The flight planned and its passes run; its answers as text, one value a line.
    std::string answersOf(const Flight& flight) {
        setAirborne(flight.airborne);
        // The table's tonnes become the simulator's kilograms, so 220 t is written as 220000.
        standin::setFloat("sim/flightmodel/weight/m_total", flight.totalT * 1000);
        standin::setFloat("sim/flightmodel/weight/m_fuel_total", flight.fuelT * 1000);
        build();
        fms_->init();
        const std::vector<double> legs(static_cast<std::size_t>(flight.legCount), flight.legNm);
        FlightRoute& rte = activateRoute(legs, flight.originFt, flight.destinationFt);
        // Finds the destination's latitude by adding 1/60 degree for each NM of leg, so ten 60 NM
        // legs end 10 degrees north of startLatitude. The missed-approach fixes follow 10 NM apart
        // from there, with MA1 at +10/60.
        double latitude = startLatitude;
        for (double nm : legs)
            latitude += nm / 60.0;
        for (int i = 1; i <= flight.missedApproachLegs; ++i)
            rte.appendWaypoint(fix("MA" + std::to_string(i), latitude + 10.0 * i / 60.0, startLongitude));
        for (const Constraint& c : flight.constraints) {
            rte.setAltitudeConstraint(c.index, units::Feet(c.altitudeFt), c.kind);
            rte.setSpeedConstraint(c.index, units::Knots(c.speedKt));
        }
        rte.setActiveWaypointIndex(flight.activeIndex);
        // Airborne, level at the cruise altitude.
        if (flight.airborne)
            setAltitude(static_cast<float>(flight.cruiseFt), static_cast<float>(flight.cruiseFt));
        enterPerfInit(flight.cruiseFt, flight.costIndex);
        // Runs three frames before anything is read; the answers are whatever the passes left
        // behind after them.
        frames(3);

        const FMSPerformance& p = performance();
        std::ostringstream out;
        // %a prints the exact binary value in hexadecimal, so a change in the last bit of any
        // number changes its line, where a decimal rounding could hide it.
        const auto value = [&out](const std::string& what, double number) {
            char text[64];
            std::snprintf(text, sizeof text, "%a", number);
            out << what << ' ' << text << '\n';
        };
        // The failed flag streams as 0 or 1, and the current message is quoted, so an empty
        // message still shows as a line.
        out << "invalid " << p.predictionPassFailed() << " message \"" << fms_->page_manager_.currentMessage()
            << "\"\n";
        // Writes seven values per waypoint, each line prefixed with the waypoint's id, so the
        // first differing line names the waypoint.
        for (unsigned i = 0; i < rte.size(); ++i) {
            const Waypoint& waypoint = rte.waypoints()[i];
            const std::string at = waypoint.id() + " ";
            value(at + "altitude", waypoint.estimated().altitude_ft_.m_rep);
            value(at + "speed", waypoint.estimated().speed_kts_.m_rep);
            value(at + "mach", waypoint.estimated().mach_);
            value(at + "leg fuel", waypoint.estimated().fuel_use_on_leg_.m_rep);
            value(at + "leg time", waypoint.estimated().time_on_leg_.m_rep);
            value(at + "fuel", waypoint.estimated().cummulative_fuel_consumed_.m_rep);
            value(at + "time", waypoint.estimated().overfly_time_.m_rep);
        }
        // Each vertical point gives its waypoint index and its distance; the index goes through %a
        // as a double as well.
        const std::pair<const char*, const FlightRoute::VerticalPointInfo*> points[] = {
            {"T/C", &rte.verticalPoint(VerticalPointKind::TopOfClimb)},
            {"FL100", &rte.verticalPoint(VerticalPointKind::Fl100)},
            {"T/D", &rte.verticalPoint(VerticalPointKind::TopOfDescent)},
            {"S/C", &rte.verticalPoint(VerticalPointKind::StepClimb)}};
        for (const auto& [name, point] : points) {
            value(std::string(name) + " index", point->index);
            value(std::string(name) + " distance", point->distance.m_rep);
        }
        value("econ climb speed", p.predictedEconClimbSpeedKt());
        value("econ climb mach", p.predictedEconClimbMach());
        value("econ descent speed", p.predictedEconDescentSpeedKt());
        value("econ descent mach", p.predictedEconDescentMach());
        value("climb crossover", p.climbCrossoverAltitudeFt());
        value("descent crossover", p.descentCrossoverAltitudeFt());
        value("step distance", p.stepClimbDistanceNm());
        value("step time", p.stepClimbEtaH());
        value("prediction fuel", p.takeoffFuelKg());
        return out.str();
    }
};

// The first line where two texts differ, with its number.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(number) + ": expected \"" + lineA + "\", got \"" + lineB + "\"";
    }
}

} // namespace

// Joins every flight's answers into one text, each under a "# name" line, and compares that text
// as a whole.
TEST_F(PredictionAnswersTest, EveryAnswerIsTheOneOfTheFileToTheLastBit) {
    std::string answers;
    for (const Flight& flight : flights()) {
        answers += std::string("# ") + flight.name + "\n";
        answers += answersOf(flight);
    }
    // Only the value 1 writes the file; the test then skips, because the file just written would
    // only match itself.
    const char* write = std::getenv("ORLAVEX_WRITE_PREDICTION_ANSWERS");
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream(kAnswersFile) << answers;
        GTEST_SKIP() << "written " << kAnswersFile;
    }
    const std::string expected = readFile(kAnswersFile);
    ASSERT_FALSE(expected.empty()) << "no answers in " << kAnswersFile;
    // Comparing the first difference with an empty string makes a failure print only the differing
    // line and its number, not both texts.
    EXPECT_EQ(firstDifference(expected, answers), "");
}
