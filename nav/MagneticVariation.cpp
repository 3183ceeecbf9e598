#include "nav/MagneticVariation.h"

#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"
#include "util/NumericLocaleGuard.h"
#include "util/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Corvane {
namespace Navigation {

namespace {

// The evaluation date is fixed, whatever the simulator's date.
constexpr double kEvaluationYear = 2005.0;
constexpr float kAltitudeKm = 0.001f;
// Line buffer of the coefficient reader; a longer line is read in pieces and fails the length check.
constexpr int kLineBufferSize = 94;
constexpr int kMaximumModels = 31;
// Beyond this the file is not a magnetic model we know (the shipped one has degree 12).
constexpr int kMaximumDegree = 13;
// Below this horizontal intensity (nT) the declination is meaningless: we are at a magnetic pole.
constexpr float kPoleHorizontalIntensity = 100.0f;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The coefficient file, read only when it is a regular file (Sablek::RegularFile).
class File {
public:
    explicit File(const std::string& path) {
        Sablek::RegularFile opened(path);
        failure_ = opened.failure();
        if (opened.isOpen()) {
            file_ = ::fdopen(opened.descriptor(), "r");
            if (file_)
                opened.release();
            else
                failure_ = path + ": " + std::strerror(errno);
        }
    }
    ~File() {
        if (file_)
            std::fclose(file_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    explicit operator bool() const { return file_ != nullptr; }
    std::FILE* get() const { return file_; }
    // The path and why it did not open.
    const std::string& failure() const { return failure_; }

private:
    std::FILE* file_ = nullptr;
    std::string failure_;
};

struct ModelHeader {
    std::string name;
    double epoch = 0.0;
    int mainFieldDegree = 0;
    int secularVariationDegree = 0;
    int unused = 0;
    double earliestYear = 0.0;
    double latestYear = 0.0;
    double lowestAltitudeKm = 0.0;
    double highestAltitudeKm = 0.0;
    long recordsOffset = 0; // file position right after the header line
};

// Why an evaluation gives up; the caller turns it into a 0 result.
struct ModelUnreadable {};

void reportOpenError(const File& file) {
    std::printf("\nError on opening file %s", file.failure().c_str());
    std::printf("\n");
}

std::vector<ModelHeader> readModelHeaders(const File& file, const std::string& path) {
    std::vector<ModelHeader> models;
    char line[kLineBufferSize];
    int lineNumber = 0;
    while (std::fgets(line, kLineBufferSize, file.get())) {
        ++lineNumber;
        std::size_t length = std::strlen(line);
        if (length != 81 && length != 82) {
            std::printf("Corrupt record in file %s on line %d.\n", path.c_str(), lineNumber);
            throw ModelUnreadable();
        }
        if (std::strncmp(line, "   ", 3) != 0)
            continue;
        if (static_cast<int>(models.size()) == kMaximumModels) {
            std::printf("Too many models in file %s on line %d.", path.c_str(), lineNumber);
            std::printf("\n");
            throw ModelUnreadable();
        }
        ModelHeader model;
        char name[kLineBufferSize];
        int fields =
            std::sscanf(line, "%93s%lf%d%d%d%lf%lf%lf%lf", name, &model.epoch, &model.mainFieldDegree,
                        &model.secularVariationDegree, &model.unused, &model.earliestYear, &model.latestYear,
                        &model.lowestAltitudeKm, &model.highestAltitudeKm);
        // A header we cannot read would size the coefficient arrays from garbage.
        if (fields != 9 || !(model.mainFieldDegree >= 1 && model.mainFieldDegree <= kMaximumDegree) ||
            !(model.secularVariationDegree >= 0 && model.secularVariationDegree <= kMaximumDegree) ||
            !std::isfinite(model.epoch) || !std::isfinite(model.earliestYear) ||
            !std::isfinite(model.latestYear)) {
            std::printf("Bad model header in file %s on line %d.\n", path.c_str(), lineNumber);
            throw ModelUnreadable();
        }
        model.name = name;
        model.recordsOffset = std::ftell(file.get());
        models.push_back(model);
    }
    if (models.empty()) {
        std::printf("No magnetic model in file %s.\n", path.c_str());
        throw ModelUnreadable();
    }
    return models;
}

int coefficientCount(int degree) {
    return degree * (degree + 2);
}

// A two-character integer field, blanks allowed before the digits; -1 when it holds no number.
int twoCharacterInteger(const char* field) {
    char text[3] = {field[0], field[1], '\0'};
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0')
        return -1;
    return static_cast<int>(value);
}

// Reads `count` decimal numbers separated by white space, as "%lf" does in the "C" locale, without the
// cost of scanf's format machinery.
bool readNumbers(const char* text, double* numbers, int count) {
    const char* end = text + std::strlen(text);
    for (int i = 0; i < count; ++i) {
        while (text < end && std::isspace(static_cast<unsigned char>(*text)))
            ++text;
        if (text < end && *text == '+')
            ++text;
        const std::from_chars_result read = std::from_chars(text, end, numbers[i]);
        if (read.ec != std::errc() || read.ptr == text)
            return false;
        text = read.ptr;
    }
    return true;
}

enum class Columns { MainField, AnnualChange };

// The g and h pairs (or their annual changes) of one model up to `degree`, indexed from 1 in the order
// g(1,0), g(1,1), h(1,1), g(2,0), ... Records must come in the order n = 1.., m = 0..n, with the order m
// in characters 1-2 and the degree n in characters 3-4. A model whose records stop early (another
// layout, a truncated file) is not evaluated: all-zero terms would give a plausible-looking wrong field.
std::vector<float> readCoefficients(const File& file, const std::string& path, const ModelHeader& model,
                                    int degree, Columns columns) {
    std::vector<float> coefficients(coefficientCount(degree) + 1, 0.0f);
    std::fseek(file.get(), model.recordsOffset, SEEK_SET);
    char line[kLineBufferSize];
    int index = 0;
    int recordNumber = 0;
    for (int n = 1; n <= degree; ++n) {
        for (int m = 0; m <= n; ++m) {
            ++recordNumber;
            double values[4] = {0.0, 0.0, 0.0, 0.0};
            bool read = std::fgets(line, kLineBufferSize, file.get()) != nullptr && std::strlen(line) >= 4 &&
                        twoCharacterInteger(line) == m && twoCharacterInteger(line + 2) == n &&
                        readNumbers(line + 4, values, 4);
            const double g = values[0], h = values[1], gChange = values[2], hChange = values[3];
            if (!read) {
                std::printf(
                    "Magnetic model %s in file %s stops at its record %d (order %d, degree %d expected).\n",
                    model.name.c_str(), path.c_str(), recordNumber, m, n);
                throw ModelUnreadable();
            }
            double first = columns == Columns::MainField ? g : gChange;
            double second = columns == Columns::MainField ? h : hChange;
            coefficients[++index] = static_cast<float>(first);
            if (m != 0)
                coefficients[++index] = static_cast<float>(second);
        }
    }
    return coefficients;
}

struct Expansion {
    int degree = 0;
    std::vector<float> coefficients; // indexed from 1
};

// Main field carried from the epoch to the evaluation date by the annual changes.
Expansion extrapolate(const std::vector<float>& mainField, int mainDegree, const std::vector<float>& changes,
                      int changeDegree, double epoch) {
    float factor = static_cast<float>(kEvaluationYear - epoch);
    Expansion result;
    result.degree = std::max(mainDegree, changeDegree);
    result.coefficients.assign(coefficientCount(result.degree) + 1, 0.0f);
    int common = coefficientCount(std::min(mainDegree, changeDegree));
    for (int i = common + 1; i <= coefficientCount(result.degree); ++i)
        result.coefficients[i] = mainDegree > changeDegree ? mainField[i] : factor * changes[i];
    for (int i = 1; i <= common; ++i)
        result.coefficients[i] = mainField[i] + factor * changes[i];
    return result;
}

// Linear interpolation between two main-field models given at their earliest years.
Expansion interpolate(const std::vector<float>& first, int firstDegree, double firstYear,
                      const std::vector<float>& second, int secondDegree, double secondYear) {
    float factor = static_cast<float>((kEvaluationYear - firstYear) / (secondYear - firstYear));
    Expansion result;
    result.degree = std::max(firstDegree, secondDegree);
    result.coefficients.assign(coefficientCount(result.degree) + 1, 0.0f);
    int common = coefficientCount(std::min(firstDegree, secondDegree));
    for (int i = common + 1; i <= coefficientCount(result.degree); ++i)
        result.coefficients[i] =
            firstDegree > secondDegree ? first[i] + factor * (-first[i]) : factor * second[i];
    for (int i = 1; i <= common; ++i)
        result.coefficients[i] = first[i] + factor * (second[i] - first[i]);
    return result;
}

Expansion readExpansion(const File& file, const std::string& path) {
    std::vector<ModelHeader> models = readModelHeaders(file, path);
    std::size_t chosen = 0;
    while (chosen < models.size() && !(kEvaluationYear < models[chosen].latestYear))
        ++chosen;
    if (chosen == models.size())
        --chosen;
    const ModelHeader& model = models[chosen];
    if (model.secularVariationDegree != 0) {
        std::vector<float> mainField =
            readCoefficients(file, path, model, model.mainFieldDegree, Columns::MainField);
        std::vector<float> changes =
            readCoefficients(file, path, model, model.secularVariationDegree, Columns::AnnualChange);
        return extrapolate(mainField, model.mainFieldDegree, changes, model.secularVariationDegree,
                           model.epoch);
    }
    // Without secular variation the model is one of a series, valid up to the next one.
    if (chosen + 1 == models.size() || models[chosen + 1].earliestYear == model.earliestYear) {
        std::printf("Magnetic model %s in file %s has no annual changes and no later model.\n",
                    model.name.c_str(), path.c_str());
        throw ModelUnreadable();
    }
    const ModelHeader& next = models[chosen + 1];
    std::vector<float> first = readCoefficients(file, path, model, model.mainFieldDegree, Columns::MainField);
    std::vector<float> second = readCoefficients(file, path, next, next.mainFieldDegree, Columns::MainField);
    return interpolate(first, model.mainFieldDegree, model.earliestYear, second, next.mainFieldDegree,
                       next.earliestYear);
}

// The whole text of the file, when it is at most this long, is kept with the coefficients read from it: a
// file is read again only when its text differs. Any file of 31 models of degree 13 is far shorter.
constexpr std::size_t kKeptTextLimit = 1 << 20;

// The file's text from its start, or false when it is longer than the limit or cannot be read; the file
// is at its start again afterwards.
bool readWholeText(const File& file, std::string& text) {
    text.clear();
    char buffer[8192];
    bool complete = true;
    for (;;) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, read);
        if (text.size() > kKeptTextLimit) {
            complete = false;
            break;
        }
        if (read < sizeof buffer) {
            complete = std::feof(file.get()) != 0;
            break;
        }
    }
    std::rewind(file.get());
    return complete;
}

struct FieldComponents {
    float north = 0.0f; // X, nT
    float east = 0.0f;  // Y, nT
    float down = 0.0f;  // Z, nT
};

// The field of the spherical-harmonic expansion at a geodetic position (degrees, km above the WGS-84
// ellipsoid), with Schmidt quasi-normalised associated Legendre functions, in single precision.
FieldComponents synthesiseField(const Expansion& expansion, float latitude, float longitude,
                                float altitudeKm) {
    const float earthRadiusKm = 6371.2f;
    const float degreesToRadians = 0.01745329f;
    const float a2 = 40680632.0f; // semi-major axis squared, km^2
    const float b2 = 40408300.0f; // semi-minor axis squared, km^2
    const float a2MinusB2 = 272332.0f;
    const int degree = expansion.degree;
    const std::vector<float>& gh = expansion.coefficients;

    float sinLatitude = std::sin(latitude * degreesToRadians);
    float clampedLatitude = latitude;
    if (90.0f - latitude < 0.001f)
        clampedLatitude = 89.999f; // about 100 m from the pole
    else if (90.0f + latitude < 0.001f)
        clampedLatitude = -89.999f;
    float cosLatitude = std::cos(clampedLatitude * degreesToRadians);

    std::vector<float> sinLongitude(degree + 2, 0.0f), cosLongitude(degree + 2, 0.0f);
    sinLongitude[1] = std::sin(longitude * degreesToRadians);
    cosLongitude[1] = std::cos(longitude * degreesToRadians);

    // Geodetic to geocentric: radius and the rotation between the two verticals.
    float aa = a2 * cosLatitude * cosLatitude;
    float bb = b2 * sinLatitude * sinLatitude;
    float cc = aa + bb;
    float dd = std::sqrt(cc);
    float radius = std::sqrt(altitudeKm * (altitudeKm + 2.0f * dd) + (a2 * aa + b2 * bb) / cc);
    float cosDelta = (altitudeKm + dd) / radius;
    float sinDelta = a2MinusB2 / dd * sinLatitude * cosLatitude / radius;
    float geodeticSin = sinLatitude;
    sinLatitude = sinLatitude * cosDelta - cosLatitude * sinDelta;
    cosLatitude = cosLatitude * cosDelta + geodeticSin * sinDelta;

    const float ratio = earthRadiusKm / radius;
    const int termCount = degree * (degree + 3) / 2;
    std::vector<float> p(std::max(termCount, 4) + 1, 0.0f), q(std::max(termCount, 4) + 1, 0.0f);
    const float root3 = std::sqrt(3.0f);
    p[1] = 2.0f * sinLatitude;
    p[2] = 2.0f * cosLatitude;
    p[3] = 4.5f * sinLatitude * sinLatitude - 1.5f;
    p[4] = 3.0f * root3 * cosLatitude * sinLatitude;
    q[1] = -cosLatitude;
    q[2] = sinLatitude;
    q[3] = -3.0f * cosLatitude * sinLatitude;
    q[4] = root3 * (sinLatitude * sinLatitude - cosLatitude * cosLatitude);

    FieldComponents field;
    int l = 1, n = 0, m = 1;
    float power = 0.0f, fn = 0.0f;
    for (int k = 1; k <= termCount; ++k) {
        if (n < m) {
            m = 0;
            n = n + 1;
            power = std::pow(ratio, static_cast<float>(n + 2));
            fn = static_cast<float>(n);
        }
        float fm = static_cast<float>(m);
        if (k >= 5) {
            if (m == n) {
                float a = std::sqrt(1.0f - 0.5f / fm);
                int j = k - n - 1;
                p[k] = (1.0f + 1.0f / fm) * a * cosLatitude * p[j];
                q[k] = a * (cosLatitude * q[j] + sinLatitude / fm * p[j]);
                sinLongitude[m] =
                    sinLongitude[m - 1] * cosLongitude[1] + cosLongitude[m - 1] * sinLongitude[1];
                cosLongitude[m] =
                    cosLongitude[m - 1] * cosLongitude[1] - sinLongitude[m - 1] * sinLongitude[1];
            } else {
                float a = std::sqrt(fn * fn - fm * fm);
                float b = std::sqrt((fn - 1.0f) * (fn - 1.0f) - fm * fm) / a;
                float c = (2.0f * fn - 1.0f) / a;
                int i = k - n;
                int j = k - 2 * n + 1;
                p[k] = (fn + 1.0f) * (c * sinLatitude / fn * p[i] - b / (fn - 1.0f) * p[j]);
                q[k] = c * (sinLatitude * q[i] - cosLatitude / fn * p[i]) - b * q[j];
            }
        }
        float a = power * gh[l];
        if (m == 0) {
            field.north += a * q[k];
            field.down -= a * p[k];
            l += 1;
        } else {
            float b = power * gh[l + 1];
            float c = a * cosLongitude[m] + b * sinLongitude[m];
            a = a * sinLongitude[m] - b * cosLongitude[m];
            field.north += c * q[k];
            field.down -= c * p[k];
            // p holds (n + 1) P; the east component needs P / sin(colatitude), which at the pole
            // itself is replaced by its limit.
            if (cosLatitude > 0.0f)
                field.east += a * fm * p[k] / ((fn + 1.0f) * cosLatitude);
            else
                field.east += a * q[k] * sinLatitude;
            l += 2;
        }
        m = m + 1;
    }
    // Back from the geocentric to the geodetic vertical.
    float north = field.north;
    field.north = field.north * cosDelta + field.down * sinDelta;
    field.down = field.down * cosDelta - north * sinDelta;
    return field;
}

// Declination in degrees, east positive; NaN where it is undefined.
float declinationDegrees(const FieldComponents& field, float latitude) {
    const float smallest = 0.0001f;
    float horizontal = std::sqrt(field.north * field.north + field.east * field.east);
    float total = std::sqrt(horizontal * horizontal + field.down * field.down);
    float declination;
    if (total < smallest || horizontal < smallest)
        declination = kNaN;
    else if (horizontal + field.north < smallest)
        declination = 3.14159265f;
    else
        declination = 2.0f * std::atan2(field.east, horizontal + field.north);
    declination *= 57.29578f;
    if (horizontal < kPoleHorizontalIntensity)
        declination = kNaN; // at a magnetic pole
    if (90.0f - std::fabs(latitude) <= 0.001f)
        declination = kNaN; // at a geographic pole
    return declination;
}

// The centre of the cell of a key (tenths of a degree truncated toward zero), kept within the limit:
// key 0 spans -0.1 to +0.1 degrees, any other key k the tenth from k to k + 1 away from zero.
double cellCentreDegrees(int key, double limitDegrees) {
    if (key == 0)
        return 0.0;
    const double centre = (key + (key > 0 ? 0.5 : -0.5)) / 10.0;
    return std::max(-limitDegrees, std::min(limitDegrees, centre));
}

} // namespace

struct MagneticVariation::ParsedModel {
    std::string text; // of the file the expansion was read from
    Expansion expansion;
};

// Every call opens and reads the file, so that a file gone, or put back changed, is seen as the model has
// always seen it; only the parsing is saved while the file holds the text parsed last time, which gives
// the same expansion to the bit.
std::shared_ptr<const MagneticVariation::ParsedModel> MagneticVariation::currentModel() const {
    File file(cof_path_);
    if (!file) {
        reportOpenError(file);
        throw ModelUnreadable();
    }
    auto parsed = std::make_shared<ParsedModel>();
    const bool keepable = readWholeText(file, parsed->text);
    if (keepable && parsed_model_ && parsed_model_->text == parsed->text)
        return parsed_model_;
    parsed_model_.reset();
    parsed->expansion = readExpansion(file, cof_path_);
    if (keepable)
        parsed_model_ = parsed;
    return parsed;
}

double magneticDeclination(double latitudeDegrees, double longitudeDegrees, const MagneticVariation& model) {
    Sablek::NumericLocaleGuard locale; // the model is read with the C library's number parsing
    // Written so that NaN fails.
    if (!(latitudeDegrees >= -90.0 && latitudeDegrees <= 90.0 && longitudeDegrees >= -360.0 &&
          longitudeDegrees <= 360.0)) {
        std::printf("Magnetic declination asked at an impossible position %f %f, variation 0 used\n",
                    latitudeDegrees, longitudeDegrees);
        return 0.0;
    }
    std::shared_ptr<const MagneticVariation::ParsedModel> parsed;
    try {
        parsed = model.currentModel();
    } catch (const ModelUnreadable&) {
        return 0.0; // the reason has been printed
    }
    float latitude = static_cast<float>(latitudeDegrees);
    FieldComponents field =
        synthesiseField(parsed->expansion, latitude, static_cast<float>(longitudeDegrees), kAltitudeKm);
    float declination = declinationDegrees(field, latitude);
    if (std::isnan(declination)) {
        std::printf("Magnetic declination undefined at %.4f %.4f (near a pole), variation 0 used\n",
                    latitudeDegrees, longitudeDegrees);
        return 0.0;
    }
    return -static_cast<double>(declination);
}

MagneticVariation::MagneticVariation(const std::string& path) : cof_path_(path) {
    const File file(path);
    if (!file) {
        std::fprintf(stderr, "Cannot read %s\n", file.failure().c_str());
        throw std::runtime_error("No magnetic declination file found");
    }
}

MagneticVariation::~MagneticVariation() = default;

double MagneticVariation::variationAt(const Waypoint& waypoint) const {
    LatLonPair position = waypoint.position();
    return variationAtPosition(position.latitude().rad(), position.longitude().rad());
}

double MagneticVariation::variationAtPosition(double latitudeRadians, double longitudeRadians) const {
    // Within about 0.06 degrees of a pole every direction is south (or north): no variation. Written so
    // that NaN fails too, which could not be truncated into a cell key.
    if (!(std::cos(latitudeRadians) > 0.001) || !(std::fabs(longitudeRadians) <= Geometry::kPi))
        return 0.0;
    double latitudeDegrees = latitudeRadians * Geometry::kDegreesPerRadian;
    double longitudeDegrees = longitudeRadians * Geometry::kDegreesPerRadian;
    std::pair<int, int> key(static_cast<int>(latitudeDegrees * 10.0),
                            static_cast<int>(longitudeDegrees * 10.0));
    auto cached = cache_.find(key);
    if (cached != cache_.end())
        return cached->second;
    // The whole cell takes the value at its centre, whichever of its points is asked first.
    double variation =
        magneticDeclination(cellCentreDegrees(key.first, 90.0), cellCentreDegrees(key.second, 180.0), *this) *
        Geometry::kPi / 180.0;
    cache_.emplace(key, variation);
    return variation;
}

} // namespace Navigation
} // namespace Corvane
