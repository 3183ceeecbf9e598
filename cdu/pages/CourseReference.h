// CourseReference: the reference in which the CDU shows and takes courses. Courses are magnetic
// (true plus the simulator's variation, positive west) unless "Orlavex/fms/heading_ref" selects
// true; the aircraft's magnetic heading turns into a true bearing with the same variation.
#pragma once

#include "util/DataRef.h"

namespace VorlundQ8 {

class CourseReference {
public:
    // The heading reference is the IRS's to publish; it is shared here too in case this comes first.
    CourseReference();

    // Degrees to add to a true course to show it, and to subtract from an entered course: the
    // variation, or 0 while the reference is true.
    double shownOffsetDegrees() const;
    // The simulator's magnetic variation at the aircraft, degrees, positive west.
    double magneticVariationDegrees() const;
    // The magnetic heading of "sim/flightmodel/position/magpsi" as a true bearing, degrees.
    double trueHeadingDegrees() const;
    double magneticHeadingDegrees() const;

private:
    Sablek::DataRef<int> heading_ref_;
    Sablek::DataRef<float> magnetic_variation_;
    Sablek::DataRef<float> magnetic_heading_;
};

} // namespace VorlundQ8
