// Magnetic variation from the World Magnetic Model coefficient file, cached on a 0.1-degree grid.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Corvane {
namespace Navigation {

class Waypoint;
class MagneticVariation;

// The variation in degrees (positive west: the model's declination with its sign changed) at a geodetic
// position at sea level, for the date 2005.0. Reads the model's coefficient file anew on every call, in
// the "C" numeric locale; its coefficients are parsed again only when its text differs from the text the
// model parsed last. Never NaN: where the declination is undefined (near a magnetic or geographic pole) or
// the file cannot be read as a model, the result is 0 and one line on the standard output says why.
double magneticDeclination(double latitudeDegrees, double longitudeDegrees, const MagneticVariation& model);

class MagneticVariation {
public:
    // Throws std::runtime_error "No magnetic declination file found" when the file cannot be opened.
    explicit MagneticVariation(const std::string& path);
    ~MagneticVariation();

    // Radians, positive west (magnetic = true + variation); 0 within about 0.06 degrees of a pole.
    // Cached per 0.1-degree cell (latitude and longitude each truncated toward zero), evaluated at
    // the cell's centre, so that a result never depends on which position was asked first.
    double variationAt(const Waypoint& waypoint) const;

private:
    friend double magneticDeclination(double, double, const MagneticVariation&);
    double variationAtPosition(double latitudeRadians, double longitudeRadians) const;
    struct ParsedModel;
    // The expansion of the file as it is now; throws (after one line on the standard output) when it
    // cannot be opened or read as a model.
    std::shared_ptr<const ParsedModel> currentModel() const;

    std::string cof_path_;
    // (latitude degrees x 10, longitude degrees x 10), each truncated toward zero.
    mutable std::map<std::pair<int, int>, double> cache_;
    // The expansion last parsed, with the text it was parsed from; shared by copies, never changed.
    mutable std::shared_ptr<const ParsedModel> parsed_model_;
};

} // namespace Navigation
} // namespace Corvane
