/*
 * Turns the runner's command line into RunnerOptions, and separately checks whether the run can
 * start. expandOptionFiles first flattens argv, putting the lines of each --options file where
 * that option stood. parseRunnerOptions then walks those words through a table of readers, one per
 * option. Each reader parses its value into the caller's RunnerOptions and may leave a reason when
 * it fails. Checks that span several options, and default paths taken from the aircraft's folder,
 * run only after every word is read, so the order of options does not matter. startProblems is a
 * later step that looks at the filesystem and the remote CDU port.
 */
#include "RunnerOptions.h"

#include "OptionText.h"
#include "RemoteCduAnnouncement.h"

#include "standin/TextFile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace runner {

namespace {

// A flight's options take a few kilobytes.
constexpr std::size_t largestOptionsFileBytes = 1u << 20;

// Formats with the stream's default six significant digits, so 1e12 shows as "1e+12" and 0.1 as
// "0.1"; it only builds messages.
std::string shown(double number) {
    std::ostringstream text;
    text << number;
    return text.str();
}

// A number from `low` to `high`, or the reason why not.
bool numberFrom(const std::string& text, double low, double high, double& value, std::string& reason) {
    if (inRange(text, low, high, value))
        return true;
    reason = "a number from " + shown(low) + " to " + shown(high) + " expected";
    return false;
}

// Built once at namespace scope and shared by the command and picture messages.
const std::string secondsExpected = "SECONDS from 0 to " + shown(latestOptionSeconds);

bool parseCommand(const std::string& text, TimedCommand& command, std::string& reason) {
    // given keeps the raw text even when parsing fails, so the option can be reported as it was
    // written.
    command.given = text;
    if (splitAtSeconds(text, command.atSeconds, command.name))
        return true;
    reason = "SECONDS:NAME expected, " + secondsExpected;
    return false;
}

// SECONDS[:NAME]; without a name the moment is named by its time ("90s"). A name is a file name's
// start: letters, digits, '-', '_' and '.', not beginning with a '.'.
bool parsePictureMoment(const std::string& text, PictureMoment& moment, std::string& reason) {
    // The reason is set before any test so that every false return below carries it; it is cleared
    // only on success.
    reason = "SECONDS or SECONDS:NAME expected, " + secondsExpected +
             ", NAME of letters, digits, '-', '_' and '.' not beginning with '.'";
    std::string name;
    // Without a colon the whole text is the time and the name is made from it: "90" gives "90s"
    // and "1.5" gives "1.5s".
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
    // Only these characters pass, so a name cannot hold a '/' and stays a single file name inside
    // the pictures folder.
    for (char c : moment.name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    reason.clear();
    return true;
}

// The command line's words with every "--options FILE" replaced by the options the file holds.
bool expandOptionFiles(int argc, const char* const* argv, std::vector<std::string>& words,
                       std::string& error) {
    // argv[0] is skipped. Words keep their order, and a file's options stand where its --options
    // stood.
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
        // The path is consumed here, so later parsing never sees --options or its value.
        const std::string path = argv[++i];
        std::string text;
        std::string problem;
        // The size cap goes to readTextFile; any failure ends the whole parse, and the message
        // names the file.
        if (!standin::readTextFile(path, largestOptionsFileBytes, text, problem)) {
            error = "cannot read the options file " + path + ": " + problem;
            return false;
        }
        std::istringstream file(text);
        std::string line;
        // number counts every line, skipped ones included, so messages point at the file's own
        // line numbers.
        for (int number = 1; std::getline(file, line); ++number) {
            // Leading and trailing blanks and '\r' are dropped, so CRLF files read the same. A
            // line that is empty after this, or begins with '#', is skipped.
            const std::size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#')
                continue;
            const std::size_t last = line.find_last_not_of(" \t\r");
            const std::string option = line.substr(first, last + 1 - first);
            // The option runs up to the first blank, and its value is everything after the run of
            // blanks: "--keys 30:A, B" gives "--keys" and "30:A, B". A line with no blank gives
            // one word, as "--fast" needs.
            const std::size_t blank = option.find_first_of(" \t");
            words.push_back(option.substr(0, blank));
            // Nesting is refused, so an options file cannot name itself or another file and
            // recurse.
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

bool parsePosition(const std::string& text, RunnerOptions& options, std::string& reason) {
    // Splits at the first comma: "47.5,-122.3" gives latitude 47.5 and longitude -122.3. Text with
    // no comma fails.
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos && inRange(text.substr(0, comma), -90.0, 90.0, options.latitudeDegrees) &&
        inRange(text.substr(comma + 1), -180.0, 180.0, options.longitudeDegrees))
        return true;
    reason = "LAT,LON expected, in degrees: LAT from -90 to 90, LON from -180 to 180";
    return false;
}

// DEGREES/KNOTS: where the wind comes from (true) and its speed.
bool parseWind(const std::string& text, Wind& wind, std::string& reason) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        reason = "a wind is DEG/KT, not " + text;
        return false;
    }
    const std::string direction = text.substr(0, slash);
    const std::string speed = text.substr(slash + 1);
    if (!inRange(direction, 0.0, 360.0, wind.fromTrueDegrees)) {
        reason = "a wind's direction is a number of degrees true from 0 to 360, not " + direction;
        return false;
    }
    if (!inRange(speed, 0.0, 200.0, wind.speedKt)) {
        reason = "a wind's speed is a number of knots from 0 to 200, not " + speed;
        return false;
    }
    return true;
}

// A layer's height: FLnnn (hundreds of feet) or feet.
bool parseLayerHeight(const std::string& text, double& altitudeFt, std::string& reason) {
    constexpr double highestLayerFt = 60000.0;
    // rfind from position 0 can only match at the start, so this tests for an "FL" prefix.
    const bool flightLevel = text.rfind("FL", 0) == 0;
    // A flight level is checked against 600 before scaling: "FL350" reads 350 and becomes 35000
    // ft, while "35000" is read as feet directly.
    if (flightLevel ? inRange(text.substr(2), 0.0, highestLayerFt / 100.0, altitudeFt)
                    : inRange(text, 0.0, highestLayerFt, altitudeFt)) {
        if (flightLevel)
            altitudeFt *= 100.0;
        return true;
    }
    reason = "a layer's height is FLnnn or feet, up to FL600, not " + text;
    return false;
}

// DEGREES/KNOTS, one wind at every height, or up to three layers lowest first, each HEIGHT:DEGREES/KNOTS
// with rising heights, the first of which may leave its height out: it blows from sea level.
bool parseWinds(const std::string& text, WindsAloft& winds, std::string& reason) {
    std::vector<WindLayer> layers;
    std::istringstream items(text);
    // Each comma-separated item is one layer; a colon, when present, separates its height from its
    // DEG/KT wind.
    for (std::string item; std::getline(items, item, ',');) {
        WindLayer layer;
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos && !layers.empty()) {
            reason = "only the first layer may leave its height out, not " + item;
            return false;
        }
        if (colon != std::string::npos && !parseLayerHeight(item.substr(0, colon), layer.altitudeFt, reason))
            return false;
        if (!parseWind(colon == std::string::npos ? item : item.substr(colon + 1), layer.wind, reason))
            return false;
        // Heights must rise strictly: "FL100:270/20,5000:250/10" fails because 5000 is not above
        // 10000. A first layer without a height takes part in this check with WindLayer's default
        // height.
        if (!layers.empty() && !(layer.altitudeFt > layers.back().altitudeFt)) {
            reason = "the layers' heights must rise, lowest first";
            return false;
        }
        layers.push_back(layer);
    }
    // getline yields no empty item after a trailing comma, so "270/15," would pass the loop; this
    // test refuses it, and an empty text too.
    if (layers.empty() || text.back() == ',') {
        reason = "DEG/KT or layers HEIGHT:DEG/KT separated by commas expected";
        return false;
    }
    // A lone wind with no height, such as "270/15", becomes one wind at every height;
    // "FL100:270/15" stays a one-layer list instead.
    if (layers.size() == 1 && text.find(':') == std::string::npos) {
        winds = WindsAloft(layers.front().wind);
        return true;
    }
    if (!WindsAloft::layersCanBe(layers)) {
        reason = "at most " + std::to_string(WindsAloft::layerCount) + " layers";
        return false;
    }
    winds = WindsAloft(layers);
    return true;
}

bool parseStart(const std::string& text, StartKind& start, std::string& reason) {
    // Only these three exact lower-case words are accepted.
    static const std::map<std::string, StartKind> kinds = {
        {"parked", StartKind::Parked}, {"cold", StartKind::ColdDark}, {"airborne", StartKind::Airborne}};
    const auto found = kinds.find(text);
    if (found == kinds.end()) {
        reason = "parked, cold or airborne expected";
        return false;
    }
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
    // Set by any of --position, --altitude, --heading and --speed, and checked against --start
    // only after every option is read.
    bool flightOptionGiven = false;
    // Held as a double so the range check can run up to 1e12 before the whole-number test; it is
    // converted to long after the loop.
    double frames = 0.0;
    std::string reason; // why a value cannot be used, where the option says more than its form
    using Reader = std::function<bool(const std::string&)>;
    // An option whose value is a path, kept as given; it may not be empty.
    const auto text = [](std::string& field) -> Reader {
        // The reader keeps a reference to a field of the caller's options, which outlive this map.
        return [&field](const std::string& v) {
            field = v;
            return !v.empty();
        };
    };
    // Scalar options simply overwrite their field, so the last one given wins, in files and on the
    // command line alike. List options append one entry per use.
    const std::map<std::string, Reader> readers = {
        {"--plugin", text(options.plugin)},
        {"--aircraft", text(options.aircraft)},
        {"--system", text(options.systemPath)},
        {"--pictures", text(options.picturesFolder)},
        {"--navaids", text(options.navaids)},
        {"--frames",
         [&](const std::string& v) {
             // "30" and "30.0" pass; "30.5" fails the floor test and "-1" fails the range.
             if (inRange(v, 0.0, 1e12, frames) && frames == std::floor(frames))
                 return true;
             reason = "a whole number from 0 (until stopped) expected";
             return false;
         }},
        {"--rate", [&](const std::string& v) { return numberFrom(v, 0.1, 1000.0, options.rate, reason); }},
        {"--start", [&](const std::string& v) { return parseStart(v, options.start, reason); }},
        {"--wind", [&](const std::string& v) { return parseWinds(v, options.winds, reason); }},
        {"--position",
         [&](const std::string& v) {
             // positionGiven tells an explicit position from the default 0,0, for the airborne
             // check after the loop.
             flightOptionGiven = options.positionGiven = true;
             return parsePosition(v, options, reason);
         }},
        {"--altitude",
         [&](const std::string& v) {
             flightOptionGiven = true;
             return numberFrom(v, 0.0, 45000.0, options.altitudeFt, reason);
         }},
        {"--heading",
         [&](const std::string& v) {
             flightOptionGiven = true;
             return numberFrom(v, 0.0, 360.0, options.magneticHeadingDegrees, reason);
         }},
        {"--speed",
         [&](const std::string& v) {
             flightOptionGiven = true;
             return numberFrom(v, 120.0, 350.0, options.indicatedAirspeedKt, reason);
         }},
        {"--command",
         [&](const std::string& v) {
             // The entry is appended first so the parser can fill it in place; if parsing fails,
             // the whole parse returns false.
             options.commands.emplace_back();
             return parseCommand(v, options.commands.back(), reason);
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
             return parsePictureMoment(v, options.pictureMoments.back(), reason);
         }},
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& option = words[i];
        // --fast is the only option that takes no value.
        if (option == "--fast") {
            options.fast = true;
            continue;
        }
        const auto reader = readers.find(option);
        if (reader == readers.end()) {
            error = "unknown option " + option;
            return false;
        }
        // The next word is taken as the value whatever it looks like, so "--rate --fast" reads
        // "--fast" as the rate and fails there.
        if (i + 1 >= words.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = words[++i];
        // Cleared so that a reason left by an earlier option cannot attach to this one. Readers
        // that set no reason, like the path readers, give the bare "cannot use" message.
        reason.clear();
        if (!reader->second(value)) {
            error = "cannot use " + option + " " + value + (reason.empty() ? "" : ": " + reason);
            return false;
        }
    }
    // Exact, because the reader accepted only whole numbers no larger than 1e12.
    options.frames = static_cast<long>(frames);
    if (options.aircraft.empty()) {
        error = "--aircraft is required";
        return false;
    }
    // These cross-checks run after the loop, so "--altitude 5000 --start airborne" works as well
    // as the reverse order.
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
    // Default paths sit beside the aircraft: "A/B/plane.acf" gives folder "A/B" and plugin
    // "A/B/plugins/Orlavex/64/orlavex.xpl"; a bare "plane.acf" uses ".".
    const std::size_t slash = options.aircraft.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : options.aircraft.substr(0, slash);
    if (options.plugin.empty())
        options.plugin = folder + "/plugins/Orlavex/64/orlavex.xpl";
    // Recorded before the default fills navaids in, so only a table the user named counts as
    // given.
    options.navaidsGiven = !options.navaids.empty();
    if (options.navaids.empty())
        options.navaids = folder + "/plugins/Orlavex/navdata/Navaids.txt";
    return true;
}

std::vector<std::string> startProblems(const RunnerOptions& options) {
    std::vector<std::string> problems;
    // Every problem is collected rather than stopping at the first, so one run reports them all.
    struct stat status {};
    // errno is read straight after the failed stat that set it, before any other call can change
    // it.
    if (::stat(options.aircraft.c_str(), &status) != 0)
        problems.push_back("cannot use --aircraft " + options.aircraft + ": " + std::strerror(errno));
    else if (!S_ISREG(status.st_mode))
        problems.push_back("cannot use --aircraft " + options.aircraft + ": not a file");
    // An empty string from remoteCduPortProblem means the port setting is fine.
    const std::string port = remoteCduPortProblem();
    if (!port.empty())
        problems.push_back(port);
    return problems;
}

} // namespace runner
