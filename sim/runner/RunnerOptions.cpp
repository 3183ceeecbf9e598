#include "RunnerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace runner {

namespace {

// The whole text must be one finite number.
bool toNumber(const std::string& text, double& value) {
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

bool inRange(const std::string& text, double low, double high, double& value) {
    return toNumber(text, value) && value >= low && value <= high;
}

bool parseCommand(const std::string& text, TimedCommand& command) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return false;
    command.name = text.substr(colon + 1);
    return inRange(text.substr(0, colon), 0.0, 1e7, command.atSeconds);
}

bool parsePosition(const std::string& text, RunnerOptions& options) {
    const std::size_t comma = text.find(',');
    return comma != std::string::npos &&
           inRange(text.substr(0, comma), -90.0, 90.0, options.latitudeDegrees) &&
           inRange(text.substr(comma + 1), -180.0, 180.0, options.longitudeDegrees);
}

// DEGREES/KNOTS: where the wind comes from (true) and its speed.
bool parseWind(const std::string& text, Wind& wind) {
    const std::size_t slash = text.find('/');
    return slash != std::string::npos && inRange(text.substr(0, slash), 0.0, 360.0, wind.fromTrueDegrees) &&
           inRange(text.substr(slash + 1), 0.0, 200.0, wind.speedKt);
}

bool parseStart(const std::string& text, StartKind& start) {
    static const std::map<std::string, StartKind> kinds = {
        {"parked", StartKind::Parked}, {"cold", StartKind::ColdDark}, {"airborne", StartKind::Airborne}};
    const auto found = kinds.find(text);
    if (found == kinds.end())
        return false;
    start = found->second;
    return true;
}

} // namespace

const char* runnerUsage() {
    return "usage: orlavex-runner --aircraft PATH/TO/AIRCRAFT.acf [--plugin PATH] [--system PATH]\n"
           "         [--start parked|cold|airborne] [--position LAT,LON] [--altitude FT]\n"
           "         [--heading DEG_MAGNETIC] [--speed KT_INDICATED] [--command SECONDS:NAME]...\n"
           "         [--frames N] [--rate HZ] [--fast] [--pictures FOLDER] [--navaids NAVAIDS.TXT]\n"
           "         [--wind DEG_TRUE/KT]\n";
}

bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options, std::string& error) {
    bool flightOptionGiven = false;
    double frames = 0.0;
    using Reader = std::function<bool(const std::string&)>;
    const std::map<std::string, Reader> readers = {
        {"--plugin",
         [&](const std::string& v) {
             options.plugin = v;
             return !v.empty();
         }},
        {"--aircraft",
         [&](const std::string& v) {
             options.aircraft = v;
             return !v.empty();
         }},
        {"--system",
         [&](const std::string& v) {
             options.systemPath = v;
             return !v.empty();
         }},
        {"--pictures",
         [&](const std::string& v) {
             options.picturesFolder = v;
             return !v.empty();
         }},
        {"--navaids",
         [&](const std::string& v) {
             options.navaids = v;
             return !v.empty();
         }},
        {"--frames",
         [&](const std::string& v) { return inRange(v, 0.0, 1e12, frames) && frames == std::floor(frames); }},
        {"--rate", [&](const std::string& v) { return inRange(v, 0.1, 1000.0, options.rate); }},
        {"--start", [&](const std::string& v) { return parseStart(v, options.start); }},
        {"--wind", [&](const std::string& v) { return parseWind(v, options.wind); }},
        {"--position",
         [&](const std::string& v) {
             flightOptionGiven = options.positionGiven = true;
             return parsePosition(v, options);
         }},
        {"--altitude",
         [&](const std::string& v) {
             flightOptionGiven = true;
             return inRange(v, 0.0, 45000.0, options.altitudeFt);
         }},
        {"--heading",
         [&](const std::string& v) {
             flightOptionGiven = true;
             return inRange(v, 0.0, 360.0, options.magneticHeadingDegrees);
         }},
        {"--speed",
         [&](const std::string& v) {
             flightOptionGiven = true;
             return inRange(v, 120.0, 350.0, options.indicatedAirspeedKt);
         }},
        {"--command",
         [&](const std::string& v) {
             options.commands.emplace_back();
             return parseCommand(v, options.commands.back());
         }},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--fast") {
            options.fast = true;
            continue;
        }
        const auto reader = readers.find(option);
        if (reader == readers.end()) {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (!reader->second(value)) {
            error = "cannot use " + option + " " + value;
            return false;
        }
    }
    options.frames = static_cast<long>(frames);
    if (options.aircraft.empty()) {
        error = "--aircraft is required";
        return false;
    }
    if (flightOptionGiven && options.start != StartKind::Airborne) {
        error = "--position, --altitude, --heading and --speed need --start airborne";
        return false;
    }
    if (options.start == StartKind::Airborne && !options.positionGiven) {
        error = "--start airborne needs --position";
        return false;
    }
    const std::size_t slash = options.aircraft.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : options.aircraft.substr(0, slash);
    if (options.plugin.empty())
        options.plugin = folder + "/plugins/Orlavex/64/orlavex.xpl";
    if (options.navaids.empty())
        options.navaids = folder + "/plugins/Orlavex/navdata/Navaids.txt";
    return true;
}

} // namespace runner
