// Work run a part at a time: each part goes on from where the last stopped until its deadline, on the
// work's own stack; what the work throws comes out of the part it ends in; work given up unwinds.
#include "util/SteppedWork.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Sablek::SteppedWork;

namespace {

const SteppedWork::Clock::time_point kPassed = SteppedWork::Clock::time_point::min();
const SteppedWork::Clock::time_point kNever = SteppedWork::Clock::time_point::max();

// A recursion that pauses at every level, the way a parser pauses deep inside a library's call.
int countDown(SteppedWork& work, int depth, std::vector<int>& reached) {
    reached.push_back(depth);
    if (depth == 0 || !work.pause())
        return 0;
    return 1 + countDown(work, depth - 1, reached);
}

} // namespace

TEST(SteppedWorkTest, EachPartGoesOnFromWhereTheLastStopped) {
    std::vector<int> reached;
    int levels = -1;
    SteppedWork work([&](SteppedWork& self) { levels = countDown(self, 5, reached); });
    EXPECT_TRUE(reached.empty()) << "nothing runs before the first part";
    // Past its deadline, a part stops at the first pause.
    for (int part = 1; part <= 5; ++part) {
        ASSERT_FALSE(work.runUntil(kPassed));
        EXPECT_EQ(reached.size(), static_cast<std::size_t>(part));
    }
    EXPECT_TRUE(work.runUntil(kPassed));
    EXPECT_EQ(reached, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(levels, 5);
    EXPECT_TRUE(work.finished());
    EXPECT_TRUE(work.runUntil(kPassed)) << "an ended work stays ended";

    // Within its deadline a part does not stop at all.
    reached.clear();
    SteppedWork atOnce([&](SteppedWork& self) { countDown(self, 50, reached); });
    EXPECT_TRUE(atOnce.runUntil(kNever));
    EXPECT_EQ(reached.size(), 51u);
}

TEST(SteppedWorkTest, WhatTheWorkThrowsComesOutOfThePartItEndsIn) {
    SteppedWork work([](SteppedWork& self) {
        self.pause();
        try {
            throw std::logic_error("caught within");
        } catch (const std::logic_error&) {
        }
        self.pause();
        throw std::runtime_error("damaged at the second step");
    });
    EXPECT_FALSE(work.runUntil(kPassed));
    EXPECT_FALSE(work.runUntil(kPassed));
    try {
        work.runUntil(kPassed);
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "damaged at the second step");
    }
    EXPECT_TRUE(work.finished());
    EXPECT_TRUE(work.runUntil(kPassed)) << "thrown once";
}

// Work given up halfway ends before it goes: its pause says so, and what lives on its stack is destroyed.
TEST(SteppedWorkTest, WorkGivenUpUnwindsItsStack) {
    struct Tracked {
        explicit Tracked(int& alive) : alive(alive) { ++alive; }
        ~Tracked() { --alive; }
        int& alive;
    };
    int alive = 0;
    bool goOnAfterGivingUp = true;
    {
        SteppedWork work([&](SteppedWork& self) {
            const Tracked outer(alive);
            const std::string heap(1000, 'x');
            if (!self.pause())
                return;
            const Tracked inner(alive);
            if (!self.pause()) {
                // A work that goes on regardless finds every later pause giving up at once.
                goOnAfterGivingUp = self.pause();
                throw std::runtime_error("given up");
            }
        });
        EXPECT_FALSE(work.runUntil(kPassed));
        EXPECT_FALSE(work.runUntil(kPassed));
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(goOnAfterGivingUp);

    // Work never begun, or ended, goes without running again.
    int runs = 0;
    {
        SteppedWork never([&](SteppedWork&) { ++runs; });
    }
    EXPECT_EQ(runs, 0);
}
