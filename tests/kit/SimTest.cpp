#include "SimTest.h"

#include <boost/filesystem.hpp>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace testkit {

TempDir::TempDir(const std::string& prefix) {
    // unique_path turns each % into a random hex digit, so fixtures running side by side get
    // different folders.
    fs::path p = fs::temp_directory_path() / fs::unique_path(prefix + "-%%%%-%%%%-%%%%");
    fs::create_directories(p);
    path_ = p.string();
}

TempDir::~TempDir() {
    boost::system::error_code ec;
    // Errors are ignored: a destructor must not throw, and a folder left behind does not fail a
    // test.
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p.string(), std::ios::binary);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    return p.string();
}

TempAircraft::TempAircraft() : dir_("orlavex-sim") {
    dir_.write("Aircraft/SampleJet/SampleJet.acf", "A\n");
    fs::create_directories(pluginPath("Resources"));
}

std::string TempAircraft::write(const std::string& pluginRelative, const std::string& content) const {
    return dir_.write("Aircraft/SampleJet/plugins/Orlavex/" + pluginRelative, content);
}

void TempAircraft::copyIn(const std::string& source, const std::string& pluginRelative) const {
    fs::path target = pluginPath(pluginRelative);
    fs::create_directories(target.parent_path());
    if (fs::is_directory(source)) {
        fs::create_directories(target);
        for (fs::recursive_directory_iterator it(source), end; it != end; ++it) {
            // Each entry's path relative to the source is replayed under the target, which keeps
            // the tree's shape; existing files are overwritten.
            fs::path relative = fs::relative(it->path(), source);
            if (fs::is_directory(it->path()))
                fs::create_directories(target / relative);
            else
                fs::copy_file(it->path(), target / relative, fs::copy_option::overwrite_if_exists);
        }
    } else {
        fs::copy_file(source, target, fs::copy_option::overwrite_if_exists);
    }
}

standin::Config TempAircraft::config() const {
    standin::Config c;
    c.systemPath = simulatorFolder() + "/";
    c.aircraftPath = acfPath();
    return c;
}

void SimTest::SetUp() {
    standin::reset(aircraft_.config());
}

void SimTest::TearDown() {
    EXPECT_EQ(standin::offThreadCalls(), 0) << standin::lastOffThreadCall();
}

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

CaptureStreams::CaptureStreams() {
    // Both the C++ and the C buffers are flushed before the descriptors move, so text written
    // earlier goes to the real streams and not into the capture.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    char outName[] = "/tmp/orlavex-out-XXXXXX";
    char errName[] = "/tmp/orlavex-err-XXXXXX";
    int outFd = mkstemp(outName);
    int errFd = mkstemp(errName);
    outPath_ = outName;
    errPath_ = errName;
    // The real stdout and stderr are kept as duplicates for finish() to put back; after dup2,
    // descriptors 1 and 2 hold the temporary files, so the original descriptors are closed.
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    dup2(outFd, 1);
    dup2(errFd, 2);
    close(outFd);
    close(errFd);
}

void CaptureStreams::finish() {
    // finish runs only once: out(), err() and the destructor all call it, and the first call
    // restores the streams and reads the files.
    if (done_)
        return;
    // Flushed again before the streams are restored, so everything written so far reaches the
    // files before they are read.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    out_ = readAll(outPath_);
    err_ = readAll(errPath_);
    std::remove(outPath_.c_str());
    std::remove(errPath_.c_str());
    done_ = true;
}

CaptureStreams::~CaptureStreams() {
    finish();
}
std::string CaptureStreams::out() {
    finish();
    return out_;
}
std::string CaptureStreams::err() {
    finish();
    return err_;
}

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::string& value) : name_(name) {
    // Whether the variable existed is recorded apart from its value, so the destructor unsets a
    // variable that was absent instead of setting it to empty.
    if (const char* old = std::getenv(name.c_str())) {
        was_set_ = true;
        old_value_ = old;
    }
    ::setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (was_set_)
        ::setenv(name_.c_str(), old_value_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

} // namespace testkit
