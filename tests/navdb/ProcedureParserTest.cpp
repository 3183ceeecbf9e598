// Procedure files: the blocks and what they become, checked through a dump of the procedures; the
// files that fail, each with its message; the numeric locale around a parse.
#include "navdb/ProcedureParser.h"

#include "ProcedureTestRegion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

using Corvane::Database::ProcedureMap;
using Corvane::Database::ProcedureParser;
using namespace Corvane::Navigation;
using navdbtest::tf;

namespace {

// Builds one token per waypoint as id/role/via, with the role written as its integer value; every
// token is preceded by a space, so an empty route yields an empty string and a dump line then ends
// right at its colon, as in "STAR ARR2 34R:".
std::string legsOf(const Route& route) {
    std::string text;
    for (unsigned i = 0; i < route.size(); ++i) {
        const Waypoint& leg = route.waypointAt(static_cast<int>(i));
        text += " " + leg.id() + "/" + std::to_string(static_cast<int>(leg.role())) + "/" + leg.viaId();
        // Only final-approach legs carry the extra approach flag, so in the expected dumps these
        // are the four-part tokens such as F1/10/I16L/1, while every other leg has three parts.
        if (leg.role() == WaypointRole::FinalApproach)
            text += "/" + std::to_string(leg.approachFlag());
    }
    return text;
}

// Example: a SID named DEP1 whose runway_ is ALL and whose all_runways_ is set gives "SID DEP1 ALL
// all"; with the flag clear the trailing " all" is absent, as in "SID DEP0 34R".
std::string headOf(const std::string& kind, const Procedure& procedure) {
    return kind + " " + procedure.name() + " " + procedure.runway_ + (procedure.all_runways_ ? " all" : "");
}

// Each transition is printed with its own name and runway, indented two spaces under its
// procedure, e.g. "  runway 16L 16L: A1R/8/ARR1.16L".
void dumpTransitions(std::ostream& out, const char* kind, const std::vector<Transition>& transitions) {
    for (const Transition& transition : transitions)
        out << "  " << headOf(kind, transition) << ":" << legsOf(transition) << "\n";
}

// One line per procedure and one per transition, in map order.
std::string dump(const ProcedureMap& procedures) {
    std::ostringstream out;
    // The expected strings list procedures in this map's iteration order, so they depend on how
    // ProcedureMap orders its keys.
    for (const auto& entry : procedures) {
        const Procedure& procedure = *entry.second;
        // The key must match the procedure's own name; a second approach of one name is therefore
        // keyed by its suffixed name, e.g. I16LY.
        EXPECT_EQ(entry.first, procedure.name());
        // SIDs are StandardRoute<0> and STARs StandardRoute<1>, as the printed labels show;
        // approaches also print kind_ and runway_fix_index_ before their legs.
        if (const auto* approach = dynamic_cast<const Approach*>(&procedure)) {
            out << headOf("APPROACH", procedure) << " kind " << approach->kind_ << " fix "
                << approach->runway_fix_index_ << ":" << legsOf(procedure) << "\n";
            dumpTransitions(out, "transition", approach->enroute_transitions_);
            // Approach transitions are expected only in enroute_transitions_; anything in
            // runway_transitions_ fails here without showing in the dump.
            EXPECT_TRUE(approach->runway_transitions_.empty());
        } else if (const auto* sid = dynamic_cast<const StandardRoute<0>*>(&procedure)) {
            out << headOf("SID", procedure) << ":" << legsOf(procedure) << "\n";
            dumpTransitions(out, "runway", sid->runway_transitions_);
            dumpTransitions(out, "enroute", sid->enroute_transitions_);
        } else if (const auto* star = dynamic_cast<const StandardRoute<1>*>(&procedure)) {
            out << headOf("STAR", procedure) << ":" << legsOf(procedure) << "\n";
            dumpTransitions(out, "runway", star->runway_transitions_);
            dumpTransitions(out, "enroute", star->enroute_transitions_);
        } else {
            // An unknown class still appears in the text, so the comparison against the expected
            // dump fails instead of silently skipping it.
            out << "unexpected class " << procedure.name() << "\n";
        }
    }
    return out.str();
}

// Every test gets a fresh ProcedureRegion; parse() writes the text as KTST.txt, builds a parser
// that reads the whole file in its constructor, and returns the dump of what it built.
class ProcedureFile : public ::testing::Test {
protected:
    // Parses the text as KTST's file and dumps the procedures.
    std::string parse(const std::string& text) {
        const std::string path = region_.writeProcedureFile("KTST.txt", text);
        const Airport airport = region_.airport();
        // The constructor throws on a faulty file, which the rejection tests catch through
        // parse().
        const ProcedureParser parser(airport, &region_.database(), region_.model(), path);
        return dump(parser.procedures());
    }
    navdbtest::ProcedureRegion region_;
};

} // namespace

TEST_F(ProcedureFile, BuildsProceduresAndAttachesTheirTransitions) {
    const std::string text =
        // A SID whose common route comes once per runway: the pieces become runway transitions.
        "SID,DEP1,09,2\n" + tf("D09A") + tf("D09B") + "\n" + "SID,DEP1,27,2\n" + tf("D27A") + "\n" +
        "SID,DEP1,18,5\n" + tf("D18A") + "\n\n\n" + "SID,DEP1,EAST,3\n" + tf("DEAST") + "\n" +
        // A runway transition without its common route makes the SID.
        "SID,DEP0,34R,4\n" + tf("D0A") + "X\n" + "REMARK,no header\n\n" + "STAR,ARR1,ALL,5\n" + tf("A1A") +
        "\n" + "STAR,ARR1,ALL,8\n" + tf("A1X") + "\n" + // a second common route is dropped
        "STAR,ARR1,WEST,4\n" + tf("A1W") + "\n" + "STAR,ARR1,16L,6\n" + tf("A1R") + "\n" +
        "STAR,ARR2,34R,9\n" + tf("A2R") + "\n" +
        // Approach transitions wait for the next approach, whatever name they are filed under.
        "APPTR,I16L,16L,TST\r\n" + "IF,ATST,47.6,-122.3,,,,0,0,0,0,0,0,0,0\r\n" + "\r\n" +
        "APPTR,OTHER,ALL,KLO\n" + "IF,AKLO,47.6,-122.3,KLO,,,0,0,0,0,0,0,0,0\n" + "\n" +
        "FINAL,I16L,16L,I,1\n" + "IF,F1,47.6,-122.3,,,,0,0,0,0,0,0,0,0\n" + tf("F2") + "\n" +
        "FINAL,I16L,16L,I,1\n" + tf("F3") + "\n" + "FINAL,R34R,34R,R,0\n" + tf("F4") + "\n" +
        "APPTR,LOST,34R,MISSED\n" + tf("L1") + "\n" + // after the last approach: dropped
        // Blocks of other route types are passed over without reading their legs.
        "SID,SKIPPED,ALL,7\nXX,not a leg\n\n" + "STAR,SKIPPED,ALL,0\nXX,not a leg\n\n" +
        "SID,EMPTY,ALL,2"; // last line, no line feed: a procedure without legs
    // Roles seen in this dump: SID legs 2 and SID en-route 3, STAR legs 8 and STAR en-route 7,
    // approach transitions 9, final approaches 10. A1X is dropped, the DEP1 runway pieces come out
    // as 27, 09, 18 with via DEP1, the OTHER transition keeps its filed name in its via, the
    // second I16L becomes I16LY, and LOST and both SKIPPED blocks are missing.
    const std::string expected = "STAR ARR1 ALL all: A1A/8/ARR1\n"
                                 "  runway 16L 16L: A1R/8/ARR1.16L\n"
                                 "  enroute WEST WEST: A1W/7/ARR1.WEST\n"
                                 "STAR ARR2 34R:\n"
                                 "  runway 34R 34R: A2R/8/ARR2.34R\n"
                                 "SID DEP0 34R:\n"
                                 "  runway 34R 34R: D0A/2/DEP0.34R\n"
                                 "SID DEP1 ALL all:\n"
                                 "  runway 27 27: D27A/2/DEP1\n"
                                 "  runway 09 09: D09A/2/DEP1 D09B/2/DEP1\n"
                                 "  runway 18 18: D18A/2/DEP1\n"
                                 "  enroute EAST EAST: DEAST/3/DEP1.EAST\n"
                                 "SID EMPTY ALL all:\n"
                                 "APPROACH I16L 16L kind 1 fix 1: F1/10/I16L/1 F2/10/I16L/1\n"
                                 "  transition TST 16L: ATST/9/I16L.TST\n"
                                 "  transition KLO ALL all: AKLO/9/OTHER.KLO\n"
                                 "APPROACH I16LY 16L kind 1 fix 1: F3/10/I16LY/1\n"
                                 "APPROACH R34R 34R kind 2 fix 0: F4/10/R34R/2\n";
    // A file without faults must print nothing to either stream.
    testkit::CaptureStreams streams;
    EXPECT_EQ(parse(text), expected);
    EXPECT_EQ(streams.out(), "");
    EXPECT_EQ(streams.err(), "");
}

TEST_F(ProcedureFile, ABlockOpeningWithALegFromAFixStartsAtThatFix) {
    // FC, FD and FM legs from KLO open their blocks: each block starts at KLO, so that a flight plan
    // flies there before the leg. An FA from a runway threshold does not: the flight plan puts the
    // runway there. The final approach's runway fix moves on with its opening fix.
    const std::string fromKlo = "KLO,47.9199,-122.2782,0,";
    // The header gives F16L's runway fix as 2. The block opens with an FC from KLO, so the parser
    // inserts KLO ahead of the leg, shifting the fix to 3, which still points at RW16L in KLO,
    // (KLO), F2, RW16L.
    const std::string text = "APPTR,I16L,16L,KLO\nFC," + fromKlo + "KLO,,,162,10,0,0,0,0,0,,0,0\n" +
                             tf("F1") + "\n" + "APPTR,I16L,16L,FD\nFD," + fromKlo +
                             "TST,,30.0,162,,0,0,0,0,0,,0,0\n\n" + "FINAL,F16L,16L,I,2\nFC," + fromKlo +
                             "KLO,,,162,10,0,0,0,0,0,,0,0\n" + tf("F2") + tf("RW16L") + "\n" +
                             "STAR,ARR1,16L,3\nFM," + fromKlo + "KLO,,,162,0,0,0,0,0,,0,0\n\n" +
                             "SID,DEP1,16L,1\nFA,RW16L,47.46382,-122.30800,0,,,,162,2,1000,0,0,0,,0,0\n";
    testkit::CaptureStreams streams;
    // The FM leg from KLO ends in a VECTORS leg; the FA from RW16L gets no extra fix before it.
    EXPECT_EQ(parse(text),
              "STAR ARR1 16L:\n"
              "  runway 16L 16L: KLO/8/ARR1.16L VECTORS/8/ARR1.16L\n"
              "SID DEP1 16L:\n"
              "  runway 16L 16L: RW16L/2/DEP1.16L\n"
              "APPROACH F16L 16L kind 1 fix 3: KLO/10/F16L/1 (KLO)/10/F16L/1 F2/10/F16L/1 RW16L/10/F16L/1\n"
              "  transition KLO 16L: KLO/9/I16L.KLO (KLO)/9/I16L.KLO F1/9/I16L.KLO\n"
              "  transition FD 16L: KLO/9/I16L.FD (KLO)/9/I16L.FD\n");
    EXPECT_EQ(streams.out(), "");
}

TEST_F(ProcedureFile, SecondRunwayTransitionOpensTheRouteToAllRunways) {
    // DEP0 has no common route, yet its second runway transition (16L after 34R) turns it into an
    // all-runways SID with an empty route. For ARR, the 16L common route C becomes the ALL route,
    // and D and E become runway transitions.
    const std::string text = "SID,DEP0,34R,1\n" + tf("A") + "\nSID,DEP0,16L,4\n" + tf("B") + "\n" +
                             "STAR,ARR,16L,2\n" + tf("C") + "\nSTAR,ARR,16L,3\n" + tf("D") + "\n" +
                             "STAR,ARR,34R,6\n" + tf("E");
    EXPECT_EQ(parse(text), "STAR ARR ALL all: C/8/ARR\n"
                           "  runway 16L 16L: D/8/ARR.16L\n"
                           "  runway 34R 34R: E/8/ARR.34R\n"
                           "SID DEP0 ALL all:\n"
                           "  runway 34R 34R: A/2/DEP0.34R\n"
                           "  runway 16L 16L: B/2/DEP0.16L\n");
}

TEST_F(ProcedureFile, TakesTheApproachKindFromTheWholeLetterField) {
    const std::string text = "FINAL,A,ALL,C,0\n" + tf("L") + "\nFINAL,B,ALL,I,0\n\nFINAL,C,ALL,G,0\n\n" +
                             "FINAL,D,ALL,D,0\n\nFINAL,E,ALL,N,0\n\nFINAL,F,ALL,II,0\n\nFINAL,G,ALL,,7x\n";
    EXPECT_EQ(parse(text), "APPROACH A ALL all kind 0 fix 0: L/10/A/0\n"
                           "APPROACH B ALL all kind 1 fix 0:\n"
                           "APPROACH C ALL all kind 2 fix 0:\n"
                           "APPROACH D ALL all kind 3 fix 0:\n"
                           "APPROACH E ALL all kind 4 fix 0:\n"
                           "APPROACH F ALL all kind 2 fix 0:\n"
                           "APPROACH G ALL all kind 2 fix 7:\n");
}

TEST_F(ProcedureFile, StartsTheApproachSuffixAfreshInEveryFileAndStopsAtA) {
    // 27 approaches of one name: the plain name, then Y down to A; the last one has no letter left.
    std::string text;
    // Each copy gets its own leg name L0 to L26, so the dump shows which approach took which name.
    for (int i = 0; i < 27; ++i)
        text += "FINAL,R16,16L,R,0\n" + tf("L" + std::to_string(i)) + "\n";
    std::string expected = "APPROACH R16 16L kind 2 fix 0: L0/10/R16/2\n";
    for (char suffix = 'A'; suffix <= 'Y'; ++suffix) {
        const std::string name = std::string("R16") + suffix;
        // The first repeat takes Y and the leg after it L1. Worked example: suffix 'Y' gives 1 +
        // 'Y' - 'Y' = 1, i.e. L1, and suffix 'A' gives 25, i.e. L25. No letter is left for L26,
        // and it does not appear at all.
        expected += "APPROACH " + name + " 16L kind 2 fix 0: L" + std::to_string(1 + 'Y' - suffix) + "/10/" +
                    name + "/2\n";
    }
    EXPECT_EQ(parse(text), expected);
    // The next file starts at Y again.
    EXPECT_EQ(parse("FINAL,R16,16L,R,0\n\nFINAL,R16,16L,R,0\n"), "APPROACH R16 16L kind 2 fix 0:\n"
                                                                 "APPROACH R16Y 16L kind 2 fix 0:\n");
}

TEST_F(ProcedureFile, ReadsAnEmptyFileOrOneOfSeparatorsAsNoProcedures) {
    // A lone character on a line, like "x", counts as a separator, not as a header.
    for (const char* text : {"", "\n", "\n\r\n \n\n", "x"})
        EXPECT_EQ(parse(text), "") << "'" << text << "'";
}

TEST_F(ProcedureFile, RejectsTheWholeFileWithTheMessageOfItsFault) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
        std::string out;
    };
    const std::string good = "SID,DEP1,ALL,2\n" + tf("A") + "\n";
    // Faults met while reading a leg also print "0 returned on <name> <index>", where the index
    // counts the block's legs from 0; in the first case XX is the fourth leg, index 3. Lookup,
    // geometry and header faults print nothing.
    const Case cases[] = {
        {"fourth leg unknown", "SID,DEP1,ALL,2\n" + tf("A") + tf("B") + tf("C") + "XX,D\n",
         "unparseable waypoint DEP1", "0 returned on DEP1 3\n"},
        {"one field short", good + "STAR,ARR,ALL,2\nTF,A,47.6,-122.3,0,,,,,,0,0,0,0,0,0,0\n",
         "unparseable waypoint ARR", "0 returned on ARR 0\n"},
        {"hold length unit", "APPTR,I16L,16L,HOLD\nHM,H,47.6,-122.3,1,,,,090,1,0,0,0,0,0,0,0,0,3\n",
         "unparseable waypoint I16L", "0 returned on I16L 0\n"},
        {"leg of a second approach of the name", "FINAL,I16L,16L,I,1\n\nFINAL,I16L,16L,I,1\nXX\n",
         "unparseable waypoint I16LY", "0 returned on I16LY 0\n"},
        {"navaid not found", good + "SID,DEP2,ALL,2\nTF,A,47.6,-122.3,0,XYZ,,,,,0,0,0,0,0,0,0,0\n",
         "No Navaid found XYZ", ""},
        {"navaid too far", "SID,DEP2,ALL,2\nCR,0,GONE,090,100,0,0,0,0,0,0,0,0\n",
         "No suitable Navaid found GONE", ""},
        {"arc off its DME", "STAR,ARR,ALL,2\nAF,ARC,47.0,-122.3,2,TST,030.0,10.0,300,0,0,0,0,0,0,0,0\n",
         "Lat/Lon given for AF-leg doesn't match DME/Radial/DistARC", ""},
        {"position out of range", "SID,DEP1,ALL,2\nTF,A,47.6,-222.3,0,,,,,,0,0,0,0,0,0,0,0\n",
         "Longitude must be between -Pi and Pi", ""},
        {"SID en-route transition alone", good + "SID,DEP2,EAST,6\n" + tf("E"),
         "No sid to add airway trans to.", ""},
        {"STAR en-route transition alone", "STAR,ARR,WEST,7\n" + tf("W"), "No star to add airway trans to.",
         ""},
        {"STAR en-route transition of an approach", "FINAL,ARR,16L,I,0\n\nSTAR,ARR,WEST,1\n" + tf("W"),
         "No star to add airway trans to.", ""},
        {"STAR runway transition of an approach", "FINAL,ARR,16L,I,0\n\nSTAR,ARR,16L,3\n" + tf("R"),
         "STAR already exists.", ""},
        {"header one field short", good + "SID,DEP2,ALL\n" + tf("A"),
         "Too few fields in procedure header SID DEP2", ""},
        {"final one field short", "FINAL,I16L,16L,I\n", "Too few fields in procedure header FINAL I16L", ""},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps one case's output out of the next one's check.
        testkit::CaptureStreams streams;
        std::string message;
        try {
            // If no exception is thrown, message stays empty and the check below fails, naming the
            // case.
            parse(c.text);
        } catch (const std::exception& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(streams.out(), c.out) << c.what;
    }
}

// Read in steps that end as soon as they have begun (a few dozen lines each), a file gives what it gives
// read in one go: blocks that span steps, split common routes, runs of blank lines (LF and CR LF),
// one-character separators and lines that are no header between the blocks.
TEST_F(ProcedureFile, ReadInStepsGivesWhatOneReadGives) {
    std::string text;
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        // Thirty repeats of every block shape make the file long enough to need many steps; the
        // 100 line feeds after each FINAL make blank runs that cross step boundaries.
        text += "SID,DEP" + n + ",16L,2\n" + tf("A" + n) + tf("B" + n) + "\n";
        text += "SID,DEP" + n + ",34R,2\n" + tf("C" + n) + "\n";
        text += "SID,DEP" + n + ",EAST,6\n" + tf("E" + n) + "\n\r\n\n";
        text += "STAR,ARR" + n + ",ALL,2\n" + tf("S" + n) + "x\n; a note\n\n";
        text += "APPTR,I" + n + ",16L,T" + n + "\r\n" + tf("T" + n) + "\n";
        text += "FINAL,I" + n + ",16L,I,1\r\n" + tf("F" + n) + std::string(100, '\n');
    }
    const std::string whole = parse(text);
    // Checks the one-go result before comparing against it: DEP29's two runway pieces must have
    // merged into an all-runways SID.
    ASSERT_NE(whole.find("SID DEP29 ALL all:\n  runway 34R 34R: C29/2/DEP29\n"), std::string::npos) << whole;

    const Airport airport = region_.airport();
    // Reopens the file parse() just wrote. With InSteps the constructor does not read the whole
    // file; parseUntil does the reading.
    ProcedureParser parser(airport, &region_.database(), region_.model(),
                           region_.folder().navdata() + "Proc/KTST.txt", ProcedureParser::InSteps{});
    int steps = 1;
    // The deadline given is already past, so each call does only a minimal step. The call that
    // returns true is the one counted by the initial 1.
    while (!parser.parseUntil(ProcedureParser::Clock::now()))
        ++steps;
    // More than five steps shows the read was really split, so the comparison below covers blocks
    // spread over several steps.
    EXPECT_GT(steps, 5);
    EXPECT_TRUE(parser.finished());
    EXPECT_EQ(dump(parser.procedures()), whole);
}

TEST_F(ProcedureFile, FailsOnAFileItCannotRead) {
    const Airport airport = region_.airport();
    // A missing file as it always was said; anything else in its place with what it is.
    const std::string missing = region_.folder().navdata() + "Proc/NONE.txt";
    const std::string folder = region_.folder().navdata();
    const std::pair<std::string, std::string> cases[] = {
        {missing, "Could not read " + missing},
        {folder, "Could not read " + folder + ": a folder, not a regular file"}};
    // For each case the constructor must throw; the parser is never used after construction.
    for (const auto& [path, expected] : cases) {
        std::string message;
        try {
            ProcedureParser parser(airport, &region_.database(), region_.model(), path);
        } catch (const std::exception& error) {
            message = error.what();
        }
        EXPECT_EQ(message, expected);
    }
}

namespace {

// Sets LC_NUMERIC for the lifetime of the object and puts the earlier setting back on destruction,
// including during unwinding after a failed check.
class NumericLocale {
public:
    // The earlier name is copied into a string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    explicit NumericLocale(const char* name) : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
        // If the named locale is missing, this call fails and leaves the locale unchanged; the
        // test checks current() to notice that.
        std::setlocale(LC_NUMERIC, name);
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    static std::string current() { return std::setlocale(LC_NUMERIC, nullptr); }

private:
    std::string saved_;
};

} // namespace

TEST_F(ProcedureFile, ParsesInTheCLocaleAndPutsTheUsersLocaleBack) {
    // A German numeric locale writes decimals with a comma, so a parse that followed it would read
    // and print numbers differently.
    const NumericLocale german("de_DE.utf8");
    if (NumericLocale::current() != "de_DE.utf8")
        GTEST_SKIP() << "no German locale on this machine";
    // An arc end 1.5 NM off its radius: the leg's warning is printed while the parser reads.
    const std::string offRadius =
        "SID,DEP1,ALL,2\nRF,RFEND,47.499976,-122.40,2,CENTR,90.0,3.0,0,0,0,0,0,0,0,0\n";
    {
        testkit::CaptureStreams streams;
        parse(offRadius);
        // The dot in "4.0" is expected even though the German locale is active while the parser
        // runs.
        EXPECT_NE(streams.out().find("warning, distance 4.0"), std::string::npos) << streams.out();
    }
    // The user's locale must be back after a successful parse.
    EXPECT_EQ(NumericLocale::current(), "de_DE.utf8");
    testkit::CaptureStreams streams;
    // The extra XX line makes the parse throw, so this checks that the locale is restored on the
    // failure path too.
    EXPECT_THROW(parse(offRadius + "XX\n"), std::runtime_error);
    EXPECT_EQ(NumericLocale::current(), "de_DE.utf8") << "also after a failure";
}
