// Which legs of a flight route a frame visits: those whose computation or leg data can give anything else
// than they gave on the last frame.
#pragma once

#include "nav/AircraftState.h"
#include "nav/ComputedLeg.h"
#include "nav/Waypoint.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace Corvane {
namespace Navigation {

// `kept` as it stands for legs that moved: element i becomes the one that was at `movedFrom[i]` (a default
// one for -1, or past its end). An empty `kept` holds nothing yet and stays so.
template <class T> void moveKept(std::vector<T>& kept, const std::vector<std::int32_t>& movedFrom) {
    if (kept.empty())
        return;
    // Each element is made once, from the one it moves from or as a default one.
    std::vector<T> moved;
    moved.reserve(movedFrom.size());
    for (std::int32_t from : movedFrom)
        if (from >= 0 && static_cast<std::size_t>(from) < kept.size())
            moved.push_back(std::move(kept[static_cast<std::size_t>(from)]));
        else
            moved.emplace_back();
    kept.swap(moved);
}

// A leg's computation reads the leg, the two next to it and the aircraft (the active leg, and the legs that
// compute their own); its leg data reads the same three legs. So a frame visits the legs that can have
// changed since the last frame and the neighbours of what it changes: the active leg and the one after it,
// the legs computed on every frame and those before them, the legs next to one the route's owners wrote
// since the last frame (the route tells of each write), and those next to one that changed on this frame
// or the last. It visits every leg after an edit, in a copy of the route, when the aircraft state or its
// magnetic model is another object, and when the active leg goes back. None of this looks at the legs that
// are not visited: a frame's work follows what changed, not the length of the route.
class LegChanges {
public:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    LegChanges() = default;
    // A copy's legs are new objects, linked to nothing yet: its first frame visits every leg.
    LegChanges(const LegChanges& other);
    LegChanges& operator=(const LegChanges& other);

    // After an edit of the route: the next frame visits every leg.
    void edited() { every_leg_ = true; }
    // Between frames the legs moved: leg i of the route is the one that was at `movedFrom[i]`, or a new one
    // where that is -1. What is known of each leg moves along with it.
    void moved(const std::vector<std::int32_t>& movedFrom);
    // Between frames, the route wrote into leg `index` what its computation, or that of a leg next to it,
    // may read: the next frame visits the three.
    void written(std::size_t index, const Waypoint& leg);
    // Between frames, the route wrote what the predicted times and fuel of the legs from `index` on are
    // summed from: the next refresh sums them again from there.
    void timesChangedFrom(std::size_t index) { times_from_ = index < times_from_ ? index : times_from_; }
    // The predicted altitude of leg `index` changed (by the prediction pass between frames, or by the leg's
    // own computation within one): the leg and the one after it, which may read it, are visited.
    void altitudeWritten(std::size_t index);
    // The predicted fuel and time of leg `index` were written with other values. A prediction pass writes
    // some legs twice, the second time back to what the last sum read: only a leg whose values differ from
    // those makes the next refresh sum again.
    void predictedLegWritten(std::size_t index, double fuelKg, double timeH);

    // A frame of the route `legs`, whose legs from `active` on are computed with `state`, then the leg data
    // refreshed from the leg before the active one on.
    void startFrame(const boost::ptr_vector<Waypoint>& legs, std::size_t active, const AircraftState& state);
    // Whether the leg data of every leg is refreshed: outside a frame, and in a frame that visits every leg.
    bool refreshesEveryLeg() const { return !frame_open_ || every_leg_now_; }

    // The first leg from `from` on whose computation may give anything else than on its last visit (the
    // size of the route when none): also every leg before `mayKeepFrom`, and a leg while nothing of it or
    // of the next leg is kept (the next leg is then computed on every frame, and this one reads it).
    // Asked with `from` rising through a frame.
    std::size_t nextToVisit(std::size_t from, std::size_t mayKeepFrom);
    // The computation of leg `index` is about to run / has run: what it changes, the next leg reads now.
    void visiting(std::size_t index);
    void computed(std::size_t index, const Waypoint& leg, bool keptNothing);

    // Whether the leg data of leg `index` may come out otherwise; its refresh has run (which also turns the
    // turn at the leg before it the way a required turn direction asks).
    bool mayChangeLegData(std::size_t index) const { return (seen_[index].marks & kRefresh) != 0; }
    // The first leg from `from` on whose leg data may come out otherwise (the size of the route when
    // none). Asked with `from` rising through a refresh, after the frame's computations.
    std::size_t nextToRefresh(std::size_t from);
    void legDataRefreshed(std::size_t index, const Waypoint& leg);
    // The first leg whose predicted time and fuel may come out otherwise (none when no leg's may); the
    // refresh has summed them from there.
    std::size_t timesFrom() const;
    void timesRefreshed(const boost::ptr_vector<Waypoint>& legs, std::size_t from);
    // The legs whose geometry or leg data this frame has written.
    const std::vector<std::uint32_t>& touched() const { return touched_; }

    // What the frame changed makes the legs next to it visited on the next frame.
    void endFrame(const boost::ptr_vector<Waypoint>& legs);
    // A frame that stopped halfway: the next one visits every leg.
    void abandonFrame();

private:
    struct Seen {
        // What the leg's neighbours read of it besides its geometry: overfly and turn restriction, role.
        std::uint32_t traits = 0;
        std::uint8_t marks = 0;
        // Nothing of the leg's computation was kept on its last visit: it is in `kept_nothing_`.
        bool kept_nothing = false;

        static std::uint32_t traitsOf(const Waypoint& leg) {
            return (leg.restriction().overfly_restriction_ ? 1u : 0u) |
                   static_cast<std::uint32_t>(leg.restriction().turn_restriction_) << 1 |
                   static_cast<std::uint32_t>(leg.role()) << 8;
        }
    };
    enum Mark : std::uint8_t { kVisit = 1, kRefresh = 2, kTouched = 4 };

    void mark(std::size_t index, std::uint8_t marks);
    void touch(std::size_t index);
    void visitNextFrame(std::size_t index);
    void setKeptNothing(std::size_t index, bool keptNothing);
    // The first index from `from` on in `sorted`, passed by `cursor` as `from` rises; `none` when none.
    static std::size_t firstFrom(const std::vector<std::uint32_t>& sorted, std::size_t& cursor,
                                 std::size_t from);
    // A visit marks leg `index` for a refresh.
    void markForRefresh(std::size_t index);

    std::vector<Seen> seen_;
    // Each leg's geometry and leg data as the last frame that touched it left them.
    std::vector<ComputedLeg> settled_;
    // The legs of which nothing was kept on their last visit: they, and the legs before them, are visited
    // on every frame.
    std::set<std::uint32_t> kept_nothing_;
    std::vector<std::uint32_t> marked_;
    std::vector<std::uint32_t> touched_;
    std::vector<std::uint32_t> next_frame_;
    // The legs marked for a visit as the frame began, in order; those the frame's visits mark for a
    // refresh, in the order of the visits, which rise.
    std::vector<std::uint32_t> to_visit_;
    std::size_t visit_cursor_ = 0;
    std::vector<std::uint32_t> to_refresh_;
    std::size_t refresh_cursor_ = 0;
    std::size_t times_from_ = none;
    // The predicted fuel and time of each leg as the last sum over it read them, and the legs written
    // with others since: a pass writes most legs of a long route on every frame, so they are listed in a
    // vector, each once, with a state per leg instead of a tree of them.
    enum class PredictionState : std::uint8_t { NotListed, Changed, WrittenBack };
    std::vector<std::pair<double, double>> summed_;
    std::vector<PredictionState> prediction_states_;
    std::vector<std::uint32_t> changed_predictions_;
    void forgetChangedPredictions();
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
