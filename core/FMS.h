// FMS: owns the long-lived avionics state by value (performance model, magnetic model, navigation
// database, the present-position waypoint, the flight plans, the FIX INFO overlay, the systems, the CDU key
// datarefs, the guidance, the EFIS panel, the page manager and the autopilot) and drives it once
// per frame. One FMS lives from one airport load to the next.
#pragma once

#include "cdu/CduKeyDatarefs.h"
#include "cdu/pages/FMSPageManager.h"
#include "cdu/pages/GuidanceOutlet.h"
#include "core/AlertOutlet.h"
#include "core/CarriedOverState.h"
#include "core/SysBase.h"
#include "core/systems/AutoPilot.h"
#include "core/systems/EfisControlPanel.h"
#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"
#include "nav/AircraftState.h"
#include "nav/FixOverlay.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/LnavSequencer.h"
#include "nav/MagneticVariation.h"
#include "nav/Waypoint.h"
#include "navdb/NavDatabase.h"
#include "nd/NdSource.h"
#include "perf/model/AlternateAirports.h"
#include "perf/model/FMSPerformance.h"
#include "util/DataRef.h"
#include "util/FrameStepGuard.h"

#include <string>

namespace VorlundQ8 {

class FMS : public SysBase, public GuidanceOutlet, public AlertOutlet, public NdSource {
public:
    // Builds the members in declaration order, then indexes the navigation database. A member that
    // cannot be built leaves as its exception; the plugin frame shows it. The FMS and its systems keep
    // their counts in `carried`, which outlives them.
    FMS(int simulatorVersion, CarriedOverState& carried);
    // Gives the simulator its GPS and FMS-advance controls back; the members go in reverse order
    // (the navigation database writes its caches).
    ~FMS() override;
    FMS(const FMS&) = delete;
    FMS& operator=(const FMS&) = delete;

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;

    // The flown route of the flight plans; "No active route" otherwise.
    Corvane::Navigation::FlightRoute& activeRoute();
    // The ALTN page's airports for where the aircraft is now; the list stays as it was without an active
    // route or a position.
    void rebuildAlternateAirports();

    // GuidanceOutlet
    void reprogramSimulatorFms() override;
    void restartGuidance() override;
    void interveneAltitude() override;
    bool pauseAtTopOfDescentArmed() const override { return !pause_at_td_off_; }
    void togglePauseAtTopOfDescent() override { pause_at_td_off_ = !pause_at_td_off_; }

    // AlertOutlet: the systems' warning bits and CDU messages, so that none of them reaches into the
    // page manager.
    void setWarnFlag(WarnFlag flag, bool on) override;
    void postMessage(const std::string& text) override;
    void postMessageOnce(const std::string& text) override;

    // NdSource
    NdInputs readNdInputs() const override;
    NdEfis readNdEfis() const override;
    Corvane::Navigation::LatLonPair gpsPosition() const override;
    Corvane::Database::NavDatabase& navDatabase() override;
    const Corvane::Navigation::MagneticVariation& magneticVariation() const override;

    FMSPerformance performance_;
    Corvane::Navigation::MagneticVariation magnetic_variation_;
    Corvane::Database::NavDatabase nav_database_;
    Corvane::Navigation::Waypoint ppos_;

    // Route 1, route 2 and the modification copy, which is flown and shown, and the rule of their edits.
    Corvane::Navigation::FlightPlans flight_plans_;
    // What FIX INFO lays over the active route: the FIX INFO page edits it, the display draws it.
    Corvane::Navigation::FixOverlay fix_overlay_;
    FMCRadios radios_;
    IRSSystem irs_;
    CduKeyDatarefs cdu_keys_;
    Corvane::Navigation::LnavSequencer lnav_;
    EfisControlPanel efis_panel_;
    // The ALTN page's airports, rebuilt on the four-second tick.
    AlternateAirportList alternates_;
    FMSPageManager page_manager_;
    AutoPilot autopilot_;
    bool nav_data_out_of_date_ = false;
    Sablek::DataRef<float> sim_magnetic_variation_;
    bool pause_at_td_off_ = true;
    int xplane_fms_programmed_ = 0;

    // The guidance failed and stays off until it is restarted.
    bool lnavFailed() const { return lnav_failed_; }

private:
    bool lnav_failed_ = false;
    Sablek::DataRef<float> exec_lamp_;
    Sablek::DataRef<float> display_lamp_;
    Sablek::DataRef<float> message_lamp_;
    Sablek::DataRef<float> lamp207_;
    Sablek::DataRef<int> warn_flags_;
    Sablek::DataRef<int> current_month_;
    Sablek::DataRef<int> current_day_;
    Sablek::DataRef<float> zulu_time_;
    Sablek::DataRef<float> ground_speed_;
    Sablek::DataRef<float> hpath_;
    Sablek::DataRef<float> magpsi_;
    Sablek::DataRef<float> h_ind_;
    Sablek::DataRef<float> vh_ind_fpm_;
    Sablek::DataRef<int> sim_speed_;
    Sablek::DataRef<float> gps_hdef_dot_;
    Sablek::DataRef<float> gps_course_degtm_;
    Sablek::DataRef<float> gps_dme_dist_m_;
    Sablek::DataRef<int> override_gps_;
    Sablek::DataRef<int> gps_fromto_;
    Sablek::DataRef<int> override_fms_advance_;
    Sablek::DataRef<int> yaw_damper_on_;
    // The state of the last update. A member, not a local, because the waypoints keep a pointer to
    // the state they were last computed with.
    Corvane::Navigation::AircraftState aircraft_state_;

    Sablek::FrameStepGuard step_guard_;

    void checkNavDataCurrency();
    void updateYawDamper();
    void postNavDataMessage();
    void buildAircraftState();
    void updateRouteLegs();
    void completeFlightAfterLanding();
    void runGuidance(float elapsedSeconds);
    void releaseSimulatorGps();
    void updateLamps();
    // True when the tick ran in this frame.
    bool runFourSecondTick(float elapsedSeconds);
    void readDatabaseAhead();
    void programSimulatorFms();
    void pauseAtTopOfDescent();

    float& tick_seconds_;
};

} // namespace VorlundQ8
