// Control interface of the headless stand-in simulator: what tests and the runner use to play
// the simulator's, the cockpit's and the pilot's part.
#pragma once

#include <array>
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
// The simulator's own reaction to a plugin writing an int dataref: the handler receives each value
// that XPLMSetDatai writes, in place of the registry storing it (the runner's autopilot turns the
// autopilot state's bits into function toggles this way). On a toggle dataref it receives, when the
// next frame begins, the writes of the frame in their order, each with the bits no earlier write of
// the frame set. An empty handler gives plain storage back;
// control writes never reach it. Reset and re-creating the dataref forget the handler.
void setIntWriteHandler(const std::string& name, std::function<void(int written)> handler);

// ---- what the plugin does with the simulator's datarefs
// For each dataref of the registry (the simulator's own and the aircraft model's), since the reset:
// whether the plugin may only read it (the simulator's output, not a control), whether the plugin looked
// it up, read it and wrote it, whether the simulator wrote it (a control write or its receivers: the
// world, the cockpit or a test) and changed its value once the plugin had looked it up, and whether a
// plugin read ever returned another value than its first read did.
struct DataRefUse {
    std::string name;
    bool readOnly = false;
    bool lookedUp = false;
    bool read = false;
    bool writtenByPlugin = false;
    bool writtenBySimulator = false;
    bool changedBySimulator = false;
    bool readChanged = false;
};
std::vector<DataRefUse> simulatorDataRefUse();
// The names the plugin looked up when no dataref had them (those it then shared among them), by name.
std::vector<std::string> missingDataRefLookups();

// ---- time and frames
// Runs `frames` flight loops of `dt` seconds each; after each one the draw phases run
// (when the graphics context is up) `drawCallsPerFrame` times.
void step(int frames = 1, float dt = 1.0f / 30.0f);
void setDrawCallsPerFrame(int calls);
// The simulator draws after every flight loop. Draws are the software rasteriser's work, most of a long
// flight's time in a test: a test that flies for hours may draw once every `frames` frames (1, every
// frame, after reset). The frame that counts up to `frames` draws, so a test that draws one
// in `n` sees the gauges drawn at most `n - 1` frames late.
void setFramesPerDraw(int frames);
int framesPerDraw();
float elapsedTime();
int cycleNumber();
size_t flightLoopCount();
// The intervals of the registered loops as they stand, in registration order.
std::vector<float> flightLoopIntervals();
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
// One entry of the simulator's navaid table. Types are the simulator's navaid type bits; VOR, ILS,
// localizer, glide slope and DME frequencies are in 10 kHz units (11680 is 116.80 MHz), NDB frequencies
// in kHz. A VOR or an ILS with a DME is two entries at one place, as the simulator keeps them. The
// heading of an ILS or a localizer is its front course (degrees true), that of a glide slope the course
// of its localizer.
struct NavaidRecord {
    int type;
    float latitude, longitude, height; // degrees, degrees, metres
    int frequency;
    float heading;
    std::string id, name, region;
    float rangeNm = 0.0f;          // reception range; 0 receives at any distance
    float glidePathDegrees = 0.0f; // a glide slope's path above the horizontal
};
// The heading of a localizer whose course the simulator does not know: it shows no deviation.
constexpr float unknownCourse = -1.0f;
int addNavaid(const NavaidRecord& record);
// Reads a navigation data folder's Navaids.txt (ident, name, frequency, VOR, DME, range, latitude,
// longitude, elevation, country, exclude) into the navaid table; lines that do not parse are skipped.
// The Airports.txt beside it, when there is one, gives the world its airports (the terrain) and each
// ILS its runway: the localizer's course is the runway's (the data's ILS course turns it when it
// differs from the runway's heading), and the runway's glide slope is added, crossing the threshold at
// the data's height on the data's path (50 ft and 3 degrees when the data gives none), received to
// 10 NM. Returns the number of table entries added, or -1 when the file cannot be read (not a regular
// file, or larger than any navigation data's), with the reason in `problem` when given.
int loadNavaids(const std::string& navaidsFile, std::string* problem = nullptr);
size_t navaidCount();

// While the navaid table is not empty, every frame before the flight loops the simulator's receivers
// listen on the frequencies tuned. A station is received within its range and in sight: within
// 1.23 (sqrt(h) + sqrt(H)) NM, h and H the aircraft's and the antenna's heights above sea level (feet,
// the antenna 20 ft above the station; NDBs are not limited by sight). NAV1 and NAV2 receive the
// nearest VOR, ILS or localizer on their frequency (else a stand-alone DME) and set
// "sim/cockpit/radios/nav_type" (3 VOR, 4 ILS, 5 localizer, 13 stand-alone DME, 0 nothing), the ident,
// the has-DME flag, the magnetic bearing, the DME's slant distance, and the course deviation in dots
// (positive: the course lies to the right) with the TO/FROM flag (1 TO, 2 FROM, 0 none): from a VOR,
// against the selected course, 5 degrees a dot; from a localizer inside 35 degrees of its front course,
// 1.25 degrees a dot, TO. NAV1 also takes in the glide slope on its localizer's frequency, inside
// 8 degrees of its course: 0.35 degrees a dot, positive above the path. Deviations stop at 2.5 dots.
// The ADFs receive NDBs, the DME receiver a DME. Beside the needles and distances stand the flags of
// what is received: "sim/cockpit2/radios/indicators/nav1_display_horizontal" (NAV1's course: a VOR, or
// a localizer inside its sector), "nav1_display_vertical" (its glide slope) and "dme_has_dme" (the DME
// receiver's station) of the same prefix, and "sim/cockpit/radios/navN_has_dme" (the station's own DME,
// in its range and in sight). With an empty table the receiver datarefs are left to the test.
//
// What a NAV receiver (1 or 2) took in on the last frame, for the simulator's own autopilot: whether it
// receives a VOR, ILS or localizer; whether it shows a course, which (degrees true: a VOR's selected
// course, a localizer's own), its needle (dots, as above) and how far right of the course line the
// aircraft is (NM, negative left); whether it shows a glide slope, its path, its needle and how far
// above the path the aircraft is (feet, negative below).
struct NavReception {
    bool station = false;
    bool course = false;
    double courseTrueDegrees = 0.0;
    double deviationDots = 0.0;
    double rightOfCourseNm = 0.0;
    bool glideSlope = false;
    double glidePathDegrees = 0.0;
    double glideSlopeDots = 0.0;
    double aboveGlidePathFt = 0.0;
};
NavReception navReception(int receiver);
// The elevation of the world's ground (feet): an airport's own within 3 NM of it, between airports
// blended from those within 60 NM by the inverse square of the distance beyond their 3 NM (the
// nearest's beyond); `otherwise` without airports.
double terrainElevationFt(double latitudeDegrees, double longitudeDegrees, double otherwise);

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

// ---- graphics
// Brings up the headless OpenGL context (EGL on Mesa's surfaceless platform, software
// rendering, compatibility profile) and makes it current on the calling thread, which should
// be the main thread. Only tests and the runner that draw call it; it stays up for the rest
// of the process and survives reset. Throws std::runtime_error when no context can be made.
void initGraphics();
bool graphicsAvailable();

// Each frame the stand-in clears its screen frame buffer (window datarefs' size) and its
// panel frame buffer (panelSize square), then runs the draw phases: the scene phases on the
// screen, the cockpit phases up to the gauges on the panel (drawCallsPerFrame times), the
// window phase on the screen with the visible windows drawn between its before and after
// callbacks, and the last cockpit phase on the screen. Each callback starts with its frame
// buffer bound, a viewport over it and an orthographic projection in pixels.
constexpr int panelSize = 2048;

// Pixels read back from OpenGL: RGBA, rows bottom-up as OpenGL stores them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Colour at (x, y), y counted up from the bottom row; transparent black outside.
    std::array<std::uint8_t, 4> at(int x, int y) const;
};
Picture readScreen();
Picture readPanel();
// The part of a picture in the box (left and bottom inside, right and top outside, y up), clipped to it.
Picture crop(const Picture& picture, int left, int bottom, int right, int top);
// What is shown, for a person: the panel cropped to the pixels drawn on it (all that is not the black
// it is cleared to), with a margin; the screen cropped to the windows that show something (visible,
// with pixels drawn inside them). An empty picture when nothing was drawn or no such window is open.
Picture readPanelDrawn(int marginPixels = 4);
Picture readOpenWindows();
// A texture's level 0, whatever its size.
Picture readTexture(int texture);
// Writes a picture as an 8-bit RGBA PNG, top row first, creating the folder; false on failure.
bool writePng(const std::string& path, const Picture& picture);
// A PNG file as RGBA, rows bottom-up; an empty picture when it cannot be read.
Picture readPng(const std::string& path);

// Callbacks that left the frame-buffer binding, viewport, matrix mode, matrix stack depths or
// client-array state changed, or raised an OpenGL error; the stand-in restores its state.
int graphicsStateViolations();
std::string lastGraphicsStateViolation();

// Texture numbers handed out by XPLMGenerateTextureNumbers that are still textures.
std::vector<int> liveTextures();

// Texts drawn with XPLMDrawString during the last frame (drawn as blocks of colour).
struct DrawnString {
    std::string text;
    int x, y;
    std::array<float, 3> colour;
    int font;
};
std::vector<DrawnString> drawnStrings();

// ---- windows and input
struct WindowInfo {
    void* id;
    int left, top, right, bottom;
    bool visible;
    bool hasKeyboardFocus;
    bool draws; // has a draw callback: it shows something when visible
};
// Live windows, bottom to top.
std::vector<WindowInfo> liveWindows();
size_t drawCallbackCount();
void* keyboardFocus();
// Mouse in screen pixels (y up). A press goes to the topmost visible window under the mouse
// whose handler takes it (returns 1), else to the next one below; false when it reaches the
// simulator. Drags and the release go to the window that took the press.
bool press(int x, int y);
bool drag(int x, int y);
bool release(int x, int y);
// press and release at one point.
bool click(int x, int y);
// The cursor the topmost visible window under the mouse asks for (0, the default, elsewhere).
int cursorAt(int x, int y);
// A key event for the window holding the keyboard focus; false when no window holds it.
bool typeKey(char key, int flags, char virtualKey);
// Key down then key up, with extra modifier flags (shift 1, option 2, control 4).
bool pressKey(char key, char virtualKey, int modifiers = 0);

// ---- threads
// Calls into the plugin interface that did not come from the main thread.
int offThreadCalls();
std::string lastOffThreadCall();

} // namespace standin
