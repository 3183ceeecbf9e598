// What the navigation display shows of the avionics, read once at the start of each frame (the FMS
// gives it, NdSource): the layers draw from it instead of reaching into the systems while they draw,
// and every layer of a frame sees the same.
#pragma once

#include "core/systems/EfisControlPanel.h"
#include "core/systems/HeadingReference.h"
#include "core/systems/RadioUpdateKind.h"
#include "core/systems/TunedStation.h"
#include "core/systems/TuningMode.h"
#include "nav/IRS.h"
#include "nav/LatLonPair.h"
#include "perf/VnavPhase.h"

#include <optional>
#include <string>

namespace Corvane::Navigation {
class FixOverlay;
class FlightPlans;
class FlightRoute;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

using Corvane::IrsState;

class AutoPilot;
class FMCRadios;
class FMSPerformance;
class IRSSystem;

// The IRS as the display shows it, each value in the type the IRS gives it.
struct NdIrs {
    IrsState state = IrsState::Off;
    // None when the dataref names neither reference.
    std::optional<HeadingReference> headingReference;
    float magneticHeading = 0, trueHeading = 0, magneticTrack = 0;
    double trueTrackDegrees = 0;
    float magneticVariation = 0; // degrees, positive west
    float gridTrack = 0;
    double groundSpeedKt = 0;
    float trueAirspeedMetresPerSecond = 0;
    float windSpeedKt = 0, windHeading = 0; // where the wind comes from, magnetic
    float yawRateDegreesPerSecond = 0;
    int alignmentSecondsRemaining = 0;
    bool polar = false;
    bool gpsNavigation = false, radioUpdating = false;
    // The position the FMS navigates by, and each source's.
    Corvane::Navigation::LatLonPair position, gpsPosition, inertialPosition, radioPosition;

    static NdIrs read(const IRSSystem& irs);
    // The direction at the top of the scale (degrees) by the heading reference: the heading in the
    // APP and VOR modes, the track in MAP; 0 without a reference.
    double headingUpDegrees() const;
    double trackUpDegrees() const;
};

// The radios as the display shows them, each value in the type the radios give it.
struct NdRadios {
    std::string nav1Ident, ilsIdent, nav2Ident, adf1Ident, adf2Ident;
    // The VOR receivers' idents while they receive their stations, else empty.
    std::string nav1ReceivedIdent, nav2ReceivedIdent;
    TunedStation nav1Station, nav2Station;
    int nav1Frequency = 0, nav2Frequency = 0, adf1Frequency = 0, adf2Frequency = 0;
    int nav1VorFrequency = -1, nav1IlsFrequency = -1; // -1: not such a frequency
    bool nav1ReceivesVor = false, nav1ReceivesIls = false, nav2ReceivesVor = false;
    // The receivers' station types (0: none); the ADFs' are the third and fourth.
    int nav1Type = 0, adf1Type = 0, adf2Type = 0;
    TuningMode nav1Mode = TuningMode::Auto, nav2Mode = TuningMode::Auto;
    bool nav1CourseEntered = false, nav2CourseEntered = false;
    float nav1Obs = 0, nav2Obs = 0;
    float nav1Bearing = 0, nav2Bearing = 0, adf1Bearing = 0, adf2Bearing = 0;
    float nav1HorizontalDots = 0, nav1VerticalDots = 0;
    // Whether the signals behind the needles are received: NAV1's course and glide slope.
    bool nav1CourseReceived = false, nav1GlideSlopeReceived = false;
    int nav1FromTo = 0;
    int nav1HasDme = 0, nav2HasDme = 0;
    float nav1DmeDistance = 0, nav2DmeDistance = 0, dmeDmeDistance = 0;
    // The DME receiver: its frequency (10 kHz units) and whether it receives its station.
    int dmeFrequency = 0;
    bool dmeReceived = false;
    RadioUpdateKind updateKind = RadioUpdateKind::None;

    static NdRadios read(const FMCRadios& radios);
};

// The EFIS control panel's selections.
struct NdEfis {
    NdMode mode = NdMode::Approach;
    bool centred = false;
    double rangeNm = 0;
    bool stations = false, waypoints = false, airports = false, weather = false, data = false,
         positions = false, traffic = false;
    int leftPointerSwitch = 0, rightPointerSwitch = 0;
    int transponderMode = 0;

    static NdEfis read(const EfisControlPanel& efis);
};

// The autopilot and VNAV values the display shows.
struct NdGuidance {
    float mcpHeading = 0;
    bool trackSelected = false;
    double cruiseAltitudeFt = -1;
    double verticalTrackErrorFt = 0;
    VnavPhase vnavPhase = VnavPhase::Takeoff;
    // The active route's times are predictions (its modification carries them on); otherwise they
    // run on from the last fix passed and are not shown.
    bool predictionsValid = false;
    // From the pilot's altitude to the MCP's, and the vertical speed.
    double altitudeToGoFt = 0;
    double verticalSpeedFpm = 0;

    static NdGuidance read(const AutoPilot& autopilot, const FMSPerformance& performance,
                           const Corvane::Navigation::FlightRoute* activeRoute);
};

// The routes a frame draws.
struct NdRoutes {
    // None without an active route.
    const Corvane::Navigation::FlightRoute* active = nullptr;
    // The route the RTE pages show, which the plan centres on; drawn as inactive unless it is the active one.
    const Corvane::Navigation::FlightRoute* shown = nullptr;
    bool shownIsActive = false;
    // None without a pending modification.
    const Corvane::Navigation::FlightRoute* modification = nullptr;
    // The modification is one of the active route, not the other route's activation.
    bool modifiesActive = false;

    static NdRoutes read(const Corvane::Navigation::FlightPlans& plans);
    // The shown route when it is drawn as a route of its own, else none.
    const Corvane::Navigation::FlightRoute* inactive() const { return shownIsActive ? nullptr : shown; }
};

struct NdInputs {
    NdRoutes routes;
    NdIrs irs;
    NdRadios radios;
    NdEfis efis;
    NdGuidance guidance;
    // The FIX INFO pages' fixes, radials, distances and crossings.
    const Corvane::Navigation::FixOverlay* fixOverlay = nullptr;
};

} // namespace VorlundQ8
