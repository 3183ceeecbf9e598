#include "RunnerOptions.h"

#include "OptionText.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace runner {

namespace {

bool parseCommand(const std::string& text, TimedCommand& command) {
    return splitAtSeconds(text, command.atSeconds, command.name);
}

// SECONDS[:NAME]; without a name the moment is named by its time ("90s"). A name is a file name's
// start: letters, digits, '-', '_' and '.', not beginning with a '.'.
bool parsePictureMoment(const std::string& text, PictureMoment& moment) {
    std::string name;
    if (text.find(':') == std::string::npos) {
        if (!inRange(text, 0.0, latestOptionSeconds, moment.atSeconds))
            return false;
        std::ostringstream seconds;
        seconds << moment.atSeconds << "s";
        moment.name = seconds.str();
        return true;
    }
    if (!splitAtSeconds(text, moment.atSeconds, moment.name) || moment.name.front() == '.')
        return false;
    for (char c : moment.name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    return true;
}

// The command line's words with every "--options FILE" replaced by the options the file holds.
bool expandOptionFiles(int argc, const char* const* argv, std::vector<std::string>& words,
                       std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word != "--options") {
            words.push_back(word);
            continue;
        }
        if (i + 1 >= argc) {
            error = "--options needs a value";
            return false;
        }
        const std::string path = argv[++i];
        std::ifstream file(path);
        if (!file) {
            error = "cannot read the options file " + path;
            return false;
        }
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            const std::size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#')
                continue;
            const std::size_t last = line.find_last_not_of(" \t\r");
            const std::string option = line.substr(first, last + 1 - first);
            const std::size_t blank = option.find_first_of(" \t");
            words.push_back(option.substr(0, blank));
            if (words.back() == "--options") {
                error = path + ":" + std::to_string(number) + ": an options file names no other";
                return false;
            }
            if (blank != std::string::npos)
                words.push_back(option.substr(option.find_first_not_of(" \t", blank)));
        }
    }
    return true;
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

// A layer's height: FLnnn (hundreds of feet) or feet.
bool parseLayerHeight(const std::string& text, double& altitudeFt) {
    constexpr double highestLayerFt = 60000.0;
    if (text.rfind("FL", 0) == 0) {
        if (!inRange(text.substr(2), 0.0, highestLayerFt / 100.0, altitudeFt))
            return false;
        altitudeFt *= 100.0;
        return true;
    }
    return inRange(text, 0.0, highestLayerFt, altitudeFt);
}

// DEGREES/KNOTS, one wind at every height, or up to three layers lowest first, each HEIGHT:DEGREES/KNOTS
// with rising heights, the first of which may leave its height out: it blows from sea level.
bool parseWinds(const std::string& text, WindsAloft& winds) {
    std::vector<WindLayer> layers;
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        WindLayer layer;
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos ? !layers.empty()
                                       : !parseLayerHeight(item.substr(0, colon), layer.altitudeFt))
            return false;
        if (!parseWind(colon == std::string::npos ? item : item.substr(colon + 1), layer.wind))
            return false;
        layers.push_back(layer);
    }
    if (!text.empty() && text.back() == ',')
        return false;
    if (layers.size() == 1 && text.find(':') == std::string::npos) {
        winds = WindsAloft(layers.front().wind);
        return true;
    }
    if (!WindsAloft::layersCanBe(layers))
        return false;
    winds = WindsAloft(layers);
    return true;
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
           "         [--wind DEG_TRUE/KT[,FLnnn:DEG_TRUE/KT]...] [--set SECONDS:NAME[[INDEX]]=VALUE]...\n"
           "         [--keys SECONDS:KEY,KEY,\"TEXT\",...]... [--picture-at SECONDS[:NAME]]...\n"
           "         [--options FILE]\n";
}

bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options, std::string& error) {
    std::vector<std::string> words;
    if (!expandOptionFiles(argc, argv, words, error))
        return false;
    bool flightOptionGiven = false;
    double frames = 0.0;
    std::string reason; // why a value cannot be used, where the option says more than its form
    using Reader = std::function<bool(const std::string&)>;
    // An option whose value is a path, kept as given; it may not be empty.
    const auto text = [](std::string& field) -> Reader {
        return [&field](const std::string& v) {
            field = v;
            return !v.empty();
        };
    };
    const std::map<std::string, Reader> readers = {
        {"--plugin", text(options.plugin)},
        {"--aircraft", text(options.aircraft)},
        {"--system", text(options.systemPath)},
        {"--pictures", text(options.picturesFolder)},
        {"--navaids", text(options.navaids)},
        {"--frames",
         [&](const std::string& v) { return inRange(v, 0.0, 1e12, frames) && frames == std::floor(frames); }},
        {"--rate", [&](const std::string& v) { return inRange(v, 0.1, 1000.0, options.rate); }},
        {"--start", [&](const std::string& v) { return parseStart(v, options.start); }},
        {"--wind", [&](const std::string& v) { return parseWinds(v, options.winds); }},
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
        {"--set",
         [&](const std::string& v) {
             options.settings.emplace_back();
             return parseDatarefSetting(v, options.settings.back(), reason);
         }},
        {"--keys",
         [&](const std::string& v) {
             options.keys.emplace_back();
             return parseCduKeyPresses(v, options.keys.back(), reason);
         }},
        {"--picture-at",
         [&](const std::string& v) {
             options.pictureMoments.emplace_back();
             return parsePictureMoment(v, options.pictureMoments.back());
         }},
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& option = words[i];
        if (option == "--fast") {
            options.fast = true;
            continue;
        }
        const auto reader = readers.find(option);
        if (reader == readers.end()) {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= words.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = words[++i];
        reason.clear();
        if (!reader->second(value)) {
            error = "cannot use " + option + " " + value + (reason.empty() ? "" : ": " + reason);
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
    if (!options.pictureMoments.empty() && options.picturesFolder.empty()) {
        error = "--picture-at needs --pictures FOLDER";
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
