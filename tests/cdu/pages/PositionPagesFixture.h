// The position, radio and navigation data pages driven as a pilot drives them: an FMS initialised on
// the sample aircraft (IRS off, parked at the sample airport), characters typed into the scratchpad,
// line keys with the CDU frame that shows their effect, and the IRS and radios at hand.
#pragma once

#include "RouteFixture.h"

#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"

#include <string>

namespace cdutest {

// The sample airport, where the parked aircraft is, as the position pages show it.
inline const std::string parkedPosition = "N47\xb0"
                                          "26.9W122\xb0"
                                          "18.5";

class PositionPagesTest : public RouteTest {
protected:
    using Key = void (VorlundQ8::FMSPageManager::*)();

    void SetUp() override {
        RouteTest::SetUp();
        initialise();
    }
    // The FMS as the one-shot flight loop leaves it, with no message of its own waiting.
    void initialise() {
        fms_->irs_.drawErrors(1);
        fms_->init();
        fms_->nav_data_out_of_date_ = false; // the sample's old cycle: a message of its own
        frames(1);
    }
    VorlundQ8::IRSSystem& irs() { return fms_->irs_; }
    VorlundQ8::FMCRadios& radios() { return fms_->radios_; }
    void show(VorlundQ8::PageId page) {
        manager().gotoPage(page);
        cduFrames(5);
    }
    void press(Key key) {
        (manager().*key)();
        cduFrames(1);
    }
    void pressLeft(int line) { press(lineKeys(false)[line - 1]); }
    void pressRight(int line) { press(lineKeys(true)[line - 1]); }
    // Types the text and presses the line key.
    void enter(const std::string& text, bool right, int line) {
        type(text);
        right ? pressRight(line) : pressLeft(line);
    }
    // The newest message, taken off the scratchpad line.
    std::string takeMessage() {
        const std::string message = manager().currentMessage();
        if (!message.empty())
            manager().popMessage();
        return message;
    }
    std::string row(unsigned index) { return testkit::cduRowText(manager(), index); }

private:
    static const Key* lineKeys(bool right) {
        using M = VorlundQ8::FMSPageManager;
        static const Key left[] = {&M::pressLLSK1, &M::pressLLSK2, &M::pressLLSK3,
                                   &M::pressLLSK4, &M::pressLLSK5, &M::pressLLSK6};
        static const Key rightKeys[] = {&M::pressRLSK1, &M::pressRLSK2, &M::pressRLSK3,
                                        &M::pressRLSK4, &M::pressRLSK5, &M::pressRLSK6};
        return right ? rightKeys : left;
    }
};

} // namespace cdutest
