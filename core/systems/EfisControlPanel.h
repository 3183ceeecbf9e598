// EfisControlPanel: the EFIS control panel of the navigation display (mode, range, pointers and
// layer toggles). It is not a SysBase: the FMS resets it with init and updates it every frame.
#pragma once

namespace VorlundQ8 {

class EfisControlPanel {
public:
    EfisControlPanel();

    void init();
    void update(float elapsedSeconds);
};

} // namespace VorlundQ8
