// The navigation display on an in-process FMS in the stand-in, with the OpenGL context up: a gauge
// whose picture a test can replace by the layers it probes, powered, read back after one frame.
#pragma once

#include "nav/Airport.h"
#include "nd/openGLND.h"
#include "tests/core/FmsGraphicsFixture.h"
#include "tests/kit/GraphicsTest.h"

#include "util/graphics/FontCache.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ndtest {

constexpr double pi = 3.141592653589793;
constexpr float metresPerSecondPerKnot = 1.0f / 1.9438444924406049f;
// The display's whole texture, as the tests read it back.
inline const testkit::PixelBox wholeTexture{0, 0, 500, 450};

using Gauge = VorlundQ8::openGLND<Sablek::OverlayGauge>;
using testkit::Rgba;

// The display with its picture replaced by the test's layer; the power rule, the drawing state and the
// error guard are the display's own.
class LayerGauge : public Gauge {
public:
    using Gauge::Gauge;
    void draw(int left, int top, int right, int bottom) override {
        if (!layer) {
            Gauge::draw(left, top, right, bottom);
            return;
        }
        drawPowered([&] { layer(*this); });
    }
    std::function<void(LayerGauge&)> layer;
};

// A text as a layer draws it, for a picture of what a routine is expected to write.
struct TextAt {
    std::string text;
    int x, y;
    bool large;
    VorlundQ8::NdColour colour;
};

// The display's colours as read back.
constexpr Rgba white{255, 255, 255, 255};
constexpr Rgba green{0, 255, 0, 255};
constexpr Rgba magenta{255, 0, 255, 255};
constexpr Rgba cyan{100, 239, 241, 255};
constexpr Rgba yellow{255, 255, 0, 255};
constexpr Rgba amber{224, 224, 102, 255};
constexpr Rgba brightCyan{0, 239, 241, 255};
constexpr Rgba transparent{0, 0, 0, 0};

// Pixels within `radius` of (x, y) that have the colour: a probe that allows for a line's width and
// rounding.
inline int colourNear(const standin::Picture& picture, float x, float y, const Rgba& colour, int radius = 2,
                      int tolerance = 40) {
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    return testkit::countNear(picture, {cx - radius, cy - radius, cx + radius + 1, cy + radius + 1}, colour,
                              tolerance);
}

class NdGaugeTest : public coretest::FmsGraphicsTest {
protected:
    void TearDown() override {
        gauge_.reset();
        fonts_.reset();
        FmsGraphicsTest::TearDown();
    }
    // A powered display on a fresh FMS whose IRS is in NAV.
    LayerGauge& makeGauge() {
        build();
        fonts_ = std::make_unique<Sablek::FontCache>();
        gauge_ = std::make_unique<LayerGauge>(fms_.get(), fonts_.get());
        standin::setInt("sim/cockpit/electrical/avionics_on", 1);
        standin::setFloat("powerM", 1.0f);
        fms_->irs_.state_ = VorlundQ8::IrsState::Nav;
        return *gauge_;
    }
    // One frame with only `layer` drawn; the picture is written as nd-<name>.png.
    standin::Picture drawLayer(const std::string& name, std::function<void(LayerGauge&)> layer) {
        gauge_->layer = std::move(layer);
        standin::step(1);
        gauge_->layer = nullptr; // what it refers to may not outlive this call
        standin::Picture picture = standin::readTexture(gauge_->texture());
        testkit::savePicture("nd-" + name, picture);
        return picture;
    }

    // One frame of the display's own picture for its EFIS mode, written as nd-<name>.png.
    standin::Picture drawDisplay(const std::string& name) { return drawLayer(name, nullptr); }

    // The texts drawn with the display's own text routine: what a box is compared with.
    standin::Picture expectedTexts(const std::string& name, const std::vector<TextAt>& texts) {
        return drawLayer("expected-" + name, [&texts](LayerGauge& gauge) {
            gauge.canvas_.useTextState();
            for (const TextAt& text : texts)
                gauge.canvas_.drawText(text.text, text.x, text.y, text.large, text.colour);
        });
    }

    // The heading at the top of the scale as the IRS gives it now (degrees).
    double headingUp() const { return VorlundQ8::NdIrs::read(fms_->irs_).headingUpDegrees(); }

    // An airport on the meridian of the sample region's main one, for a route that needs its two ends.
    static Corvane::Navigation::Airport airportAt(const std::string& ident, double latitudeDegrees) {
        return Corvane::Navigation::Airport(ident, Corvane::Geometry::latitudeFromDegrees(latitudeDegrees),
                                            Corvane::Geometry::longitudeFromDegrees(-122.3), units::Feet(0),
                                            units::Feet(18000), units::Feet(18000), units::Metres(3000),
                                            ident, "K1");
    }
    // PERF INIT filled: with an active route between two airports, the times it holds are predictions.
    void fillPerfInit() {
        fms_->performance_.setCruiseAltitude(9000);
        fms_->performance_.setCostIndex(80);
        fms_->performance_.setReserves(5000);
    }

    std::unique_ptr<Sablek::FontCache> fonts_;
    std::unique_ptr<LayerGauge> gauge_;
};

} // namespace ndtest
