// The navigation radios: frequency rules, inhibit lists, the update quality, and the stations the
// receivers are found to receive, identified against the stand-in's navaid table and the database.
#include "tests/core/FmsFixture.h"

#include "core/systems/RadioFrequencies.h"

#include <string>

using namespace VorlundQ8;
using Corvane::Navigation::Navaid;

namespace {

// The navaid file that standin::loadNavaids reads in the tests that identify stations by
// frequency.
const std::string sampleNavaids = std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/Navaids.txt";

class FMCRadiosTest : public coretest::FmsTest {
protected:
    // An FMS at KSEA whose receivers stay where the test tunes them.
    FMCRadios& buildManual() {
        FMS& fms = build();
        // Manual mode is set on both receivers straight after build(), before any frame runs.
        fms.radios_.nav1_mode_ = TuningMode::Manual;
        fms.radios_.nav2_mode_ = TuningMode::Manual;
        return fms.radios_;
    }
    FMCRadios& radios() { return fms_->radios_; }
    // Takes the database's first match. EXPECT_FALSE records a missing ident, and the default
    // Navaid is returned so the test can go on.
    Navaid navaid(const std::string& ident) {
        std::vector<Navaid> found;
        fms_->nav_database_.findNavaids(ident, found);
        EXPECT_FALSE(found.empty()) << ident;
        return found.empty() ? Navaid() : found.front();
    }
    static std::string text(const std::string& dataref) {
        const std::string bytes = standin::getBytes(dataref);
        // Cuts at the first NUL. With no NUL, find returns npos and substr keeps the whole string.
        return bytes.substr(0, bytes.find('\0'));
    }
};

// Frequencies in kHz. The cases make 108100 and 108150 ILS, 108000, 108200, 112100 and 112150 VOR,
// 111950 ILS, and 107950, 108125 and 118000 neither.
TEST(RadioFrequencies, IlsVorAndAdfChannels) {
    const struct {
        int kHz;
        bool ils, vor;
    } cases[] = {
        {108000, false, true},  {108100, true, false},  {108150, true, false}, {108200, false, true},
        {111950, true, false},  {112100, false, true},  {117950, false, true}, {118000, false, false},
        {108125, false, false}, {107950, false, false}, {112150, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidIlsFrequency(c.kHz), c.ils) << c.kHz;
        EXPECT_EQ(isValidVorFrequency(c.kHz), c.vor) << c.kHz;
    }
    for (int kHz : {189, 190, 1749, 1750})
        EXPECT_EQ(isValidAdfFrequency(kHz), kHz >= 190 && kHz <= 1749) << kHz;
}

TEST_F(FMCRadiosTest, SettersWriteOnlyValidValues) {
    FMCRadios& radios = buildManual();
    const struct {
        const char* what;
        // A pointer to a setter, called as (radios.*c.set)(value).
        bool (FMCRadios::*set)(int);
        int value;
        bool accepted;
        const char* dataref;
        // NAV datarefs are written in units of 10 kHz, so 112100 is written as 11210. ADF and
        // course values are written as given. Each refused case follows an accepted one on the
        // same dataref and expects that value to stay.
        float written; // the dataref's value afterwards
    } cases[] = {
        {"NAV1 VOR", &FMCRadios::setNav1VorFrequency, 112100, true,
         "sim/cockpit2/radios/actuators/nav1_frequency_hz", 11210},
        {"NAV1 VOR on an ILS channel", &FMCRadios::setNav1VorFrequency, 108100, false,
         "sim/cockpit2/radios/actuators/nav1_frequency_hz", 11210},
        {"NAV1 ILS", &FMCRadios::setNav1IlsFrequency, 108100, true,
         "sim/cockpit2/radios/actuators/nav1_frequency_hz", 10810},
        {"NAV1 ILS on a VOR channel", &FMCRadios::setNav1IlsFrequency, 108200, false,
         "sim/cockpit2/radios/actuators/nav1_frequency_hz", 10810},
        {"NAV2 VOR", &FMCRadios::setNav2VorFrequency, 117950, true,
         "sim/cockpit2/radios/actuators/nav2_frequency_hz", 11795},
        {"NAV2 above the band", &FMCRadios::setNav2VorFrequency, 118000, false,
         "sim/cockpit2/radios/actuators/nav2_frequency_hz", 11795},
        {"ADF1 lowest", &FMCRadios::setAdf1Frequency, 190, true,
         "sim/cockpit2/radios/actuators/adf1_frequency_hz", 190},
        {"ADF1 below", &FMCRadios::setAdf1Frequency, 189, false,
         "sim/cockpit2/radios/actuators/adf1_frequency_hz", 190},
        {"ADF2 highest", &FMCRadios::setAdf2Frequency, 1749, true,
         "sim/cockpit2/radios/actuators/adf2_frequency_hz", 1749},
        {"ADF2 above", &FMCRadios::setAdf2Frequency, 1750, false,
         "sim/cockpit2/radios/actuators/adf2_frequency_hz", 1749},
        {"NAV1 course", &FMCRadios::setNav1Course, 359, true,
         "sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", 359},
        {"NAV1 course 360", &FMCRadios::setNav1Course, 360, false,
         "sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", 359},
        {"NAV2 course", &FMCRadios::setNav2Course, 0, true,
         "sim/cockpit2/radios/actuators/nav2_obs_deg_mag_pilot", 0},
        {"NAV2 course -1", &FMCRadios::setNav2Course, -1, false,
         "sim/cockpit2/radios/actuators/nav2_obs_deg_mag_pilot", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ((radios.*c.set)(c.value), c.accepted);
        const std::string dataref = c.dataref;
        // The course (obs) datarefs are floats; the frequency datarefs are read as ints and
        // converted so one field can hold either.
        const float value = dataref.find("obs") != std::string::npos
                                ? standin::getFloat(dataref)
                                : static_cast<float>(standin::getInt(dataref));
        EXPECT_EQ(value, c.written);
    }
    // The last NAV1 value accepted was the ILS 108100, so the ILS getter returns 10810 and the VOR
    // getter returns -1.
    EXPECT_EQ(radios.nav1IlsFrequency(), 10810);
    EXPECT_EQ(radios.nav1VorFrequency(), -1);
}

TEST_F(FMCRadiosTest, InhibitListsKeepTheTwoNewest) {
    FMCRadios& radios = buildManual();
    for (const char* ident : {"SEA", "OLM", "PAE"})
        radios.addInhibitedNavaid(false, navaid(ident));
    ASSERT_NE(radios.firstInhibitedNavaid(false), nullptr);
    EXPECT_EQ(radios.firstInhibitedNavaid(false)->id(), "OLM");
    EXPECT_EQ(radios.secondInhibitedNavaid(false)->id(), "PAE");
    // `true` selects the other list, the one the later cases call VOR ONLY.
    EXPECT_EQ(radios.firstInhibitedNavaid(true), nullptr) << "the other list";
    // Removing at 3 and at 0 leaves both entries in place. Removing at 1 drops OLM and moves PAE
    // up to first.
    radios.removeInhibitedNavaid(false, 3);
    radios.removeInhibitedNavaid(false, 0);
    EXPECT_NE(radios.secondInhibitedNavaid(false), nullptr);
    radios.removeInhibitedNavaid(false, 1);
    EXPECT_EQ(radios.firstInhibitedNavaid(false)->id(), "PAE");
    EXPECT_EQ(radios.secondInhibitedNavaid(false), nullptr);
}

// The two receivers as the simulator reports them and the stations as identified.
TEST_F(FMCRadiosTest, UpdateQualityFollowsUsableStationsTheirDmeAndCrossingAngle) {
    FMCRadios& radios = buildManual();
    const struct {
        const char* what;
        int type1, type2, dme1, dme2;
        float bearing1, bearing2;
        bool vorDmeNav;
        int quality;
    } cases[] = {
        {"nothing received", 0, 0, 1, 1, 0, 90, true, 0},
        {"one VOR", 3, 0, 0, 0, 0, 90, true, 1},
        {"one VOR/DME", 3, 0, 1, 0, 0, 90, true, 2},
        {"NAV2 alone with DME", 0, 3, 0, 1, 0, 90, true, 2},
        {"two VORs", 3, 3, 0, 0, 0, 90, true, 3},
        {"a VOR and a VOR/DME", 3, 3, 1, 0, 0, 90, true, 4},
        {"two DMEs at 90", 3, 3, 1, 1, 0, 90, true, 7},
        {"two DMEs at 90 across north", 3, 3, 1, 1, 350, 80, true, 7},
        {"two DMEs at 45", 3, 3, 1, 1, 10, 55, true, 6},
        {"two DMEs at 170", 3, 3, 1, 1, 0, 170, true, 5},
        {"two DMEs opposite", 3, 3, 1, 1, 0, 180, true, 5},
        {"VOR/DME NAV off: the VOR alone is not usable", 3, 3, 1, 0, 0, 90, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin::setIntArray("sim/cockpit/radios/nav_type", {c.type1, c.type2, 0, 0, 0, 0});
        standin::setInt("sim/cockpit/radios/nav1_has_dme", c.dme1);
        standin::setInt("sim/cockpit/radios/nav2_has_dme", c.dme2);
        fms_->irs_.vor_dme_nav_ = c.vorDmeNav;
        // Each station's DME flag follows its DME dataref, so the dataref and the record agree in
        // every case.
        radios.nav1_station_ = TunedStation{"ONE", 47.0f, -122.0f, false, c.bearing1, true, c.dme1 == 1};
        radios.nav2_station_ = TunedStation{"TWO", 48.0f, -122.0f, false, c.bearing2, true, c.dme2 == 1};
        EXPECT_EQ(radios.radioUpdateQuality(), c.quality);
        // The IRS is radio updating exactly when the quality is above zero, in every case.
        EXPECT_EQ(fms_->irs_.isRadioUpdating(), c.quality > 0);
    }
    fms_->irs_.vor_dme_nav_ = true;
    standin::setInt("sim/cockpit/radios/nav2_has_dme", 1);
    // The last case's settings remain, with VOR/DME NAV turned back on, NAV2's DME dataref set to
    // 1 and NAV2's latitude unknown; the expected quality is 5.
    radios.nav2_station_.latitude_deg_ = TunedStation::kUnknownPosition;
    EXPECT_EQ(radios.radioUpdateQuality(), 5) << "a station without a known position";
}

TEST_F(FMCRadiosTest, IdentsClearOnRetuningAndComeBackOnTheNextCycle) {
    standin::loadNavaids(sampleNavaids);
    FMCRadios& radios = buildManual();
    radios.setNav1VorFrequency(116800);
    // The ident and the station are filled in on a radio cycle, not when the frequency is set.
    untilRadioCycle();
    EXPECT_EQ(radios.nav1Ident(), "SEA");
    const TunedStation sea = radios.nav1Station();
    EXPECT_FLOAT_EQ(sea.latitude_deg_, 47.4354f);
    EXPECT_FLOAT_EQ(sea.longitude_deg_, -122.3097f);
    EXPECT_TRUE(sea.vor_ && sea.dme_ && !sea.inhibited_);
    EXPECT_NEAR(sea.bearing_deg_, standin::getFloat("sim/cockpit2/radios/indicators/nav1_bearing_deg_mag"),
                1e-4);
    // 116800 kHz appears as 11680 on the DME dataref.
    EXPECT_EQ(standin::getInt("sim/cockpit2/radios/actuators/dme_frequency_hz"), 11680)
        << "the DME follows NAV1";
    // -1 while NAV1 has no ILS tuned.
    EXPECT_EQ(standin::getInt("Orlavex/radios/ils1_freq"), -1);

    radios.setNav1VorFrequency(113400);
    // One frame is enough to clear the old ident; the new one comes only with the next cycle.
    simulatorFrames(1);
    EXPECT_EQ(radios.nav1Ident(), "") << "cleared at once";
    untilRadioCycle();
    EXPECT_EQ(radios.nav1Ident(), "OLM");

    radios.setNav1IlsFrequency(110300);
    untilRadioCycle();
    EXPECT_EQ(radios.nav1Ident(), "");
    EXPECT_EQ(radios.ilsIdent(), "IBEJ") << "the nearer end's localizer";
    EXPECT_EQ(standin::getInt("Orlavex/radios/ils1_freq"), 11030);
    EXPECT_EQ(text("Orlavex/radios/ils1_id"), "IBEJ");
    // The DME keeps 11340 from the VOR tuned before, rather than following the ILS.
    EXPECT_EQ(standin::getInt("sim/cockpit2/radios/actuators/dme_frequency_hz"), 11340) << "not an ILS";

    radios.setAdf1Frequency(362);
    untilRadioCycle();
    // ADF idents are found on a radio cycle as well.
    EXPECT_EQ(radios.adf1Ident(), "TW");
}

// The simulator names no stand-alone DME: the nearest one on the frequency in the database is taken.
TEST_F(FMCRadiosTest, StandAloneDmeIsIdentifiedFromTheDatabase) {
    standin::loadNavaids(sampleNavaids);
    FMCRadios& radios = buildManual();
    radios.setNav2VorFrequency(110400);
    untilRadioCycle();
    // Checks the premise that the simulator reports NAV2's station as a stand-alone DME before
    // testing the database look-up.
    ASSERT_EQ(standin::getIntArray("sim/cockpit/radios/nav_type")[1], FMCRadios::kStandAloneDmeType);
    EXPECT_EQ(radios.nav2Ident(), "PWT");
    const TunedStation pwt = radios.nav2Station();
    EXPECT_FLOAT_EQ(pwt.latitude_deg_, 47.4903f);
    EXPECT_TRUE(pwt.dme_ && !pwt.vor_ && !pwt.inhibited_);
    EXPECT_FALSE(radios.nav2ReceivesVor());
    // McChord is marked never to be auto-tuned: it does not update the position either.
    radios.setNav2VorFrequency(109600);
    untilRadioCycle();
    EXPECT_EQ(radios.nav2Ident(), "TCM");
    EXPECT_TRUE(radios.nav2Station().inhibited_);
    EXPECT_FALSE(radios.nav2UsableForUpdate());
}

// The ident arrives padded with NULs from the simulator: the lists still recognise it.
TEST_F(FMCRadiosTest, InhibitedStationsLeaveUpdatingUntilRemoved) {
    standin::loadNavaids(sampleNavaids);
    FMCRadios& radios = buildManual();
    radios.setNav1VorFrequency(116800);
    untilRadioCycle();
    ASSERT_TRUE(radios.nav1UsableForUpdate());
    const struct {
        const char* what;
        bool vorOnly;
        bool vorDmeNav;
        bool inhibited;
    } cases[] = {
        {"NAVAID INHIBIT", false, true, true},
        {"NAVAID INHIBIT, VOR/DME NAV off", false, false, true},
        {"VOR ONLY INHIBIT", true, true, true},
        {"VOR ONLY INHIBIT is not consulted with VOR/DME NAV off", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fms_->irs_.vor_dme_nav_ = c.vorDmeNav;
        // Each case adds SEA to its list and removes it at index 1, so the next case starts with
        // that list empty.
        radios.addInhibitedNavaid(c.vorOnly, navaid("SEA"));
        untilRadioCycle();
        EXPECT_EQ(radios.nav1Station().inhibited_, c.inhibited);
        EXPECT_EQ(radios.nav1UsableForUpdate(), !c.inhibited);
        radios.removeInhibitedNavaid(c.vorOnly, 1);
        untilRadioCycle();
        EXPECT_TRUE(radios.nav1UsableForUpdate()) << "usable again on the next cycle";
    }
}

// A localizer on NAV1 is no VOR/DME station: its empty record is inhibited, so the IRS neither takes a
// radio position from it nor rates it.
TEST_F(FMCRadiosTest, ALocalizerOnNav1DoesNotUpdateThePosition) {
    standin::loadNavaids(sampleNavaids);
    FMCRadios& radios = buildManual();
    IRSSystem& irs = fms_->irs_;
    irs.startRunning();
    irs.gps_nav_ = false;
    radios.setNav1IlsFrequency(110300);
    // NAV2's frequency is set to 0, so the expected quality of 0 rests on NAV1 alone.
    standin::setInt("sim/cockpit2/radios/actuators/nav2_frequency_hz", 0);
    untilRadioCycle();
    simulatorFrames(1);
    ASSERT_GT(standin::getIntArray("sim/cockpit/radios/nav_type")[0], 0) << "the localizer is received";
    EXPECT_EQ(radios.ilsIdent(), "IBEJ");
    EXPECT_TRUE(radios.nav1Station().inhibited_);
    EXPECT_FALSE(radios.nav1UsableForUpdate());
    EXPECT_EQ(radios.radioUpdateQuality(), 0);
    EXPECT_FALSE(irs.isRadioUpdating());
    // The IRS position is still its inertial one, and the ANP below is the inertial value.
    EXPECT_EQ(irs.position(), &irs.inertial_position_);
    EXPECT_FLOAT_EQ(irs.actualNavigationPerformance(), irs.inertialAnp());
}

// A station the simulator receives but cannot place keeps the unknown position.
TEST_F(FMCRadiosTest, AStationTheLookUpCannotFindHasNoPosition) {
    FMCRadios& radios = buildManual();
    radios.setNav1VorFrequency(115000);
    standin::setIntArray("sim/cockpit/radios/nav_type", {3, 0, 0, 0, 0, 0});
    // The ident has a leading space and 146 NULs after it, 150 bytes in all; the test expects
    // plain "XYZ".
    standin::setBytes("sim/cockpit2/radios/indicators/nav1_nav_id",
                      std::string(" XYZ") + std::string(146, '\0'));
    standin::setInt("sim/cockpit/radios/nav1_has_dme", 1);
    untilRadioCycle();
    EXPECT_EQ(radios.nav1Ident(), "XYZ");
    EXPECT_EQ(radios.nav1Station().latitude_deg_, TunedStation::kUnknownPosition);
    EXPECT_EQ(radios.nav1Station().longitude_deg_, TunedStation::kUnknownPosition);
    // An unknown position still leaves the station usable. It scores 2, like the single VOR/DME
    // case in the quality test.
    EXPECT_TRUE(radios.nav1UsableForUpdate());
    EXPECT_EQ(radios.radioUpdateQuality(), 2);
    // When nothing is received, the next cycle clears the ident and empties the station record.
    standin::setIntArray("sim/cockpit/radios/nav_type", {0, 0, 0, 0, 0, 0});
    untilRadioCycle();
    EXPECT_EQ(radios.nav1Ident(), "");
    EXPECT_EQ(radios.nav1Station().ident_, "") << "the record is emptied";
}

} // namespace
