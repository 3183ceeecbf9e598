// The vertical points of a route: where the predicted profile reaches the top of climb, FL100, a step
// climb or the top of descent. A prediction pass finds them and publishes them whole with the rest of
// its predictions; the route places a mark for each and the display and the pages read them by kind.
// A new kind is one line in the table below and the pass that finds it.
#pragma once

#include "nav/ComputedLeg.h"
#include "nav/Units.h"

#include <boost/serialization/nvp.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Corvane {
namespace Navigation {

// Where a vertical point lies: after (or, for a point measured before, before) the waypoint at `index`,
// `distance` away from it. Index 0 means no point.
struct VerticalPointInfo {
    std::uint32_t index = 0;
    units::NauticalMiles distance;

    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("index", index);
        archive& boost::serialization::make_nvp("distance", distance);
    }
};

// In the order the display draws their marks.
enum class VerticalPointKind : std::uint8_t { TopOfClimb, Fl100, StepClimb, TopOfDescent };

struct VerticalPointStyle {
    VerticalPointKind kind;
    const char* ident; // of the mark placed on the route
    // Measured back from the waypoint at its index (the point lies on the leg into it), rather than on
    // from it along the next leg.
    bool beforeWaypoint;
};

inline constexpr std::array<VerticalPointStyle, 4> kVerticalPointStyles = {{
    {VerticalPointKind::TopOfClimb, "T/C", false},
    {VerticalPointKind::Fl100, "FL100", false},
    {VerticalPointKind::StepClimb, "S/C", false},
    {VerticalPointKind::TopOfDescent, "T/D", true},
}};
inline constexpr std::size_t kVerticalPointKinds = kVerticalPointStyles.size();
// Each kind's style stands at the kind's place in the table.
constexpr bool stylesInKindOrder() {
    for (std::size_t i = 0; i < kVerticalPointKinds; ++i)
        if (static_cast<std::size_t>(kVerticalPointStyles[i].kind) != i)
            return false;
    return true;
}
static_assert(stylesInKindOrder());

// One point of each kind, as one prediction pass found them.
class VerticalPoints {
public:
    const VerticalPointInfo& operator[](VerticalPointKind kind) const {
        return points_[static_cast<std::size_t>(kind)];
    }
    VerticalPointInfo& operator[](VerticalPointKind kind) { return points_[static_cast<std::size_t>(kind)]; }

    // Every point gone, its distance kept: the waypoints they are counted from have moved.
    void forgetIndexes() {
        for (VerticalPointInfo& point : points_)
            point.index = 0;
    }
    // Every point at or past the end of a route of `count` waypoints gone, its distance too.
    void forgetBeyond(std::size_t count) {
        for (VerticalPointInfo& point : points_)
            if (point.index >= count)
                point = VerticalPointInfo();
    }
    // Bit for bit the same places.
    bool samePlaces(const VerticalPoints& other) const {
        for (std::size_t i = 0; i < points_.size(); ++i) {
            const VerticalPointInfo& mine = points_[i];
            const VerticalPointInfo& theirs = other.points_[i];
            if (mine.index != theirs.index || !bitwise::same(mine.distance.m_rep, theirs.distance.m_rep))
                return false;
        }
        return true;
    }

private:
    std::array<VerticalPointInfo, kVerticalPointKinds> points_{};
};

} // namespace Navigation
} // namespace Corvane
