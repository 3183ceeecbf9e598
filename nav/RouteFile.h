// Route files (company routes): a flight plan as the serialization library's XML archive, under the
// top element "route".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>

namespace Corvane {
namespace Navigation {

class FlightRoute;

// The file could not be opened at all (missing, not a regular file, no permission, no folder), as
// opposed to one that was opened and failed while it was read or written.
class RouteFileOpenError : public std::runtime_error {
public:
    explicit RouteFileOpenError(const std::string& what, bool missing = false)
        : std::runtime_error(what), missing_(missing) {}
    // Nothing of that name: no fault of the folder, only a name not saved yet.
    bool missing() const { return missing_; }

private:
    bool missing_;
};

class RouteFile {
public:
    // Writes the route to a temporary file beside `path` and renames it over `path` (Sablek::replaceFile),
    // so that a failed write leaves an existing file as it was. Throws RouteFileOpenError when the
    // temporary file cannot be created, else the archive's exception or std::runtime_error naming the
    // file and the reason.
    static void save(const FlightRoute& route, const std::string& path);
    // Reads into a copy of the route and assigns it only when the whole file was read, so that a
    // damaged file leaves the route unchanged. Members the file does not hold keep their values.
    // Throws RouteFileOpenError for anything but a regular file that opens; std::runtime_error for a
    // file that fails RouteFileCheck or gives one object two owners; else the archive's exception.
    static void load(FlightRoute& route, const std::string& path);

    // The same on open streams; `read` also checks the text first and changes the route only on success.
    // `fileName` names the stream in messages.
    static void write(const FlightRoute& route, std::ostream& out);
    static void read(FlightRoute& route, std::istream& in, const std::string& fileName = "Route file");
    // `read` into `route` itself, which a failure leaves partly read, for a reader that shows the route only
    // once it is whole. `between` is called every 64 KiB of the file as it is read, checked and parsed: a
    // read in steps pauses there, and it may throw to give the read up.
    static void readInPlace(FlightRoute& route, std::istream& in, const std::string& fileName,
                            const std::function<void()>& between);
};

// A route file read a step at a time, as the pages read one: the file's bytes, their check and the
// archive each go on from where the last step stopped, so that no frame waits for the whole of a large
// file (the largest takes a fifth of a second).
class RouteFileReading {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the file; RouteFileOpenError, as RouteFile::load, when it cannot. What the file holds goes into
    // a copy of `into`, whose members the file does not hold keep their values. Nothing is read yet.
    RouteFileReading(const FlightRoute& into, const std::string& path);
    // A read not ended is given up.
    ~RouteFileReading();
    RouteFileReading(const RouteFileReading&) = delete;
    RouteFileReading& operator=(const RouteFileReading&) = delete;

    // Reads on until the whole file has been read (true) or the deadline has passed (false). Throws, once,
    // what RouteFile::load throws; the read has then ended.
    bool readUntil(Clock::time_point deadline);
    // The route read, once readUntil has given true; it may be taken from.
    FlightRoute& route();
    // The file's size as it was opened.
    std::uint64_t fileBytes() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Navigation
} // namespace Corvane
