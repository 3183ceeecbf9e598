/*
 * Names CDU keys for the sweep's logs, splits line keys into left and right with their row, and
 * writes a way to a screen as one line of text. keyName and lineOf both depend on the order of the
 * Key enumerators.
 */
#include "SweepKeys.h"

namespace sweeptest {

const std::vector<Key> lineKeys = {Key::L1, Key::L2, Key::L3, Key::L4, Key::L5, Key::L6,
                                   Key::R1, Key::R2, Key::R3, Key::R4, Key::R5, Key::R6};

const char* keyName(Key key) {
    // One name per enumerator, in declaration order, so the enum's value is the index; adding a
    // key means adding its name at the same place.
    static const char* const names[] = {"L1",   "L2",      "L3",   "L4",     "L5",   "L6",   "R1",
                                        "R2",   "R3",      "R4",   "R5",     "R6",   "NEXT", "PREV",
                                        "MENU", "INITREF", "RTE",  "DEPARR", "ALTN", "VNAV", "FIX",
                                        "LEGS", "HOLD",    "PROG", "NAVRAD", "EXEC", "DEL",  "CLR"};
    return names[static_cast<int>(key)];
}

bool isLeftKey(Key key) {
    return key >= Key::L1 && key <= Key::L6;
}

int lineOf(Key key) {
    // A right key counts from R1: R3 gives 8 - 6 + 1 = 3. Any key that is not a left key falls
    // into this branch.
    return isLeftKey(key) ? static_cast<int>(key) - static_cast<int>(Key::L1) + 1
                          : static_cast<int>(key) - static_cast<int>(Key::R1) + 1;
}

std::string pathText(const Path& path) {
    std::string text;
    for (const Step& step : path) {
        if (!text.empty())
            text += ",";
        // Typed text is quoted to set it apart from key names: {MENU, "SEA", L1} becomes
        // MENU,"SEA",L1.
        text += step.typed.empty() ? std::string(keyName(step.key)) : "\"" + step.typed + "\"";
    }
    return text;
}

} // namespace sweeptest
