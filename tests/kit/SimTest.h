// Test fixtures shared by every subsystem's tests.
#pragma once

#include "standin/Control.h"

#include <gtest/gtest.h>
#include <string>

namespace testkit {

// A fresh temporary folder, removed with its contents when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "orlavex-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes `content` to path()/relative (creating folders) and returns the full path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

// The sample aircraft laid out in a temporary simulator folder:
//   <sim>/Aircraft/SampleJet/SampleJet.acf and <sim>/Aircraft/SampleJet/plugins/Orlavex/...
class TempAircraft {
public:
    TempAircraft();
    const std::string& simulatorFolder() const { return dir_.path(); }
    std::string aircraftFolder() const { return dir_.path() + "/Aircraft/SampleJet/"; }
    std::string acfPath() const { return aircraftFolder() + "SampleJet.acf"; }
    // <aircraft>/plugins/Orlavex/<relative>
    std::string pluginPath(const std::string& relative) const {
        return aircraftFolder() + "plugins/Orlavex/" + relative;
    }
    std::string write(const std::string& pluginRelative, const std::string& content) const;
    // Copies a file or folder into <aircraft>/plugins/Orlavex/<relative>.
    void copyIn(const std::string& source, const std::string& pluginRelative) const;
    standin::Config config() const;

private:
    TempDir dir_;
};

// Starts every test with a fresh stand-in whose user aircraft lives in a temporary folder.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempAircraft aircraft_;
};

// Captures what is written to std::cout / std::cerr (and stdio) while it lives.
class CaptureStreams {
public:
    CaptureStreams();
    ~CaptureStreams();
    std::string out();
    std::string err();

private:
    int savedOut_, savedErr_;
    std::string outPath_, errPath_;
    bool done_ = false;
    std::string out_, err_;
    void finish();
};

// Sets an environment variable while it lives; then it is as it was before.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::string& name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool was_set_ = false;
    std::string old_value_;
};

} // namespace testkit
