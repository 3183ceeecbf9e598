// FMCRadios: the FMS's view of the navigation receivers: NAV1 and NAV2 (VOR/ILS), two ADFs and the
// DME. It validates and writes frequencies and courses, identifies the station each VOR receiver
// receives, keeps the crew's inhibit lists, tells the IRS which stations may update the radio
// position and how well, publishes the ILS frequency and ident, and every four seconds tunes the
// receivers that are not in manual mode.
#pragma once

#include "core/SysBase.h"
#include "core/systems/InhibitList.h"
#include "core/systems/TunedStation.h"
#include "core/systems/TuningMode.h"
#include "nav/Navaid.h"
#include "util/DataRef.h"

#include <string>
#include <vector>

namespace Corvane {
namespace Database {
class NavDatabase;
}
namespace Navigation {
class FlightRoute;
}
} // namespace Corvane

namespace VorlundQ8 {

class IRSSystem;

class FMCRadios : public SysBase {
public:
    // How far from the aircraft a station tuned by its frequency is looked for.
    static constexpr double stationSearchRadiusNm = 200.0;

    // What the simulator reports in "sim/cockpit/radios/nav_type" for a stand-alone DME.
    static constexpr int kStandAloneDmeType = 13;

    // `cycleSeconds` counts toward the four-second cycle; it outlives the radios. The IRS gives the
    // positions the stations are looked for from and the VOR/DME NAV switch.
    FMCRadios(const IRSSystem& irs, Corvane::Database::NavDatabase& navDatabase, float& cycleSeconds);

    void init() override {}
    // A frame without an active route.
    void update(float elapsedSeconds) override { update(elapsedSeconds, nullptr); }
    void startRunning() override {}
    // The frame's update; the automatic tuning of the cycle follows the active route (null while none
    // is active).
    void update(float elapsedSeconds, const Corvane::Navigation::FlightRoute* activeRoute);
    // The last update ran the four-second cycle (or counted no time at all).
    bool cycleJustRan() const { return cycle_seconds_ == 0.0f; }

    bool nav1ReceivesVor() const;
    bool nav2ReceivesVor() const;
    bool nav1ReceivesIls() const;
    // NAV1 in 10 kHz units when it holds a valid VOR frequency (ILS: when a valid ILS one), else -1.
    int nav1VorFrequency() const;
    int nav1IlsFrequency() const;

    // Each writes only a valid value and says whether it did. Frequencies in kHz, courses in degrees.
    bool setNav1VorFrequency(int kHz);
    bool setNav2VorFrequency(int kHz);
    bool setNav1IlsFrequency(int kHz);
    bool setAdf1Frequency(int kHz);
    bool setAdf2Frequency(int kHz);
    bool setNav1Course(int degrees);
    bool setNav2Course(int degrees);

    // Whether NAV1 receives a course (a VOR, or a localizer inside its sector) and a glide slope, and the
    // DME receiver its station, as the simulator flags each signal beside its needle or distance.
    bool nav1CourseReceived() const { return nav1_display_horizontal_.get() != 0; }
    bool nav1GlideSlopeReceived() const { return nav1_display_vertical_.get() != 0; }
    bool dmeReceived() const { return dme_has_dme_.get() != 0; }
    int dmeFrequency() const { return dme_frequency_.get(); } // 10 kHz units

    std::string nav1Ident() const { return nav1_ident_; }
    std::string ilsIdent() const { return ils_ident_; }
    std::string nav2Ident() const { return nav2_ident_; }
    std::string adf1Ident() const { return adf1_ident_; }
    std::string adf2Ident() const { return adf2_ident_; }
    // The ident while the receiver still receives its VOR or DME, else empty: the identification
    // runs every four seconds, a lost station goes at once.
    std::string nav1ReceivedIdent() const;
    std::string nav2ReceivedIdent() const;
    TunedStation nav1Station() const { return nav1_station_; }
    TunedStation nav2Station() const { return nav2_station_; }

    // The receiver's station may update the radio position.
    bool nav1UsableForUpdate() const;
    bool nav2UsableForUpdate() const;
    // 0 (nothing usable) to 7 (two DME stations crossing at 60 to 120 degrees).
    int radioUpdateQuality() const;

    // vorOnly selects the VOR ONLY INHIBIT list, else the NAVAID INHIBIT list; entries count from 1.
    void addInhibitedNavaid(bool vorOnly, const Corvane::Navigation::Navaid& navaid);
    void removeInhibitedNavaid(bool vorOnly, int n);
    const Corvane::Navigation::Navaid* firstInhibitedNavaid(bool vorOnly) const;
    const Corvane::Navigation::Navaid* secondInhibitedNavaid(bool vorOnly) const;
    // The whole list, for the automatic tuning's choice of stations.
    const InhibitList& inhibitedNavaids(bool vorOnly) const { return inhibitList(vorOnly); }

    // Identify the station the receiver receives, fill its record and return its ident.
    std::string identifyNav1Station();
    std::string identifyNav2Station();
    std::string readIlsIdent() const;
    std::string readAdf1Ident() const;
    std::string readAdf2Ident() const;

    // Read by the NAV RADIO page, the automatic tuning, the autopilot and the ND.
    Sablek::DataRef<int> nav1_frequency_;
    Sablek::DataRef<int> nav2_frequency_;
    Sablek::DataRef<int> adf1_frequency_;
    Sablek::DataRef<int> adf2_frequency_;
    Sablek::DataRef<float> nav1_bearing_;
    Sablek::DataRef<float> nav2_bearing_;
    Sablek::DataRef<float> adf1_bearing_;
    Sablek::DataRef<float> adf2_bearing_;
    Sablek::DataRef<float> nav1_obs_;
    Sablek::DataRef<float> nav2_obs_;
    Sablek::DataRef<float> nav1_hdef_dots_;
    Sablek::DataRef<float> nav1_vdef_dots_;
    Sablek::DataRef<std::vector<int>> nav_type_;
    Sablek::DataRef<int> nav1_fromto_;
    Sablek::DataRef<int> nav1_has_dme_;
    Sablek::DataRef<int> nav2_has_dme_;
    Sablek::DataRef<float> nav1_dme_distance_;
    Sablek::DataRef<float> nav2_dme_distance_;
    Sablek::DataRef<float> dme_dme_distance_;
    Sablek::DataRef<int> nav1_display_horizontal_;
    Sablek::DataRef<int> nav1_display_vertical_;
    Sablek::DataRef<int> dme_has_dme_;
    TuningMode nav1_mode_ = TuningMode::Auto;
    TuningMode nav2_mode_ = TuningMode::Auto;
    std::vector<Corvane::Navigation::Navaid> autotune_pair_;
    std::string nav1_ident_;
    std::string nav2_ident_;
    std::string adf2_ident_;
    TunedStation nav1_station_;
    TunedStation nav2_station_;
    bool nav1_course_manual_ = false;
    bool nav2_course_manual_ = false;
    int ils_frequency_ = -1; // kHz
    int ils_course_ = -1;    // degrees

private:
    const IRSSystem& irs_;
    Corvane::Database::NavDatabase& nav_database_;
    Sablek::DataRef<std::string> nav1_nav_id_;
    Sablek::DataRef<std::string> nav2_nav_id_;
    Sablek::DataRef<std::string> adf1_nav_id_;
    Sablek::DataRef<std::string> adf2_nav_id_;
    Sablek::DataRef<int> nav2_fromto_;
    Sablek::DataRef<std::string> ils1_id_;
    Sablek::DataRef<int> ils1_freq_;
    Sablek::DataRef<int> dme_frequency_;
    std::string ils_ident_;
    std::string adf1_ident_;
    InhibitList vor_only_inhibit_;
    InhibitList navaid_inhibit_;

    // One receiver's members, so that NAV1 and NAV2 share one identification.
    struct Receiver {
        Sablek::DataRef<int>& frequency;
        Sablek::DataRef<std::string>& navId;
        Sablek::DataRef<float>& bearing;
        Sablek::DataRef<int>& hasDme;
        size_t typeIndex;
        std::string& ident;
        TunedStation& station;
    };
    Receiver nav1();
    Receiver nav2();
    std::string identifyStation(Receiver receiver);
    void identifyFromDatabase(Receiver receiver, int frequencyKhz, std::string& ident);
    void identifyFromSimulator(Receiver receiver, std::string& ident);
    bool usableForUpdate(size_t typeIndex, int hasDme, const TunedStation& station) const;
    InhibitList& inhibitList(bool vorOnly) { return vorOnly ? vor_only_inhibit_ : navaid_inhibit_; }
    const InhibitList& inhibitList(bool vorOnly) const {
        return vorOnly ? vor_only_inhibit_ : navaid_inhibit_;
    }
    void clearIdentsOfRetunedReceivers();
    void runFourSecondCycle(const Corvane::Navigation::FlightRoute* activeRoute);

    float& cycle_seconds_;
};

} // namespace VorlundQ8
