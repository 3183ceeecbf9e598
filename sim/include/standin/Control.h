// Control interface of the headless stand-in simulator: what tests and the runner use to play
// the simulator's, the cockpit's and the pilot's part.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace standin {

struct Config {
    // Dataref registry file; empty = the one shipped with the stand-in.
    std::string datarefFile;
    // Command list file; empty = the one shipped with the stand-in.
    std::string commandFile;
    // Simulator folder (ends with '/') and the user aircraft's full .acf path.
    std::string systemPath = "/tmp/standin-sim/";
    std::string aircraftPath = "/tmp/standin-sim/Aircraft/SampleJet/SampleJet.acf";
    int simulatorVersion = 11550;
    int interfaceVersion = 301;
    // Echo captured debug output to standard error as well.
    bool echoDebugOutput = false;
};

// Starts the simulator afresh: forgets every registration and reloads the registries.
// The calling thread becomes the simulator's main thread.
void reset(const Config& config = Config());
const Config& config();

// ---- datarefs, as the simulator or the cockpit would see and change them (writability is ignored)
bool hasDataRef(const std::string& name);
int dataRefTypes(const std::string& name);
int sharerCount(const std::string& name);
bool isAccessor(const std::string& name);
void setInt(const std::string& name, int value);
void setFloat(const std::string& name, float value);
void setDouble(const std::string& name, double value);
void setIntArray(const std::string& name, const std::vector<int>& values);
void setFloatArray(const std::string& name, const std::vector<float>& values);
void setBytes(const std::string& name, const std::string& bytes);
int getInt(const std::string& name);
float getFloat(const std::string& name);
double getDouble(const std::string& name);
std::vector<int> getIntArray(const std::string& name);
std::vector<float> getFloatArray(const std::string& name);
std::string getBytes(const std::string& name);
// Adds a dataref as another plugin or the aircraft would (types, writable, array/byte length).
void addDataRef(const std::string& name, int types, bool writable, int length = 0);

// ---- time and frames
// Runs `frames` flight loops of `dt` seconds each; after each one the draw phases run
// (when the graphics context is up) `drawCallsPerFrame` times.
void step(int frames = 1, float dt = 1.0f / 30.0f);
void setDrawCallsPerFrame(int calls);
float elapsedTime();
int cycleNumber();
size_t flightLoopCount();
// The interval the loop asked for last (0 when it is not scheduled), for tests of the rules.
float flightLoopInterval(void* callback, void* refcon);

// ---- commands
bool hasCommand(const std::string& name);
void commandBegin(const std::string& name);
void commandEnd(const std::string& name);
void commandOnce(const std::string& name);
size_t commandHandlerCount(const std::string& name);
// How often the command reached the simulator itself (no handler consumed it).
int commandReachedSimulator(const std::string& name);

// ---- plugins
class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    int start();
    int enable();
    void disable();
    void stop();
    void receiveMessage(int from, int message, void* parameter);
    // What the simulator does when it loads an airport.
    void airportLoaded() { receiveMessage(0, 103, nullptr); }
    int id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& signature() const { return signature_; }
    const std::string& description() const { return description_; }

private:
    void* handle_ = nullptr;
    int id_ = -1;
    std::string name_, signature_, description_;
    void* start_ = nullptr;
    void* enable_ = nullptr;
    void* disable_ = nullptr;
    void* stop_ = nullptr;
    void* message_ = nullptr;
};

// A plugin that is not loaded from a library: known by signature, records messages sent to it.
int addFakePlugin(const std::string& signature);
struct PluginMessage {
    int to;
    int message;
    std::string parameterText;
};
std::vector<PluginMessage> sentMessages();

// ---- debug output
std::string debugOutput();
void clearDebugOutput();

// ---- widgets
struct WidgetInfo {
    void* id;
    int left, top, right, bottom;
    bool visible;
    std::string descriptor;
    int widgetClass;
};
std::vector<WidgetInfo> liveWidgets();
// Sends the close-box message to the widget's callbacks, as a click on its close box would.
bool pressCloseBox(void* widget);
// Calls that destroyed a widget that no longer existed.
int doubleDestroyCount();

// ---- navigation
struct NavaidRecord {
    int type;
    float latitude, longitude, height;
    int frequency;
    float heading;
    std::string id, name, region;
};
int addNavaid(const NavaidRecord& record);
struct FmsEntry {
    bool used;
    int type;
    std::string id;
    int ref;
    int altitude;
    float latitude, longitude;
};
FmsEntry fmsEntry(int index);
int displayedFmsEntry();
int destinationFmsEntry();

// ---- threads
// Calls into the plugin interface that did not come from the main thread.
int offThreadCalls();
std::string lastOffThreadCall();

} // namespace standin
