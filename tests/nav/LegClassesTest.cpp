// Every leg class: construction from the procedure builder's arguments, copies, setters, archive form.
#include "nav/ComputedLeg.h"
#include "nav/KeptLegs.h"
#include "nav/MagneticVariation.h"
#include "nav/WaypointClassRegistry.h"
#include "tests/kit/ShippedFiles.h"

#include "RouteTestSupport.h"

#include "tests/kit/SimTest.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/unique_ptr.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <typeinfo>

using namespace Corvane::Geometry;
using namespace Corvane::Navigation;

namespace {

// The position given to every leg class built below; the first test expects each leg except HM to
// report exactly these degrees back, within 1e-12.
const Angle<1> kLat = latitudeFromDegrees(50.1);
const Angle<2> kLon = longitudeFromDegrees(8.2);

// A plain waypoint used as the fix argument of the leg classes that take one, and as the fix of
// the hold, whose id "FIX" and name "FIX NAME" the checks read back.
Waypoint fix() {
    return Waypoint("FIX", latitudeFromDegrees(50), longitudeFromDegrees(8), "FIX NAME", "ED");
}
// The ident is the only value that varies, so expectNavaid can check the same frequency, DME flag
// and range for both the "DME" navaid passed by value and the "REC" navaid passed by pointer.
Navaid navaid(const std::string& ident = "DME") {
    return Navaid(ident, latitudeFromDegrees(50.2), longitudeFromDegrees(8.3), 113900, false, true, false,
                  true, 130, 500, false, ident + " VOR", "ED");
}
// Returns an owning raw pointer that the leg constructor takes over; the shared-ownership test
// shows the leg keeps it as a shared pointer released with its last copy, so callers must not
// delete it themselves.
Navaid* heapNavaid() {
    return new Navaid(navaid("REC"));
}

// The archive form of a waypoint through a base pointer: every archived member of the most derived class.
std::string archiveText(const Waypoint* waypoint) {
    // The output archive lives in its own block because it writes its closing tags when destroyed;
    // reading text.str() inside that block would give an unfinished document.
    std::ostringstream text;
    {
        boost::archive::xml_oarchive out(text);
        // Derived classes must be registered before a Waypoint pointer is saved, or the archive
        // could not write the most derived class; fromArchiveText registers on the reading side in
        // the same way so the class ids match.
        registerWaypointClasses(out);
        out << boost::serialization::make_nvp("leg", waypoint);
    }
    return text.str();
}

// Reads back the text written by archiveText; the archive allocates an object of the archived
// class and hands over the raw pointer, which is wrapped at once so the caller owns it.
std::unique_ptr<Waypoint> fromArchiveText(const std::string& xml) {
    std::istringstream text(xml);
    boost::archive::xml_iarchive in(text);
    registerWaypointClasses(in);
    Waypoint* loaded = nullptr;
    in >> boost::serialization::make_nvp("leg", loaded);
    return std::unique_ptr<Waypoint>(loaded);
}

// A checked downcast: a leg of the wrong class throws a logic_error naming the expected type
// instead of handing a null pointer to the checks, so a mismatch fails one case with a message
// rather than crashing the test run.
template <class T> const T& as(const Waypoint& waypoint) {
    const T* leg = dynamic_cast<const T*>(&waypoint);
    if (leg == nullptr)
        throw std::logic_error(std::string("not a ") + typeid(T).name());
    return *leg;
}

// Checks only the ident and the three members that navaid() sets to fixed values; if navaid()
// changes its frequency, DME flag or range, these expectations must change with it.
void expectNavaid(const Navaid& actual, const std::string& ident) {
    EXPECT_EQ(actual.id(), ident);
    EXPECT_EQ(actual.frequency_, 113900);
    EXPECT_TRUE(actual.dme_flag_);
    EXPECT_EQ(actual.range_.m_rep, 130);
}

// One entry per leg class. build returns a new object the caller owns, built from the arguments a
// procedure builder would pass, and buildDefault returns a default-constructed object of the same
// class. name is both the ident passed to build (except for HM) and the key into the expected
// answers of the second test.
struct LegCase {
    const char* name;
    std::function<Waypoint*()> build;
    std::function<void(const Waypoint&)> check; // the members the constructor arguments give
    std::function<Waypoint*()> buildDefault;
};

// Gives the buildDefault entry for class T, so the table can check that each class's default
// constructor yields the same dynamic class.
template <class T> std::function<Waypoint*()> defaultOf() {
    return [] { return new T(); };
}

// Twenty cases, one per leg class. Every name must also appear in the expected map of
// EveryClassAnswersWhatItIsAndHowItIsFlown, or expected.at throws, and the counts 4 and 18 in
// WhatARouteKeepsOfALegDoesNotFollowTheAircraft depend on which classes are listed here.
std::vector<LegCase> legCases() {
    return {
        {"TF", [] { return new WaypointWithRecNavaid("TF", kLat, kLon, heapNavaid(), "N", "C"); },
         [](const Waypoint& w) { expectNavaid(*as<WaypointWithRecNavaid>(w).recommendedNavaid(), "REC"); },
         defaultOf<WaypointWithRecNavaid>()},
        {"DF", [] { return new DFDirectToFix("DF", kLat, kLon, nullptr, "N", "C"); },
         [](const Waypoint& w) { EXPECT_EQ(as<DFDirectToFix>(w).recommendedNavaid(), nullptr); },
         defaultOf<DFDirectToFix>()},
        {"CF",
         [] { return new CFCourseToFix("CF", kLat, kLon, courseFromDegrees(123), heapNavaid(), "N", "C"); },
         [](const Waypoint& w) {
             // Courses are compared with a tolerance, since degrees() need not return exactly the
             // number passed to courseFromDegrees.
             EXPECT_NEAR(as<CFCourseToFix>(w).course().degrees(), 123, 1e-12);
             expectNavaid(*as<CFCourseToFix>(w).recommendedNavaid(), "REC");
         },
         defaultOf<CFCourseToFix>()},
        {"CI",
         [] {
             return new XIXCourseToIntercept<5>("CI", kLat, kLon, courseFromDegrees(45), nullptr, "N", "C");
         },
         [](const Waypoint& w) {
             EXPECT_NEAR(as<XIXCourseToIntercept<5>>(w).course().degrees(), 45, 1e-12);
             // The constructor takes no intercept angle, so a freshly built leg starts with 0.
             EXPECT_EQ(as<XIXCourseToIntercept<5>>(w).interceptAngle(), 0.0);
         },
         defaultOf<XIXCourseToIntercept<5>>()},
        {"VI",
         [] {
             // The leg is given a heading, yet the check reads it back through the same course()
             // accessor that course-coded legs use.
             return new XIXCourseToIntercept<6>("VI", kLat, kLon, headingFromDegrees(270), heapNavaid(), "N",
                                                "C");
         },
         [](const Waypoint& w) {
             EXPECT_NEAR(as<XIXCourseToIntercept<6>>(w).course().degrees(), 270, 1e-12);
         },
         defaultOf<XIXCourseToIntercept<6>>()},
        {"FA",
         [] {
             return new FAFixToAltitude("FA", kLat, kLon, fix(), heapNavaid(), courseFromDegrees(90), 3000,
                                        "N", "C");
         },
         [](const Waypoint& w) {
             // The fix is taken as a Waypoint value, and its id and name come back unchanged
             // through fix().
             const auto& leg = as<FAFixToAltitude>(w);
             EXPECT_EQ(leg.fix().id(), "FIX");
             EXPECT_EQ(leg.fix().name(), "FIX NAME");
             EXPECT_NEAR(leg.course().degrees(), 90, 1e-12);
             // The altitude argument 3000 ends up as the first altitude restriction.
             EXPECT_EQ(leg.restriction().altitude_restriction1_ft_.m_rep, 3000);
         },
         defaultOf<FAFixToAltitude>()},
        {"CA", [] { return new XAXCourseToAlt<5>("CA", kLat, kLon, courseFromDegrees(250), 2500, "N", "C"); },
         [](const Waypoint& w) {
             EXPECT_NEAR(as<XAXCourseToAlt<5>>(w).course().degrees(), 250, 1e-12);
             // The altitude restriction is read through the base Waypoint, without a downcast.
             EXPECT_EQ(w.restriction().altitude_restriction1_ft_.m_rep, 2500);
         },
         defaultOf<XAXCourseToAlt<5>>()},
        {"VA", [] { return new XAXCourseToAlt<6>("VA", kLat, kLon, headingFromDegrees(10), 1200, "N", "C"); },
         [](const Waypoint& w) {
             EXPECT_NEAR(as<XAXCourseToAlt<6>>(w).course().degrees(), 10, 1e-12);
             EXPECT_EQ(w.restriction().altitude_restriction1_ft_.m_rep, 1200);
         },
         defaultOf<XAXCourseToAlt<6>>()},
        {"CD",
         [] {
             // Unlike the recommended navaid, the DME navaid is passed by value, and dme() returns
             // it with its ident "DME".
             return new XDXCourseToDMEDist<5>("CD", kLat, kLon, navaid(), courseFromDegrees(180), 10, "N",
                                              "C");
         },
         [](const Waypoint& w) {
             const auto& leg = as<XDXCourseToDMEDist<5>>(w);
             expectNavaid(leg.dme(), "DME");
             EXPECT_NEAR(leg.course().degrees(), 180, 1e-12);
             EXPECT_EQ(leg.dmeDistance().m_rep, 10);
         },
         defaultOf<XDXCourseToDMEDist<5>>()},
        {"VD",
         [] {
             // A non-integer distance such as 7.5 is exactly representable, so the exact
             // comparison in the check holds.
             return new XDXCourseToDMEDist<6>("VD", kLat, kLon, navaid(), headingFromDegrees(5), 7.5, "N",
                                              "C");
         },
         [](const Waypoint& w) {
             EXPECT_NEAR(as<XDXCourseToDMEDist<6>>(w).course().degrees(), 5, 1e-12);
             EXPECT_EQ(as<XDXCourseToDMEDist<6>>(w).dmeDistance().m_rep, 7.5);
         },
         defaultOf<XDXCourseToDMEDist<6>>()},
        {"CR",
         [] {
             // The first course is the leg's course and the second its radial, as the check's 60
             // and 200 show.
             return new XRXCourseToRadial<5>("CR", kLat, kLon, navaid(), courseFromDegrees(60),
                                             courseFromDegrees(200), "N", "C");
         },
         [](const Waypoint& w) {
             const auto& leg = as<XRXCourseToRadial<5>>(w);
             // For this class fix() returns the navaid, not a Waypoint built from fix().
             expectNavaid(leg.fix(), "DME");
             EXPECT_NEAR(leg.course().degrees(), 60, 1e-12);
             EXPECT_NEAR(leg.radial().degrees(), 200, 1e-12);
         },
         defaultOf<XRXCourseToRadial<5>>()},
        {"VR",
         [] {
             return new XRXCourseToRadial<6>("VR", kLat, kLon, navaid(), headingFromDegrees(61),
                                             courseFromDegrees(201), "N", "C");
         },
         [](const Waypoint& w) { EXPECT_NEAR(as<XRXCourseToRadial<6>>(w).radial().degrees(), 201, 1e-12); },
         defaultOf<XRXCourseToRadial<6>>()},
        {"FM",
         [] {
             return new XMXCourseToManualTermination<5>("FM", kLat, kLon, fix(), courseFromDegrees(330), "N",
                                                        "C");
         },
         [](const Waypoint& w) {
             EXPECT_EQ(as<XMXCourseToManualTermination<5>>(w).fix().id(), "FIX");
             EXPECT_NEAR(as<XMXCourseToManualTermination<5>>(w).course().degrees(), 330, 1e-12);
         },
         defaultOf<XMXCourseToManualTermination<5>>()},
        {"VM",
         [] {
             return new XMXCourseToManualTermination<6>("VM", kLat, kLon, fix(), headingFromDegrees(331), "N",
                                                        "C");
         },
         [](const Waypoint& w) {
             EXPECT_NEAR(as<XMXCourseToManualTermination<6>>(w).course().degrees(), 331, 1e-12);
         },
         defaultOf<XMXCourseToManualTermination<6>>()},
        {"FC",
         [] { return new FCCourseToDistance("FC", kLat, kLon, fix(), courseFromDegrees(75), 6.5, "N", "C"); },
         [](const Waypoint& w) {
             const auto& leg = as<FCCourseToDistance>(w);
             EXPECT_EQ(leg.fix().id(), "FIX");
             EXPECT_NEAR(leg.course().degrees(), 75, 1e-12);
             EXPECT_EQ(leg.distance().m_rep, 6.5);
         },
         defaultOf<FCCourseToDistance>()},
        {"FD",
         [] {
             // The argument order is fix, navaid, distance, then course, which differs from the CD
             // and VD legs, where the course comes before the distance.
             return new FDFixToDMEDist("FD", kLat, kLon, fix(), navaid(), 12, courseFromDegrees(95), "N",
                                       "C");
         },
         [](const Waypoint& w) {
             const auto& leg = as<FDFixToDMEDist>(w);
             EXPECT_EQ(leg.fix().id(), "FIX");
             expectNavaid(leg.dme(), "DME");
             EXPECT_EQ(leg.dmeDistance().m_rep, 12);
             EXPECT_NEAR(leg.course().degrees(), 95, 1e-12);
         },
         defaultOf<FDFixToDMEDist>()},
        {"PI",
         [] {
             // The arguments are first turn 45, turn limit 10, outbound track 90 and outbound
             // distance 4, in that order, as the checks read them back.
             return new PIProcedureTurn("PI", kLat, kLon, fix(), courseFromDegrees(45), 10,
                                        courseFromDegrees(90), 4, "N", "C");
         },
         [](const Waypoint& w) {
             const auto& leg = as<PIProcedureTurn>(w);
             EXPECT_NEAR(leg.firstTurn().degrees(), 45, 1e-12);
             EXPECT_EQ(leg.turnLimit().m_rep, 10);
             EXPECT_NEAR(leg.outboundFromFixTrack().degrees(), 90, 1e-12);
             EXPECT_EQ(leg.outboundFromFixDistance().m_rep, 4);
             // Drawn points: 4 NM east of the fix, then 5 NM along the turn-away course (true courses).
             EXPECT_NEAR(leg.fix().distanceTo(leg.outboundEnd()).m_rep, 4, 1e-9);
             // The drawn points come from geodesic computation, so they are compared within 1e-9
             // rather than exactly.
             EXPECT_NEAR(leg.fix().courseTo(leg.outboundEnd()).degrees(), 90, 1e-9);
             EXPECT_NEAR(leg.outboundEnd().distanceTo(leg.firstTurnEnd()).m_rep, 5, 1e-9);
             EXPECT_NEAR(leg.outboundEnd().courseTo(leg.firstTurnEnd()).degrees(), 45, 1e-9);
         },
         defaultOf<PIProcedureTurn>()},
        {"AF",
         [] {
             // The second latitude and longitude pair, 50.3 and 8.1, is kept as the arc's start
             // point; ArcToFixKeepsTheProceduresStartPointInCopies reads it back through
             // arcStart().
             return new AFArcToFix("AF", kLat, kLon, latitudeFromDegrees(50.3), longitudeFromDegrees(8.1),
                                   navaid(), courseFromDegrees(100), 12, courseFromDegrees(50), "N", "C");
         },
         [](const Waypoint& w) {
             const auto& leg = as<AFArcToFix>(w);
             expectNavaid(leg.dme(), "DME");
             expectNavaid(leg.dme(), "DME");
             EXPECT_NEAR(leg.startAngle().degrees(), 100, 1e-12);
             EXPECT_EQ(leg.radius().m_rep, 12);
             EXPECT_NEAR(leg.endAngle().degrees(), 50, 1e-12);
             // The arc's centre is the DME navaid passed to the constructor, so its id is "DME".
             EXPECT_EQ(leg.centre().id(), "DME");
             EXPECT_EQ(leg.radius().m_rep, 12);
             EXPECT_NEAR(leg.startAngle().degrees(), 100, 1e-12);
             EXPECT_NEAR(leg.endAngle().degrees(), 50, 1e-12);
         },
         defaultOf<AFArcToFix>()},
        {"RF",
         [] {
             // 3.0 / 38.5 degrees of longitude is about 3 NM at latitude 50.1 (60 × cos 50.1° ≈
             // 38.5 NM per degree), which matches the radius of 3, so the leg's end lies on its
             // radius.
             return new RFRadiusToFix(
                 "RF", kLat, kLon,
                 Waypoint("CTR", latitudeFromDegrees(50.1), longitudeFromDegrees(8.2 - 3.0 / 38.5), "", ""),
                 3, angleFromDegrees(-90), "N", "C");
         },
         [](const Waypoint& w) {
             const auto& leg = as<RFRadiusToFix>(w);
             EXPECT_EQ(leg.centre().id(), "CTR");
             EXPECT_EQ(leg.radius().m_rep, 3);
             EXPECT_NEAR(leg.sweepAngle().degrees(), -90, 1e-12);
             // Right after construction the start and end angles are exactly zero; the constructor
             // does not derive them.
             EXPECT_EQ(leg.startAngle().rad(), 0.0);
             EXPECT_EQ(leg.endAngle().rad(), 0.0);
             EXPECT_EQ(leg.centre().id(), "CTR");
         },
         defaultOf<RFRadiusToFix>()},
        {"HM", [] { return new HMHoldingToManualTermination(fix()); },
         [](const Waypoint& w) {
             // A hold built from a fix alone takes its id from the fix and keeps default values
             // until a setter runs, so isValid() is false. Compare HoldSetters, where
             // setHoldingTrack(0) makes outboundTrack 180 while a fresh hold reports 0.
             const auto& hold = as<HMHoldingToManualTermination>(w);
             EXPECT_EQ(hold.id(), "FIX");
             EXPECT_FALSE(hold.isValid());
             EXPECT_EQ(hold.speedLimitKts(), 265);
             EXPECT_EQ(hold.holdingTrack() + hold.outboundTrack() + hold.trueInboundTrack(), 0);
             EXPECT_EQ(hold.status(), HoldStatus::NotHolding);
             EXPECT_EQ(hold.entry(), HoldEntry::None);
             EXPECT_FALSE(hold.leftTurns());
             EXPECT_FALSE(hold.exitArmed());
             EXPECT_EQ(hold.legLengthNm() + hold.legLengthMinutes(), 0.0);
         },
         defaultOf<HMHoldingToManualTermination>()},
    };
}

} // namespace

// For each leg class this test checks construction, copying with clone(), the archive round trip
// and the default constructor, all against the same per-class check.
TEST(LegClassesTest, EveryClassBuildsClonesAndArchivesItsMembers) {
    for (const LegCase& legCase : legCases()) {
        SCOPED_TRACE(legCase.name);
        std::unique_ptr<Waypoint> leg(legCase.build());
        // A hold's id, position, name and country come from its fix, not from "N" and "C", so
        // these common checks are skipped for it.
        if (legCase.name != std::string("HM")) { // a hold is its fix
            EXPECT_NEAR(leg->latitude().degrees(), 50.1, 1e-12);
            EXPECT_NEAR(leg->longitude().degrees(), 8.2, 1e-12);
            EXPECT_EQ(leg->id(), legCase.name);
            EXPECT_EQ(leg->name(), "N");
            EXPECT_EQ(leg->countryId(), "C");
        }
        legCase.check(*leg);

        // clone() must keep the dynamic class and every member the check reads.
        std::unique_ptr<Waypoint> clone(leg->clone());
        EXPECT_EQ(routetest::typeOf(*clone), routetest::typeOf(*leg));
        legCase.check(*clone);
        const std::string xml = archiveText(leg.get());
        // Equal archive text shows the clone copied every archived member, not just the ones the
        // check reads.
        EXPECT_EQ(archiveText(clone.get()), xml);

        // Reading the archive back gives the same class with the same members.
        std::unique_ptr<Waypoint> loaded = fromArchiveText(xml);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(routetest::typeOf(*loaded), routetest::typeOf(*leg));
        legCase.check(*loaded);
        // Archiving the loaded leg again must give the same text, so nothing is lost or altered by
        // a read followed by a write.
        EXPECT_EQ(archiveText(loaded.get()), xml);

        // A default-constructed leg has the same class, an empty id and a zero latitude.
        std::unique_ptr<Waypoint> empty(legCase.buildDefault());
        EXPECT_EQ(routetest::typeOf(*empty), routetest::typeOf(*leg));
        EXPECT_EQ(empty->id(), "");
        EXPECT_EQ(empty->latitude().rad(), 0.0);
    }
}

// What a waypoint answers about itself, in one line: what it is, the courses it flies (degrees), how an
// intercept leg ends on it, whether it keeps its own track and turn angle, whether it computes its own
// leg, whether a turn onto the next leg is planned at it, and whether the turn onto it is planned on
// every frame.
std::string selfDescription(const Waypoint& w) {
    // Each fragment starts with a space and false flags add nothing, so a waypoint with no special
    // answers produces only its interception fragment, as with " intercepted-halfway".
    std::ostringstream text;
    text << (w.asAirport() ? " airport" : "") << (w.asRunway() ? " runway" : "") << (w.asArc() ? " arc" : "")
         << (w.isHold() ? " hold" : "") << (w.isProcedureTurn() ? " procedure-turn" : "");
    if (const auto course = w.manualTerminationCourse())
        text << " manual " << course->degrees();
    if (const auto course = w.courseToFix())
        text << " to-fix " << course->degrees();
    if (const auto intercept = w.interceptCourse())
        text << " intercept " << intercept->courseRadians * kDegreesPerRadian << " turn "
             << intercept->turnRadians;
    static const char* const interceptions[] = {" intercepted-on-course", " intercepted-on-arc",
                                                " intercepted-halfway", " intercepted-at-start"};
    // The interception kind indexes this array by its enum value, so the four strings depend on
    // the order of the enumerators.
    text << interceptions[static_cast<int>(w.interceptedAs())];
    text << (w.hasOwnInboundTrack() ? " own-track" : "") << (w.keepsOwnTurnAngle() ? " own-turn" : "");
    if (const auto coded = w.codedCourse()) {
        static const char* const kinds[] = {"track", "heading", "inbound-course", "inbound-heading"};
        // The coded course is rounded to whole degrees, so small conversion errors do not change
        // the text; for example, a VI heading of 270 prints as 270.
        text << " coded-" << kinds[static_cast<int>(coded->kind)] << " "
             << std::lround(coded->radians * kDegreesPerRadian);
    }
    // asNavaid() is compared with the waypoint's own address, so " navaid" appears only when the
    // object itself is a navaid.
    text << (w.asNavaid() == &w ? " navaid" : "");
    text << (w.computesItsOwnLeg(false) ? " own-leg" : "") << (w.turnsOntoNextLeg() ? "" : " no-turn-after")
         << (w.turnOntoInputs(fix(), nullptr) ? "" : " turn-onto-unkept");
    return text.str();
}

// Each leg class, its clone, and the airport, runway, navaid, plain fix and discontinuity must
// give exactly the expected self-description.
TEST(LegClassesTest, EveryClassAnswersWhatItIsAndHowItIsFlown) {
    // Legs without " own-leg" (TF, DF, CF and PI) are the ones whose leg a route computes, which
    // the next test relies on for its count of 4.
    const std::map<std::string, std::string> expected = {
        {"TF", " intercepted-halfway"},
        {"DF", " intercepted-halfway"},
        {"CF", " to-fix 123 intercepted-on-course coded-track 123"},
        {"CI", " intercept 45 turn 0 intercepted-at-start coded-track 45 own-leg"},
        {"VI", " intercept 270 turn 0 intercepted-at-start coded-heading 270 own-leg"},
        {"FA", " intercepted-on-course coded-track 90 own-leg"},
        {"CA", " intercepted-at-start coded-track 250 own-leg"},
        {"VA", " intercepted-at-start coded-heading 10 own-leg"},
        {"CD", " intercepted-at-start coded-track 180 own-leg"},
        {"VD", " intercepted-at-start coded-heading 5 own-leg"},
        {"CR", " intercepted-at-start coded-inbound-course 60 own-leg"},
        {"VR", " intercepted-at-start coded-inbound-heading 61 own-leg"},
        {"FM", " manual 330 intercepted-at-start coded-track 330 own-leg"},
        {"VM", " manual 331 intercepted-at-start coded-heading 331 own-leg"},
        {"FC", " intercepted-on-course own-leg"},
        {"FD", " intercepted-on-course own-leg"},
        {"PI", " procedure-turn intercepted-halfway no-turn-after"},
        {"AF", " arc intercepted-on-arc own-track own-leg turn-onto-unkept"},
        {"RF", " arc intercepted-on-course own-track own-turn own-leg turn-onto-unkept"},
        {"HM", " hold intercepted-halfway own-track own-leg"},
    };
    for (const LegCase& legCase : legCases()) {
        SCOPED_TRACE(legCase.name);
        const std::unique_ptr<Waypoint> leg(legCase.build());
        EXPECT_EQ(selfDescription(*leg), expected.at(legCase.name));
        const std::unique_ptr<Waypoint> clone(leg->clone());
        EXPECT_EQ(selfDescription(*clone), expected.at(legCase.name));
    }
    Airport airport("APT", kLat, kLon, 400, 5000, 7000, 3000, "", "");
    Runway runway("RW27", kLat, kLon, 270, 3000, 45, false, 0, 0, 400, 300, 50, 1, 0, "", "");
    EXPECT_EQ(selfDescription(airport), " airport intercepted-halfway");
    EXPECT_EQ(selfDescription(runway), " runway intercepted-halfway");
    EXPECT_EQ(selfDescription(navaid()), " intercepted-halfway navaid");
    EXPECT_EQ(selfDescription(fix()), " intercepted-halfway");
    Waypoint discontinuity = fix();
    // Only the role changes, yet the interception answer moves from halfway to at-start.
    discontinuity.setRole(WaypointRole::Discontinuity);
    EXPECT_EQ(selfDescription(discontinuity), " intercepted-at-start");
    // The answers are the objects themselves, through a base reference too.
    HMHoldingToManualTermination hold(fix());
    Waypoint& holdAsWaypoint = hold;
    Waypoint& airportAsWaypoint = airport;
    // asHold() and asAirport() return the object's own address through a base reference, not a
    // copy.
    EXPECT_EQ(holdAsWaypoint.asHold(), &hold);
    EXPECT_EQ(airportAsWaypoint.asAirport(), &airport);
}

// A route keeps the leg of a waypoint that does not compute its own, and the turn onto a leg that says
// what planning it reads, while the waypoint and its neighbours stay where they are: neither may follow
// the aircraft, nor the climb predicted before it.
TEST(LegClassesTest, WhatARouteKeepsOfALegDoesNotFollowTheAircraft) {
    // The shipped magnetic model is shared by both aircraft states; const_cast is needed only
    // because AircraftState keeps a non-const pointer to it.
    const MagneticVariation model(testkit::shippedMagneticModel());
    Waypoint slowAt("PPOS", latitudeFromDegrees(49.8), longitudeFromDegrees(7.7), "", "");
    Waypoint fastAt("PPOS", latitudeFromDegrees(50.4), longitudeFromDegrees(8.9), "", "");
    AircraftState slow;
    slow.ppos_ = &slowAt;
    slow.magnetic_model_ = const_cast<MagneticVariation*>(&model);
    slow.ground_speed_kt_ = 140.0;
    slow.altitude_ft_ = 1200.0;
    slow.vertical_speed_fpm_ = 1800.0;
    slow.magnetic_variation_ = angleFromDegrees(-1.0);
    // fast starts as a copy of slow, then overrides position, speed, altitude, vertical speed and
    // variation, and also sets a true track and a magnetic heading, which slow leaves at their
    // defaults.
    AircraftState fast = slow;
    fast.ppos_ = &fastAt;
    fast.ground_speed_kt_ = 480.0;
    fast.altitude_ft_ = 31000.0;
    fast.vertical_speed_fpm_ = -2500.0;
    fast.magnetic_variation_ = angleFromDegrees(6.0);
    fast.true_track_ = Angle<3>(courseFromDegrees(250));
    fast.magnetic_heading_ = headingFromDegrees(244);

    Waypoint previous("PREV", latitudeFromDegrees(49.9), longitudeFromDegrees(7.9), "", "");
    // The previous waypoint carries a computed turn entry and an estimated altitude of 1000 ft;
    // previousWhenFast differs only by an estimate of 9000 ft, standing for a different climb
    // predicted before the leg.
    setComputed(previous, &ComputedLeg::turn_entry, LatLonPair::fromDegrees(49.95, 8.0));
    previous.setEstimated(withField(previous.estimated(), &Metadata::altitude_ft_, 1000.0));
    Waypoint previousWhenFast = previous;
    previousWhenFast.setEstimated(withField(previousWhenFast.estimated(), &Metadata::altitude_ft_, 9000.0));
    Waypoint next("NEXT", latitudeFromDegrees(50.3), longitudeFromDegrees(8.6), "", "");
    next.setLegData(withField(next.legData(), &Waypoint::LegData::trkToWpt, Angle<3>(courseFromDegrees(75))));
    next.setLegData(withField(next.legData(), &Waypoint::LegData::distToWptNM, 20.0));
    // before gives the leg under test a predecessor with its own track of 20, distance of 8 NM and
    // track angle difference of 40 degrees, so the turn onto the leg has inputs to read.
    Waypoint before("BEFORE", latitudeFromDegrees(50.0), longitudeFromDegrees(8.05), "", "");
    before.setLegData(
        withField(before.legData(), &Waypoint::LegData::trkToWpt, Angle<3>(courseFromDegrees(20))));
    before.setLegData(withField(before.legData(), &Waypoint::LegData::distToWptNM, 8.0));
    before.setLegData(withField(before.legData(), &Waypoint::LegData::trkAngleDiff, angleFromDegrees(40)));
    int legsCompared = 0, turnsCompared = 0;
    for (const LegCase& legCase : legCases()) {
        SCOPED_TRACE(legCase.name);
        std::unique_ptr<Waypoint> leg(legCase.build());
        // Each leg gets its own track, distance and angle difference, so legs that read these
        // values find the same ones in both runs.
        leg->setLegData(
            withField(leg->legData(), &Waypoint::LegData::trkToWpt, Angle<3>(courseFromDegrees(60))));
        leg->setLegData(withField(leg->legData(), &Waypoint::LegData::distToWptNM, 9.0));
        leg->setLegData(withField(leg->legData(), &Waypoint::LegData::trkAngleDiff, angleFromDegrees(15)));
        // Only for legs the route computes (those without own-leg) are the two clones computed
        // under the slow and the fast aircraft, and the computed results must not differ at all.
        if (!leg->computesItsOwnLeg(false)) {
            const std::unique_ptr<Waypoint> whenSlow(leg->clone()), whenFast(leg->clone());
            whenSlow->computeLeg(false, &slow, &previous, &next);
            whenFast->computeLeg(false, &fast, &previousWhenFast, &next);
            EXPECT_EQ(ComputedLeg(*whenSlow).differencesFrom(ComputedLeg(*whenFast)), "");
            ++legsCompared;
        }
        const auto inputsWhenSlow = leg->turnOntoInputs(before, &slow);
        const auto inputsWhenFast = leg->turnOntoInputs(before, &fast);
        // Whether a leg says what it reads for the turn onto it must not depend on the aircraft
        // state.
        ASSERT_EQ(inputsWhenSlow.has_value(), inputsWhenFast.has_value());
        // The turn is compared only when both states give the same course, length and variation;
        // before is then computed with the leg as its next waypoint, and its computed leg must be
        // identical under both aircraft states.
        if (inputsWhenSlow && inputsWhenSlow->course == inputsWhenFast->course &&
            inputsWhenSlow->lengthNm == inputsWhenFast->lengthNm &&
            inputsWhenSlow->variation == inputsWhenFast->variation) {
            Waypoint whenSlow = before, whenFast = before;
            whenSlow.computeLeg(false, &slow, &previous, leg.get());
            whenFast.computeLeg(false, &fast, &previousWhenFast, leg.get());
            EXPECT_EQ(ComputedLeg(whenSlow).differencesFrom(ComputedLeg(whenFast)), "");
            ++turnsCompared;
        }
    }
    EXPECT_EQ(legsCompared, 4);   // TF, DF (not active), CF, PI
    // 18 is the 20 cases minus AF and RF, whose turnOntoInputs is empty.
    EXPECT_EQ(turnsCompared, 18); // all but the arcs
}

// The recommended navaid is held as a shared pointer: a clone points at the same object, and the
// weak pointer sees it released once both leg and copy are gone.
TEST(LegClassesTest, RecommendedNavaidIsSharedByCopiesAndReleasedWithTheLast) {
    std::weak_ptr<const Navaid> watch;
    {
        CFCourseToFix leg("CF", kLat, kLon, courseFromDegrees(10), heapNavaid(), "", "");
        watch = leg.recommendedNavaid();
        std::unique_ptr<CFCourseToFix> copy(leg.clone());
        EXPECT_EQ(copy->recommendedNavaid().get(), leg.recommendedNavaid().get());
        // One owner is the leg and the other its clone; the weak pointer adds no count.
        EXPECT_EQ(watch.use_count(), 2);
    }
    EXPECT_TRUE(watch.expired());
}

TEST(LegClassesTest, ArchivedLegsSharingANavaidShareItAgainWhenRead) {
    // One navaid held by two legs of different classes checks that the archive's object tracking
    // stores it once and gives both legs the same pointer again on reading.
    std::shared_ptr<const Navaid> shared(heapNavaid());
    std::vector<std::unique_ptr<Waypoint>> legs;
    legs.emplace_back(new DFDirectToFix("A", kLat, kLon, nullptr, "", ""));
    legs.emplace_back(new CFCourseToFix("B", kLat, kLon, courseFromDegrees(10), nullptr, "", ""));
    static_cast<DFDirectToFix&>(*legs[0]).setRecommendedNavaid(shared);
    static_cast<CFCourseToFix&>(*legs[1]).setRecommendedNavaid(shared);
    // The same stream is written and then read; the output archive is closed in its block first so
    // that its closing tags are present before the input archive reads.
    std::stringstream text;
    {
        boost::archive::xml_oarchive out(text);
        registerWaypointClasses(out);
        out << boost::serialization::make_nvp("first", legs[0])
            << boost::serialization::make_nvp("second", legs[1]);
    }
    boost::archive::xml_iarchive in(text);
    // Registration must match the writing side, or the saved class ids would not map to the same
    // classes.
    registerWaypointClasses(in);
    std::unique_ptr<Waypoint> first, second;
    in >> boost::serialization::make_nvp("first", first) >> boost::serialization::make_nvp("second", second);
    const auto& a = as<DFDirectToFix>(*first);
    const auto& b = as<CFCourseToFix>(*second);
    ASSERT_NE(a.recommendedNavaid(), nullptr);
    // Both loaded legs must point at the same navaid object, not at two equal copies.
    EXPECT_EQ(a.recommendedNavaid().get(), b.recommendedNavaid().get());
    EXPECT_EQ(a.recommendedNavaid()->id(), "REC");
}

// FA archives its base as a plain Waypoint, so the recommended navaid is not written: neither the
// member nor the intermediate class name appears in the text, and a leg read back has none.
TEST(LegClassesTest, FixToAltitudeArchivesItsBaseAsAPlainWaypoint) {
    FAFixToAltitude leg("FA", kLat, kLon, fix(), heapNavaid(), courseFromDegrees(90), 3000, "", "");
    const std::string xml = archiveText(&leg);
    EXPECT_EQ(xml.find("recommended_navaid_"), std::string::npos);
    EXPECT_EQ(xml.find("WaypointWithRecNavaid"), std::string::npos);
    EXPECT_NE(xml.find("<Waypoint"), std::string::npos);
    EXPECT_EQ(as<FAFixToAltitude>(*fromArchiveText(xml)).recommendedNavaid(), nullptr);
    // Copies still carry it.
    expectNavaid(*std::unique_ptr<FAFixToAltitude>(leg.clone())->recommendedNavaid(), "REC");
}

// The outbound track is the holding track plus 180, brought into 0 to 359 without overflowing,
// while holdingTrack() returns the value exactly as set. For example, 540 gives 0; -200 gives 340;
// INT_MAX leaves 127 modulo 360, and 127 + 180 = 307; INT_MIN leaves -128, i.e. 232, and 232 + 180
// - 360 = 52.
TEST(LegClassesTest, HoldSetters) {
    HMHoldingToManualTermination hold(fix());
    struct Case {
        int inbound, outbound;
    } tracks[] = {{200, 20},
                  {90, 270},
                  {0, 180},
                  {180, 0},
                  {359, 179},
                  {540, 0},
                  {-90, 90},
                  {-200, 340},
                  // Any integer a damaged procedure file may hold.
                  {std::numeric_limits<int>::max(), 307},
                  {std::numeric_limits<int>::min(), 52}};
    for (const Case& c : tracks) {
        hold.setHoldingTrack(c.inbound);
        EXPECT_EQ(hold.holdingTrack(), c.inbound);
        EXPECT_EQ(hold.outboundTrack(), c.outbound) << c.inbound;
    }
    EXPECT_TRUE(hold.isValid());

    // Leg length by distance and leg length by time exclude each other: setting one resets the
    // other to 0.
    HMHoldingToManualTermination timed(fix());
    timed.setLegLengthNm(5);
    timed.setLegLengthMinutes(1.5);
    EXPECT_EQ(timed.legLengthMinutes(), 1.5);
    EXPECT_EQ(timed.legLengthNm(), 0.0);
    timed.setLegLengthNm(4);
    EXPECT_EQ(timed.legLengthNm(), 4.0);
    EXPECT_EQ(timed.legLengthMinutes(), 0.0);

    // Any one of the four setters makes a fresh hold valid, even setLeftTurns(false), which leaves
    // the default value unchanged, so validity follows whether a setter ran rather than which
    // values are set.
    for (auto set : std::vector<std::function<void(HMHoldingToManualTermination&)>>{
             [](HMHoldingToManualTermination& h) { h.setLeftTurns(false); },
             [](HMHoldingToManualTermination& h) { h.setLegLengthNm(4); },
             [](HMHoldingToManualTermination& h) { h.setLegLengthMinutes(1); },
             [](HMHoldingToManualTermination& h) { h.setHoldingTrack(90); }}) {
        HMHoldingToManualTermination fresh(fix());
        EXPECT_FALSE(fresh.isValid());
        set(fresh);
        EXPECT_TRUE(fresh.isValid());
    }

    // Turns default to right, shown as "R"; setLeftTurns(true) gives "L".
    EXPECT_EQ(hold.turnDirectionText(), "R");
    hold.setLeftTurns(true);
    EXPECT_EQ(hold.turnDirectionText(), "L");
}

// For FA, CA and VA an estimate below the 3000 ft target is ignored, while one at or above it
// replaces the current estimate: 4500 is kept, 2500 leaves 4500, and 3000 replaces it. A plain
// waypoint takes any estimate.
TEST(LegClassesTest, AltitudeLegsKeepOnlyEstimatesAtOrAboveTheirTarget) {
    FAFixToAltitude fa("FA", kLat, kLon, fix(), nullptr, courseFromDegrees(90), 3000, "", "");
    XAXCourseToAlt<5> ca("CA", kLat, kLon, courseFromDegrees(90), 3000, "", "");
    XAXCourseToAlt<6> va("VA", kLat, kLon, headingFromDegrees(90), 3000, "", "");
    Waypoint plain = fix();
    for (Waypoint* leg : std::vector<Waypoint*>{&fa, &ca, &va}) {
        leg->setEstimatedAltitude(4500);
        EXPECT_EQ(leg->estimated().altitude_ft_.m_rep, 4500);
        leg->setEstimatedAltitude(2500);
        EXPECT_EQ(leg->estimated().altitude_ft_.m_rep, 4500);
        leg->setEstimatedAltitude(3000);
        EXPECT_EQ(leg->estimated().altitude_ft_.m_rep, 3000);
    }
    plain.setEstimatedAltitude(2500);
    EXPECT_EQ(plain.estimated().altitude_ft_.m_rep, 2500);
}

TEST(LegClassesTest, FixedCoursesAreTheInboundCourse) {
    EXPECT_NEAR(
        CFCourseToFix("CF", kLat, kLon, courseFromDegrees(123), nullptr, "", "").inboundCourse(0.3).degrees(),
        123, 1e-12);
    EXPECT_NEAR(FAFixToAltitude("FA", kLat, kLon, fix(), nullptr, courseFromDegrees(91), 3000, "", "")
                    .inboundCourse(1)
                    .degrees(),
                91, 1e-12);
    EXPECT_NEAR(FCCourseToDistance("FC", kLat, kLon, fix(), courseFromDegrees(92), 5, "", "")
                    .inboundCourse(1)
                    .degrees(),
                92, 1e-12);
    EXPECT_NEAR(FDFixToDMEDist("FD", kLat, kLon, fix(), navaid(), 5, courseFromDegrees(93), "", "")
                    .inboundCourse(1)
                    .degrees(),
                93, 1e-12);
    EXPECT_NEAR(
        XAXCourseToAlt<5>("CA", kLat, kLon, courseFromDegrees(94), 3000, "", "").inboundCourse(1).degrees(),
        94, 1e-12);
}

TEST(LegClassesTest, HeadingToAltitudeCorrectsTheHeadingByTheDrift) {
    XAXCourseToAlt<6> va("VA", kLat, kLon, headingFromDegrees(350), 3000, "", "");
    Waypoint previous = fix();
    // Only true track, magnetic heading and variation are set; position and the other fields stay
    // at their defaults, and next is null.
    AircraftState state;
    state.true_track_ = Angle<3>(courseFromDegrees(8)); // flying 008 true
    state.magnetic_heading_ = headingFromDegrees(3);    // on a heading of 003 magnetic
    state.magnetic_variation_ = angleFromDegrees(-2);   // 2 degrees east
    va.computeLeg(false, &state, &previous, nullptr);
    // 350 + (8 - 3 - 2) = 353.
    EXPECT_NEAR(va.inboundCourse(0).degrees(), 353, 1e-9);
}

TEST(LegClassesTest, DirectToFixCourseFromTheAircraftOrThePreviousWaypoint) {
    DFDirectToFix df("DF", latitudeFromDegrees(50.5), longitudeFromDegrees(8), nullptr, "", "");
    // Before computeLeg, the DF leg's inbound course is exactly 0.
    EXPECT_EQ(df.inboundCourse(1).rad(), 0.0);
    Waypoint previous("PREV", latitudeFromDegrees(50), longitudeFromDegrees(8), "", "");
    Waypoint ppos("PPOS", latitudeFromDegrees(50.5), longitudeFromDegrees(7.5), "", "");
    AircraftState state;
    state.ppos_ = &ppos;
    state.magnetic_variation_ = angleFromDegrees(-2);
    // Not on the active leg, the course is taken from the previous waypoint due south at the same
    // longitude, 000 true, which with a variation of -2 gives 358.
    df.computeLeg(false, &state, &previous, nullptr);
    EXPECT_NEAR(df.inboundCourse(1).degrees(), 358, 1e-9); // 000 true from the previous waypoint
    // On the active leg, the course is taken from the aircraft at 50.5/7.5 to the fix at 50.5/8;
    // the great-circle course leaving westward points starts slightly north of east, 89.807093
    // true, minus 2 for the variation.
    df.computeLeg(true, &state, &previous, nullptr);
    EXPECT_NEAR(df.inboundCourse(1).degrees(), 89.807093 - 2, 1e-6); // from the aircraft, on the active leg
}

TEST(LegClassesTest, ArcTangentCourses) {
    AFArcToFix arc("AF", kLat, kLon, kLat, kLon, navaid(), courseFromDegrees(100), 12, courseFromDegrees(50),
                   "", "");
    // Argument 0 asks at the start angle 100 and argument 1 at the end angle 50; a left turn
    // subtracts 90 (10, and -40 as 320), while a right turn adds 90 (190 and 140).
    arc.setTurnRestriction(TurnDirection::Left);
    EXPECT_NEAR(arc.inboundCourse(0).degrees(), 10, 1e-9);
    EXPECT_NEAR(arc.inboundCourse(1).degrees(), 320, 1e-9);
    arc.setTurnRestriction(TurnDirection::Right);
    EXPECT_NEAR(arc.inboundCourse(0).degrees(), 190, 1e-9);
    EXPECT_NEAR(arc.inboundCourse(1).degrees(), 140, 1e-9);
    arc.setTurnRestriction(TurnDirection::None);
    // With no turn direction set, inboundCourse throws a runtime_error instead of picking a side.
    try {
        arc.inboundCourse(0);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No turn dir given ar AFLegAF");
    }
}

TEST(LegClassesTest, ArcToFixKeepsTheProceduresStartPointInCopies) {
    AFArcToFix arc("AF", kLat, kLon, latitudeFromDegrees(50.3), longitudeFromDegrees(8.1), navaid(),
                   courseFromDegrees(100), 12, courseFromDegrees(50), "", "");
    std::unique_ptr<AFArcToFix> copy(arc.clone());
    // The arc start keeps the leg's id "AF" with the second position pair, and clone() copies it.
    for (const AFArcToFix* leg : {&arc, copy.get()}) {
        EXPECT_EQ(leg->arcStart().id(), "AF");
        EXPECT_NEAR(leg->arcStart().latitude().degrees(), 50.3, 1e-12);
        EXPECT_NEAR(leg->arcStart().longitude().degrees(), 8.1, 1e-12);
    }
}

TEST(LegClassesTest, RadiusToFixWarnsWhenItsEndIsOffTheRadius) {
    Waypoint centre("CTR", latitudeFromDegrees(50), longitudeFromDegrees(8), "", "");
    LatLonPair onRadius = destinationPoint(centre.position(), courseFromDegrees(90), 3.0);
    LatLonPair off = destinationPoint(centre.position(), courseFromDegrees(90), 4.5);
    {
        // The capture is scoped so that its output holds only what constructing this leg prints.
        testkit::CaptureStreams capture;
        // An end 3.0 NM from the centre against a radius of 3.5 prints nothing, while 4.5 against
        // 3.0 below prints a warning; the radius is kept as given in both cases.
        RFRadiusToFix leg("RF", onRadius.lat_, onRadius.lon_, centre, 3.5, angleFromDegrees(90), "", "");
        EXPECT_EQ(capture.out(), "");
    }
    testkit::CaptureStreams capture;
    RFRadiusToFix leg("RF", off.lat_, off.lon_, centre, 3.0, angleFromDegrees(90), "", "");
    EXPECT_EQ(leg.radius().m_rep, 3.0);
    // The warning goes to standard output, with both distances printed to six decimals.
    EXPECT_EQ(capture.out(), "warning, distance 4.500000 doesn't match radius 3.000000\n");
}
