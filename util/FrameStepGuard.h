// FrameStepGuard: runs one unit of per-frame work (one system, one step of an update) so that
// its error neither reaches the simulator nor stops the units after it. An error is logged when it
// first appears and again only after the unit has run cleanly, so a fault that repeats on every
// frame writes one line, not thirty a second.
#pragma once

#include "util/Log.h"

#include <exception>
#include <map>
#include <string>

namespace Sablek {

class FrameStepGuard {
public:
    // Returns false when the unit raised.
    template <typename Work> bool run(const char* unit, Work&& work) {
        try {
            work();
            // Nearly always nothing is failing: no key is built then.
            if (!failing_.empty())
                failing_.erase(unit);
            return true;
        } catch (const std::exception& error) {
            report(unit, error.what());
        } catch (...) {
            report(unit, "unknown error");
        }
        return false;
    }

private:
    void report(const char* unit, const std::string& message) {
        auto [at, inserted] = failing_.emplace(unit, message);
        if (!inserted && at->second == message)
            return;
        at->second = message;
        LogMessage() << logError << unit << ": " << message << logEnd;
    }

    std::map<std::string, std::string> failing_;
};

} // namespace Sablek
