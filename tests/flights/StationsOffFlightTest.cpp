// Every figure the crew reads off a receiver, with its station taken off the air: the navigation
// display's VOR and ILS deviation bars, the glide slope, TO/FROM, the bearing pointers, the DME
// distances and the stations' idents beside them, the POS REF page's radio line, the NAV RADIO page and
// the names of the position source. A flight goes where, and tunes what, takes each signal away in each
// way the world can: out of range, below the horizon, tuned to nothing, the station's DME absent, the
// receiver switched to another frequency. On the first frame without its signal a figure is gone or
// reads as lost (a bearing pointer lies parked across the display, head left); it comes back with the
// signal, an ident once the FMS has identified the station (every four seconds); and with its signal it
// agrees with the geometry worked out here from the stations of the world's table (radials, bearings,
// deviations in dots, slant distances) to the display's resolution. The display is read off its pixels
// as a crew reads it: bars, diamond and pointers where they stand, texts glyph by glyph.
//
// The aircraft is placed as the simulator's map places it, its flight model paused, so that each change
// of the world comes between two frames; the receivers are tuned by hand on NAV RADIO, so that the FMS's
// automatic tuning leaves them alone, and later turned on the radio panel.
#include "NdPictureReader.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/GraphicsTest.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"
#include "core/plugin/PluginFrame.h"
#include "nd/openGLND.h"
#include "simapi/Navigation.h"
#include "standin/Control.h"

#include "MagneticField.h"
#include "SphericalEarth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace earth = runner::earth;
using earth::Point;
using flighttest::NdFonts;

constexpr testkit::Rgba white{255, 255, 255, 255};
constexpr testkit::Rgba green{0, 255, 0, 255};
constexpr testkit::Rgba magenta{255, 0, 255, 255};
constexpr testkit::Rgba cyan{100, 239, 241, 255};

constexpr double feetPerNm = 1852.0 / 0.3048;
constexpr double feetPerMetre = 1.0 / 0.3048;

// What a receiver's needle measures (degrees a dot) and where it stops; the glide path of KGEG 21.
constexpr double vorDegreesPerDot = 5.0, localizerDegreesPerDot = 1.25, glideSlopeDegreesPerDot = 0.35;
constexpr double stopDots = 2.5;
constexpr double glidePathDegrees = 3.0;

// The display's scales: pixels a dot of the expanded deviation bar and of the glide slope, with their
// centres; the centred rose's middle, where the bearing pointers turn.
constexpr double barPixelsPerDot = 43, barCentreX = 250;
constexpr double glideSlopePixelsPerDot = 32, glideSlopeCentreY = 100;
constexpr double roseX = 250, roseY = 200;
// A bar, diamond or pointer read off the picture stands within this of where the geometry puts it.
constexpr double placePixels = 1.5;
constexpr double pointerDegrees = 1.0;
// A parked bearing pointer: head to the left, whatever the heading.
constexpr double parkedDegrees = 270.0;

// The frame rate of the flight: the FMS identifies its stations every four seconds, eight frames.
constexpr double framesPerSecond = 2.0;
constexpr int cycleFrames = 8;
// Frames between two drawn ones while the test only waits.
constexpr int undrawn = 1000;

// A station of the world's table.
struct Station {
    std::string id;
    Point at{0, 0};
    double elevationFt = 0;
    double courseTrue = 0; // a localizer's front course
};

Station lookUp(const char* id, int type, const Point& near) {
    float latitude = static_cast<float>(near.latitudeDegrees);
    float longitude = static_cast<float>(near.longitudeDegrees);
    const XPLMNavRef ref = XPLMFindNavAid(nullptr, id, &latitude, &longitude, nullptr, type);
    Station station;
    if (ref == XPLM_NAV_NOT_FOUND)
        return station;
    float stationLatitude = 0, stationLongitude = 0, height = 0, heading = 0;
    XPLMGetNavAidInfo(ref, nullptr, &stationLatitude, &stationLongitude, &height, nullptr, &heading, nullptr,
                      nullptr, nullptr);
    station.id = id;
    station.at = {stationLatitude, stationLongitude};
    station.elevationFt = height * feetPerMetre;
    station.courseTrue = heading;
    return station;
}

// Where the aircraft is and heads.
struct Aircraft {
    Point at{0, 0};
    double altitudeFt = 0;
    double magneticHeading = 0;
    double variation() const {
        return runner::magnetic::variationDegrees(at.latitudeDegrees, at.longitudeDegrees);
    }
};

// The world's geometry, magnetic by the variation where the aircraft is (positive west, as the
// simulator keeps it: true = magnetic - variation).
double magneticBearing(const Aircraft& aircraft, const Station& station) {
    return earth::wrap360(earth::initialTrueCourseDegrees(aircraft.at, station.at) + aircraft.variation());
}

double relativeBearing(const Aircraft& aircraft, const Station& station) {
    return earth::wrap360(magneticBearing(aircraft, station) - aircraft.magneticHeading);
}

double magneticRadial(const Aircraft& aircraft, const Station& station) {
    return earth::wrap360(earth::initialTrueCourseDegrees(station.at, aircraft.at) + aircraft.variation());
}

double slantNm(const Aircraft& aircraft, const Station& station) {
    const double across = earth::distanceNm(aircraft.at, station.at);
    const double above = (aircraft.altitudeFt - station.elevationFt) / feetPerNm;
    return std::sqrt(across * across + above * above);
}

double clampDots(double dots) {
    return std::clamp(dots, -stopDots, stopDots);
}

// A VOR's course against the radial flown: FROM on the radials within 90 degrees of the course; the
// bar lies on the side of the course line.
bool vorFrom(double radial, double course) {
    return std::fabs(earth::wrap180(radial - course)) < 90.0;
}

double vorDots(double radial, double course) {
    const double off = earth::wrap180(radial - course);
    return clampDots((vorFrom(radial, course) ? -off : earth::wrap180(radial + 180.0 - course)) /
                     vorDegreesPerDot);
}

double localizerDots(const Aircraft& aircraft, const Station& localizer) {
    const double off = earth::wrap180(earth::initialTrueCourseDegrees(localizer.at, aircraft.at) + 180.0 -
                                      localizer.courseTrue);
    return clampDots(off / localizerDegreesPerDot);
}

double glideSlopeDots(const Aircraft& aircraft, const Station& antenna) {
    const double awayFt = earth::distanceNm(antenna.at, aircraft.at) * feetPerNm;
    const double above = earth::degrees(std::atan2(aircraft.altitudeFt - antenna.elevationFt, awayFt));
    return clampDots((above - glidePathDegrees) / glideSlopeDegreesPerDot);
}

// Distances as the display writes them: whole miles from 100 on.
std::string distanceText(double nm) {
    char text[16];
    if (nm >= 100.0)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(nm));
    else
        std::snprintf(text, sizeof text, "%3.1f", nm);
    return text;
}

std::string frequencyText(int tenKhz) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.2f", tenKhz / 100.0);
    return text;
}

std::optional<double> mean(double sum, int count) {
    return count > 0 ? std::optional<double>(sum / count) : std::nullopt;
}

class StationsOffFlightTest : public testkit::LoadedPluginTest {
protected:
    void TearDown() override {
        if (HasFailure() && last_picture_.width > 0)
            testkit::savePicture(std::string("stations-off-") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                 last_picture_);
        fonts_.reset();
        scenario_.reset();
        testkit::LoadedPluginTest::TearDown();
    }

    // In flight at `aircraft`, the flight model paused; the display in `mode` (0 APP, 1 VOR), centred or
    // not, both bearing pointers off.
    void start(const Aircraft& aircraft, int mode, bool centred) {
        testkit::FlightStart where{aircraft.at.latitudeDegrees, aircraft.at.longitudeDegrees,
                                   aircraft.altitudeFt, aircraft.magneticHeading, 250.0};
        scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, where, framesPerSecond, 1);
        scenario_->pause(true);
        fonts_ = std::make_unique<NdFonts>();
        standin::setInt("anim/64/switch", mode);
        if (centred)
            standin::setInt("anim/171/button", 1 - standin::getInt("anim/171/button"));
        standin::setInt("anim/31/switch", 0);
        standin::setInt("anim/32/switch", 0);
        place(aircraft);
    }
    // A VOR without a DME on 115.00, into the world's table.
    static Station addVorWithoutDme(const Point& at) {
        standin::addNavaid({xplm_Nav_VOR, static_cast<float>(at.latitudeDegrees),
                            static_cast<float>(at.longitudeDegrees), 200.0f, 11500, 0.0f, "NOD", "NO DME",
                            "K1", 130.0f});
        return lookUp("NOD", xplm_Nav_VOR, at);
    }

    // As the simulator's map places it: position, height and heading (no wind: track and heading agree),
    // with the magnetic variation there. The selected heading points behind, so that the heading marker's
    // line stays off the needles.
    void place(const Aircraft& aircraft) {
        aircraft_now_ = aircraft;
        const double trueHeading = earth::wrap360(aircraft.magneticHeading - aircraft.variation());
        standin::setDouble("sim/flightmodel/position/latitude", aircraft.at.latitudeDegrees);
        standin::setDouble("sim/flightmodel/position/longitude", aircraft.at.longitudeDegrees);
        standin::setDouble("sim/flightmodel/position/elevation", aircraft.altitudeFt / feetPerMetre);
        standin::setFloat("sim/flightmodel/position/magnetic_variation",
                          static_cast<float>(aircraft.variation()));
        standin::setFloat("sim/flightmodel/position/psi", static_cast<float>(trueHeading));
        standin::setFloat("sim/flightmodel/position/hpath", static_cast<float>(trueHeading));
        standin::setFloat("sim/flightmodel/position/magpsi", static_cast<float>(aircraft.magneticHeading));
        standin::setFloat("Orlavex/ap/hdg_act",
                          static_cast<float>(earth::wrap360(aircraft.magneticHeading + 180)));
    }
    const Aircraft& aircraft() const { return aircraft_now_; }

    // The radio panel turned: on the next frame the receiver listens there.
    static void tune(const char* receiver, int frequency) {
        standin::setInt(std::string("sim/cockpit2/radios/actuators/") + receiver + "_frequency_hz",
                        frequency);
    }
    // Typed on NAV RADIO and entered with the line key, which tunes the receiver by hand.
    void enterOnNavRadio(const std::string& text, const std::string& lineKey) {
        if (s().fms().page_manager_.currentPageId() != VorlundQ8::PageId::NavRadio) {
            s().press("nav_rad");
            s().waitForPage();
        }
        s().type(text);
        s().press(lineKey);
    }

    // One frame, drawn: the display's picture, kept for a person to look at when the test fails.
    standin::Picture frame() {
        standin::setFramesPerDraw(1);
        s().frame();
        last_picture_ = standin::readTexture(s().plugin().ndGauge()->texture());
        return last_picture_;
    }
    // Undrawn frames until the FMS's four-second cycle has identified its stations again, then a drawn
    // frame. The next identification is seven frames away: a change made now shows unidentified first.
    standin::Picture afterIdentification() {
        standin::setFramesPerDraw(undrawn);
        for (int i = 0; i < cycleFrames; ++i) {
            s().frame();
            if (s().fms().radios_.cycleJustRan())
                break;
        }
        return frame();
    }

    std::string cduRow(unsigned row) const { return testkit::cduRowText(s().fms().page_manager_, row); }
    testkit::FlightScenario& s() const { return *scenario_; }

    // ---- the picture, read as a crew reads it
    // The text in its colour with its baseline from (x, y), glyph by glyph.
    bool showsText(const standin::Picture& picture, const std::string& text, int x, int y, bool large,
                   const testkit::Rgba& colour) const {
        const flighttest::NdPictureReader reader(picture, {0, 0, 500, 450});
        const flighttest::NdTextInk ink = flighttest::textInk(large ? fonts_->large : fonts_->small, text);
        const flighttest::NdTextMatch match = reader.findText(ink, {x, y}, colour, 1);
        return !ink.empty && std::min(match.score, match.worstGlyph) >= 0.8;
    }
    // A distance within the display's tenth of a mile of `nm`.
    bool showsDistance(const standin::Picture& picture, double nm, int x, int y) const {
        for (const double candidate : {nm - 0.1, nm, nm + 0.1})
            if (showsText(picture, distanceText(candidate), x, y, true, green))
                return true;
        return false;
    }
    // The expanded deviation bar's middle column, where it stands beside the aircraft.
    static std::optional<double> barColumn(const standin::Picture& picture) {
        double sum = 0;
        int count = 0;
        for (const int y : {105, 115, 125})
            for (int x = 100; x < 400; ++x)
                if (flighttest::shows(picture.at(x, y), magenta)) {
                    sum += x;
                    ++count;
                }
        return mean(sum, count);
    }
    // The glide slope's diamond: its middle row on the scale's column.
    static std::optional<double> diamondRow(const standin::Picture& picture) {
        double sum = 0;
        int count = 0;
        for (int y = 10; y < 190; ++y)
            for (int x = 467; x <= 473; ++x)
                if (flighttest::shows(picture.at(x, y), magenta)) {
                    sum += y;
                    ++count;
                }
        return mean(sum, count);
    }
    // Where a bearing pointer of the centred rose points: degrees clockwise from the top of the display,
    // read from the pixels of its colour along its shaft and the cross bar at the foot of its head; none
    // when none is drawn.
    static std::optional<double> pointerDirection(const standin::Picture& picture,
                                                  const testkit::Rgba& colour) {
        auto at = [&](double degrees, double radius, double across) {
            const double a = earth::radians(degrees);
            const int x = static_cast<int>(std::lround(roseX + radius * std::sin(a) + across * std::cos(a)));
            const int y = static_cast<int>(std::lround(roseY + radius * std::cos(a) - across * std::sin(a)));
            return flighttest::shows(picture.at(x, y), colour);
        };
        // Hits along each half degree's ray, over the shafts of head and tail.
        std::vector<int> hits(720, 0);
        int total = 0;
        for (int k = 0; k < 720; ++k)
            for (int radius = 136; radius <= 154; ++radius)
                if (at(k * 0.5, radius, 0)) {
                    ++hits[k];
                    ++total;
                }
        if (total == 0)
            return std::nullopt;
        // The strongest shaft, its direction the weighted middle of the rays within 4 degrees.
        int best = 0, bestSum = -1;
        for (int k = 0; k < 720; ++k) {
            int sum = 0;
            for (int d = -8; d <= 8; ++d)
                sum += hits[(k + d + 720) % 720];
            if (sum > bestSum) {
                bestSum = sum;
                best = k;
            }
        }
        double weighted = 0;
        for (int d = -8; d <= 8; ++d)
            weighted += d * 0.5 * hits[(best + d + 720) % 720];
        const double shaft = earth::wrap360(best * 0.5 + weighted / bestSum);
        // The head is the end with the cross bar 130 pixels out; the tail has none there.
        auto crossBar = [&](double degrees) {
            int count = 0;
            for (const double across : {-5.0, -4.0, 4.0, 5.0})
                for (const double radius : {129.5, 130.0, 130.5})
                    count += at(degrees, radius, across);
            return count;
        };
        return crossBar(shaft) >= crossBar(shaft + 180.0) ? shaft : earth::wrap360(shaft + 180.0);
    }

    std::unique_ptr<testkit::FlightScenario> scenario_;
    std::unique_ptr<NdFonts> fonts_;
    Aircraft aircraft_now_;
    standin::Picture last_picture_;
};

// The places of the display's texts (baselines): the VOR/ILS box at the top right, the left and right
// receiver blocks at the bottom, the TO/FROM flag, the position source.
struct TextPlace {
    int x, y;
};
constexpr TextPlace boxStation{400, 427}, boxDistance{450, 387};
constexpr TextPlace leftStation{10, 22}, leftDistance{45, 4};
constexpr TextPlace rightStation{415, 22}, rightDistance{450, 4};
constexpr TextPlace toFrom{378, 66};
constexpr TextPlace source{340, 4};

// Seattle's VOR/DME from its 150 radial (true), 25 NM out at 10,000 ft, heading 310 with 310 set on
// NAV 1: a course a few degrees off the radial back to the station.
const Point seattle{47.4354, -122.3097};

// NAV 1 on a VOR in VOR mode, expanded: the bar, the TO/FROM flag, the box's ident and DME, the left
// block's ident and the DME receiver's distance, and the NAV RADIO page's ident and radial.
TEST_F(StationsOffFlightTest, Nav1VorFiguresGoWithTheirSignal) {
    const Aircraft base{earth::destination(seattle, 150.0, 25.0), 10000.0, 310.0};
    start(base, 1, false);
    standin::setInt("anim/31/switch", 1); // the left block on VOR
    enterOnNavRadio("116.8", "LLSK1");
    standin::setFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", 310.0f);
    // The VOR without DME 30 NM out on the 305 bearing (magnetic), a dot left of the course set.
    const Station sea = lookUp("SEA", xplm_Nav_VOR, seattle), olm = lookUp("OLM", xplm_Nav_VOR, seattle),
                  nod = addVorWithoutDme(earth::destination(base.at, 305.0 - base.variation(), 30.0));
    ASSERT_FALSE(sea.id.empty() || olm.id.empty() || nod.id.empty());

    // What the crew reads while `station` is received with its DME (or without).
    auto expectReceived = [&](const standin::Picture& picture, const Station& station, bool dme,
                              bool identified, const std::string& when) {
        SCOPED_TRACE(when + ": " + station.id);
        const double radial = magneticRadial(aircraft(), station);
        const std::optional<double> bar = barColumn(picture);
        ASSERT_TRUE(bar.has_value()) << "the bar";
        EXPECT_NEAR(*bar, barCentreX + barPixelsPerDot * vorDots(radial, 310.0), placePixels) << "the bar";
        const bool from = vorFrom(radial, 310.0);
        EXPECT_TRUE(showsText(picture, from ? "FROM" : "TO", toFrom.x, toFrom.y, true, white));
        if (dme) {
            EXPECT_TRUE(showsDistance(picture, slantNm(aircraft(), station), boxDistance.x, boxDistance.y));
        } else {
            EXPECT_TRUE(showsText(picture, "----", boxDistance.x, boxDistance.y, true, green));
            EXPECT_TRUE(showsText(picture, "----", leftDistance.x, leftDistance.y, true, green));
        }
        if (identified) {
            EXPECT_TRUE(showsText(picture, station.id, boxStation.x, boxStation.y, true, white));
            EXPECT_TRUE(showsText(picture, station.id, leftStation.x, leftStation.y, true, green));
            EXPECT_EQ(cduRow(2).substr(7, 4), station.id + " ");
            if (dme) { // the DME receiver has followed NAV 1 by now
                EXPECT_TRUE(
                    showsDistance(picture, slantNm(aircraft(), station), leftDistance.x, leftDistance.y));
            }
        }
        // The radial NAV RADIO shows: whole degrees, as the bearing to the station turned round.
        const std::string shown = cduRow(4).substr(8, 3);
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(shown[0]))) << cduRow(4);
        EXPECT_LE(std::fabs(earth::wrap180(std::stoi(shown) - radial)), 1.0) << cduRow(4);
    };
    // And once nothing is received on `frequency`.
    auto expectLost = [&](const standin::Picture& picture, int frequency, const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(barColumn(picture).has_value()) << "the bar";
        EXPECT_FALSE(showsText(picture, "TO", toFrom.x, toFrom.y, true, white));
        EXPECT_FALSE(showsText(picture, "FROM", toFrom.x, toFrom.y, true, white));
        EXPECT_TRUE(showsText(picture, frequencyText(frequency), boxStation.x, boxStation.y, true, white));
        EXPECT_TRUE(showsText(picture, "----", boxDistance.x, boxDistance.y, true, green));
        EXPECT_TRUE(showsText(picture, frequencyText(frequency), leftStation.x, leftStation.y, true, green));
        EXPECT_TRUE(showsText(picture, "----", leftDistance.x, leftDistance.y, true, green));
        EXPECT_EQ(cduRow(2).substr(7, 4), "    ") << "no ident on NAV RADIO";
        EXPECT_EQ(cduRow(4).substr(8, 3), "---") << "no radial on NAV RADIO";
    };

    expectReceived(afterIdentification(), sea, true, true, "tuned by hand");
    ASSERT_FALSE(HasFatalFailure());

    // Taken away by the world's places: beyond its 130 NM, in sight at FL300; 100 NM out at 1,000 ft,
    // below the horizon (62 NM there).
    const struct {
        const char* way;
        Aircraft where;
    } places[] = {
        {"out of range", {earth::destination(seattle, 150.0, 140.0), 30000.0, 310.0}},
        {"below the horizon", {earth::destination(seattle, 150.0, 100.0), 1000.0, 310.0}},
    };
    for (const auto& p : places) {
        place(p.where);
        expectLost(frame(), 11680, p.way);
        place(base);
        expectReceived(frame(), sea, true, false, std::string(p.way) + ", back within a frame");
        expectReceived(afterIdentification(), sea, true, true, std::string(p.way) + ", identified again");
    }

    // Tuned to nothing: 115.20 has no station.
    tune("nav1", 11520);
    expectLost(frame(), 11520, "tuned to nothing");
    expectLost(afterIdentification(), 11520, "tuned to nothing, after the identification");
    tune("nav1", 11680);
    expectReceived(frame(), sea, true, false, "tuned back");
    expectReceived(afterIdentification(), sea, true, true, "tuned back, identified");

    // The station's DME absent: a VOR without one gives its bar and flag, no distance anywhere.
    tune("nav1", 11500);
    {
        const standin::Picture picture = frame();
        expectReceived(picture, nod, false, false, "a VOR without DME");
        EXPECT_FALSE(showsText(picture, sea.id, boxStation.x, boxStation.y, true, white))
            << "SEA's ident gone";
    }
    expectReceived(afterIdentification(), nod, false, true, "a VOR without DME, identified");

    // Switched to another frequency: OLM's figures on the first frame, none of SEA's; OLM's ident once
    // identified; the DME receiver's distance once it has followed NAV 1.
    tune("nav1", 11680);
    afterIdentification();
    tune("nav1", 11340);
    {
        const standin::Picture picture = frame();
        expectReceived(picture, olm, true, false, "switched to OLM");
        EXPECT_FALSE(showsText(picture, sea.id, boxStation.x, boxStation.y, true, white));
        EXPECT_FALSE(showsText(picture, sea.id, leftStation.x, leftStation.y, true, green));
        EXPECT_FALSE(showsDistance(picture, slantNm(aircraft(), sea), leftDistance.x, leftDistance.y))
            << "SEA's distance from the DME receiver not yet following";
    }
    expectReceived(afterIdentification(), olm, true, true, "switched to OLM, identified");
}

// NAV 1 on the KGEG ILS 21 in APP mode, expanded: the localizer's bar, the glide slope's diamond, the
// box's ident and DME. Below the horizon is no way here: an ILS's 18 NM from its antenna on the ground are
// always in sight of an aircraft above the ground.
TEST_F(StationsOffFlightTest, IlsFiguresGoWithTheirSignal) {
    const Point kgeg{47.62, -117.53};
    start({earth::destination(kgeg, 45.0, 12.0), 6000.0, 211.0}, 0, false);
    const Station localizer = lookUp("ISKE", xplm_Nav_ILS, kgeg),
                  antenna = lookUp("ISKE", xplm_Nav_GlideSlope, kgeg),
                  dme = lookUp("ISKE", xplm_Nav_DME, kgeg), other = lookUp("IGEG", xplm_Nav_ILS, kgeg),
                  otherDme = lookUp("IGEG", xplm_Nav_DME, kgeg);
    ASSERT_FALSE(localizer.id.empty() || antenna.id.empty() || dme.id.empty() || other.id.empty());
    // On the approach side, off the centreline as seen from the localizer's antenna, `outNm` from the glide
    // slope's, `aboveDegrees` over its path; heading the course.
    const double courseMagnetic =
        std::round(earth::wrap360(localizer.courseTrue + runner::magnetic::variationDegrees(
                                                             kgeg.latitudeDegrees, kgeg.longitudeDegrees)));
    auto approach = [&](double outNm, double offDegrees, double aboveDegrees) {
        const double fromLocalizer = outNm + earth::distanceNm(localizer.at, antenna.at);
        const Point at =
            earth::destination(localizer.at, localizer.courseTrue + 180.0 + offDegrees, fromLocalizer);
        const double awayFt = earth::distanceNm(antenna.at, at) * feetPerNm;
        return Aircraft{
            at, antenna.elevationFt + awayFt * std::tan(earth::radians(glidePathDegrees + aboveDegrees)),
            courseMagnetic};
    };
    const Aircraft base = approach(8.0, 0.5, 0.07);
    place(base);
    char entry[16];
    std::snprintf(entry, sizeof entry, "111.1/%03d", static_cast<int>(courseMagnetic));
    enterOnNavRadio(entry, "LLSK4");
    ASSERT_NEAR(standin::getFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot"), courseMagnetic,
                0.01);

    auto expectBar = [&](const standin::Picture& picture, const Station& station, const std::string& when) {
        const std::optional<double> bar = barColumn(picture);
        ASSERT_TRUE(bar.has_value()) << when << ": the localizer's bar";
        EXPECT_NEAR(*bar, barCentreX + barPixelsPerDot * localizerDots(aircraft(), station), placePixels)
            << when;
    };
    auto expectDiamond = [&](const standin::Picture& picture, const std::string& when) {
        const std::optional<double> diamond = diamondRow(picture);
        ASSERT_TRUE(diamond.has_value()) << when << ": the glide slope's diamond";
        EXPECT_NEAR(*diamond,
                    glideSlopeCentreY - glideSlopePixelsPerDot * glideSlopeDots(aircraft(), antenna),
                    placePixels)
            << when;
    };
    auto expectScale = [&](const standin::Picture& picture, const std::string& when) {
        int lit = 0;
        for (const int x : {463, 470, 477})
            for (const int y : {99, 100, 101})
                lit += flighttest::shows(picture.at(x, y), white);
        EXPECT_GE(lit, 3) << when << ": the glide slope's scale stays";
    };
    // The ident only once the station is identified: on the frame the signal comes back it may still be
    // the one identified before it went.
    auto expectAll = [&](const standin::Picture& picture, bool identified, const std::string& when) {
        SCOPED_TRACE(when);
        expectBar(picture, localizer, when);
        expectDiamond(picture, when);
        EXPECT_TRUE(showsDistance(picture, slantNm(aircraft(), dme), boxDistance.x, boxDistance.y))
            << "its DME";
        if (identified) {
            EXPECT_TRUE(showsText(picture, "ISKE", boxStation.x, boxStation.y, true, white));
        }
    };

    expectAll(afterIdentification(), true, "on the approach");
    ASSERT_FALSE(HasFatalFailure());

    // The glide slope beyond its 10 NM: 14.5 NM out at 4,500 ft, 2,500 ft below the path. The localizer's
    // bar stays; the diamond goes, its scale stays.
    {
        Aircraft far = approach(14.5, 0.5, 0.0);
        far.altitudeFt = 4500.0;
        place(far);
        const standin::Picture picture = frame();
        expectBar(picture, localizer, "the glide slope out of range");
        EXPECT_FALSE(diamondRow(picture).has_value()) << "the glide slope out of range: the diamond";
        expectScale(picture, "the glide slope out of range");
    }
    // The localizer beyond its 18 NM, and outside its sector (40 degrees off, 12 NM out): no bar, no diamond;
    // beyond range no station, outside the sector the station with its DME.
    const struct {
        const char* way;
        Aircraft where;
        bool station;
    } places[] = {
        {"the localizer out of range", approach(17.5, 0.0, 0.0), false},
        {"outside the localizer's sector", approach(12.0, 40.0, 0.0), true},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.way);
        place(p.where);
        const standin::Picture picture = frame();
        EXPECT_FALSE(barColumn(picture).has_value()) << "the bar";
        EXPECT_FALSE(diamondRow(picture).has_value()) << "the diamond";
        expectScale(picture, p.way);
        if (p.station) {
            EXPECT_TRUE(showsText(picture, "ISKE", boxStation.x, boxStation.y, true, white));
            EXPECT_TRUE(showsDistance(picture, slantNm(aircraft(), dme), boxDistance.x, boxDistance.y));
        } else {
            EXPECT_TRUE(showsText(picture, "111.10", boxStation.x, boxStation.y, true, white));
            EXPECT_TRUE(showsText(picture, "----", boxDistance.x, boxDistance.y, true, green));
        }
        place(base);
        expectAll(frame(), false, std::string(p.way) + ", back within a frame");
        expectAll(afterIdentification(), true, std::string(p.way) + ", identified again");
    }

    // Tuned to nothing (111.15), and switched to the other end's ILS, IGEG on 110.30, whose localizer points
    // away: no bar, no diamond; IGEG's ident once identified, its DME at once.
    tune("nav1", 11115);
    {
        const standin::Picture picture = frame();
        EXPECT_FALSE(barColumn(picture).has_value()) << "tuned to nothing: the bar";
        EXPECT_FALSE(diamondRow(picture).has_value()) << "tuned to nothing: the diamond";
        EXPECT_TRUE(showsText(picture, "111.15", boxStation.x, boxStation.y, true, white));
        EXPECT_TRUE(showsText(picture, "----", boxDistance.x, boxDistance.y, true, green));
    }
    tune("nav1", 11110);
    expectAll(frame(), false, "tuned back");
    afterIdentification();
    tune("nav1", 11030);
    for (const bool identified : {false, true}) {
        const standin::Picture picture = identified ? afterIdentification() : frame();
        SCOPED_TRACE(identified ? "switched to IGEG, identified" : "switched to IGEG");
        EXPECT_FALSE(barColumn(picture).has_value()) << "the bar";
        EXPECT_FALSE(diamondRow(picture).has_value()) << "the diamond";
        EXPECT_FALSE(showsText(picture, "ISKE", boxStation.x, boxStation.y, true, white));
        EXPECT_TRUE(
            showsText(picture, identified ? "IGEG" : "110.30", boxStation.x, boxStation.y, true, white));
        EXPECT_TRUE(showsDistance(picture, slantNm(aircraft(), otherDme), boxDistance.x, boxDistance.y));
    }
}

// The bearing pointers on the centred rose: the single (left) on NAV 1 or ADF 1, the double (right) on
// NAV 2 or ADF 2, each read alone; the TO/FROM triangle of NAV 1's VOR; the right block's ident and DME.
// A pointer without its station lies parked, head left. NDBs are received whatever the horizon.
TEST_F(StationsOffFlightTest, BearingPointersGoWithTheirSignal) {
    const Aircraft base{earth::destination(seattle, 150.0, 25.0), 10000.0, 290.0};
    start(base, 1, true);
    const Point olympia{46.9715, -122.9023};
    const Station sea = lookUp("SEA", xplm_Nav_VOR, seattle), olm = lookUp("OLM", xplm_Nav_VOR, olympia),
                  tw = lookUp("TW", xplm_Nav_NDB, seattle), mq = lookUp("MQ", xplm_Nav_NDB, olympia),
                  nod = addVorWithoutDme(earth::destination(base.at, 60.0 - base.variation(), 30.0));
    ASSERT_FALSE(sea.id.empty() || olm.id.empty() || tw.id.empty() || mq.id.empty() || nod.id.empty());
    enterOnNavRadio("116.8", "LLSK1");
    enterOnNavRadio("113.4", "RLSK1");
    enterOnNavRadio("362", "LLSK3");
    enterOnNavRadio("338", "RLSK3");
    standin::setFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", 290.0f);
    constexpr int vor = 1, adf = -1, off = 0;

    // One pointer shown: where it points, or parked without its station.
    auto expectPointer = [&](const standin::Picture& picture, const testkit::Rgba& colour,
                             const Station* station, const std::string& when) {
        SCOPED_TRACE(when);
        const std::optional<double> direction = pointerDirection(picture, colour);
        ASSERT_TRUE(direction.has_value()) << "no pointer";
        const double expected = station ? relativeBearing(aircraft(), *station) : parkedDegrees;
        EXPECT_LE(std::fabs(earth::wrap180(*direction - expected)), pointerDegrees)
            << "points at " << *direction << ", " << (station ? station->id : "parked") << " at " << expected;
    };
    // The TO/FROM triangle, turned with the course, which is the heading: its point up for TO, down for FROM.
    auto triangle = [&](const standin::Picture& picture) {
        auto lit = [&](int y) {
            int count = 0;
            for (int dx = -1; dx <= 1; ++dx)
                count += flighttest::shows(picture.at(250 + dx, y), white);
            return count > 0;
        };
        return std::string(lit(251) ? "TO" : "") + (lit(149) ? "FROM" : "");
    };
    auto expectedTriangle = [&](const Station& station) {
        return vorFrom(magneticRadial(aircraft(), station), 290.0) ? "FROM" : "TO";
    };

    // NAV 1 on SEA, the left pointer: taken away by place, by tuning nothing, switched to NOD.
    standin::setInt("anim/31/switch", vor);
    {
        const standin::Picture picture = afterIdentification();
        expectPointer(picture, green, &sea, "NAV 1 on SEA");
        EXPECT_EQ(triangle(picture), expectedTriangle(sea));
    }
    const struct {
        const char* way;
        Aircraft where;
        const char* receiver;
        int frequency;
        const Station* station;
    } nav1Ways[] = {
        {"out of range", {earth::destination(seattle, 150.0, 140.0), 30000.0, 290.0}, "nav1", 11680, nullptr},
        {"below the horizon",
         {earth::destination(seattle, 150.0, 100.0), 1000.0, 290.0},
         "nav1",
         11680,
         nullptr},
        {"tuned to nothing", base, "nav1", 11520, nullptr},
        {"switched to NOD", base, "nav1", 11500, &nod},
    };
    for (const auto& w : nav1Ways) {
        place(w.where);
        tune(w.receiver, w.frequency);
        const standin::Picture picture = frame();
        expectPointer(picture, green, w.station, std::string("NAV 1 ") + w.way);
        EXPECT_EQ(triangle(picture), w.station ? expectedTriangle(*w.station) : "") << w.way;
        place(base);
        tune("nav1", 11680);
        expectPointer(frame(), green, &sea, std::string("NAV 1 back from ") + w.way);
    }

    // NAV 2 on OLM, the right pointer and block: its places, nothing, NOD without its DME, switched to SEA.
    standin::setInt("anim/31/switch", off);
    standin::setInt("anim/32/switch", vor);
    {
        const standin::Picture picture = afterIdentification();
        expectPointer(picture, green, &olm, "NAV 2 on OLM");
        EXPECT_TRUE(showsText(picture, "OLM", rightStation.x, rightStation.y, true, green));
        EXPECT_TRUE(showsDistance(picture, slantNm(aircraft(), olm), rightDistance.x, rightDistance.y));
    }
    const struct {
        const char* way;
        Aircraft where;
        int frequency;
        const Station* station;
    } nav2Ways[] = {
        {"out of range", {earth::destination(olympia, 150.0, 140.0), 30000.0, 290.0}, 11340, nullptr},
        {"below the horizon", {earth::destination(olympia, 150.0, 100.0), 1000.0, 290.0}, 11340, nullptr},
        {"tuned to nothing", base, 11520, nullptr},
        {"without its DME", base, 11500, &nod},
        {"switched to SEA", base, 11680, &sea},
    };
    for (const auto& w : nav2Ways) {
        SCOPED_TRACE(std::string("NAV 2 ") + w.way);
        place(w.where);
        tune("nav2", w.frequency);
        for (const bool identified : {false, true}) {
            const standin::Picture picture = identified ? afterIdentification() : frame();
            expectPointer(picture, green, w.station, identified ? "identified" : "first frame");
            EXPECT_FALSE(showsText(picture, "OLM", rightStation.x, rightStation.y, true, green));
            const std::string station = !w.station   ? frequencyText(w.frequency)
                                        : identified ? w.station->id
                                                     : frequencyText(w.frequency);
            EXPECT_TRUE(showsText(picture, station, rightStation.x, rightStation.y, true, green)) << station;
            if (w.station == &sea) {
                EXPECT_TRUE(
                    showsDistance(picture, slantNm(aircraft(), sea), rightDistance.x, rightDistance.y));
            } else {
                EXPECT_TRUE(showsText(picture, "----", rightDistance.x, rightDistance.y, true, green));
            }
        }
        place(base);
        tune("nav2", 11340);
        const standin::Picture back = frame();
        expectPointer(back, green, &olm, "back");
        EXPECT_TRUE(showsDistance(back, slantNm(aircraft(), olm), rightDistance.x, rightDistance.y))
            << "back";
        EXPECT_TRUE(showsText(afterIdentification(), "OLM", rightStation.x, rightStation.y, true, green))
            << "back";
    }

    // The ADFs in cyan: ADF 1 on TW beyond its 50 NM, on nothing, switched to MQ; ADF 2 on MQ and on nothing.
    standin::setInt("anim/32/switch", off);
    standin::setInt("anim/31/switch", adf);
    {
        const standin::Picture picture = afterIdentification();
        expectPointer(picture, cyan, &tw, "ADF 1 on TW");
        EXPECT_TRUE(showsText(picture, "TW", leftStation.x, leftStation.y, true, cyan));
    }
    const struct {
        const char* way;
        Aircraft where;
        int frequency;
        const Station* station;
    } adfWays[] = {
        {"out of range", {earth::destination(seattle, 150.0, 80.0), 10000.0, 290.0}, 362, nullptr},
        {"tuned to nothing", base, 400, nullptr},
        {"switched to MQ", base, 338, &mq},
    };
    for (const auto& w : adfWays) {
        SCOPED_TRACE(std::string("ADF 1 ") + w.way);
        place(w.where);
        tune("adf1", w.frequency);
        const standin::Picture picture = frame();
        expectPointer(picture, cyan, w.station, "first frame");
        EXPECT_FALSE(showsText(picture, "TW", leftStation.x, leftStation.y, true, cyan));
        if (!w.station) {
            char frequency[16];
            std::snprintf(frequency, sizeof frequency, "%4.1f", static_cast<double>(w.frequency));
            EXPECT_TRUE(showsText(picture, frequency, leftStation.x, leftStation.y, true, cyan)) << frequency;
        }
        place(base);
        tune("adf1", 362);
        expectPointer(frame(), cyan, &tw, "back");
    }
    standin::setInt("anim/31/switch", off);
    standin::setInt("anim/32/switch", adf);
    expectPointer(frame(), cyan, &mq, "ADF 2 on MQ");
    tune("adf2", 400);
    expectPointer(frame(), cyan, nullptr, "ADF 2 on nothing");
}

// The radio position and the names of the position source, GPS NAV off: POS REF's page 2 (its source,
// its RADIO line within its ANP of where the aircraft is, the kind of update and the stations) and the
// display's foot. NAV 1 on SEA and NAV 2 on OLM cross at about 70 degrees: DME/DME.
TEST_F(StationsOffFlightTest, RadioPositionAndSourceNamesGoWithTheirSignals) {
    const Aircraft base{earth::destination(seattle, 150.0, 25.0), 10000.0, 310.0};
    start(base, 1, false);
    ASSERT_FALSE(addVorWithoutDme(earth::destination(base.at, 60.0 - base.variation(), 30.0)).id.empty());
    enterOnNavRadio("116.8", "LLSK1");
    enterOnNavRadio("113.4", "RLSK1");
    // POS REF page 3: GPS NAV off; then page 2.
    s().press("init_ref");
    s().waitForPage();
    for (int key = 0; key < 4 && s().fms().page_manager_.currentPageId() != VorlundQ8::PageId::PosInit;
         ++key) {
        s().press(s().fms().page_manager_.currentPageId() == VorlundQ8::PageId::InitRefIndex ? "LLSK2"
                                                                                             : "LLSK6");
        s().waitForPage();
    }
    ASSERT_EQ(s().fms().page_manager_.currentPageId(), VorlundQ8::PageId::PosInit) << s().screenText();
    for (const char* key : {"next_page", "next_page", "RLSK5", "prev_page"}) {
        s().press(key);
        s().waitForPage();
    }
    ASSERT_FALSE(s().fms().irs_.gps_nav_);
    ASSERT_EQ(cduRow(0).substr(21), "2/3") << s().screenText();

    // Where the radio position is: the position text of the RADIO line, degrees and minutes.
    auto radioPosition = [&]() -> std::optional<Point> {
        const std::string text = cduRow(8);
        double latitude = 0, latitudeMinutes = 0, longitude = 0, longitudeMinutes = 0;
        char north = 0, east = 0;
        if (std::sscanf(text.c_str(), "%c%2lf\xb0%4lf%c%3lf\xb0%4lf", &north, &latitude, &latitudeMinutes,
                        &east, &longitude, &longitudeMinutes) != 6)
            return std::nullopt;
        const double lat = (latitude + latitudeMinutes / 60) * (north == 'S' ? -1 : 1);
        const double lon = (longitude + longitudeMinutes / 60) * (east == 'W' ? -1 : 1);
        return Point{lat, lon};
    };
    auto expectRadio = [&](const standin::Picture& picture, const char* kind, const std::string& stations,
                           const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(cduRow(1).substr(0, 15), " FMC (RADIO)   ");
        EXPECT_EQ(cduRow(9).substr(17), kind);
        EXPECT_EQ(cduRow(10).substr(17), stations);
        const std::string anp = cduRow(7).substr(18, 4);
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(anp[0]))) << cduRow(7);
        const std::optional<Point> radio = radioPosition();
        ASSERT_TRUE(radio.has_value()) << cduRow(8);
        // Within its ANP, and a tenth of a minute of the text.
        EXPECT_LE(earth::distanceNm(*radio, aircraft().at), std::stod(anp) + 0.1) << cduRow(8);
        EXPECT_TRUE(showsText(picture, std::string(kind) == "DME/DME" ? "DME-DME" : "VOR-DME", source.x,
                              source.y, false, green));
    };
    auto expectInertial = [&](const standin::Picture& picture, const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(cduRow(1).substr(0, 15), " FMC (INERTIAL)");
        EXPECT_EQ(cduRow(7), " RADIO     ACTUAL -.--NM");
        EXPECT_EQ(cduRow(8), "---\xb0--.-----\xb0--.-       ");
        EXPECT_EQ(cduRow(9).substr(17), "       ");
        EXPECT_TRUE(showsText(picture, "INERTIAL", source.x, source.y, false, green));
    };

    expectRadio(afterIdentification(), "DME/DME", "SEA/OLM", "both stations");
    ASSERT_FALSE(HasFatalFailure());
    // OLM below the horizon 5 NM north of Seattle at 200 ft: SEA alone.
    place({earth::destination(seattle, 0.0, 5.0), 200.0, 310.0});
    expectRadio(frame(), "VOR/DME", "   SEA/", "OLM below the horizon");
    // Both out of range, east of the Cascades at FL300; and both tuned to nothing.
    place({{47.3, -119.0}, 30000.0, 310.0});
    expectInertial(frame(), "both out of range");
    place(base);
    expectRadio(afterIdentification(), "DME/DME", "SEA/OLM", "back in range");
    tune("nav1", 11520);
    tune("nav2", 11520);
    expectInertial(frame(), "both tuned to nothing");
    expectInertial(afterIdentification(), "both tuned to nothing, after the identification");
    // SEA's DME absent: NOD without one on NAV 1, nothing on NAV 2. A station newly tuned updates the
    // position once the FMS has identified it.
    tune("nav1", 11500);
    expectInertial(frame(), "a VOR without DME, not yet identified");
    expectRadio(afterIdentification(), "VOR/DME", "   NOD/", "a VOR without DME, identified");
    // Back to both; then NAV 2 switched to BTG, 80 NM south: until the FMS has identified it, SEA alone.
    tune("nav1", 11680);
    tune("nav2", 11340);
    expectRadio(afterIdentification(), "DME/DME", "SEA/OLM", "tuned back");
    tune("nav2", 11660);
    expectRadio(frame(), "VOR/DME", "   SEA/", "NAV 2 switched to BTG, not yet identified");
    expectRadio(afterIdentification(), "DME/DME", "SEA/BTG", "NAV 2 switched to BTG, identified");
}

} // namespace
