// The legends of the left and bottom edges by EFIS mode and toggles, the two bearing-pointer
// receivers and the position source, compared with the same texts drawn where the display places them.
#include "NdGaugeFixture.h"

#include "nd/NdTextFormats.h"

using namespace VorlundQ8;
namespace colour = VorlundQ8::NdColours;
using testkit::PixelBox;

namespace ndtest {
namespace {

// Each test starts with a gauge, the aircraft's sample navaids loaded, and both pointer selectors
// off.
class NdAnnunciationsTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        // ASSERT stops the test if the navaid file gave no stations, since the receiver and source
        // checks depend on them.
        ASSERT_GT(standin::loadNavaids(aircraft_.pluginPath("navdata/Navaids.txt")), 0);
        standin::setInt("anim/31/switch", 0); // both pointers off
        standin::setInt("anim/32/switch", 0);
        // One step after the switch writes, as the tests here also do after changing a frequency
        // and before drawing.
        standin::step(1);
    }
    // Both pointers on VOR, the receivers on SEA and OLM.
    FMCRadios& pointToBothVors() {
        // The idents are written straight into the FMS radios and the switches are set without a
        // step. The radios are returned so callers can change them further.
        FMCRadios& radios = fms_->radios_;
        radios.nav1_ident_ = "SEA";
        radios.nav2_ident_ = "OLM";
        standin::setInt("anim/31/switch", 1);
        standin::setInt("anim/32/switch", 1);
        return radios;
    }
    void expectLegends(const std::string& name, const std::vector<TextAt>& texts) {
        // Only the annunciation layer is drawn. The expected picture is built from the same texts,
        // so the comparison covers text, place, size and colour over the whole texture.
        const standin::Picture drawn = drawLayer(name, [](LayerGauge& gauge) { gauge.drawAnnunciations(); });
        EXPECT_TRUE(testkit::sameInBox(drawn, expectedTexts(name, texts), wholeTexture)) << name;
    }
    std::string dmeText(const char* dataref) {
        // The expected distance is read from the sim's current value, so the check follows
        // whatever distance the sim reports rather than a fixed number.
        return dmeDistanceText(standin::getFloat(std::string("sim/cockpit2/radios/indicators/") + dataref));
    }
    // The GPS legend is appended to almost every expectation here, because GPS navigation is the
    // source until a test turns it off.
    const TextAt gps{"GPS", 365, 4, false, colour::green};
};

TEST_F(NdAnnunciationsTest, MapOptionsWeatherTrafficAndExcessDataByModeAndToggles) {
    EfisControlPanel& efis = fms_->efis_panel_;
    const struct {
        const char* name;
        int mode;
        bool centred, on;
        int transponder;
        bool excess;
        std::vector<TextAt> texts;
    } cases[] = {
        {"legends-map",
         2,
         true,
         true,
         2,
         true,
         {{"STA", 10, 135, false, colour::cyan},
          {"WPT", 10, 120, false, colour::cyan},
          {"ARPT", 10, 105, false, colour::cyan},
          {"WX+T", 10, 90, false, colour::cyan},
          {"+0", 10, 75, false, colour::cyan},
          {"TA ONLY", 10, 60, false, colour::brightCyan},
          {"EXCESS DATA", 10, 150, true, colour::amber}}},
        {"legends-app-expanded",
         0,
         false,
         true,
         4,
         false,
         {{"WX+T", 10, 90, false, colour::cyan},
          {"+0", 10, 75, false, colour::cyan},
          {"TCAS OFF", 10, 60, false, colour::amber}}},
        {"legends-vor-centred", 1, true, true, 2, false, {}},
        {"legends-plan", 3, false, true, 2, true, {{"EXCESS DATA", 10, 150, true, colour::amber}}},
        {"legends-map-off", 2, false, false, 2, false, {}},
    };
    // All cases run on one fixture, so each case overwrites only the fields it sets. Other state,
    // such as the radios, carries over from one case to the next.
    for (const auto& c : cases) {
        standin::setInt("anim/64/switch", c.mode);
        standin::setInt("sim/cockpit/radios/transponder_mode", c.transponder);
        efis.ctr_ = c.centred;
        // The chained assignment sets all five map toggles to c.on at once.
        efis.sta_ = efis.wpt_ = efis.arpt_ = efis.wxr_ = efis.tfc_ = c.on;
        gauge_->excess_data_ = c.excess;
        std::vector<TextAt> texts = c.texts;
        // The cases with empty texts, vor-centred and map-off, therefore expect the GPS legend
        // alone.
        texts.push_back(gps);
        expectLegends(c.name, texts);
    }
}

TEST_F(NdAnnunciationsTest, ReceiverBlocksByPointerSelector) {
    FMCRadios& radios = pointToBothVors();
    // The left block's legends sit at x 10 and its distance at 45; the right block's sit at 415
    // and 450. The rows at 40, 22 and 4 hold the receiver, the station and the DME line.
    expectLegends("receivers-vor", {{"VOR L", 10, 40, true, colour::green},
                                    {"SEA", 10, 22, true, colour::green},
                                    {"DME", 10, 4, false, colour::green},
                                    {dmeText("dme_dme_distance_nm"), 45, 4, true, colour::green},
                                    {"VOR R", 415, 40, true, colour::green},
                                    {"OLM", 415, 22, true, colour::green},
                                    {"DME", 415, 4, false, colour::green},
                                    {dmeText("nav2_dme_distance_nm"), 450, 4, true, colour::green},
                                    gps});
    // Without idents: NAV1 on the received 16L localizer holds, NAV2 shows its frequency; NAV2 on a
    // frequency without a station has no DME.
    radios.nav1_ident_.clear();
    // With both idents cleared, the frequencies written next decide what the second line shows.
    radios.nav2_ident_.clear();
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11030);
    standin::setInt("sim/cockpit2/radios/actuators/nav2_frequency_hz", 10800);
    standin::step(1);
    expectLegends("receivers-hold", {{"VOR L", 10, 40, true, colour::green},
                                     {"HOLD", 10, 22, true, colour::green},
                                     {"DME", 10, 4, false, colour::green},
                                     {dmeText("dme_dme_distance_nm"), 45, 4, true, colour::green},
                                     {"VOR R", 415, 40, true, colour::green},
                                     {"108.00", 415, 22, true, colour::green},
                                     {"DME", 415, 4, false, colour::green},
                                     {"----", 450, 4, true, colour::green},
                                     gps});
    // An ILS frequency without a localizer received: no second line, no distance.
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 10910);
    // Turning the right selector off drops the whole right block from the expectation, leaving the
    // left block and GPS.
    standin::setInt("anim/32/switch", 0);
    standin::step(1);
    expectLegends("receivers-ils-not-received", {{"VOR L", 10, 40, true, colour::green},
                                                 {"DME", 10, 4, false, colour::green},
                                                 {"----", 45, 4, true, colour::green},
                                                 gps});
    // ADFs: the ident, or the frequency.
    radios.adf2_ident_ = "MQ";
    // No ident is set for ADF 1, so it shows its frequency; ADF 2 shows "MQ". No step comes
    // between these switch writes and the drawing.
    standin::setInt("anim/31/switch", -1);
    standin::setInt("anim/32/switch", -1);
    expectLegends("receivers-adf", {{"ADF L", 10, 40, true, colour::cyan},
                                    {"380.0", 10, 22, true, colour::cyan},
                                    {"ADF R", 415, 40, true, colour::cyan},
                                    {"MQ", 415, 22, true, colour::cyan},
                                    gps});
}

// The source names the update the FMS makes, as POS REF does: DME/DME from two DME stations, VOR/DME
// from one, whatever VOR/DME NAV allows.
TEST_F(NdAnnunciationsTest, PositionSourceByTheUpdateInUse) {
    IRSSystem& irs = fms_->irs_;
    expectLegends("source-gps", {gps});
    irs.gps_nav_ = false;
    // The quality is asserted first, so a legend mismatch cannot be blamed on a different radio
    // state.
    ASSERT_EQ(fms_->radios_.radioUpdateQuality(), 5); // SEA on NAV1, OLM on NAV2, both with their DME
    expectLegends("source-dme-dme", {{"DME-DME", 340, 4, false, colour::green}});
    irs.vor_dme_nav_ = false;
    // Turning VOR/DME NAV off leaves DME-DME in place, so that toggle does not decide this legend.
    expectLegends("source-dme-dme-vor-dme-nav-off", {{"DME-DME", 340, 4, false, colour::green}});
    // Moving NAV2 to a frequency with no station leaves only SEA, and the quality drops from 5 to
    // 2.
    standin::setInt("sim/cockpit2/radios/actuators/nav2_frequency_hz", 10800);
    standin::step(1);
    ASSERT_EQ(fms_->radios_.radioUpdateQuality(), 2); // SEA alone
    expectLegends("source-vor-dme", {{"VOR-DME", 340, 4, false, colour::green}});
    irs.vor_dme_nav_ = true;
    expectLegends("source-vor-dme-vor-dme-nav-on", {{"VOR-DME", 340, 4, false, colour::green}});
    // With NAV1 on that empty frequency as well, radio updating stops and the source falls back to
    // INERTIAL.
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 10800);
    standin::step(1);
    // This is asserted rather than expected, because the INERTIAL check below would be meaningless
    // with a radio update still running.
    ASSERT_FALSE(irs.isRadioUpdating());
    expectLegends("source-inertial", {{"INERTIAL", 340, 4, false, colour::green}});
}

// The bottom row (the receivers' DME legends and distances, the position source) stands whole inside
// the display: its ink clear of the bottom edge and as tall as capitals of its font.
TEST_F(NdAnnunciationsTest, TheBottomRowStandsWholeInsideTheDisplay) {
    pointToBothVors();
    IRSSystem& irs = fms_->irs_;
    auto expectWhole = [&](const standin::Picture& picture, const std::string& text, int x, bool large) {
        // The probe box spans one pixel either side of the text's drawn width and rows 0 to 20.
        // For "DME" at x 10 it runs from x 9 to 11 + width.
        const int right = x + static_cast<int>(gauge_->canvas_.textWidth(text, large));
        const PixelBox ink = testkit::inkBounds(picture, {x - 1, 0, right + 1, 20});
        // y grows upwards here, so a bottom of at least 1 means no ink touches row 0.
        EXPECT_GE(ink.bottom, 1) << text << " at " << x << " reaches the bottom edge";
        // Large text must be at least 11 rows tall and small text at least 9, or the glyphs count
        // as cut.
        EXPECT_GE(ink.top - ink.bottom, large ? 11 : 9) << text << " at " << x << " is cut";
    };
    const standin::Picture receivers =
        drawLayer("bottom-row", [](LayerGauge& gauge) { gauge.drawAnnunciations(); });
    expectWhole(receivers, "DME", 10, false);
    expectWhole(receivers, dmeText("dme_dme_distance_nm"), 45, true);
    expectWhole(receivers, "DME", 415, false);
    expectWhole(receivers, dmeText("nav2_dme_distance_nm"), 450, true);
    expectWhole(receivers, "GPS", 365, false);
    irs.gps_nav_ = false;
    expectWhole(drawLayer("bottom-row-dme-dme", [](LayerGauge& gauge) { gauge.drawAnnunciations(); }),
                "DME-DME", 340, false);
    // Both receivers on the empty frequency, with GPS navigation already off, leave INERTIAL as
    // the source drawn at x 340.
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 10800);
    standin::setInt("sim/cockpit2/radios/actuators/nav2_frequency_hz", 10800);
    standin::step(1);
    expectWhole(drawLayer("bottom-row-inertial", [](LayerGauge& gauge) { gauge.drawAnnunciations(); }),
                "INERTIAL", 340, false);
}

} // namespace
} // namespace ndtest
