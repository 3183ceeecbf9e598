// Leg lines of procedure files: one row per path terminator, the field counts, the restriction group,
// the navaid and fix look-ups, the arc check against its DME and the holds.
#include "navdb/ProcedureLegBuilder.h"
#include "navdb/ProcedureParser.h"

#include "ProcedureTestRegion.h"

#include "nav/AFArcToFix.h"
#include "nav/CFCourseToFix.h"
#include "nav/DFDirectToFix.h"
#include "nav/FAFixToAltitude.h"
#include "nav/FCCourseToDistance.h"
#include "nav/FDFixToDMEDist.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/PIProcedureTurn.h"
#include "nav/RFRadiusToFix.h"
#include "nav/WaypointWithRecNavaid.h"
#include "nav/XAXCourseToAlt.h"
#include "nav/XDXCourseToDMEDist.h"
#include "nav/XIXCourseToIntercept.h"
#include "nav/XMXCourseToManualTermination.h"
#include "nav/XRXCourseToRadial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <typeinfo>

using Corvane::Database::legTypeCode;
using Corvane::Database::ProcedureLegBuilder;
using Corvane::Database::ProcedureParser;
using namespace Corvane::Navigation;

namespace {

// The restriction group written on every line of the table: altitude type 2, 5000 and 7000 ft, speed
// type 1, 210 kt, an unused field, special flag 4, overfly 1.
const std::string kGroup = "2,5000,7000,1,210,9,4,1";

// Splits a leg line into the field list that buildLeg takes.
std::vector<std::string> fieldsOf(const std::string& line) {
    return ProcedureParser::splitFields(line);
}

// Converts radians to degrees with the geometry constant.
double degrees(double radians) {
    return radians * Corvane::Geometry::kDegreesPerRadian;
}

// The recommended navaid's ident, empty without one.
std::string recommendedIdent(const Waypoint& leg) {
    const auto& withNavaid = dynamic_cast<const WaypointWithRecNavaid&>(leg);
    return withNavaid.recommendedNavaid() ? withNavaid.recommendedNavaid()->id() : std::string();
}

// typeid compares the exact dynamic type, so a class derived from T is reported as wrong. The cast
// still succeeds for it and throws bad_cast only for an unrelated type.
template <class T> const T& as(const Waypoint& leg) {
    EXPECT_EQ(typeid(leg), typeid(T)) << "built as " << typeid(leg).name();
    return dynamic_cast<const T&>(leg);
}

class LegBuilder : public ::testing::Test {
protected:
    // Members are initialised in declaration order. region_ therefore exists before airport_ is
    // taken from it, and both exist before builder_ is made from them. useMagneticModel is passed
    // on to the region.
    explicit LegBuilder(bool useMagneticModel = false)
        : region_(useMagneticModel), airport_(region_.airport()),
          builder_(airport_, &region_.database(), region_.model()) {}
    // An unusable line gives a null pointer, while failed look-ups and out-of-range positions
    // throw.
    std::unique_ptr<Waypoint> build(const std::string& line) { return builder_.buildLeg(fieldsOf(line)); }
    // The message of the exception the line raises; empty when it builds.
    std::string failureOf(const std::string& line) {
        try {
            build(line);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    navdbtest::ProcedureRegion region_;
    Airport airport_;
    ProcedureLegBuilder builder_;
};

class LegBuilderWithVariation : public LegBuilder {
protected:
    LegBuilderWithVariation() : LegBuilder(true) {}
};

// One table row: the line, the expected ident and position, the turn read from the line, and the
// checks for the leg's class.
struct LegCase {
    std::string line; // exactly as many fields as the path terminator needs
    const char* ident;
    double latitude, longitude; // degrees
    TurnDirection turn;
    std::function<void(const Waypoint&)> check; // class and the values of the row
};

} // namespace

// The codes run from 1 to 23 in this order. Matching is exact and case-sensitive with no trimming,
// and any other text gives 0.
TEST(LegTypeCode, NamesTheTwentyThreePathTerminatorsExactly) {
    const char* const order[] = {"AF", "CA", "CD", "CI", "CF", "CR", "DF", "FA", "FC", "FD", "FM", "IF",
                                 "PI", "RF", "TF", "VA", "VD", "VI", "VM", "VR", "HF", "HA", "HM"};
    for (int code = 1; code <= 23; ++code)
        EXPECT_EQ(legTypeCode(order[code - 1]), code) << order[code - 1];
    for (const char* other : {"", "tf", "TF ", " TF", "T", "TFX", "XX"})
        EXPECT_EQ(legTypeCode(other), 0) << "'" << other << "'";
}

TEST_F(LegBuilder, BuildsEveryPathTerminatorAndNothingFromALineOneFieldShort) {
    // Every line ends in kGroup, so the restriction checks after each build are the same for all
    // rows.
    const LegCase cases[] = {
        {"AF,ARCEND,47.602067,-122.3097,2,TST,360.0,10.0,270," + kGroup, "ARCEND", 47.602067, -122.3097,
         TurnDirection::Right,
         [](const Waypoint& leg) {
             const auto& arc = as<AFArcToFix>(leg);
             EXPECT_EQ(arc.dme().id(), "TST");
             // The start radial 270 and the end radial 360.0 come out as angles 270 and 0.
             EXPECT_NEAR(arc.startAngle().degrees(), 270.0, 1e-9);
             EXPECT_NEAR(arc.endAngle().degrees(), 0.0, 1e-9);
             EXPECT_DOUBLE_EQ(arc.radius().get(), 10.0);
             // The arc starts on the start radial at the DME distance (no variation without a model).
             EXPECT_NEAR(arc.arcStart().distanceTo(arc.dme()).get(), 10.0, 0.01);
             EXPECT_NEAR(arc.dme().courseTo(arc.arcStart()).degrees(), 270.0, 0.2);
         }},
        {"CA,2,163.5," + kGroup, "(5000)", 0, 0, TurnDirection::Right,
         [](const Waypoint& leg) {
             // CA builds XAXCourseToAlt<5> and VA below builds the same class with 6. The ident
             // shows the altitude from the group: "(5000)".
             EXPECT_NEAR(as<XAXCourseToAlt<5>>(leg).course().degrees(), 163.5, 1e-9);
         }},
        {"CD,,,,1,TST,,,163,12.5," + kGroup, "(TST)", 0, 0, TurnDirection::Left,
         [](const Waypoint& leg) {
             // The DME is looked up from the ident TST, and the leg's ident is built from it.
             const auto& cd = as<XDXCourseToDMEDist<5>>(leg);
             EXPECT_EQ(cd.dme().id(), "TST");
             EXPECT_NEAR(cd.course().degrees(), 163.0, 1e-9);
             EXPECT_DOUBLE_EQ(cd.dmeDistance().get(), 12.5);
         }},
        {"CI,1,KLO,,250," + kGroup, "(INTC)", 0, 0, TurnDirection::Left,
         [](const Waypoint& leg) {
             // CI takes KLO as its recommended navaid; its ident is "(INTC)" with no position.
             EXPECT_NEAR(as<XIXCourseToIntercept<5>>(leg).course().degrees(), 250.0, 1e-9);
             EXPECT_EQ(recommendedIdent(leg), "KLO");
         }},
        {"CF,CFFIX,47.6,-122.3,2,KLO,,,163,," + kGroup, "CFFIX", 47.6, -122.3, TurnDirection::Right,
         [](const Waypoint& leg) {
             // CF keeps the written fix and position, the course 163 and KLO as its recommended
             // navaid.
             EXPECT_NEAR(as<CFCourseToFix>(leg).course().degrees(), 163.0, 1e-9);
             EXPECT_EQ(recommendedIdent(leg), "KLO");
         }},
        {"CR,1,TST,123.5,310," + kGroup, "(TST)", 0, 0, TurnDirection::Left,
         [](const Waypoint& leg) {
             // CR's fix is the navaid TST, and the radial 123.5 keeps its fraction.
             const auto& cr = as<XRXCourseToRadial<5>>(leg);
             EXPECT_EQ(cr.fix().id(), "TST");
             EXPECT_NEAR(cr.course().degrees(), 310.0, 1e-9);
             EXPECT_NEAR(cr.radial().degrees(), 123.5, 1e-9);
         }},
        {"DF,DFFIX,47.6,-122.3,1,TST,,," + kGroup, "DFFIX", 47.6, -122.3, TurnDirection::Left,
         [](const Waypoint& leg) {
             as<DFDirectToFix>(leg);
             EXPECT_EQ(recommendedIdent(leg), "TST");
         }},
        {"FA,RW16L,47.46382,-122.308,2,,,,163," + kGroup, "RW16L", 0, 0, TurnDirection::Right,
         [](const Waypoint& leg) {
             // FA's fix is the written one at the written position, while the leg itself sits at
             // 0/0 under the fix's ident.
             const auto& fa = as<FAFixToAltitude>(leg);
             EXPECT_EQ(fa.fix().id(), "RW16L");
             EXPECT_NEAR(fa.fix().latitude().degrees(), 47.46382, 1e-9);
             EXPECT_NEAR(fa.course().degrees(), 163.0, 1e-9);
             EXPECT_EQ(recommendedIdent(leg), "");
         }},
        {"FC,FCEND,47.6,-122.3,2,KLO,,,163,7," + kGroup, "(FCEND)", 0, 0, TurnDirection::Right,
         [](const Waypoint& leg) {
             const auto& fc = as<FCCourseToDistance>(leg);
             // The fix carries the ident of field 5 at the written position; it is not looked up.
             EXPECT_EQ(fc.fix().id(), "KLO");
             EXPECT_NEAR(fc.fix().latitude().degrees(), 47.6, 1e-9);
             EXPECT_NEAR(fc.course().degrees(), 163.0, 1e-9);
             // The distance field 7 becomes the leg's distance.
             EXPECT_DOUBLE_EQ(fc.distance().get(), 7.0);
         }},
        {"FD,FDFIX,47.6,-122.3,2,TST,,12.5,163,," + kGroup, "(FDFIX)", 47.6, -122.3, TurnDirection::Right,
         [](const Waypoint& leg) {
             // FD puts its ident in parentheses but keeps the written position. Its fix comes from
             // the written fields, and its DME is TST at 12.5.
             const auto& fd = as<FDFixToDMEDist>(leg);
             EXPECT_EQ(fd.fix().id(), "FDFIX");
             EXPECT_EQ(fd.dme().id(), "TST");
             EXPECT_DOUBLE_EQ(fd.dmeDistance().get(), 12.5);
             EXPECT_NEAR(fd.course().degrees(), 163.0, 1e-9);
         }},
        {"FM,,47.6,-122.3,2,FMFIX,,,163," + kGroup, "VECTORS", 0, 0, TurnDirection::Right,
         [](const Waypoint& leg) {
             // FM has no ident field of its own, so the leg is called VECTORS. Its fix is the
             // ident FMFIX at the written position.
             const auto& fm = as<XMXCourseToManualTermination<5>>(leg);
             EXPECT_EQ(fm.fix().id(), "FMFIX");
             EXPECT_NEAR(fm.fix().longitude().degrees(), -122.3, 1e-9);
             EXPECT_NEAR(fm.course().degrees(), 163.0, 1e-9);
         }},
        {"IF,IFFIX,47.6,-122.3,KLO,,," + kGroup, "IFFIX", 47.6, -122.3, TurnDirection::None,
         [](const Waypoint& leg) {
             // IF has no turn field, so its turn is None, and it builds a DFDirectToFix.
             as<DFDirectToFix>(leg);
             EXPECT_EQ(recommendedIdent(leg), "KLO");
         }},
        {"PI,PIFIX,47.6,-122.3,1,PIREF,340.0,10.0,160,4.0," + kGroup, "PIFIX", 47.6, -122.3,
         TurnDirection::Left,
         [](const Waypoint& leg) {
             // PI's fix is PIREF. The first turn is 340, the turn limit 10, and the outbound track
             // 160 at 4.0.
             const auto& pi = as<PIProcedureTurn>(leg);
             EXPECT_EQ(pi.fix().id(), "PIREF");
             EXPECT_NEAR(pi.firstTurn().degrees(), 340.0, 1e-9);
             EXPECT_DOUBLE_EQ(pi.turnLimit().get(), 10.0);
             EXPECT_NEAR(pi.outboundFromFixTrack().degrees(), 160.0, 1e-9);
             EXPECT_DOUBLE_EQ(pi.outboundFromFixDistance().get(), 4.0);
         }},
        {"RF,RFEND,47.499976,-122.425991,2,CENTR,90.0,3.0," + kGroup, "RFEND", 47.499976, -122.425991,
         TurnDirection::Right,
         [](const Waypoint& leg) {
             const auto& rf = as<RFRadiusToFix>(leg);
             // The nearer of the two fixes named CENTR.
             EXPECT_NEAR(rf.centre().latitude().degrees(), 47.5, 1e-9);
             EXPECT_DOUBLE_EQ(rf.radius().get(), 3.0);
             // The sweep angle of 90 degrees comes from the field 90.0.
             EXPECT_NEAR(degrees(rf.sweepAngle().rad()), 90.0, 1e-9);
         }},
        {"TF,TFFIX,47.6,-122.3,1,KLO,,,,," + kGroup, "TFFIX", 47.6, -122.3, TurnDirection::Left,
         [](const Waypoint& leg) {
             // TF builds a plain WaypointWithRecNavaid.
             as<WaypointWithRecNavaid>(leg);
             EXPECT_EQ(recommendedIdent(leg), "KLO");
         }},
        {"VA,2,163.5," + kGroup, "(5000)", 0, 0, TurnDirection::Right,
         [](const Waypoint& leg) {
             EXPECT_NEAR(as<XAXCourseToAlt<6>>(leg).course().degrees(), 163.5, 1e-9);
         }},
        {"VD,VDFIX,47.6,-122.3,2,TST,,,163,12.5," + kGroup, "VDFIX", 47.6, -122.3, TurnDirection::Right,
         [](const Waypoint& leg) {
             const auto& vd = as<XDXCourseToDMEDist<6>>(leg);
             EXPECT_EQ(vd.dme().id(), "TST");
             EXPECT_NEAR(vd.course().degrees(), 163.0, 1e-9);
             EXPECT_DOUBLE_EQ(vd.dmeDistance().get(), 12.5);
         }},
        {"VI,2,,,045," + kGroup, "(INTC)", 0, 0, TurnDirection::Right,
         [](const Waypoint& leg) {
             // VI with an empty navaid field has no recommended navaid; the course 045 reads as
             // 45.
             EXPECT_NEAR(as<XIXCourseToIntercept<6>>(leg).course().degrees(), 45.0, 1e-9);
             EXPECT_EQ(recommendedIdent(leg), "");
         }},
        {"VM,47.6,-122.3,2,180," + kGroup, "VECTORS", 0, 0, TurnDirection::Right,
         [](const Waypoint& leg) {
             // VM takes its fix position from the two fields after the code and names the fix
             // "FIX".
             const auto& vm = as<XMXCourseToManualTermination<6>>(leg);
             EXPECT_EQ(vm.fix().id(), "FIX");
             EXPECT_NEAR(vm.fix().latitude().degrees(), 47.6, 1e-9);
             EXPECT_NEAR(vm.course().degrees(), 180.0, 1e-9);
         }},
        {"VR,1,TST,123.5,310," + kGroup, "(TST)", 0, 0, TurnDirection::Left,
         [](const Waypoint& leg) {
             // VR builds the same leg as CR, with 6 as the class argument.
             const auto& vr = as<XRXCourseToRadial<6>>(leg);
             EXPECT_EQ(vr.fix().id(), "TST");
             EXPECT_NEAR(vr.course().degrees(), 310.0, 1e-9);
             EXPECT_NEAR(vr.radial().degrees(), 123.5, 1e-9);
         }},
        {"HF,HOLDA,47.6,-122.3,1,,,,163,1.5," + kGroup + ",0", "HOLDA", 47.6, -122.3, TurnDirection::Left,
         [](const Waypoint& leg) {
             // HF, despite its extra length-unit field, builds a DFDirectToFix and no hold.
             as<DFDirectToFix>(leg);
             EXPECT_EQ(recommendedIdent(leg), "");
         }},
        {"HA,HOLDA,47.6,-122.3,1,,,,163,1.5," + kGroup + ",1", "HOLDA", 47.6, -122.3, TurnDirection::Left,
         [](const Waypoint& leg) {
             // HA with length unit 1 holds for 1.5 minutes and no NM. It takes track 163, left
             // turns from turn field 1, and 210 kt from the group.
             const auto& hold = as<HMHoldingToManualTermination>(leg);
             EXPECT_TRUE(hold.isValid());
             EXPECT_EQ(hold.holdingTrack(), 163);
             EXPECT_TRUE(hold.leftTurns());
             EXPECT_DOUBLE_EQ(hold.legLengthMinutes(), 1.5);
             EXPECT_DOUBLE_EQ(hold.legLengthNm(), 0.0);
             EXPECT_EQ(hold.speedLimitKts(), 210);
         }},
        {"HM,HOLDA,47.6,-122.3,2,,,,200,4.0," + kGroup + ",0", "HOLDA", 47.6, -122.3, TurnDirection::Right,
         [](const Waypoint& leg) {
             const auto& hold = as<HMHoldingToManualTermination>(leg);
             EXPECT_EQ(hold.holdingTrack(), 200);
             // HM with unit 0 holds for 4.0 NM, and its outbound track 20 is the reciprocal of
             // 200.
             EXPECT_EQ(hold.outboundTrack(), 20);
             EXPECT_FALSE(hold.leftTurns());
             EXPECT_DOUBLE_EQ(hold.legLengthNm(), 4.0);
             EXPECT_EQ(hold.speedLimitKts(), 210);
         }},
    };
    // One row per code that legTypeCode knows, so every path terminator is built.
    ASSERT_EQ(std::size(cases), 23u);
    for (const LegCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Captures the output so that any notice printed while building shows up in streams.out().
        testkit::CaptureStreams streams;
        const std::unique_ptr<Waypoint> leg = build(c.line);
        ASSERT_TRUE(leg);
        // Legs without a fix of their own get a made-up ident in parentheses, or VECTORS, and the
        // position 0/0.
        EXPECT_EQ(leg->id(), c.ident);
        EXPECT_NEAR(leg->latitude().degrees(), c.latitude, 1e-5);
        EXPECT_NEAR(leg->longitude().degrees(), c.longitude, 1e-5);
        EXPECT_EQ(leg->name(), "");
        EXPECT_EQ(leg->countryId(), "");
        c.check(*leg);
        const Waypoint::Restrictions& restriction = leg->restriction();
        // From kGroup: altitude type 2 is AtOrAbove, speed type 1 is Limit, overfly 1 sets the
        // flag, and the bank limit is 25 on every leg.
        EXPECT_EQ(restriction.altitude_restriction_type_, AltitudeRestriction::AtOrAbove);
        EXPECT_DOUBLE_EQ(restriction.altitude_restriction1_ft_.get(), 5000.0);
        EXPECT_DOUBLE_EQ(restriction.altitude_restriction2_ft_.get(), 7000.0);
        EXPECT_EQ(restriction.speed_restriction_type_, SpeedRestriction::Limit);
        EXPECT_DOUBLE_EQ(restriction.speed_restriction_kts_.get(), 210.0);
        EXPECT_TRUE(restriction.overfly_restriction_);
        // Turn field 1 means Left and 2 means Right.
        EXPECT_EQ(restriction.turn_restriction_, c.turn);
        EXPECT_EQ(restriction.bank_limit_deg_, 25);
        EXPECT_EQ(leg->specialFlag(), 4);
        EXPECT_EQ(streams.out(), "") << "no notice for a consistent line";

        // Cuts off the last field, which is the overfly field of kGroup or, for holds, the length
        // unit. A line one field short gives null rather than an exception.
        const std::string shortLine = c.line.substr(0, c.line.rfind(','));
        EXPECT_FALSE(build(shortLine)) << shortLine;
    }
}

TEST_F(LegBuilder, ReadsNumbersFromTheirLeadingDigits) {
    // The altitude 3000.7 reads as 3000 in both the ident and the restriction, and overfly field 2
    // leaves the flag clear.
    const auto ca = build("CA,2,163.5,2,3000.7,0,0,0,0,0,2");
    ASSERT_TRUE(ca);
    EXPECT_EQ(ca->id(), "(3000)");
    EXPECT_DOUBLE_EQ(ca->restriction().altitude_restriction1_ft_.get(), 3000.0);
    EXPECT_FALSE(ca->restriction().overfly_restriction_) << "only 1 means overfly";
    // An integer course loses its fraction; blanks, a sign and trailing text are allowed.
    const auto cf = build("CF,CFFIX,+47.6,-122.3x, 2,,,,163.9,,0,0,0,0,0,0,0,0");
    ASSERT_TRUE(cf);
    EXPECT_NEAR(dynamic_cast<const CFCourseToFix&>(*cf).course().degrees(), 163.0, 1e-9);
    EXPECT_NEAR(cf->latitude().degrees(), 47.6, 1e-9);
    EXPECT_NEAR(cf->longitude().degrees(), -122.3, 1e-9);
    // " 2" with its leading blank still reads as 2, Right.
    EXPECT_EQ(cf->restriction().turn_restriction_, TurnDirection::Right);
    // Text without digits reads as 0.
    const auto va = build("VA,R,abc,x,y,0,0,0,0,0,0");
    ASSERT_TRUE(va);
    EXPECT_EQ(va->id(), "(0)");
    // "R" in the turn field reads as 0, None.
    EXPECT_EQ(va->restriction().turn_restriction_, TurnDirection::None);
}

TEST_F(LegBuilder, UsesOnlyTheRequiredFieldsOfALongerLine) {
    const std::string line = "TF,TFFIX,47.6,-122.3,1,KLO,,,,," + kGroup;
    const auto exact = build(line);
    // The extra fields after the required ones are ignored, including the ident-like ZZZ.
    const auto longer = build(line + ",1,2,3,4,5,6,ZZZ");
    ASSERT_TRUE(exact);
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->id(), exact->id());
    EXPECT_EQ(longer->position(), exact->position());
    EXPECT_EQ(recommendedIdent(*longer), "KLO");
    EXPECT_EQ(longer->specialFlag(), exact->specialFlag());
}

TEST_F(LegBuilder, NamesNoRecommendedNavaidWithAnEmptyFieldOrOneSpace) {
    // An empty field or a single blank means no recommended navaid, and the leg still builds.
    for (const char* field : {"", " "}) {
        const auto leg = build(std::string("TF,TFFIX,47.6,-122.3,1,") + field + ",,,,,0,0,0,0,0,0,0,0");
        ASSERT_TRUE(leg) << "'" << field << "'";
        EXPECT_EQ(recommendedIdent(*leg), "");
    }
    // Two spaces are an ident like any other.
    EXPECT_EQ(failureOf("TF,TFFIX,47.6,-122.3,1,  ,,,,,0,0,0,0,0,0,0,0"), "No Navaid found   ");
}

TEST_F(LegBuilder, ChoosesTheNearestNavaidUnder1000NmAndAnNdbOnlyWithoutAnyOther) {
    struct Case {
        const char* ident;
        const char* chosenName; // empty: the message
        const char* message;
    };
    const Case cases[] = {
        {"DUP", "DUP VOR", ""}, // a VOR 600 NM away beats an NDB 5 NM away
        {"FAR", "FAR NDB", ""}, // the VOR is 1200 NM away
        {"GONE", "", "No suitable Navaid found GONE"},
        {"TWIN", "TWIN EAST", ""}, // equally near: the first in the file
        {"NONE", "", "No Navaid found NONE"},
        {"", "", "No Navaid found "},
    };
    for (const Case& c : cases) {
        std::string chosen, message;
        try {
            // The name of the returned navaid tells which one was chosen. Failures throw, with the
            // ident at the end of the message.
            chosen = builder_.findRecommendedNavaid(c.ident).name();
        } catch (const std::exception& error) {
            message = error.what();
        }
        EXPECT_EQ(chosen, c.chosenName) << c.ident;
        EXPECT_EQ(message, c.message) << c.ident;
    }
    EXPECT_NEAR(builder_.findFix("CENTR").latitude().degrees(), 47.5, 1e-9) << "the near one, not the first";
    const auto fixFailure = [this](const char* ident) {
        try {
            builder_.findFix(ident);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    // An unknown fix gives "No suitable Navaid found", the same text that the navaid search uses
    // when no navaid suits.
    EXPECT_EQ(fixFailure("NOFIX"), "No suitable Navaid found NOFIX");
    EXPECT_EQ(fixFailure("TST"), "No Navaid found TST") << "navaids are no fixes";
}

TEST_F(LegBuilder, RejectsLinesItCannotUse) {
    struct Case {
        std::string line;
        const char* message; // empty: no leg and no exception
    };
    // An unknown or lowercase code, and a hold with length unit 2, give null without throwing.
    // Unknown navaid or fix idents throw a message ending with the ident, and an out-of-range
    // latitude or longitude throws the position's range message.
    const Case cases[] = {
        {"XX,TFFIX,47.6,-122.3,1,,,,,,0,0,0,0,0,0,0,0", ""},
        {"tf,TFFIX,47.6,-122.3,1,,,,,,0,0,0,0,0,0,0,0", ""},
        {"HM,HOLDA,47.6,-122.3,2,,,,200,4.0," + kGroup + ",2", ""}, // length unit
        {"TF,TFFIX,47.6,-122.3,1,XYZ,,,,,0,0,0,0,0,0,0,0", "No Navaid found XYZ"},
        {"RF,RFEND,47.499976,-122.425991,2,NOFIX,90.0,3.0," + kGroup, "No suitable Navaid found NOFIX"},
        // The navaid of these legs is looked up even when the field is empty.
        {"CD,,,,1,,,,163,12.5," + kGroup, "No Navaid found "},
        {"VR,1,,123.5,310," + kGroup, "No Navaid found "},
        {"TF,TFFIX,91.0,-122.3,1,,,,,,0,0,0,0,0,0,0,0", "Latitude must be between -Pi/2 and Pi/2"},
        {"TF,TFFIX,47.6,-181,1,,,,,,0,0,0,0,0,0,0,0", "Longitude must be between -Pi and Pi"},
    };
    for (const Case& c : cases) {
        std::string message;
        std::unique_ptr<Waypoint> leg;
        try {
            leg = build(c.line);
        } catch (const std::exception& error) {
            message = error.what();
        }
        EXPECT_FALSE(leg) << c.line;
        EXPECT_EQ(message, c.message) << c.line;
    }
}

TEST_F(LegBuilder, GivesAHoldItsLengthUnitAndA250KnotDefaultSpeed) {
    // The two holds differ only in the last field: 0 makes 1.5 a length in NM and 1 makes it
    // minutes.
    const auto nm = build("HM,HOLDA,47.6,-122.3,1,,,,090,1.5,0,0,0,0,0,0,0,0,0");
    const auto minutes = build("HM,HOLDA,47.6,-122.3,1,,,,090,1.5,0,0,0,0,0,0,0,0,1");
    ASSERT_TRUE(nm);
    ASSERT_TRUE(minutes);
    const auto& nmHold = dynamic_cast<const HMHoldingToManualTermination&>(*nm);
    const auto& minuteHold = dynamic_cast<const HMHoldingToManualTermination&>(*minutes);
    EXPECT_DOUBLE_EQ(nmHold.legLengthNm(), 1.5);
    EXPECT_DOUBLE_EQ(nmHold.legLengthMinutes(), 0.0);
    EXPECT_DOUBLE_EQ(minuteHold.legLengthMinutes(), 1.5);
    EXPECT_DOUBLE_EQ(minuteHold.legLengthNm(), 0.0);
    // A speed field of 0 gives the 250 kt default, track 090 gives outbound 270, and turn field 1
    // gives left turns.
    EXPECT_EQ(nmHold.speedLimitKts(), 250);
    EXPECT_EQ(nmHold.outboundTrack(), 270);
    EXPECT_TRUE(nmHold.leftTurns());
    EXPECT_EQ(nmHold.id(), "HOLDA");
}

TEST_F(LegBuilder, PlacesAnFdLegFromTheDmeWhenItsFixIsTheDme) {
    // TST itself is the fix: the leg ends 12.5 NM from it on the course, taken as a true bearing.
    const auto leg = build("FD,TST,47.4354,-122.3097,2,TST,,12.5,090,," + kGroup);
    ASSERT_TRUE(leg);
    const auto& fd = dynamic_cast<const FDFixToDMEDist&>(*leg);
    EXPECT_NEAR(leg->distanceTo(fd.dme()).get(), 12.5, 0.01);
    EXPECT_NEAR(fd.dme().courseTo(*leg).degrees(), 90.0, 0.2);
    // The fix keeps the DME's position; only the leg's own position moves.
    EXPECT_EQ(fd.fix().position(), fd.dme().position());
}

namespace {

// "lat,lon" of the point at the distance from the navaid on the true bearing, moved north by the offset.
std::string positionText(const Navaid& navaid, double trueBearingDegrees, double distanceNm,
                         double offsetNm) {
    const LatLonPair end =
        destinationPoint(navaid.position(), trueBearingDegrees * Corvane::Geometry::kRadiansPerDegree,
                         units::NauticalMiles(distanceNm));
    // Bearing 0 is north, so the offset moves the point due north.
    const LatLonPair moved = destinationPoint(end, 0.0, units::NauticalMiles(offsetNm));
    char text[64];
    // Six decimals of a degree are about 0.1 m of latitude.
    std::snprintf(text, sizeof text, "%.6f,%.6f", moved.latitude().degrees(), moved.longitude().degrees());
    return text;
}

} // namespace

TEST_F(LegBuilderWithVariation, ChecksAnArcEndAgainstItsDmeWithAndWithoutVariation) {
    // The DME comes from the builder's own search, so it is the navaid that the arc lines below
    // resolve TST to.
    const Navaid dme = builder_.findRecommendedNavaid("TST");
    // Radials are magnetic; the variation is positive west, so the true bearing is radial - variation.
    const double variationDegrees = degrees(region_.model()->variationAt(dme));
    ASSERT_LT(variationDegrees, -15.0) << "an east variation large enough to tell the cases apart";
    const auto arcLine = [](const std::string& position) {
        return "AF,ARCEND," + position + ",2,TST,030.0,10.0,300,0,0,0,0,0,0,0,0";
    };
    // The true bearing of the final radial 030; with a variation of -20 degrees, for example, it
    // is 50.
    const double finalTrue = 30.0 - variationDegrees;

    // A written end that fits is where the arc ends, on the magnetic radial through it; the start stays
    // where the start radial puts it.
    for (const double offsetNm : {0.3, 1.5}) {
        SCOPED_TRACE(testing::Message() << offsetNm << " NM from the end with variation: silent");
        testkit::CaptureStreams streams;
        const std::string written = positionText(dme, finalTrue, 10.0, offsetNm);
        const auto leg = build(arcLine(written));
        ASSERT_TRUE(leg);
        EXPECT_EQ(streams.out(), "");
        // An IF leg at the same written text gives the reference position text, so the arc ends
        // exactly where written.
        EXPECT_EQ(leg->positionText(), build("IF,W," + written + ",,,,0,0,0,0,0,0,0,0")->positionText());
        const auto& arc = dynamic_cast<const AFArcToFix&>(*leg);
        // endAngle is the magnetic radial through the written end: the true course from the DME
        // plus the variation.
        EXPECT_NEAR(arc.endAngle().degrees(), dme.courseTo(*leg).degrees() + variationDegrees, 1e-6);
        // The start stays on 300 magnetic, which is 300 minus the variation as a true bearing,
        // wrapped by fmod.
        EXPECT_NEAR(dme.courseTo(arc.arcStart()).degrees(), std::fmod(300.0 - variationDegrees, 360.0), 0.2);
        EXPECT_NEAR(arc.radius().get(), 10.0, 1e-12);
    }
    {
        SCOPED_TRACE("fits only with the radials as true bearings: a notice");
        testkit::CaptureStreams streams;
        // Written at 30 true, a point that fits only when the radials are read as true bearings.
        const auto leg = build(arcLine(positionText(dme, 30.0, 10.0, 0.0)));
        ASSERT_TRUE(leg);
        // A notice naming the airport KTST is printed, and the leg is still built.
        EXPECT_EQ(streams.out(), "Magnetic variation mismatch detected at airport KTST\n");
        EXPECT_NEAR(dme.courseTo(*leg).degrees(), 30.0, 0.001);
        const auto& arc = dynamic_cast<const AFArcToFix&>(*leg);
        EXPECT_NEAR(dme.courseTo(arc.arcStart()).degrees(), 300.0, 0.2);
        EXPECT_NEAR(arc.endAngle().degrees(), 30.0, 0.001) << "the radials taken as true";
    }
    {
        SCOPED_TRACE("fits neither");
        testkit::CaptureStreams streams;
        // A point 5 NM north of the true-bearing end fits neither reading, so building throws. The
        // ident ARCEND follows the message text with no space.
        EXPECT_EQ(failureOf(arcLine(positionText(dme, 30.0, 10.0, 5.0))),
                  "Lat/Lon given for AF-leg doesn't match DME/Radial/DistARCEND");
    }
}
