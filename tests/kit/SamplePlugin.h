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

// Held while a test may start the plugin's remote CDU server on its fixed port. CTest's resource
// lock orders the tests of one run; this lock also orders runs of several checkouts on one machine.
class RemoteCduPortLock {
public:
    RemoteCduPortLock();
    ~RemoteCduPortLock();
    RemoteCduPortLock(const RemoteCduPortLock&) = delete;
    RemoteCduPortLock& operator=(const RemoteCduPortLock&) = delete;

private:
    int descriptor_ = -1;
};

// A stand-in whose user aircraft carries the sample plugin folder. Holds the remote CDU port lock.
class SamplePluginTest : public SimTest {
protected:
    void SetUp() override;

private:
    RemoteCduPortLock port_lock_;
};

// For tests that load the plugin library: it draws its CDU, so the stand-in's OpenGL context is up.
class LoadedPluginTest : public SamplePluginTest {
protected:
    void SetUp() override;
};

} // namespace testkit
