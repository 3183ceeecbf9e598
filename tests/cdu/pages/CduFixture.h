// An FMS on the sample aircraft with its CDU powered, driven frame by frame as the CDU gauge
// drives it, with a navigation data cycle of its own.
#pragma once

#include "cdu/pages/PageFix.h"
#include "tests/core/FmsFixture.h"
#include "tests/kit/CduPageOf.h"
#include "tests/kit/CduPilot.h"
#include "tests/kit/CduScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    VorlundQ8::PageFix& fixInfo() {
        return testkit::cduPageOf<VorlundQ8::PageFix>(manager(), VorlundQ8::PageId::FixInfo);
    }
    // Frames of the CDU: the page manager's update, as the gauge runs it.
    void cduFrames(int count) {
        for (int i = 0; i < count; ++i)
            manager().update();
    }
    // A key that does nothing with what was typed ("DELETE" through DEL): the same page and sub-page with
    // the same rows, the scratchpad as typed and no message.
    ::testing::AssertionResult keyDoesNothing(Corvane::CDU::PageManager::KeyOperation key,
                                              const std::string& typed) {
        testkit::CduPilot pilot(manager());
        pilot.clearScratchpad();
        if (typed == "DELETE")
            manager().pressKey(&Corvane::CDU::PageManager::pressDelete);
        else
            pilot.type(typed);
        cduFrames(1);
        const VorlundQ8::PageId page = manager().currentPageId();
        const int subPage = manager().shownPageIndex();
        std::vector<testkit::CduStyledRow> before;
        for (unsigned row = 0; row <= 12; ++row)
            before.push_back(testkit::cduStyledRow(manager(), row));
        pilot.press(key);
        if (manager().hasMessages())
            return ::testing::AssertionFailure() << "it posted \"" << manager().currentMessage() << "\"";
        if (manager().scratchpad() != typed)
            return ::testing::AssertionFailure()
                   << "the scratchpad became \"" << manager().scratchpad() << "\"";
        if (manager().currentPageId() != page || manager().shownPageIndex() != subPage)
            return ::testing::AssertionFailure() << "it showed another page";
        for (unsigned row = 0; row <= 12; ++row) {
            const testkit::CduStyledRow after = testkit::cduStyledRow(manager(), row);
            if (after.text != before[row].text || after.style != before[row].style)
                return ::testing::AssertionFailure()
                       << "row " << row << " [" << before[row].text << "] became [" << after.text << "]";
        }
        return ::testing::AssertionSuccess();
    }
    // Each of the keys does nothing with a text typed, nor with DEL.
    void expectKeysDoNothing(const std::vector<Corvane::CDU::PageManager::KeyOperation>& keys) {
        for (std::size_t key = 0; key < keys.size(); ++key)
            for (const char* typed : {"ABC", "DELETE"}) {
                SCOPED_TRACE(std::string("key ") + std::to_string(key + 1) + " of the case, " + typed);
                EXPECT_TRUE(keyDoesNothing(keys[key], typed));
            }
    }
    void setPower(float main, float busRight) {
        standin::setFloat("powerM", main);
        standin::setFloat("elec/buspowerR", busRight);
    }
};

} // namespace cdutest
