/*
 * Builds the snapshot structs that the navigation display draws from in each frame. Each static
 * read copies values out of one system (flight plans, IRS, radios, EFIS panel, or autopilot with
 * performance) into a plain struct. It gets them either through the system's accessors or straight
 * from its member fields. The reads share no state, and a frame can run them in any order.
 * NdGuidance::read alone takes a route pointer from its caller, and it uses that pointer only for
 * the predictions check.
 */
#include "nd/NdInputs.h"

#include "core/systems/AutoPilot.h"
#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"
#include "nav/FlightPlans.h"
#include "nd/CompassGeometry.h"
#include "perf/model/FMSPerformance.h"

namespace VorlundQ8 {

// Every route pointer points into plans itself, so a snapshot holds good only while plans keeps
// those routes. shown cannot be null, since it is the address of a stored route.
NdRoutes NdRoutes::read(const Corvane::Navigation::FlightPlans& plans) {
    NdRoutes routes;
    routes.active = plans.activeRouteOrNull();
    routes.shown = &plans.storedRoute(plans.displayedSlot());
    routes.shownIsActive = plans.displaysActiveRoute();
    routes.modification = plans.modification();
    // This is true when the pending change would activate the slot that is already active: it
    // edits the active route rather than activating the other one.
    routes.modifiesActive = plans.slotToActivate() == plans.activeSlot();
    return routes;
}

namespace {

// The caller has already chosen which pair to pass (heading or track). The reference only picks
// magnetic or true from that pair, and a missing reference gives 0 rather than either value.
double upDegrees(std::optional<HeadingReference> reference, double magnetic, double trueDegrees) {
    if (!reference)
        return 0.0;
    return normalisedDegrees(*reference == HeadingReference::Magnetic ? magnetic : trueDegrees);
}

} // namespace

NdIrs NdIrs::read(const IRSSystem& irs) {
    NdIrs read;
    read.state = irs.state();
    read.headingReference = irs.headingReference();
    read.magneticHeading = irs.mag_hdg_.get();
    read.trueHeading = irs.true_hdg_.get();
    read.magneticTrack = irs.mag_trk_.get();
    read.trueTrackDegrees = irs.trueTrack().degrees();
    read.magneticVariation = irs.magnetic_variation_.get();
    read.gridTrack = irs.grid_trk_.value_;
    read.groundSpeedKt = irs.groundSpeed();
    read.trueAirspeedMetresPerSecond = irs.true_airspeed_.get();
    read.windSpeedKt = irs.wind_speed_.get();
    read.windHeading = irs.wind_heading_.get();
    read.yawRateDegreesPerSecond = irs.yaw_rate_.get();
    read.alignmentSecondsRemaining = irs.alignmentTimeRemaining();
    read.polar = irs.inPolarRegion();
    read.gpsNavigation = irs.gps_nav_;
    read.radioUpdating = irs.isRadioUpdating();
    // position() is dereferenced without a check, so the IRS must have a position whenever a frame
    // is read.
    read.position = *irs.position();
    read.gpsPosition = irs.gps_position_;
    read.inertialPosition = irs.inertial_position_;
    read.radioPosition = irs.radio_position_;
    return read;
}

// Heading up pairs the magnetic and true heading fields, while track up pairs magnetic track with
// the true track in degrees.
double NdIrs::headingUpDegrees() const {
    return upDegrees(headingReference, magneticHeading, trueHeading);
}

double NdIrs::trackUpDegrees() const {
    return upDegrees(headingReference, magneticTrack, trueTrackDegrees);
}

NdRadios NdRadios::read(const FMCRadios& radios) {
    // The elements of "sim/cockpit/radios/nav_type".
    constexpr std::size_t nav1TypeIndex = 0, adf1TypeIndex = 2, adf2TypeIndex = 3;
    NdRadios read;
    read.nav1Ident = radios.nav1Ident();
    read.ilsIdent = radios.ilsIdent();
    read.nav2Ident = radios.nav2Ident();
    read.adf1Ident = radios.adf1Ident();
    read.adf2Ident = radios.adf2Ident();
    read.nav1ReceivedIdent = radios.nav1ReceivedIdent();
    read.nav2ReceivedIdent = radios.nav2ReceivedIdent();
    read.nav1Station = radios.nav1Station();
    read.nav2Station = radios.nav2Station();
    read.nav1Frequency = radios.nav1_frequency_.get();
    read.nav2Frequency = radios.nav2_frequency_.get();
    read.adf1Frequency = radios.adf1_frequency_.get();
    read.adf2Frequency = radios.adf2_frequency_.get();
    read.nav1VorFrequency = radios.nav1VorFrequency();
    read.nav1IlsFrequency = radios.nav1IlsFrequency();
    read.nav1ReceivesVor = radios.nav1ReceivesVor();
    read.nav1ReceivesIls = radios.nav1ReceivesIls();
    read.nav2ReceivesVor = radios.nav2ReceivesVor();
    // The ADF2 read uses the fourth element, so nav_type_ must hold at least four entries; the
    // second element is not read.
    read.nav1Type = radios.nav_type_.at(nav1TypeIndex);
    read.adf1Type = radios.nav_type_.at(adf1TypeIndex);
    read.adf2Type = radios.nav_type_.at(adf2TypeIndex);
    read.nav1Mode = radios.nav1_mode_;
    read.nav2Mode = radios.nav2_mode_;
    read.nav1CourseEntered = radios.nav1_course_manual_;
    read.nav2CourseEntered = radios.nav2_course_manual_;
    read.nav1Obs = radios.nav1_obs_.get();
    read.nav2Obs = radios.nav2_obs_.get();
    read.nav1Bearing = radios.nav1_bearing_.get();
    read.nav2Bearing = radios.nav2_bearing_.get();
    read.adf1Bearing = radios.adf1_bearing_.get();
    read.adf2Bearing = radios.adf2_bearing_.get();
    read.nav1HorizontalDots = radios.nav1_hdef_dots_.get();
    read.nav1VerticalDots = radios.nav1_vdef_dots_.get();
    read.nav1CourseReceived = radios.nav1CourseReceived();
    read.nav1GlideSlopeReceived = radios.nav1GlideSlopeReceived();
    read.nav1FromTo = radios.nav1_fromto_.get();
    read.nav1HasDme = radios.nav1_has_dme_.get();
    read.nav2HasDme = radios.nav2_has_dme_.get();
    read.nav1DmeDistance = radios.nav1_dme_distance_.get();
    read.nav2DmeDistance = radios.nav2_dme_distance_.get();
    read.dmeDmeDistance = radios.dme_dme_distance_.get();
    read.dmeFrequency = radios.dmeFrequency();
    read.dmeReceived = radios.dmeReceived();
    // The radios' update quality is reduced here to the display's RadioUpdateKind, so the snapshot
    // carries only the kind.
    read.updateKind = radioUpdateKindOf(radios.radioUpdateQuality());
    return read;
}

NdEfis NdEfis::read(const EfisControlPanel& efis) {
    NdEfis read;
    read.mode = efis.displayMode();
    read.centred = efis.ctr_;
    read.rangeNm = efis.rangeNm();
    read.stations = efis.sta_;
    read.waypoints = efis.wpt_;
    read.airports = efis.arpt_;
    read.weather = efis.wxr_;
    read.data = efis.data_;
    read.positions = efis.pos_;
    read.traffic = efis.tfc_;
    read.leftPointerSwitch = efis.left_pointer_switch_.get();
    read.rightPointerSwitch = efis.right_pointer_switch_.get();
    read.transponderMode = efis.transponder_mode_.get();
    return read;
}

NdGuidance NdGuidance::read(const AutoPilot& autopilot, const FMSPerformance& performance,
                            const Corvane::Navigation::FlightRoute* activeRoute) {
    NdGuidance read;
    read.mcpHeading = autopilot.mcp_heading_.get();
    read.trackSelected = autopilot.isTrackSelected();
    read.cruiseAltitudeFt = performance.cruiseAltitudeFt();
    read.verticalTrackErrorFt = performance.verticalTrackErrorFt();
    read.vnavPhase = performance.vnavPhase();
    // This is the only use of activeRoute; predictions are judged for whichever route the caller
    // passes.
    read.predictionsValid = performance.predictionsValid(activeRoute);
    // The value is positive when the MCP altitude is above the pilot's. For example, an MCP
    // altitude of 10000 ft with the pilot's altitude at 7500 ft gives 2500 ft still to climb;
    // above the MCP altitude the value goes negative.
    read.altitudeToGoFt = performance.mcpAltitude() - performance.pilotAltitudeFt();
    read.verticalSpeedFpm = performance.verticalSpeedFpm();
    return read;
}

} // namespace VorlundQ8
