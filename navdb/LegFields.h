// The fields of one leg line of a procedure file, read with the number rules of procedure files.
#pragma once

#include "navdb/NavTextLine.h"

#include "nav/Angle.h"
#include "nav/Units.h"
#include "nav/Waypoint.h"

#include <string>
#include <string_view>
#include <vector>

namespace Corvane {
namespace Database {

class LegFields {
public:
    // The fields are borrowed; the caller has checked that there are enough of them.
    explicit LegFields(const std::vector<std::string_view>& fields) : fields_(fields) {}

    std::string text(int n) const { return std::string(fields_[n]); }
    std::string_view view(int n) const { return fields_[n]; }
    int integer(int n) const { return NavTextLine::parseInteger(fields_[n]).value_or(0); }
    double real(int n) const { return NavTextLine::parseNumber(fields_[n]).value_or(0.0); }
    Geometry::Angle<1> latitude(int n) const { return Geometry::latitudeFromDegrees(real(n)); }
    Geometry::Angle<2> longitude(int n) const { return Geometry::longitudeFromDegrees(real(n)); }
    units::NauticalMiles distance(int n) const { return units::NauticalMiles(real(n)); }
    // A plain waypoint with this ident at the latitude and longitude fields; not looked up.
    Navigation::Waypoint fix(const std::string& ident, int latitudeField, int longitudeField) const {
        return Navigation::Waypoint(ident, latitude(latitudeField), longitude(longitudeField), "", "");
    }
    // "(" + text + ")", the ident of legs that end without a fix.
    std::string bracketed(int n) const { return "(" + text(n) + ")"; }
    // An empty field or a single space names no navaid.
    bool namesNavaid(int n) const { return !fields_[n].empty() && fields_[n] != " "; }

private:
    const std::vector<std::string_view>& fields_;
};

} // namespace Database
} // namespace Corvane
