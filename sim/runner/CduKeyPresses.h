// CduKeyPresses: CDU keys that the runner presses from a time of its clock on (--keys), one a frame,
// through the keys' datarefs as the cockpit presses them. Keys are named as the remote CDU's web page
// names them (its key paths without the slash: RTE, LLSK3, EXEC, A, 1, SP, DEL, SL, CLR, DOT, MINUS...),
// in any case; text between double quotes is typed a character a key ("KSEA" is K, S, E, A; a space is
// SP, '/' SL, '.' DOT and '-' the +/- key).
#pragma once

#include <string>
#include <vector>

namespace runner {

struct CduKeyPresses {
    double atSeconds = 0.0;
    std::vector<std::string> datarefs; // the keys' datarefs, in the order they are pressed
    std::string given;                 // as on the command line, for messages
};

// "SECONDS:KEY,KEY,\"TEXT\",...". False with the reason for a malformed list, an unknown key or a
// character that no key types.
bool parseCduKeyPresses(const std::string& text, CduKeyPresses& presses, std::string& reason);

} // namespace runner
