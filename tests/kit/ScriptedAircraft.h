// A test pilot: an aircraft that flies the track the guidance commands, frame by frame, over a
// spherical earth, and shows its state to the stand-in simulator's datarefs.
#pragma once

namespace testkit {

class ScriptedAircraft {
public:
    // Degrees (latitude north, longitude east, true track) and knots.
    ScriptedAircraft(double latitudeDegrees, double longitudeDegrees, double trueTrackDegrees, double groundSpeedKt);

    // Turns toward the commanded true track, the shorter way and no faster than the turn rate, then
    // moves along the new track for the given seconds. There is no wind: heading equals track.
    void fly(double commandedTrueTrackDegrees, double seconds);

    void setGroundSpeed(double knots) { ground_speed_kt_ = knots; }
    void setTurnRate(double degreesPerSecond) { turn_rate_deg_s_ = degreesPerSecond; }
    // Positive west: magnetic = true + variation.
    void setMagneticVariation(double degrees) { magnetic_variation_deg_ = degrees; }
    void setTrueTrack(double degrees);
    void placeAt(double latitudeDegrees, double longitudeDegrees);

    double latitudeDegrees() const { return latitude_deg_; }
    double longitudeDegrees() const { return longitude_deg_; }
    double trueTrackDegrees() const { return true_track_deg_; }
    double magneticHeadingDegrees() const;
    double groundSpeedKt() const { return ground_speed_kt_; }
    double magneticVariationDegrees() const { return magnetic_variation_deg_; }
    // Seconds flown since construction.
    double elapsedSeconds() const { return elapsed_s_; }
    // Degrees turned since construction, right positive: tells which way the aircraft went round.
    double totalTurnDegrees() const { return total_turn_deg_; }

    // Writes the state to those of the simulator's datarefs the stand-in knows: position, track,
    // heading, magnetic heading, ground speed (m/s) and the total running time.
    void publish() const;

private:
    double latitude_deg_, longitude_deg_, true_track_deg_, ground_speed_kt_;
    double turn_rate_deg_s_ = 3.0;
    double magnetic_variation_deg_ = 0.0;
    double elapsed_s_ = 0.0;
    double total_turn_deg_ = 0.0;
};

} // namespace testkit
