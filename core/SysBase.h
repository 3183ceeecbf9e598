// SysBase: the life cycle of every simulated system. The plugin's start-up flight loop calls init
// once (and startRunning when the simulator starts with the engines running); the per-frame flight
// loop calls update with the seconds elapsed since its previous call.
#pragma once

namespace VorlundQ8 {

class SysBase {
public:
    virtual ~SysBase() = default;
    virtual void init() = 0;
    virtual void update(float elapsedSeconds) = 0;
    virtual void startRunning() = 0;
};

} // namespace VorlundQ8
