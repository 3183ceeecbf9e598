// The procedure queries of the database: loading on first use, copies by kind and by runway, and what
// happens to missing and bad files and to idents that must not become paths.
#include "navdb/NavDatabase.h"
#include "navdb/ProcedureParser.h"

#include "ProcedureTestRegion.h"
#include "tests/kit/NamedPipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>

using namespace Corvane::Navigation;
using navdbtest::tf;

namespace {

// SIDs out of name order, one for 16L only and one through runway transitions; a SID, a STAR and an
// approach of one name (STARs and approaches share their names, so the approach gets a letter).
const std::string kProcedures = "SID,ZULU1,ALL,2\n" + tf("Z") + "\n" + "SID,ALPHA1,16L,2\n" + tf("A") + "\n" +
                                "SID,MIKE1,34R,1\n" + tf("M") + "\n" + "STAR,ALPHA1,ALL,2\n" + tf("S") +
                                "\n" + "STAR,BRAVO2,34R,2\n" + tf("B") + "\n" + "FINAL,I16L,16L,I,0\n" +
                                tf("F") + "\n" + "FINAL,ALPHA1,ALL,R,0\n" + tf("G") + "\n";

template <class T> std::vector<std::string> namesOf(const std::vector<T>& list) {
    std::vector<std::string> names;
    for (const T& procedure : list)
        names.push_back(procedure.name());
    return names;
}

using Names = std::vector<std::string>;

class ProcedureQueries : public ::testing::Test {
protected:
    Corvane::Database::NavDatabase& database() { return region_.database(); }
    std::string procedurePath() const { return region_.folder().navdata() + "Proc/KTST.txt"; }
    Names sids(const std::string& airport = "KTST") {
        std::vector<StandardRoute<0>> list;
        database().getSids(airport, list);
        return namesOf(list);
    }
    navdbtest::ProcedureRegion region_;
};

} // namespace

TEST_F(ProcedureQueries, AppendCopiesOfOneKindInNameOrder) {
    region_.writeProcedureFile("KTST.txt", kProcedures);
    std::vector<StandardRoute<0>> sidList(2);
    EXPECT_EQ(database().getSids("KTST", sidList), 3);
    EXPECT_EQ(namesOf(sidList), (Names{"", "", "ALPHA1", "MIKE1", "ZULU1"}));
    std::vector<StandardRoute<1>> starList;
    EXPECT_EQ(database().getStars("KTST", starList), 2);
    EXPECT_EQ(namesOf(starList), (Names{"ALPHA1", "BRAVO2"}));
    std::vector<Approach> approachList;
    EXPECT_EQ(database().getApproaches("KTST", approachList), 2);
    EXPECT_EQ(namesOf(approachList), (Names{"ALPHA1Y", "I16L"}));
    EXPECT_EQ(approachList[1].kind_, 1);

    // The copies are the caller's: changing them leaves the stored procedures as they were.
    sidList[2].wpt_list_.clear();
    sidList.clear();
    EXPECT_EQ(database().getSids("KTST", sidList), 3);
    EXPECT_EQ(sidList[0].size(), 1u);
}

TEST_F(ProcedureQueries, RunwayFormsKeepWhatServesTheRunway) {
    region_.writeProcedureFile("KTST.txt", kProcedures);
    struct Case {
        const char* runway;
        Names sids, stars, approaches;
    };
    const Case cases[] = {
        {"16L", {"ALPHA1", "ZULU1"}, {"ALPHA1"}, {"ALPHA1Y", "I16L"}},
        {"34R", {"MIKE1", "ZULU1"}, {"ALPHA1", "BRAVO2"}, {"ALPHA1Y"}},
        {"16l", {"ZULU1"}, {"ALPHA1"}, {"ALPHA1Y"}},
    };
    for (const Case& c : cases) {
        std::vector<StandardRoute<0>> sidList;
        std::vector<StandardRoute<1>> starList(1);
        std::vector<Approach> approachList;
        EXPECT_EQ(database().getSidsForRunway("KTST", c.runway, sidList), static_cast<int>(c.sids.size()));
        EXPECT_EQ(database().getStarsForRunway("KTST", c.runway, starList), static_cast<int>(c.stars.size()));
        EXPECT_EQ(database().getApproachesForRunway("KTST", c.runway, approachList),
                  static_cast<int>(c.approaches.size()));
        EXPECT_EQ(namesOf(sidList), c.sids) << c.runway;
        starList.erase(starList.begin());
        EXPECT_EQ(namesOf(starList), c.stars) << c.runway;
        EXPECT_EQ(namesOf(approachList), c.approaches) << c.runway;
    }
}

TEST_F(ProcedureQueries, ReadTheFileOnceWhateverIsAskedFirst) {
    // Only approaches: the SID and STAR queries find none, and none of them reads the file again.
    region_.writeProcedureFile("KTST.txt", "FINAL,I16L,16L,I,0\n" + tf("F") + "\n");
    std::vector<StandardRoute<0>> sidList;
    std::vector<StandardRoute<1>> starList;
    std::vector<Approach> approachList;
    EXPECT_EQ(database().getSidsForRunway("KTST", "09", sidList), 0);
    region_.writeProcedureFile("KTST.txt", kProcedures);
    testkit::CaptureStreams streams;
    EXPECT_EQ(sids(), Names{});
    EXPECT_EQ(database().getStars("KTST", starList), 0);
    EXPECT_EQ(database().getApproaches("KTST", approachList), 1);
    // Asked directly, the database reads the file but keeps what it has.
    EXPECT_TRUE(database().loadProcedures("KTST"));
    EXPECT_EQ(sids(), Names{});
    std::remove(procedurePath().c_str());
    EXPECT_EQ(database().getApproaches("KTST", approachList), 1);
    EXPECT_EQ(streams.err(), "");
}

TEST_F(ProcedureQueries, ReportAMissingFileOnceUntilItAppears) {
    testkit::CaptureStreams streams;
    for (int frame = 0; frame < 50; ++frame) {
        std::vector<StandardRoute<1>> starList;
        std::vector<Approach> approachList;
        EXPECT_EQ(sids(), Names{});
        EXPECT_EQ(database().getStarsForRunway("KTST", "16L", starList), 0);
        EXPECT_EQ(database().getApproaches("KTST", approachList), 0);
    }
    EXPECT_FALSE(database().loadProcedures("KTST"));
    EXPECT_EQ(streams.err(), "Could not read " + procedurePath() + "\n");
    region_.writeProcedureFile("KTST.txt", kProcedures);
    EXPECT_EQ(sids(), (Names{"ALPHA1", "MIKE1", "ZULU1"}));
}

// A pipe in the file's place is refused at once and reported once, as a missing file is.
TEST_F(ProcedureQueries, ReportANamedPipeOnceWithoutWaitingOnIt) {
    region_.writeProcedureFile("KTST.txt", "");
    std::remove(procedurePath().c_str());
    testkit::NamedPipe pipe(procedurePath());
    testkit::CaptureStreams streams;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(sids(), Names{});
    const std::string errors = streams.err();
    EXPECT_FALSE(pipe.heldAReader()) << "the database waited on the pipe";
    EXPECT_EQ(errors, "Could not read " + procedurePath() + ": a named pipe, not a regular file\n");
}

TEST_F(ProcedureQueries, ReportABadFileOnceAndReadItAgainWhenItChanges) {
    region_.writeProcedureFile("KTST.txt", "SID,DEP1,ALL,2\nXX\n");
    {
        testkit::CaptureStreams streams;
        for (int frame = 0; frame < 20; ++frame)
            EXPECT_EQ(sids(), Names{});
        EXPECT_EQ(streams.out(), "0 returned on DEP1 0\n");
        EXPECT_EQ(streams.err(), "unparseable waypoint DEP1\n");
    }
    // Still bad, but another file: reported again, once.
    region_.writeProcedureFile("KTST.txt", "STAR,ARR,WEST,7\n" + tf("W"));
    {
        testkit::CaptureStreams streams;
        for (int frame = 0; frame < 20; ++frame)
            EXPECT_EQ(sids(), Names{});
        EXPECT_EQ(streams.err(), "No star to add airway trans to.\n");
    }
    region_.writeProcedureFile("KTST.txt", kProcedures);
    testkit::CaptureStreams streams;
    EXPECT_EQ(sids(), (Names{"ALPHA1", "MIKE1", "ZULU1"}));
    EXPECT_EQ(streams.err(), "");
}

// A file larger than any airport's procedures is refused before a byte of it is read (a gigabyte,
// as a disk error or a padded file leaves it, would hold the main thread and its size in memory), and
// reported once with its size; cut back, it is read.
TEST_F(ProcedureQueries, AFileLargerThanAnyAirportsProceduresIsRefusedUnread) {
    region_.writeProcedureFile("KTST.txt", kProcedures);
    std::filesystem::resize_file(procedurePath(), std::uintmax_t{1} << 30);
    {
        testkit::CaptureStreams streams;
        for (int frame = 0; frame < 5; ++frame)
            EXPECT_EQ(sids(), Names{});
        EXPECT_EQ(streams.err(), "Could not read " + procedurePath() +
                                     ": 1073741824 bytes, more than a procedure file holds (8388608)\n");
    }
    std::filesystem::resize_file(procedurePath(), kProcedures.size());
    testkit::CaptureStreams streams;
    EXPECT_EQ(sids(), (Names{"ALPHA1", "MIKE1", "ZULU1"}));
    EXPECT_EQ(streams.err(), "");
}

// No header or leg line comes near the length of a navigation text file's line: a longer one is
// reported with its place, as those files' are; between blocks it is passed over, and as a leg it
// gives none, which fails its file as any such leg does.
TEST_F(ProcedureQueries, ALineLongerThanAnyLegIsReported) {
    const std::string padding(10u << 20, '\0');
    region_.writeProcedureFile("KTST.txt", padding.substr(0, 300) + "\n" + kProcedures);
    {
        testkit::CaptureStreams streams;
        EXPECT_EQ(sids(), (Names{"ALPHA1", "MIKE1", "ZULU1"}));
        EXPECT_EQ(streams.err(), procedurePath() + ": line at byte 0 skipped: line too long\n");
    }
    region_.writeProcedureFile("KTST.txt", "SID,DEP1,ALL,2\n" + tf("A") + padding.substr(0, 5u << 20));
    testkit::CaptureStreams streams;
    EXPECT_FALSE(database().loadProcedures("KTST"));
    EXPECT_EQ(streams.err(), procedurePath() + ": line at byte " + std::to_string(15 + tf("A").size()) +
                                 " skipped: line too long\nunparseable waypoint DEP1\n");
}

// A page reads a large file a step per frame: nothing is listed until the read is done, the user's numeric
// locale stands between the steps, and the procedures then listed are the stored ones; a fault that a
// later step finds is reported once, as any.
TEST_F(ProcedureQueries, AReadInStepsListsNothingUntilItIsDone) {
    using Corvane::Database::ProcedureLoad;
    std::string text = kProcedures;
    for (int i = 0; i < 200; ++i)
        text += "SID,PAD" + std::to_string(i) + ",ALL,2\n" + tf("P") + "\n";
    region_.writeProcedureFile("KTST.txt", text);
    const auto now = [] { return std::chrono::steady_clock::now(); };
    std::vector<std::shared_ptr<const StandardRoute<0>>> shared;
    const std::string userLocale = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    int steps = 1;
    for (; database().loadProceduresInSteps("KTST", now()) == ProcedureLoad::Reading; ++steps) {
        EXPECT_EQ(database().shareProcedures("KTST", "", shared), 0);
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C.UTF-8");
    }
    std::setlocale(LC_NUMERIC, userLocale.c_str());
    EXPECT_GT(steps, 3);
    EXPECT_EQ(database().loadProceduresInSteps("KTST", now()), ProcedureLoad::Loaded);
    EXPECT_EQ(database().shareProcedures("KTST", "34R", shared), 202);
    EXPECT_EQ(shared.front()->name(), "MIKE1");
    EXPECT_EQ(shared.back()->name(), "ZULU1");
    std::vector<std::shared_ptr<const StandardRoute<0>>> again;
    database().shareProcedures("KTST", "34R", again);
    EXPECT_EQ(again.front().get(), shared.front().get()) << "shared, not copied";
    std::vector<std::shared_ptr<const Approach>> approaches;
    EXPECT_EQ(database().shareProcedures("KTST", "", approaches), 2);
    EXPECT_EQ(sids().size(), 203u);

    navdbtest::ProcedureRegion other;
    other.writeProcedureFile("KTST.txt", text + "SID,LAST,ALL,2\nXX\n");
    testkit::CaptureStreams streams;
    ProcedureLoad load = ProcedureLoad::Reading;
    for (steps = 1; load == ProcedureLoad::Reading; ++steps)
        load = other.database().loadProceduresInSteps("KTST", now());
    EXPECT_EQ(load, ProcedureLoad::Failed);
    EXPECT_GT(steps, 3);
    EXPECT_EQ(other.database().loadProceduresInSteps("KTST", now()), ProcedureLoad::Failed);
    EXPECT_EQ(streams.err(), "unparseable waypoint LAST\n");
}

// A procedure of as many legs as it can number is read; one of more fails the file, as a damaged leg does,
// before a route takes its legs.
TEST_F(ProcedureQueries, AProcedureOfMoreLegsThanItCanNumberFailsTheFile) {
    const auto departure = [](unsigned legs) {
        std::string text = "SID,LONG1,ALL,2\n";
        for (unsigned leg = 0; leg < legs; ++leg)
            text += tf("L");
        return text;
    };
    region_.writeProcedureFile("KTST.txt",
                               kProcedures + departure(Corvane::Database::ProcedureParser::kMaxLegsPerBlock));
    EXPECT_EQ(sids(), (Names{"ALPHA1", "LONG1", "MIKE1", "ZULU1"}));

    navdbtest::ProcedureRegion other;
    other.writeProcedureFile(
        "KTST.txt", kProcedures + departure(Corvane::Database::ProcedureParser::kMaxLegsPerBlock + 1));
    testkit::CaptureStreams streams;
    EXPECT_FALSE(other.database().loadProcedures("KTST"));
    EXPECT_EQ(streams.err(), "Procedure LONG1 has more than 999 legs\n");
}

TEST_F(ProcedureQueries, LoadOnlyForAnIdentOfExactlyOneAirportThatIsAPlainFileName) {
    // Files where the unusable idents would lead, so that reading them would show.
    region_.writeProcedureFile("...txt", kProcedures);
    region_.writeProcedureFile("X/Y.txt", kProcedures);
    region_.writeProcedureFile("KDUP.txt", kProcedures);
    struct Case {
        const char* ident;
        const char* message;
    };
    const Case cases[] = {
        {"KNONE", "No airport found to attach procedures to.\n"},
        {"KDUP", "No airport found to attach procedures to.\n"}, // two airports
        {"ktst", "No airport found to attach procedures to.\n"},
        {"..", "Airport ident not usable as a file name: ..\n"},
        {"X/Y", "Airport ident not usable as a file name: X/Y\n"},
    };
    for (const Case& c : cases) {
        testkit::CaptureStreams streams;
        EXPECT_EQ(sids(c.ident), Names{}) << c.ident;
        EXPECT_EQ(sids(c.ident), Names{}) << c.ident;
        // Reported once per ident: the pages ask on every frame.
        EXPECT_EQ(streams.err(), c.message) << c.ident;
    }
}
