#include "ScriptedAircraft.h"

#include "standin/AutopilotSteering.h"
#include "standin/Control.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace testkit {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = kPi / 180.0;
// A minute of arc is one NM, so the radius is 360*60/(2π) = 10800/π, about 3437.7 NM.
constexpr double kEarthRadiusNm = 10800.0 / kPi;

double normalised(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so negative results are shifted up: -30 gives 330, and 370
    // gives 10.
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

void setIfKnown(const std::string& name, float value) {
    if (standin::hasDataRef(name))
        standin::setFloat(name, value);
}

// As the FMS writes the GPS deviation: three dots per NM, left of the path positive, within 2.5 dots.
constexpr double kDotsPerNm = -3.0;
constexpr double kLargestDeviationDots = 2.5;
} // namespace

double deviationDots(double crossTrackErrorNm) {
    // Scales, then clamps: 0.5 NM gives -1.5 dots, and 1 NM gives -3, clamped to -2.5.
    return std::max(-kLargestDeviationDots, std::min(kLargestDeviationDots, kDotsPerNm * crossTrackErrorNm));
}

ScriptedAircraft::ScriptedAircraft(double latitudeDegrees, double longitudeDegrees, double trueTrackDegrees,
                                   double groundSpeedKt)
    : latitude_deg_(latitudeDegrees), longitude_deg_(longitudeDegrees),
      true_track_deg_(normalised(trueTrackDegrees)), ground_speed_kt_(groundSpeedKt) {}

void ScriptedAircraft::setTrueTrack(double degrees) {
    true_track_deg_ = normalised(degrees);
}

void ScriptedAircraft::placeAt(double latitudeDegrees, double longitudeDegrees) {
    latitude_deg_ = latitudeDegrees;
    longitude_deg_ = longitudeDegrees;
}

double ScriptedAircraft::magneticHeadingDegrees() const {
    return normalised(true_track_deg_ + magnetic_variation_deg_);
}

void ScriptedAircraft::fly(double commandedTrueTrackDegrees, double seconds) {
    // The difference is brought into -180–180 so that the turn goes the shorter way. From 350 to
    // 10 it is 10-350 = -340, plus 360 = +20, a right turn.
    double wanted = normalised(commandedTrueTrackDegrees) - true_track_deg_;
    if (wanted > 180.0)
        wanted -= 360.0;
    else if (wanted < -180.0)
        wanted += 360.0;
    // The largest turn this step allows: at the default 3 deg/s over 2 s it is 6 degrees, so a
    // 20-degree change takes several steps.
    const double limit = turn_rate_deg_s_ * seconds;
    turnAndMove(std::max(-limit, std::min(limit, wanted)), seconds);
}

void ScriptedAircraft::steer(double courseTrueDegrees, double deviationDots, double seconds) {
    namespace steering = standin::steering;
    const double wanted = steering::trackForCourse(courseTrueDegrees, deviationDots);
    // Bank is state: it rolls from the last step's bank toward the bank the track error asks for,
    // so a turn builds over several steps.
    bank_deg_ = steering::rollToward(
        bank_deg_, steering::bankForTrack(wanted, true_track_deg_, bank_limit_deg_), seconds);
    turnAndMove(steering::trackChange(bank_deg_, ground_speed_kt_, seconds, true_track_deg_, wanted),
                seconds);
}

void ScriptedAircraft::turnAndMove(double turnDegrees, double seconds) {
    true_track_deg_ = normalised(true_track_deg_ + turnDegrees);
    // Summed without normalising, so two full right circles give 720; the total tells both the
    // direction and the number of turns.
    total_turn_deg_ += turnDegrees;

    // Great-circle step from the present position on the new track.
    const double distance = ground_speed_kt_ * seconds / 3600.0 / kEarthRadiusNm;
    const double latitude = latitude_deg_ * kRadiansPerDegree;
    const double longitude = longitude_deg_ * kRadiansPerDegree;
    const double track = true_track_deg_ * kRadiansPerDegree;
    // The spherical destination-point formula, moving from the old position along the already
    // updated track.
    const double newLatitude = std::asin(std::sin(latitude) * std::cos(distance) +
                                         std::cos(latitude) * std::sin(distance) * std::cos(track));
    const double newLongitude =
        longitude + std::atan2(std::sin(track) * std::sin(distance) * std::cos(latitude),
                               std::cos(distance) - std::sin(latitude) * std::sin(newLatitude));
    latitude_deg_ = newLatitude / kRadiansPerDegree;
    // remainder keeps the longitude in -180–180 across the antimeridian: 181 becomes -179.
    longitude_deg_ = std::remainder(newLongitude / kRadiansPerDegree, 360.0);
    altitude_ft_ += vertical_speed_fpm_ * seconds / 60.0;
    elapsed_s_ += seconds;
}

void ScriptedAircraft::publish() const {
    if (standin::hasDataRef("sim/flightmodel/position/latitude"))
        standin::setDouble("sim/flightmodel/position/latitude", latitude_deg_);
    if (standin::hasDataRef("sim/flightmodel/position/longitude"))
        standin::setDouble("sim/flightmodel/position/longitude", longitude_deg_);
    setIfKnown("sim/flightmodel/position/hpath", static_cast<float>(true_track_deg_));
    setIfKnown("sim/flightmodel/position/psi", static_cast<float>(true_track_deg_));
    setIfKnown("sim/flightmodel/position/magpsi", static_cast<float>(magneticHeadingDegrees()));
    // Knots to m/s: 1852 m per NM over 3600 s, so 250 kt gives about 128.6 m/s.
    setIfKnown("sim/flightmodel/position/groundspeed",
               static_cast<float>(ground_speed_kt_ * 1852.0 / 3600.0));
    setIfKnown("sim/time/total_running_time_sec", static_cast<float>(elapsed_s_));
}

} // namespace testkit
