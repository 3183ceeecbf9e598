// The five entry points the simulator calls. No exception leaves them: what the frame cannot handle
// itself is written to the simulator's log.
#include "core/plugin/PluginFrame.h"

#include "simapi/Utilities.h"

#include <exception>
#include <string>

namespace {

// The function-local static builds the frame on the first entry point's call and keeps that one
// frame until the program ends.
VorlundQ8::PluginFrame& frame() {
    static VorlundQ8::PluginFrame instance;
    return instance;
}

// A std::exception is logged with its message and anything else as unknown. Each line names the
// entry point it came from.
template <typename Work> void guarded(const char* entryPoint, Work&& work) {
    try {
        work();
    } catch (const std::exception& error) {
        XPLMDebugString((std::string("Orlavex: ") + entryPoint + ": " + error.what() + "\n").c_str());
    } catch (...) {
        XPLMDebugString((std::string("Orlavex: ") + entryPoint + ": unknown error\n").c_str());
    }
}

} // namespace

#define ORLAVEX_EXPORT extern "C" __attribute__((visibility("default")))

ORLAVEX_EXPORT int XPluginStart(char* name, char* signature, char* description) {
    guarded("start", [&] { frame().start(name, signature, description); });
    // The result is 1 even when start threw, so the simulator goes on as if the plugin had
    // started; enable does the same.
    return 1;
}

ORLAVEX_EXPORT int XPluginEnable() {
    guarded("enable", [] { frame().enable(); });
    return 1;
}

ORLAVEX_EXPORT void XPluginDisable() {
    guarded("disable", [] { frame().disable(); });
}

ORLAVEX_EXPORT void XPluginStop() {
    guarded("stop", [] { frame().stop(); });
}

ORLAVEX_EXPORT void XPluginReceiveMessage(int from, int message, void* parameter) {
    // Only the message number reaches the frame; the sender and the parameter are dropped.
    guarded("message", [&] { frame().receiveMessage(message); });
}
