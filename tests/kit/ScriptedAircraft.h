// A test pilot: an aircraft that flies the track the guidance commands, frame by frame, over a
// spherical earth, and shows its state to the stand-in simulator's datarefs. It either turns straight
// onto a commanded track (fly) or, like the simulator's autopilot, steers from the course and the
// deviation the plugin publishes, rolling into bank-limited turns (steer).
#pragma once

namespace testkit {

// The deviation in dots that the FMS publishes for a cross-track error (NM, right positive).
double deviationDots(double crossTrackErrorNm);

class ScriptedAircraft {
public:
    // Degrees (latitude north, longitude east, true track) and knots.
    ScriptedAircraft(double latitudeDegrees, double longitudeDegrees, double trueTrackDegrees,
                     double groundSpeedKt);

    // Turns toward the commanded true track, the shorter way and no faster than the turn rate, then
    // moves along the new track for the given seconds. There is no wind: heading equals track.
    void fly(double commandedTrueTrackDegrees, double seconds);
    // The autopilot's mode: steers the course (true) with the intercept the deviation asks for, rolling
    // at the autopilot's roll rate up to the bank limit, and turning at the rate that bank gives at the
    // ground speed; then moves along the new track.
    void steer(double courseTrueDegrees, double deviationDots, double seconds);

    void setGroundSpeed(double knots) { ground_speed_kt_ = knots; }
    void setTurnRate(double degreesPerSecond) { turn_rate_deg_s_ = degreesPerSecond; }
    void setBankLimit(double degrees) { bank_limit_deg_ = degrees; }
    // Climbs (positive) or descends at this rate while it flies.
    void setVerticalSpeed(double feetPerMinute) { vertical_speed_fpm_ = feetPerMinute; }
    void setAltitude(double feet) { altitude_ft_ = feet; }
    // Positive west: magnetic = true + variation.
    void setMagneticVariation(double degrees) { magnetic_variation_deg_ = degrees; }
    void setTrueTrack(double degrees);
    void placeAt(double latitudeDegrees, double longitudeDegrees);

    double latitudeDegrees() const { return latitude_deg_; }
    double longitudeDegrees() const { return longitude_deg_; }
    double trueTrackDegrees() const { return true_track_deg_; }
    double magneticHeadingDegrees() const;
    double groundSpeedKt() const { return ground_speed_kt_; }
    double bankDegrees() const { return bank_deg_; }
    double altitudeFt() const { return altitude_ft_; }
    double verticalSpeedFpm() const { return vertical_speed_fpm_; }
    double magneticVariationDegrees() const { return magnetic_variation_deg_; }
    // Seconds flown since construction.
    double elapsedSeconds() const { return elapsed_s_; }
    // Degrees turned since construction, right positive: tells which way the aircraft went round.
    double totalTurnDegrees() const { return total_turn_deg_; }

    // Writes the state to those of the simulator's datarefs the stand-in knows: position, track,
    // heading, magnetic heading, ground speed (m/s) and the total running time.
    void publish() const;

private:
    void turnAndMove(double turnDegrees, double seconds);

    double latitude_deg_, longitude_deg_, true_track_deg_, ground_speed_kt_;
    double turn_rate_deg_s_ = 3.0;
    double bank_limit_deg_ = 25.0;
    double bank_deg_ = 0.0;
    double altitude_ft_ = 0.0;
    double vertical_speed_fpm_ = 0.0;
    double magnetic_variation_deg_ = 0.0;
    double elapsed_s_ = 0.0;
    double total_turn_deg_ = 0.0;
};

} // namespace testkit
