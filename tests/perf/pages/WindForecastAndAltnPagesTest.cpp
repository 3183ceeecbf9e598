// WIND FORECAST, which reads the simulator's wind layers through their bracketed dataref names, and
// ALTN on the alternates of the sample region: the crew's alternates, inhibited airports, the line
// selection and DIVERT NOW.
#include "PerfPagesFixture.h"
#include "perf/pages/PageAltn.h"

#include "core/FMS.h"
#include "perf/pages/PageText.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace VorlundQ8;
using Corvane::Navigation::Airport;
using perfpagestest::degree;

namespace {

class WindForecastAndAltnPagesTest : public perfpagestest::PerfPagesTest {
protected:
    // The sample route active with its predictions, and the alternates of the present position.
    void computeAlternates() {
        activateSampleRoute();
        setPerfInit(28000);
        frames(3);
        while (manager().hasMessages())
            manager().popMessage();
        fms_->rebuildAlternateAirports();
    }
    AlternateAirportList& alternateList() { return fms_->alternates_; }
    // The ALTN page, for the line its selection stands on.
    const PageAltn& altnPage() {
        return dynamic_cast<const PageAltn&>(*manager().pageById(PageId::Alternate));
    }
    std::vector<std::string> alternates() {
        std::vector<std::string> idents;
        for (const Airport& airport : alternateList().airports())
            idents.push_back(airport.id());
        return idents;
    }
};

TEST_F(WindForecastAndAltnPagesTest, WindForecastShowsTheSimulatorsLayers) {
    const struct {
        float altitudeM, directionDegT, speedKt;
    } layers[3] = {{3048, 10, 25}, {10668, 20, 80.9f}, {1000, 375.5f, 5}};
    for (int i = 0; i < 3; ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        standin::setFloat("sim/weather/wind_altitude_msl_m" + index, layers[i].altitudeM);
        standin::setFloat("sim/weather/wind_direction_degt" + index, layers[i].directionDegT);
        standin::setFloat("sim/weather/wind_speed_kt" + index, layers[i].speedKt);
    }
    show(PageId::WindForecast); // magnetic variation -15.5: 10 T is 354 M, 20 T is 004 M
    const std::string d(degree);
    const Rows golden = {
        {"      WIND FORECAST", ""},
        {" TRANS LVL    TAI/ON ALT", " wwwwwwwww    wwwwwwwwww"},
        {"FL180              -----", ""},
        {" ALT        WIND DIR/SPD", " www        wwwwwwwwwwww"},
        {"10000         354" + d + "/ 25KT", "                 w    ww"},
        {},
        {"FL350         004" + d + "/ 80KT", "                 w    ww"},
        {},
        {" 3280         000" + d + "/  5KT", "                 w    ww"},
        {},
        {"-----         ---" + d + "/---KT", "                 w    ww"},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<DES           RTE DATA>", ""},
    };
    EXPECT_TRUE(screenIs(golden));
    press(L6);
    EXPECT_EQ(manager().currentPageId(), PageId::Descent);
    show(PageId::WindForecast);
    press(R6);
    EXPECT_EQ(manager().currentPageId(), PageId::Legs);
}

// A company route saved before transition levels were kept in feet holds them in hundreds of feet: once
// loaded on RTE and executed, its flight level shows as FL180, not FL001.
TEST_F(WindForecastAndAltnPagesTest, ARouteSavedWithLevelsInHundredsOfFeetShowsTheLevel) {
    std::ifstream saved(aircraft_.pluginPath("routes/KSEAKGEG"));
    std::ostringstream text;
    text << saved.rdbuf();
    std::string route = text.str();
    const std::string element = "<transition_level_ft_>", value = "<m_rep>", end = "</m_rep>";
    int levels = 0;
    for (std::size_t at = route.find(element); at != std::string::npos;
         at = route.find(element, at + 1), ++levels) {
        const std::size_t first = route.find(value, at) + value.size();
        route.replace(first, route.find(end, first) - first, "1.8e+02");
    }
    ASSERT_GE(levels, 2) << "origin and destination";
    aircraft_.write("routes/OLDLEVELS", route);

    manager().pressRte();
    enter("OLDLEVELS", R3);
    ASSERT_EQ(takeMessage(), "ROUTE LOADED");
    press(R6); // ACTIVATE>
    press(&Corvane::CDU::PageManager::pressExec);
    frames(1);
    show(PageId::WindForecast);
    EXPECT_EQ(row(2).substr(0, 5), "FL180") << row(2);
}

TEST_F(WindForecastAndAltnPagesTest, AltnListsTheNearestAlternatesWithTimeAndFuel) {
    show(PageId::Alternate);
    const Rows empty = {
        {"          ALTN", ""},
        {"           ETA      FUEL", "           www      wwww"},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {" ALTN       ALTN INHIBIT", " wwww       wwwwwwwwwwww"},
        {"<REQUEST       ----/----", ""},
        {" WXR", " www               wwwww"},
        {"<REQUEST", ""},
    };
    EXPECT_TRUE(screenIs(empty));

    computeAlternates();
    const std::vector<std::string> idents = alternates();
    ASSERT_GE(idents.size(), 4u);
    EXPECT_EQ(std::count(idents.begin(), idents.end(), "KGEG"), 0) << "never the destination";
    EXPECT_EQ(std::count(idents.begin(), idents.end(), "KRNT"), 0) << "a runway of 5382 ft is too short";
    cduFrames(1);
    for (unsigned line = 1; line <= 4; ++line) {
        const Airport& airport = alternateList().airports()[line - 1];
        const testkit::CduStyledRow shown = testkit::cduStyledRow(manager(), 2 * line);
        EXPECT_EQ(shown.text.substr(0, 4), airport.id());
        EXPECT_EQ(shown.style.substr(0, 4), "wwww");
        EXPECT_EQ(shown.text.substr(12),
                  timeOfDay(airport.estimated().overfly_time_.m_rep) + "Z" +
                      formatText(" %5.1f>", (performance().takeoffFuelKg() -
                                             airport.estimated().cummulative_fuel_consumed_.m_rep) /
                                                1000));
    }
    // A time past midnight and the fuel left in tonnes.
    std::vector<Airport> estimated = alternateList().airports();
    Airport& first = estimated[0];
    first.setEstimated(
        withField(first.estimated(), &Corvane::Navigation::Metadata::overfly_time_, units::Hours(25.5)));
    performanceState().setTakeoffFuel(120000);
    first.setEstimated(withField(first.estimated(),
                                 &Corvane::Navigation::Metadata::cummulative_fuel_consumed_,
                                 units::Kilograms(95300)));
    alternateList().replaceAirports(estimated);
    cduFrames(1);
    EXPECT_EQ(row(2).substr(12), "0130Z  24.7>");
}

TEST_F(WindForecastAndAltnPagesTest, AltnEntriesSelectionAndDivert) {
    computeAlternates();
    show(PageId::Alternate);
    const struct {
        const char* entry;
        Key key;
        const char* message;
        std::vector<std::string> pilot;
        std::vector<std::string> inhibited;
        int selected;
    } steps[] = {
        {"XXXX", L1, "NOT IN DATABASE", {}, {}, 0},
        {"KOLM", L1, "", {"KOLM"}, {}, 0},
        {"KBLI", L3, "", {"KOLM", "KBLI"}, {}, 0},
        {"KPDX", L1, "", {"KOLM", "KBLI", "KPDX"}, {}, 0},
        {"KYKM", L1, "", {"KOLM", "KBLI", "KPDX", "KYKM"}, {}, 0},
        {"KEAT", L1, "", {"KBLI", "KPDX", "KYKM", "KEAT"}, {}, 0},
        {"", L2, "", {"KBLI", "KPDX", "KYKM", "KEAT"}, {}, 2},
        {"KSE", L3, "", {"KBLI", "KPDX", "KYKM", "KEAT"}, {}, 3},
        {"XXXX", R5, "NOT IN DATABASE", {"KBLI", "KPDX", "KYKM", "KEAT"}, {}, 3},
        {"KBFI", R5, "", {"KBLI", "KPDX", "KYKM", "KEAT"}, {"KBFI"}, 3},
        {"KTCM", R5, "", {"KBLI", "KPDX", "KYKM", "KEAT"}, {"KBFI", "KTCM"}, 3},
        {"KPAE", R5, "", {"KBLI", "KPDX", "KYKM", "KEAT"}, {"KTCM", "KPAE"}, 3},
        {"DELETE", R5, "", {"KBLI", "KPDX", "KYKM", "KEAT"}, {}, 3},
        {"DELETE", L2, "", {"KBLI", "KPDX", "KYKM", "KEAT"}, {}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        enter(step.entry, step.key);
        EXPECT_EQ(takeMessage(), step.message);
        const std::string entry = step.entry;
        const bool selectsALine = step.key != R5 && entry.size() != 4 && entry != "DELETE";
        EXPECT_EQ(manager().scratchpad(), std::string(step.message).empty() && !selectsALine ? "" : entry);
        EXPECT_EQ(alternateList().pilotIdents(), step.pilot);
        EXPECT_EQ(alternateList().inhibitedIdents(), step.inhibited);
        EXPECT_EQ(altnPage().selectedLine(), step.selected);
        if (step.key == R5) {
            EXPECT_EQ(row(10).substr(15), step.inhibited.size() == 2
                                              ? step.inhibited[1] + "/" + step.inhibited[0]
                                          : step.inhibited.size() == 1 ? "----/" + step.inhibited[0]
                                                                       : "----/----");
        }
    }
    // On the next rebuild the crew's alternates come first, the last entered first.
    fms_->rebuildAlternateAirports();
    cduFrames(1);
    const std::vector<std::string> idents = alternates();
    ASSERT_GE(idents.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(idents.begin(), idents.begin() + 4),
              std::vector<std::string>({"KEAT", "KYKM", "KPDX", "KBLI"}));

    // Line 2 selected: large, marked, and offered for DIVERT NOW, which makes it the destination of a
    // modification of the active route.
    enter("", L2);
    const testkit::CduStyledRow selected = testkit::cduStyledRow(manager(), 4);
    EXPECT_EQ(selected.text.substr(0, 10), "KYKM <SEL>");
    EXPECT_EQ(selected.style.substr(0, 4), "WWWW");
    EXPECT_EQ(row(11).substr(20), "KYKM");
    EXPECT_EQ(row(12).substr(13), "DIVERT NOW>");
    press(R6);
    EXPECT_TRUE(manager().modificationPending());
    ASSERT_NE(modification().destination(), nullptr);
    EXPECT_EQ(modification().destination()->id(), "KYKM");
    EXPECT_EQ(route1().destination()->id(), "KGEG");
    // DELETE clears the selection and the prompt.
    enter("DELETE", L2);
    EXPECT_EQ(row(12).substr(12), std::string(12, ' '));

    // A line beyond a shorter list selects nothing and offers nothing; without an active route (an FMS
    // just built, given the same list) DIVERT NOW does nothing and reports nothing.
    std::vector<Airport> shorter = alternateList().airports();
    shorter.resize(2);
    alternateList().replaceAirports(shorter);
    enter("", L3);
    EXPECT_EQ(altnPage().selectedLine(), 0);
    EXPECT_EQ(row(6), std::string(24, ' '));
    EXPECT_EQ(row(12).substr(12), std::string(12, ' '));
    const std::vector<Airport> offered = alternateList().airports();
    build();
    alternateList().replaceAirports(offered);
    show(PageId::Alternate);
    enter("", L2);
    press(R6);
    EXPECT_EQ(takeMessage(), "");
    EXPECT_FALSE(manager().modificationPending());

    press(L5);
    EXPECT_EQ(takeMessage(), "SATCOM UNAVAIL");
    press(L6);
    EXPECT_EQ(takeMessage(), "SATCOM UNAVAIL");
}

// The crew selects an airport, not a line: rebuilt and re-sorted, the list keeps the selection beside the
// airport chosen, and DIVERT NOW goes there; once the airport has left the lines shown, nothing is
// selected and nothing offered, even should it come back.
TEST_F(WindForecastAndAltnPagesTest, AltnSelectionFollowsTheAirport) {
    computeAlternates();
    show(PageId::Alternate);
    const std::vector<std::string> before = alternates();
    ASSERT_GE(before.size(), 4u);
    const std::string chosen = before[1];
    enter("", L2);
    ASSERT_EQ(row(11).substr(24 - chosen.size()), chosen);

    // The second airport comes first, the first second: the selection goes with it to line 1.
    std::vector<Airport> resorted = alternateList().airports();
    std::swap(resorted[0], resorted[1]);
    alternateList().replaceAirports(resorted);
    cduFrames(1);
    EXPECT_EQ(row(2).substr(0, 10), chosen + " <SEL>");
    EXPECT_EQ(row(4).substr(0, 10), before[0] + "      ");
    EXPECT_EQ(row(11).substr(24 - chosen.size()), chosen);
    EXPECT_EQ(row(12).substr(13), "DIVERT NOW>");
    press(R6);
    ASSERT_TRUE(manager().modificationPending());
    ASSERT_NE(modification().destination(), nullptr);
    EXPECT_EQ(modification().destination()->id(), chosen);
    manager().eraseModification();

    // The chosen airport leaves the list (say it became the destination): no line is selected, the prompt
    // goes, and DIVERT NOW does nothing.
    alternateList().replaceAirports(std::vector<Airport>(resorted.begin() + 1, resorted.end()));
    cduFrames(1);
    for (unsigned line = 1; line <= 4; ++line)
        EXPECT_EQ(row(2 * line).find("<SEL>"), std::string::npos) << row(2 * line);
    EXPECT_EQ(row(11).substr(12), std::string(12, ' '));
    EXPECT_EQ(row(12).substr(12), std::string(12, ' '));
    press(R6);
    EXPECT_FALSE(manager().modificationPending());
    alternateList().replaceAirports(resorted);
    cduFrames(1);
    EXPECT_EQ(altnPage().selectedLine(), 0);
    EXPECT_EQ(row(12).substr(12), std::string(12, ' '));
}

} // namespace
