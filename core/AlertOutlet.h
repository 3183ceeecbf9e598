// AlertOutlet: what the systems and the performance model tell the crew through their owner: the
// bits of "Orlavex/fms/warn_flags" and the CDU messages. The FMS implements it; the systems call it on
// the main thread only.
#pragma once

#include <string>

namespace VorlundQ8 {

// Bits of "Orlavex/fms/warn_flags"; each has one owner, who changes it by read-modify-write.
enum WarnFlag : int {
    WarnIrsAligning = 0x01,
    WarnCduMessage = 0x04,
    WarnIrsFault = 0x20,
    WarnPerformanceFailed = 0x40,
    WarnNavigationPerformance = 0x80,
};

class AlertOutlet {
public:
    // Read-modify-write of one bit of "Orlavex/fms/warn_flags".
    virtual void setWarnFlag(WarnFlag flag, bool on) = 0;
    virtual void postMessage(const std::string& text) = 0;
    // Posts unless the text is already the newest message.
    virtual void postMessageOnce(const std::string& text) = 0;

protected:
    ~AlertOutlet() = default;
};

} // namespace VorlundQ8
