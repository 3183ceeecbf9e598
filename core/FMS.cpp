/*
 * Builds and drives the aircraft's avionics for one airport load. The constructor wires each
 * system to the others and to the FMS, which serves as their alert outlet; the page manager
 * receives all the systems it needs. init must come before startRunning, since the systems are set
 * up before they are started. Warning bits go through read-modify-write of one shared dataref, and
 * messages go through the page manager. Counters that must outlive a reload are bound by reference
 * to the carried-over state.
 */
#include "core/FMS.h"

#include "core/NavDataCurrency.h"
#include "util/AircraftPath.h"
#include "util/Log.h"

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Sablek::aircraftRelativePath;
using Sablek::DataRefCore;

namespace {
constexpr auto ReadOnly = DataRefCore::ReadOnly;
constexpr auto ReadWrite = DataRefCore::ReadWrite;
} // namespace

// Members are built in the header's declaration order, not in the order of this list. The tick and
// frame counts refer to `carried`, so a rebuilt FMS continues from where the last one stopped.
FMS::FMS(int simulatorVersion, CarriedOverState& carried)
    : performance_(*this, simulatorVersion),
      magnetic_variation_(aircraftRelativePath("/plugins/Orlavex/Resources/WMM2005.cof")),
      nav_database_(aircraftRelativePath("/plugins/Orlavex/navdata/"),
                    aircraftRelativePath("/plugins/Orlavex/cache/"), &magnetic_variation_),
      ppos_("PPOS", Corvane::Geometry::Angle<1>(0.0), Corvane::Geometry::Angle<2>(0.0), "", ""),
      flight_plans_(&ppos_, &magnetic_variation_), radios_(irs_, nav_database_, carried.radio_cycle_seconds),
      irs_(&radios_, *this, carried.irs_off_with_power_frames), lnav_(&irs_),
      page_manager_({&nav_database_, &irs_, &performance_, &radios_, &efis_panel_, &lnav_,
                     &magnetic_variation_, this, &alternates_},
                    &flight_plans_, &fix_overlay_),
      autopilot_(performance_, irs_, radios_, *this, carried.knob_repeat_count),
      sim_magnetic_variation_("sim/flightmodel/position/magnetic_variation", ReadOnly),
      exec_lamp_("lamps/208", ReadWrite, true), display_lamp_("lamps/205", ReadWrite, true),
      message_lamp_("lamps/206", ReadWrite, true), lamp207_("lamps/207", ReadWrite, true),
      warn_flags_("Orlavex/fms/warn_flags", ReadWrite, true),
      current_month_("sim/cockpit2/clock_timer/current_month", ReadOnly),
      current_day_("sim/cockpit2/clock_timer/current_day", ReadOnly),
      zulu_time_("sim/time/zulu_time_sec", ReadOnly),
      ground_speed_("sim/flightmodel/position/groundspeed", ReadOnly),
      hpath_("sim/flightmodel/position/hpath", ReadOnly),
      magpsi_("sim/flightmodel/position/magpsi", ReadOnly), h_ind_("sim/flightmodel/misc/h_ind", ReadOnly),
      vh_ind_fpm_("sim/flightmodel/position/vh_ind_fpm", ReadOnly),
      sim_speed_("sim/time/sim_speed", ReadWrite),
      gps_hdef_dot_("sim/cockpit/radios/gps_hdef_dot", ReadWrite),
      gps_course_degtm_("sim/cockpit/radios/gps_course_degtm", ReadWrite),
      gps_dme_dist_m_("sim/cockpit/radios/gps_dme_dist_m", ReadWrite),
      override_gps_("sim/operation/override/override_gps", ReadWrite),
      gps_fromto_("sim/cockpit/radios/gps_fromto", ReadWrite),
      override_fms_advance_("sim/operation/override/override_fms_advance", ReadWrite),
      yaw_damper_on_("sim/cockpit/switches/yaw_damper_on", ReadWrite),
      tick_seconds_(carried.fms_tick_seconds) {
    // Indexing runs only after every member exists.
    nav_database_.buildAllIndexes();
    // All warning bits start cleared for each new FMS.
    warn_flags_.set(0);
}

FMS::~FMS() {
    // Runs before any member is destroyed, so the simulator's GPS controls are released while the
    // datarefs still exist.
    releaseSimulatorGps();
}

// Each system is initialised before the performance model. The navigation data check may then set
// its out-of-date flag, and the yaw damper starts off.
void FMS::init() {
    radios_.init();
    irs_.init();
    efis_panel_.init();
    autopilot_.init();
    performance_.init();
    checkNavDataCurrency();
    yaw_damper_on_.set(0);
}

void FMS::startRunning() {
    radios_.startRunning();
    irs_.startRunning();
    autopilot_.startRunning();
    performance_.startRunning();
    yaw_damper_on_.set(0);
}

FlightRoute& FMS::activeRoute() {
    // The active slot's route, taken from the flight plans on each call.
    return flight_plans_.routeInSlot(flight_plans_.activeSlot());
}

void FMS::setWarnFlag(WarnFlag flag, bool on) {
    const int flags = warn_flags_.get();
    // Only the given bit changes: flags 0x21 with WarnIrsFault cleared become 0x01.
    warn_flags_.set(on ? (flags | flag) : (flags & ~flag));
}

void FMS::postMessage(const std::string& text) {
    page_manager_.postMessage(text);
}

void FMS::postMessageOnce(const std::string& text) {
    // Only the newest message is compared, so a text posted again after another message is posted
    // once more.
    if (page_manager_.currentMessage() != text)
        page_manager_.postMessage(text);
}

// A cycle file that is missing or names an impossible day must not stop the start-up: the data is
// then taken as out of date, which is what the crew should be told.
void FMS::checkNavDataCurrency() {
    try {
        // Exceptions from the validity dates or from the comparison land in the catch. The flag is
        // only ever set here, never cleared.
        if (navDataOutOfDate(nav_database_.getValidFrom(), nav_database_.getValidTo(), localYear(),
                             current_month_.get(), current_day_.get()))
            nav_data_out_of_date_ = true;
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logWarn << "Navigation data validity unknown (" << error.what()
                             << "), taken as out of date" << Sablek::logEnd;
        nav_data_out_of_date_ = true;
    }
}

} // namespace VorlundQ8
