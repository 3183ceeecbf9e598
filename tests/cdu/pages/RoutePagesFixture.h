// The RTE pages driven as a pilot drives them: the scratchpad typed key by key, then a line key, all
// through the page manager's entry points, with the CDU's frames in between; route files in the
// temporary aircraft's routes folder. The navigation data is the sample's, with a few airports added:
// two of one ident, and one whose transition level is 0.
#pragma once

#include "CduFixture.h"

#include "nav/FlightRoute.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cdutest {

class RoutePagesTest : public CduTest {
protected:
    using Key = Corvane::CDU::PageManager::KeyOperation;
    using Rows = std::vector<testkit::CduStyledRow>;

    void SetUp() override {
        CduTest::SetUp();
        fms_.reset();
        std::ifstream sample(aircraft_.pluginPath("navdata/Airports.txt"));
        std::ostringstream airports;
        airports << sample.rdbuf() << "A,KTWO,TWIN EAST,47.0000,-121.0000,100,18000,180,5000\n"
                 << "A,KTWO,TWIN WEST,46.0000,-123.0000,100,18000,180,5000\n"
                 << "A,KZRO,LEVEL ZERO,46.5000,-121.5000,300,6000,0,5000\n";
        aircraft_.write("navdata/Airports.txt", airports.str());
        build();
        cduFrames(5);
    }

    VorlundQ8::FMSPageManager& cdu() { return manager(); }
    void type(const std::string& text) {
        for (char c : text)
            cdu().typeKey(std::string(1, c));
    }
    void press(Key key) {
        cdu().pressKey(key);
        cduFrames(1);
    }
    // CLR until the messages are gone and the scratchpad is empty, as a pilot clears it.
    void clearScratchpad() {
        while (cdu().hasMessages() || !cdu().scratchpad().empty())
            cdu().pressKey(&Corvane::CDU::PageManager::pressClear);
    }
    // The scratchpad cleared, `text` typed, then `key`; "DELETE" is the DEL key.
    void enter(const std::string& text, Key key) {
        clearScratchpad();
        if (text == "DELETE")
            cdu().pressKey(&Corvane::CDU::PageManager::pressDelete);
        else
            type(text);
        press(key);
    }
    std::string message() { return cdu().currentMessage(); }
    std::string row(unsigned index) { return testkit::cduRowText(cdu(), index); }
    // The row without the blanks it ends with.
    std::string rowText(unsigned index) {
        const std::string text = row(index);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    Rows screen() {
        Rows rows;
        for (unsigned index = 0; index < 16; ++index)
            rows.push_back(testkit::cduStyledRow(cdu(), index));
        return rows;
    }
    std::string routesFolder() const { return aircraft_.pluginPath("routes/"); }

    // The idents in order, the active waypoint marked with '>'.
    static std::string describe(const Corvane::Navigation::FlightRoute& route) {
        std::string text;
        for (unsigned index = 0; index < route.size(); ++index)
            text += (index ? " " : "") + std::string(index == route.activeWaypointIndex() ? ">" : "") +
                    route.waypointAt(static_cast<int>(index)).id();
        return text;
    }

    static constexpr Key L1 = &Corvane::CDU::PageManager::pressLLSK1;
    static constexpr Key L2 = &Corvane::CDU::PageManager::pressLLSK2;
    static constexpr Key L3 = &Corvane::CDU::PageManager::pressLLSK3;
    static constexpr Key L4 = &Corvane::CDU::PageManager::pressLLSK4;
    static constexpr Key L5 = &Corvane::CDU::PageManager::pressLLSK5;
    static constexpr Key L6 = &Corvane::CDU::PageManager::pressLLSK6;
    static constexpr Key R1 = &Corvane::CDU::PageManager::pressRLSK1;
    static constexpr Key R2 = &Corvane::CDU::PageManager::pressRLSK2;
    static constexpr Key R3 = &Corvane::CDU::PageManager::pressRLSK3;
    static constexpr Key R4 = &Corvane::CDU::PageManager::pressRLSK4;
    static constexpr Key R5 = &Corvane::CDU::PageManager::pressRLSK5;
    static constexpr Key R6 = &Corvane::CDU::PageManager::pressRLSK6;
    static constexpr Key NextPage = &Corvane::CDU::PageManager::pressNextPage;
    static constexpr Key PrevPage = &Corvane::CDU::PageManager::pressPrevPage;
    static constexpr Key Exec = &Corvane::CDU::PageManager::pressExec;
    static constexpr Key Rte = &Corvane::CDU::PageManager::pressRte;
};

} // namespace cdutest
