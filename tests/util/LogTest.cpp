/*
 * Tests LogMessage. The level picks the stream and the prefix, logEnd writes one line and resets
 * the level, and logFail ends the process.
 */
#include "util/Log.h"
#include "tests/kit/SimTest.h"

using namespace Sablek;
using testkit::CaptureStreams;

TEST(LogTest, LevelsGoToTheirStreamsWithTheirPrefixes) {
    // Error and any undefined level, here 7 or LogNoLevel, go to stderr; warn and info go to
    // stdout. The other stream must stay empty.
    const struct {
        int level;
        const char* prefix;
        bool toError;
    } cases[] = {{LogError, "[ERROR] ", true},
                 {LogWarn, "[WARN] ", false},
                 {LogInfo, "[INFO] ", false},
                 {7, "[FAIL-undefined] ", true},
                 {LogNoLevel, "[FAIL-undefined] ", true}};
    for (const auto& c : cases) {
        CaptureStreams capture;
        LogMessage message;
        message.setLevel(c.level);
        message << "value " << 42 << logEnd;
        std::string expected = std::string(c.prefix) + "value 42\n";
        EXPECT_EQ(c.toError ? capture.err() : capture.out(), expected) << c.level;
        EXPECT_EQ(c.toError ? capture.out() : capture.err(), "") << c.level;
    }
}

TEST(LogTest, OneMessageComposesSeveralEntries) {
    CaptureStreams capture;
    LogMessage message;
    // Every piece streamed before logEnd joins into a single line.
    message << logError << "When setting up dataref "
            << "a/b"
            << " the following error occured: "
            << "x" << logEnd;
    // After logEnd the level is reset: an entry without a level is undefined.
    message << "second" << logEnd;
    EXPECT_EQ(capture.err(), "[ERROR] When setting up dataref a/b the following error occured: x\n"
                             "[FAIL-undefined] second\n");
}

TEST(LogDeathTest, FailEndsTheProcessWithExitCodeOne) {
    // The brackets are escaped because the pattern is a regex matched against the child's stderr;
    // exit code 1 is checked separately.
    EXPECT_EXIT({ LogMessage() << logFail << "broken" << logEnd; }, ::testing::ExitedWithCode(1),
                "\\[FAIL\\] broken");
}
