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

// A stand-in whose user aircraft carries the sample plugin folder.
class SamplePluginTest : public SimTest {
protected:
    void SetUp() override;
};

} // namespace testkit
