/*
 * Reads the three datarefs on every call and derives the shown offset and the true heading from
 * them; nothing is cached between calls.
 */
#include "cdu/pages/CourseReference.h"

namespace VorlundQ8 {

using Sablek::DataRefCore;

CourseReference::CourseReference()
    : heading_ref_("Orlavex/fms/heading_ref", DataRefCore::ReadOnly, true),
      magnetic_variation_("sim/flightmodel/position/magnetic_variation", DataRefCore::ReadOnly),
      magnetic_heading_("sim/flightmodel/position/magpsi", DataRefCore::ReadOnly) {}

double CourseReference::shownOffsetDegrees() const {
    // Any nonzero value selects true.
    return heading_ref_.get() != 0 ? 0.0 : magneticVariationDegrees();
}

double CourseReference::magneticVariationDegrees() const {
    return magnetic_variation_.get();
}

double CourseReference::trueHeadingDegrees() const {
    // With variation positive west, magnetic = true + variation. For example, magpsi 100 with
    // variation 5 gives a true heading of 95.
    return magneticHeadingDegrees() - magneticVariationDegrees();
}

double CourseReference::magneticHeadingDegrees() const {
    return magnetic_heading_.get();
}

} // namespace VorlundQ8
