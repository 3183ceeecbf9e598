// CduHandOver: what the remote CDU server may touch of the avionics, given by the plugin frame:
// the screen it renders and the key datarefs it hands presses to. Both are safe to use from the
// server's thread. Empty when the FMS could not be built; the server then answers the screen and
// key paths with 503 and touches nothing.
#pragma once

namespace Corvane::CDU {
class PageManager;
}
namespace VorlundQ8 {
class CduKeyDatarefs;
}

namespace Quillon::server {

struct CduHandOver {
    const Corvane::CDU::PageManager* screen = nullptr;
    VorlundQ8::CduKeyDatarefs* keys = nullptr;

    bool available() const { return screen != nullptr && keys != nullptr; }
};

} // namespace Quillon::server
