// An FMS on the sample aircraft with its CDU powered, driven frame by frame as the CDU gauge
// drives it, with a navigation data cycle of its own.
#pragma once

#include "tests/core/FmsFixture.h"
#include "tests/kit/CduScreen.h"

namespace cdutest {

class CduTest : public coretest::FmsTest {
protected:
    static constexpr const char* cycleInfo = "AIRAC cycle    : 0501\n"
                                             "Version        : 1\n"
                                             "Valid (from/to): 20/JAN/2005-16/FEB/2005\n"
                                             "Forward Type   : L1\n";

    void SetUp() override {
        FmsTest::SetUp();
        aircraft_.write("navdata/cycle_info.txt", cycleInfo);
        build();
    }
    VorlundQ8::FMSPageManager& manager() { return fms_->page_manager_; }
    VorlundQ8::PageFix& fixInfo() { return manager().page<VorlundQ8::PageFix>(VorlundQ8::PageId::FixInfo); }
    // Frames of the CDU: the page manager's update, as the gauge runs it.
    void cduFrames(int count) {
        for (int i = 0; i < count; ++i)
            manager().update();
    }
    void setPower(float main, float busRight) {
        standin::setFloat("powerM", main);
        standin::setFloat("elec/buspowerR", busRight);
    }
};

} // namespace cdutest
