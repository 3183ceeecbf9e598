// SteppedWork: work too long for one frame, run on the main thread a part at a time, each part until a
// deadline. The work runs on a stack of its own, so that it can stop where it stands, in the middle of a
// library's call that reads a stream for one, and go on from there on the next frame.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Sablek {

class SteppedWork {
public:
    using Clock = std::chrono::steady_clock;

    // `work` is handed this object, whose pause() it calls where it may stop. Nothing runs before the
    // first runUntil.
    explicit SteppedWork(std::function<void(SteppedWork&)> work);
    // Work begun and not ended is brought to its end first: pause() then gives false, and the work
    // gives up, its objects destroyed as it returns or throws.
    ~SteppedWork();
    SteppedWork(const SteppedWork&) = delete;
    SteppedWork& operator=(const SteppedWork&) = delete;

    // Runs the work on until it has ended (true) or it pauses once the deadline has passed (false). An
    // exception that leaves the work is thrown here, once; the work has then ended.
    bool runUntil(Clock::time_point deadline);
    bool finished() const;

    // Within the work: stops here until the next runUntil when this part's deadline has passed. False
    // once the work is to give up.
    bool pause();

private:
    struct Fiber;
    std::unique_ptr<Fiber> fiber_;
};

} // namespace Sablek
