// Which legs of a flight route a frame visits: those whose computation or leg data can give anything else
// than they gave on the last frame.
#pragma once

#include "nav/AircraftState.h"
#include "nav/ComputedLeg.h"
#include "nav/Waypoint.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvane {
namespace Navigation {

// A leg's computation reads the leg, the two next to it and the aircraft (the active leg, and the legs that
// compute their own); its leg data reads the same three legs. So a frame visits the legs that can have
// changed since the last frame and the neighbours of what it changes: the active leg and the one after it,
// the legs computed on every frame and those before them, the legs next to one written since the last
// frame (noticed by where each leg is in memory, its position, its overfly and turn restrictions and its
// role), and those next to one that changed on this frame or the last. It visits every leg after an edit,
// in a copy of the route, when the aircraft state or its magnetic model is another object, and when the
// active leg goes back.
class LegChanges {
public:
    LegChanges() = default;
    // A copy's legs are new objects, linked to nothing yet: its first frame visits every leg.
    LegChanges(const LegChanges& other);
    LegChanges& operator=(const LegChanges& other);

    // After an edit of the route: the next frame visits every leg.
    void edited() { every_leg_ = true; }

    // A frame of the route `legs`, whose legs from `active` on are computed with `state`, then the leg data
    // refreshed from the leg before the active one on.
    void startFrame(const boost::ptr_vector<Waypoint>& legs, std::size_t active, const AircraftState& state);
    // Whether the leg data of every leg is refreshed: outside a frame, and in a frame that visits every leg.
    bool refreshesEveryLeg() const { return !frame_open_ || every_leg_now_; }

    // The first leg from `from` on whose computation may give anything else than on its last visit (the
    // size of the route when none): also every leg before `mayKeepFrom`, and a leg while nothing of it or
    // of the next leg is kept (the next leg is then computed on every frame, and this one reads it).
    // Notices the writes into the legs it passes since the last frame.
    std::size_t nextToVisit(const boost::ptr_vector<Waypoint>& legs, std::size_t from,
                            std::size_t mayKeepFrom);
    // The computation of leg `index` is about to run / has run: what it changes, the next leg reads now.
    void visiting(std::size_t index);
    void computed(std::size_t index, const Waypoint& leg, bool keptNothing);

    // Whether the leg data of leg `index` may come out otherwise; its refresh has run (which also turns the
    // turn at the leg before it the way a required turn direction asks).
    bool mayChangeLegData(std::size_t index) const { return (seen_[index].marks & kRefresh) != 0; }
    void legDataRefreshed(std::size_t index, const Waypoint& leg);
    // The legs whose geometry or leg data this frame has written.
    const std::vector<std::uint32_t>& touched() const { return touched_; }

    // What the frame changed makes the legs next to it visited on the next frame.
    void endFrame(const boost::ptr_vector<Waypoint>& legs);
    // A frame that stopped halfway: the next one visits every leg.
    void abandonFrame();

private:
    // What an edit writes into a leg outside the leg computations, as the last frame left it.
    struct Seen {
        const Waypoint* address = nullptr;
        double latitude = 0.0;
        double longitude = 0.0;
        std::uint32_t traits = 0;
        std::uint8_t marks = 0;
        // Nothing of the leg's computation was kept on its last visit (none yet).
        bool kept_nothing = true;

        static Seen of(const Waypoint& leg) {
            Seen seen;
            seen.address = &leg;
            seen.latitude = leg.lat_lon_.lat_;
            seen.longitude = leg.lat_lon_.lon_;
            seen.traits = (leg.restriction_.overfly_restriction_ ? 1u : 0u) |
                          static_cast<std::uint32_t>(leg.restriction_.turn_restriction_) << 1 |
                          static_cast<std::uint32_t>(leg.flag_) << 8;
            return seen;
        }
        // What the leg is as the route holds it now.
        bool sameAs(const Waypoint& leg) const {
            return address == &leg && bitwise::same(latitude, leg.lat_lon_.lat_) &&
                   bitwise::same(longitude, leg.lat_lon_.lon_) && traits == of(leg).traits;
        }
    };
    enum Mark : std::uint8_t { kVisit = 1, kRefresh = 2, kTouched = 4 };

    void noticeWrites(std::size_t index, const Waypoint& leg) {
        if (!seen_[index].sameAs(leg))
            written(index, Seen::of(leg));
    }
    void written(std::size_t index, const Seen& now);
    void mark(std::size_t index, std::uint8_t marks);
    void touch(std::size_t index);
    void visitNextFrame(std::size_t index);

    std::vector<Seen> seen_;
    // Each leg's geometry and leg data as the last frame that touched it left them.
    std::vector<ComputedLeg> settled_;
    std::vector<std::uint32_t> marked_;
    std::vector<std::uint32_t> touched_;
    std::vector<std::uint32_t> next_frame_;
    bool every_leg_ = true;
    bool every_leg_now_ = true;
    bool frame_open_ = false;
    const AircraftState* state_ = nullptr;
    const MagneticVariation* model_ = nullptr;
    std::size_t size_ = 0;
    std::size_t active_ = 0;
};

} // namespace Navigation
} // namespace Corvane
