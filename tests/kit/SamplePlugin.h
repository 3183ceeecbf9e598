// The sample aircraft's plugin folder, as the build lays it out, installed into a temporary aircraft:
// Resources (tables, fonts, images, magnetic model, web documents), the sample navigation data,
// an empty cache folder and the company routes.
#pragma once

#include "tests/kit/SimTest.h"

#include <string>

namespace testkit {

void installSamplePlugin(const TempAircraft& aircraft);

// The plugin library the build made, to load through standin::PluginLibrary.
std::string samplePluginLibrary();

// The port the plugin's remote CDU server listens on, read from the simulator's log (the last start);
// 0 when it started none.
unsigned short remoteCduPort();

// A stand-in whose user aircraft carries the sample plugin folder. A plugin it enables serves its
// remote CDU on a free port of the system's choosing, so that tests run side by side; remoteCduPort()
// says which.
class SamplePluginTest : public SimTest {
protected:
    void SetUp() override;
};

// For tests that load the plugin library: it draws its CDU, so the stand-in's OpenGL context is up.
class LoadedPluginTest : public SamplePluginTest {
protected:
    void SetUp() override;
};

} // namespace testkit
