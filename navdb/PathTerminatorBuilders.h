// The leg of each path terminator, built from its line of a procedure file: the layout of the line
// (field count, restriction group, turn field) and the builder that makes the leg, one per path
// terminator, in one table.
#pragma once

#include "navdb/LegFields.h"

#include "nav/Airport.h"
#include "nav/Waypoint.h"

#include <cstddef>
#include <memory>

namespace Corvane {
namespace Navigation {
class MagneticVariation;
}

namespace Database {

class ProcedureLegBuilder;

// What a builder uses besides the fields: the navaid and fix look-ups near the airport, and the
// magnetic model (may be null: no variation).
struct LegSource {
    const LegFields& fields;
    const ProcedureLegBuilder& lookups;
    const Navigation::Airport& airport;
    Navigation::MagneticVariation* magneticVariation;
};

// Null when the line cannot give the leg (a hold with a bad length unit); look-up failures throw.
using LegBuildFunction = std::unique_ptr<Navigation::Waypoint> (*)(const LegSource&);

// Where the fields of a path terminator are: at least `minimumFields` fields, the restriction group
// of eight from `groupStart`, the turn direction in `turnField` (-1: none); and its builder.
struct LegLayout {
    const char* pathTerminator;
    std::size_t minimumFields;
    int groupStart;
    int turnField;
    LegBuildFunction build;
};

constexpr std::size_t kPathTerminatorCount = 23;

// In the order of the path terminators' codes (legTypeCode), from 1.
extern const LegLayout kLegLayouts[kPathTerminatorCount];

} // namespace Database
} // namespace Corvane
