// Keys pressed on a CDU as a pilot presses them, through the page manager's entry points (which take
// its screen lock): CLR until the scratchpad line is empty, the entry typed character by character
// (DEL for "DELETE"), then the line key, and one CDU frame to show the result.
#pragma once

#include "cdu/PageManager.h"

#include <string>

namespace testkit {

class CduPilot {
public:
    using Manager = Corvane::CDU::PageManager;
    using Key = Manager::KeyOperation;

    explicit CduPilot(Manager& cdu) : cdu_(cdu) {}

    void clearScratchpad() {
        while (cdu_.hasMessages() || !cdu_.scratchpad().empty())
            cdu_.pressKey(&Manager::pressClear);
    }
    void type(const std::string& text) {
        for (char c : text)
            cdu_.typeKey(std::string(1, c));
    }
    // A key, then the frame that shows its effect.
    void press(Key key) {
        cdu_.pressKey(key);
        cdu_.update();
    }
    void enter(const std::string& text, Key key) {
        clearScratchpad();
        if (text == "DELETE")
            cdu_.pressKey(&Manager::pressDelete);
        else
            type(text);
        press(key);
    }
    // The newest message, taken off the scratchpad line; empty without one.
    std::string takeMessage() {
        const std::string message = cdu_.currentMessage();
        if (!message.empty())
            cdu_.popMessage();
        return message;
    }

    static constexpr Key L1 = &Manager::pressLLSK1;
    static constexpr Key L2 = &Manager::pressLLSK2;
    static constexpr Key L3 = &Manager::pressLLSK3;
    static constexpr Key L4 = &Manager::pressLLSK4;
    static constexpr Key L5 = &Manager::pressLLSK5;
    static constexpr Key L6 = &Manager::pressLLSK6;
    static constexpr Key R1 = &Manager::pressRLSK1;
    static constexpr Key R2 = &Manager::pressRLSK2;
    static constexpr Key R3 = &Manager::pressRLSK3;
    static constexpr Key R4 = &Manager::pressRLSK4;
    static constexpr Key R5 = &Manager::pressRLSK5;
    static constexpr Key R6 = &Manager::pressRLSK6;
    static constexpr Key NextPage = &Manager::pressNextPage;
    static constexpr Key PrevPage = &Manager::pressPrevPage;
    static constexpr Key Exec = &Manager::pressExec;

private:
    Manager& cdu_;
};

} // namespace testkit
