// Plugin libraries, plugin look-up and messages, and the user aircraft.
#include "State.h"

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>

using namespace standin::detail;

namespace {
int nextPluginId() {
    int id = 1; // 0 is the simulator itself
    for (const Plugin& p : state().plugins)
        id = std::max(id, p.id + 1);
    return id;
}

// Makes `id` the calling plugin for the duration of one entry-point call.
struct AsPlugin {
    int previous;
    explicit AsPlugin(int id) : previous(state().currentPlugin) { state().currentPlugin = id; }
    ~AsPlugin() { state().currentPlugin = previous; }
};
} // namespace

extern "C" {

XPLMPluginID XPLMGetMyID(void) {
    STANDIN_CHECK_THREAD();
    return state().currentPlugin;
}

XPLMPluginID XPLMFindPluginBySignature(const char* signature) {
    STANDIN_CHECK_THREAD();
    if (!signature)
        return XPLM_NO_PLUGIN_ID;
    for (const Plugin& p : state().plugins)
        if (p.signature == signature)
            return p.id;
    return XPLM_NO_PLUGIN_ID;
}

void XPLMSendMessageToPlugin(XPLMPluginID plugin, int message, void* parameter) {
    STANDIN_CHECK_THREAD();
    // Messages to plugins of the stand-in are recorded; their parameter is taken as text.
    state().messages.push_back(standin::PluginMessage{
        plugin, message, parameter ? std::string(static_cast<const char*>(parameter)) : ""});
}

void XPLMGetNthAircraftModel(int index, char* outFileName, char* outPath) {
    STANDIN_CHECK_THREAD();
    std::string path = index == 0 ? state().config.aircraftPath : std::string();
    std::string file =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    if (outFileName) {
        std::strncpy(outFileName, file.c_str(), 256);
        outFileName[255] = '\0';
    }
    if (outPath) {
        std::strncpy(outPath, path.c_str(), 512);
        outPath[511] = '\0';
    }
}

} // extern "C"

namespace standin {

// A plugin library stays mapped once loaded, as one built with GCC does anyway (its unique symbols keep
// it): one built with clang and unmapped would take with it the serialization library's registrations
// of the types it shares with the test program that loaded it (the library drops every registration of
// a type when one of them goes), and that program could then read no route file.
PluginLibrary::PluginLibrary(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_)
        throw std::runtime_error(std::string("stand-in: cannot load plugin: ") + dlerror());
    start_ = dlsym(handle_, "XPluginStart");
    enable_ = dlsym(handle_, "XPluginEnable");
    disable_ = dlsym(handle_, "XPluginDisable");
    stop_ = dlsym(handle_, "XPluginStop");
    message_ = dlsym(handle_, "XPluginReceiveMessage");
    if (!start_ || !enable_ || !disable_ || !stop_ || !message_) {
        dlclose(handle_);
        throw std::runtime_error("stand-in: " + path + " lacks one of the five plugin entry points");
    }
    id_ = nextPluginId();
    state().plugins.push_back(Plugin{id_, "", false});
}

PluginLibrary::~PluginLibrary() {
    auto& plugins = state().plugins;
    for (auto it = plugins.begin(); it != plugins.end(); ++it)
        if (it->id == id_) {
            plugins.erase(it);
            break;
        }
    if (handle_)
        dlclose(handle_);
}

int PluginLibrary::start() {
    AsPlugin as(id_);
    // The simulator hands out buffers of 256 bytes.
    char name[256] = {0}, signature[256] = {0}, description[256] = {0};
    int result = reinterpret_cast<XPluginStart_f>(start_)(name, signature, description);
    name_ = name;
    signature_ = signature;
    description_ = description;
    for (Plugin& p : state().plugins)
        if (p.id == id_)
            p.signature = signature_;
    return result;
}

int PluginLibrary::enable() {
    AsPlugin as(id_);
    return reinterpret_cast<XPluginEnable_f>(enable_)();
}

void PluginLibrary::disable() {
    AsPlugin as(id_);
    reinterpret_cast<XPluginDisable_f>(disable_)();
}

void PluginLibrary::stop() {
    AsPlugin as(id_);
    reinterpret_cast<XPluginStop_f>(stop_)();
}

void PluginLibrary::receiveMessage(int from, int message, void* parameter) {
    AsPlugin as(id_);
    reinterpret_cast<XPluginReceiveMessage_f>(message_)(from, message, parameter);
}

int addFakePlugin(const std::string& signature) {
    int id = nextPluginId();
    state().plugins.push_back(Plugin{id, signature, true});
    return id;
}

std::vector<PluginMessage> sentMessages() {
    return state().messages;
}

} // namespace standin
