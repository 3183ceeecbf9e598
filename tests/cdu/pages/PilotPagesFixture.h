// The route pages driven as a pilot drives them: routes planned between airports of the sample
// region, keys pressed with the frame that shows their effect, messages taken off the scratchpad,
// and a route read back as its idents.
#pragma once

#include "CduFixture.h"

#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "tests/kit/FileText.h"

#include <sstream>
#include <string>
#include <vector>

namespace cdutest {

class PilotPagesTest : public CduTest {
protected:
    using Key = void (VorlundQ8::FMSPageManager::*)();

    Corvane::Navigation::Airport airport(const std::string& ident) {
        std::vector<Corvane::Navigation::Airport> found;
        fms_->nav_database_.findAirports(ident, found);
        EXPECT_EQ(found.size(), 1u) << ident;
        return found.at(0);
    }
    Corvane::Navigation::FlightRoute& route(int number) { return number == 1 ? route1() : route2(); }
    // Empties route n and gives it the origin and destination (none for an empty ident).
    void plan(int number, const std::string& origin, const std::string& destination) {
        Corvane::Navigation::FlightRoute& planned = route(number);
        planned.clear();
        if (!origin.empty())
            planned.insertOrigin(airport(origin));
        if (!destination.empty())
            planned.appendDestination(airport(destination));
    }
    // ACTIVATE and EXEC of route n.
    using CduTest::activate;
    void activate(int number) { activate(static_cast<VorlundQ8::RouteSlot>(number)); }
    // One key, then the frame that shows its effect.
    void press(Key key) {
        (manager().*key)();
        cduFrames(1);
    }
    void pressLeft(int line) {
        static const Key keys[] = {
            &VorlundQ8::FMSPageManager::pressLLSK1, &VorlundQ8::FMSPageManager::pressLLSK2,
            &VorlundQ8::FMSPageManager::pressLLSK3, &VorlundQ8::FMSPageManager::pressLLSK4,
            &VorlundQ8::FMSPageManager::pressLLSK5, &VorlundQ8::FMSPageManager::pressLLSK6};
        press(keys[line - 1]);
    }
    void pressRight(int line) {
        static const Key keys[] = {
            &VorlundQ8::FMSPageManager::pressRLSK1, &VorlundQ8::FMSPageManager::pressRLSK2,
            &VorlundQ8::FMSPageManager::pressRLSK3, &VorlundQ8::FMSPageManager::pressRLSK4,
            &VorlundQ8::FMSPageManager::pressRLSK5, &VorlundQ8::FMSPageManager::pressRLSK6};
        press(keys[line - 1]);
    }
    // The key of the n-th (0-based) entry of a list of five per page, NEXT PAGE pressed as needed.
    void pressListEntry(int index, bool right) {
        for (int page = 0; page < index / 5; ++page)
            press(&VorlundQ8::FMSPageManager::pressNextPage);
        right ? pressRight(index % 5 + 1) : pressLeft(index % 5 + 1);
    }
    std::string row(unsigned index) { return testkit::cduRowText(manager(), index); }
    // The airport's procedure file of the sample region after `lines` lines that are no header, so that
    // it takes many steps to read; the FMS is built again to read it.
    void padProcedureFile(const std::string& airport, int lines) {
        fms_.reset();
        const std::string path = "navdata/Proc/" + airport + ".txt";
        std::string padded;
        for (int line = 0; line < lines; ++line)
            padded += "; not a header, passed over\n";
        aircraft_.write(path, padded + testkit::readFile(aircraft_.pluginPath(path)));
        build();
    }
    // Takes the newest message off the scratchpad line and returns it.
    std::string takeMessage() {
        const std::string message = manager().currentMessage();
        if (!message.empty())
            manager().popMessage();
        return message;
    }

    static std::string idents(const Corvane::Navigation::FlightRoute& flightRoute) {
        std::ostringstream text;
        for (unsigned index = 0; index < flightRoute.size(); ++index)
            text << (index ? " " : "") << flightRoute.waypointAt(static_cast<int>(index)).id();
        return text.str();
    }
};

} // namespace cdutest
