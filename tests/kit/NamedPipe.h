// A named pipe put in a file's place, as a careless or hostile hand would. A reader that opens it and
// waits for a writer would wait for ever; after a grace time the pipe lets such a reader go (it opens
// and closes its writing end, so that the reader sees an empty file) and remembers that it had to.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testkit {

class NamedPipe {
public:
    // Makes the pipe at `path`, which must not exist; throws std::runtime_error.
    explicit NamedPipe(const std::string& path,
                       std::chrono::milliseconds grace = std::chrono::milliseconds(10000));
    // Stops watching; the pipe itself stays, as a file of its folder.
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    // Whether a reader was found waiting on the pipe after the grace time.
    bool heldAReader() const { return held_; }

private:
    void watch(std::chrono::milliseconds grace);

    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    std::thread watchdog_;
};

} // namespace testkit
