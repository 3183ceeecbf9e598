// Work run in a child process forked from this one: either a state built once and tried many times, each
// try forked from the one that holds the state, so that whatever the try changes (routes, pages,
// performance entries, the simulator's datarefs) is gone with the child and the next try starts from the
// same state; or a run that builds its own state, so that a crash or a sanitizer's finding in it is one
// finding among others. The child writes its findings as text into a pipe and leaves without running
// destructors or exit handlers; a child that crashes, is killed by a sanitizer or hangs is itself a
// finding.
//
// The child must not wait on anything another thread of the parent holds (it has none of them): the
// entry sweep builds its states with the gauges' drawing off, and nothing in a try draws.
#pragma once

#include <functional>
#include <string>

namespace testkit {

struct ForkedResult {
    std::string output;  // what the child wrote
    bool completed;      // the child returned from its work and left normally
    std::string failure; // how it ended otherwise: signal, exit status or time-out
};

// Runs `work` in a child; `work` writes through the function it is given. A child still running after
// `timeoutSeconds` is killed. With `leakChecked` the child's memory is checked for leaks before it
// leaves (where the address sanitizer is linked in): for work whose state is its own, not the parent's.
ForkedResult runForked(const std::function<void(const std::function<void(const std::string&)>&)>& work,
                       double timeoutSeconds, bool leakChecked = false);

} // namespace testkit
