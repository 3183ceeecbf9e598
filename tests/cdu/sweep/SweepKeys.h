// The CDU keys the sweep presses, by the names a crew reads on the bezel, and the steps of a way to a
// screen: a key, or text typed into the scratchpad.
#pragma once

#include <string>
#include <vector>

namespace sweeptest {

enum class Key {
    L1,
    L2,
    L3,
    L4,
    L5,
    L6,
    R1,
    R2,
    R3,
    R4,
    R5,
    R6,
    NextPage,
    PrevPage,
    Menu,
    InitRef,
    Rte,
    DepArr,
    Altn,
    Vnav,
    Fix,
    Legs,
    Hold,
    Prog,
    NavRad,
    Exec,
    Delete,
    Clear,
};

// The twelve line keys in the order the sweep presses them.
extern const std::vector<Key> lineKeys;

const char* keyName(Key key);
bool isLeftKey(Key key);
// 1 to 6 for a line key.
int lineOf(Key key);

// One step of the way to a screen.
struct Step {
    Step(Key pressed) : key(pressed) {}
    Step(const char* typed) : typed(typed) {}
    Key key = Key::Clear;
    std::string typed; // typed when not empty, else the key pressed
};
using Path = std::vector<Step>;

std::string pathText(const Path& path);

} // namespace sweeptest
