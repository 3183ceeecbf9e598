// GuidanceOutlet: what the page manager tells the owner of the guidance when a route is activated
// or executed, what the CLB and DES pages ask of the autopilot, and what the DES page sets of its
// pause at the top of descent. The FMS implements it;
// the page manager and its pages call it on the main thread only.
#pragma once

namespace VorlundQ8 {

class GuidanceOutlet {
public:
    // ACTIVATE of a route: the simulator's FMS entries are written again for it.
    virtual void reprogramSimulatorFms() = 0;
    // A route executed (an activation, a direct-to, any EXEC) after a guidance error such as END OF
    // ROUTE: the guidance starts again once the next tick has programmed the simulator's entries.
    virtual void restartGuidance() = 0;
    // CLB DIR and DES DIR: the MCP altitude is pushed through, as by the MCP altitude knob.
    virtual void interveneAltitude() = 0;
    // PAUSE T/D of the DES page: armed, the FMS pauses the simulator once when the top of descent
    // comes near.
    virtual bool pauseAtTopOfDescentArmed() const = 0;
    virtual void togglePauseAtTopOfDescent() = 0;

protected:
    ~GuidanceOutlet() = default;
};

} // namespace VorlundQ8
