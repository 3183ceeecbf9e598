#include "nav/MagneticVariation.h"
#include "nav/Waypoint.h"
#include "tests/kit/FileText.h"
#include "tests/kit/ShippedFiles.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Corvane::Navigation::createWaypoint;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::magneticDeclination;
using Corvane::Navigation::MagneticVariation;
using Corvane::Navigation::Waypoint;

namespace {

using testkit::readFile;

const std::string kShippedFile = testkit::shippedMagneticModel();
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;

Waypoint waypointAt(double latitudeDegrees, double longitudeDegrees) {
    return createWaypoint(LatLonPair::fromDegrees(latitudeDegrees, longitudeDegrees), "TEST");
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The shipped model's coefficient records, n = 1..12 and m = 0..n.
struct Record {
    int n, m;
    double g, h, gChange, hChange;
};

std::vector<Record> shippedRecords() {
    std::vector<Record> records;
    for (const std::string& line : splitLines(readFile(kShippedFile))) {
        if (line.compare(0, 3, "   ") == 0)
            continue;
        Record r{};
        r.m = std::stoi(line.substr(0, 2));
        r.n = std::stoi(line.substr(2, 2));
        std::istringstream numbers(line.substr(4));
        numbers >> r.g >> r.h >> r.gChange >> r.hChange;
        records.push_back(r);
    }
    return records;
}

// One line padded to 80 characters plus its line feed, as the model reader demands.
std::string fixedLine(std::string text) {
    text.resize(80, ' ');
    return text + "\n";
}

std::string headerLine(const std::string& name, double epoch, int mainDegree, int changeDegree,
                       double earliest, double latest) {
    char text[128];
    std::snprintf(text, sizeof text, "   %s %8.2f %2d %2d  0 %8.2f %8.2f   -1.0  850.0", name.c_str(), epoch,
                  mainDegree, changeDegree, earliest, latest);
    return fixedLine(text);
}

// Records with the order m first (characters 1-2) and the degree n second (characters 3-4).
std::string recordLines(const std::vector<Record>& records) {
    std::string text;
    int number = 0;
    for (const Record& r : records) {
        char line[128];
        std::snprintf(line, sizeof line, "%2d%2d%12.4f%12.4f%10.1f%10.1f WMM%5d", r.m, r.n, r.g, r.h,
                      r.gChange, r.hChange, ++number);
        text += fixedLine(line);
    }
    return text;
}

std::string recordLines(std::vector<Record> records, double mainShiftYears, double changeScale) {
    for (Record& r : records) {
        r.g += mainShiftYears * r.gChange;
        r.h += mainShiftYears * r.hChange;
        r.gChange *= changeScale;
        r.hChange *= changeScale;
    }
    return recordLines(records);
}

// Runs `action` with stdout captured and returns what it printed.
template <typename Action> std::string printedBy(Action action) {
    testkit::CaptureStreams capture;
    action();
    return capture.out();
}

int lineCount(const std::string& text) {
    int count = 0;
    for (char c : text)
        count += c == '\n';
    return count;
}

class MagneticVariationTest : public ::testing::Test {
protected:
    testkit::TempDir dir_{"orlavex-magvar"};
    std::string writeModel(const std::string& content) { return dir_.write("model.cof", content); }
};

} // namespace

TEST_F(MagneticVariationTest, ShippedFileHasTheReaderLayout) {
    std::string text = readFile(kShippedFile);
    ASSERT_FALSE(text.empty()) << kShippedFile;
    ASSERT_EQ(text.back(), '\n');
    std::vector<std::string> lines = splitLines(text);
    ASSERT_EQ(lines.size(), 91u) << "one header and 90 records (degree 12)";
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 80u) << "line " << i + 1;

    EXPECT_EQ(lines[0].compare(0, 3, "   "), 0);
    std::istringstream header(lines[0]);
    std::string name;
    double epoch, earliest, latest, lowest, highest;
    int mainDegree, changeDegree, unused;
    header >> name >> epoch >> mainDegree >> changeDegree >> unused >> earliest >> latest >> lowest >>
        highest;
    ASSERT_FALSE(header.fail());
    EXPECT_EQ(name, "WMM2005");
    EXPECT_DOUBLE_EQ(epoch, 2005.0);
    EXPECT_EQ(mainDegree, 12);
    EXPECT_EQ(changeDegree, 12);
    EXPECT_GT(latest, 2005.0) << "the model must be the one chosen for 2005.0";

    std::size_t index = 1;
    for (int n = 1; n <= 12; ++n)
        for (int m = 0; m <= n; ++m, ++index) {
            ASSERT_LT(index, lines.size());
            EXPECT_EQ(std::stoi(lines[index].substr(0, 2)), m)
                << "order in characters 1-2, line " << index + 1;
            EXPECT_EQ(std::stoi(lines[index].substr(2, 2)), n)
                << "degree in characters 3-4, line " << index + 1;
            EXPECT_NE(lines[index].compare(0, 3, "   "), 0) << "a record must not look like a header";
        }
    std::vector<Record> records = shippedRecords();
    EXPECT_DOUBLE_EQ(records[0].g, -29556.8);
    EXPECT_DOUBLE_EQ(records[1].h, 5079.8);
}

// Declination D of the World Magnetic Model 2005 at 2005.0 and sea level (east positive).
struct DeclinationCase {
    double latitude, longitude, declinationDegrees;
};
const DeclinationCase kReferenceDeclinations[] = {
    {80.0, 0.0, -7.955},
    {0.0, 120.0, 1.154},
    {-80.0, -120.0, 70.578},
    {47.45, -122.31, 17.804},
};

TEST_F(MagneticVariationTest, ShippedModelGivesTheReferenceDeclinationsWestPositive) {
    MagneticVariation model(kShippedFile);
    std::string printed = printedBy([&] {
        for (const DeclinationCase& c : kReferenceDeclinations) {
            SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude);
            EXPECT_NEAR(magneticDeclination(c.latitude, c.longitude, model), -c.declinationDegrees, 0.05);
            // The cell's centre lies up to 0.07 degrees of arc away.
            EXPECT_NEAR(model.variationAt(waypointAt(c.latitude, c.longitude)),
                        -c.declinationDegrees * kRadiansPerDegree, 0.1 * kRadiansPerDegree);
        }
    });
    EXPECT_EQ(printed, "") << "the shipped file must load without a complaint";
}

TEST_F(MagneticVariationTest, MissingFileStopsConstruction) {
    try {
        MagneticVariation model(dir_.path() + "/none.cof");
        FAIL() << "constructed without a file";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No magnetic declination file found");
    }
}

TEST_F(MagneticVariationTest, EachTenthOfADegreeTakesTheValueAtItsCentre) {
    std::string path = writeModel(readFile(kShippedFile));
    MagneticVariation model(path);

    // Cell (474, -1223) spans 47.4 to 47.5 north and 122.3 to 122.4 west: whichever corner is asked
    // first, in whichever model, the cell has the value of its centre.
    double centre = magneticDeclination(47.45, -122.35, model) * kRadiansPerDegree;
    ASSERT_NE(magneticDeclination(47.41, -122.31, model) * kRadiansPerDegree, centre)
        << "a corner must differ from the centre for the test to mean anything";
    double first = model.variationAt(waypointAt(47.41, -122.31));
    EXPECT_DOUBLE_EQ(first, centre);
    EXPECT_EQ(model.variationAt(waypointAt(47.49, -122.39)), first);
    MagneticVariation otherOrder(path);
    EXPECT_EQ(otherOrder.variationAt(waypointAt(47.49, -122.39)), first);
    EXPECT_NE(model.variationAt(waypointAt(47.51, -122.31)), centre) << "next cell north";

    // Truncation toward zero: -0.05 and +0.05 share the cell of key 0, whose centre is 0; the
    // antimeridian itself counts as 180.
    struct Case {
        double latitude, longitude, centreLatitude, centreLongitude;
    } cases[] = {{0.05, 10.01, 0.0, 10.05},    {-0.05, 10.09, 0.0, 10.05},
                 {0.05, -0.05, 0.0, 0.0},      {-47.41, -0.11, -47.45, -0.15},
                 {89.91, 45.01, 89.95, 45.05}, {-10.01, 180.0, -10.05, 180.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(model.variationAt(waypointAt(c.latitude, c.longitude)),
                         magneticDeclination(c.centreLatitude, c.centreLongitude, model) * kRadiansPerDegree)
            << c.latitude << " " << c.longitude;

    // A cached cell never reads the file again; a new cell finds it gone, says so once and keeps 0.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    std::string printed = printedBy([&] {
        EXPECT_EQ(model.variationAt(waypointAt(47.45, -122.35)), first);
        EXPECT_EQ(model.variationAt(waypointAt(10.0, 10.0)), 0.0);
        EXPECT_EQ(model.variationAt(waypointAt(10.05, 10.05)), 0.0);
    });
    EXPECT_NE(printed.find("Error on opening file " + path), std::string::npos) << printed;
    EXPECT_EQ(lineCount(printed), 2) << "one message (the model's own leading blank line) for one cell: "
                                     << printed;

    // The cell asked while the file was gone stays 0 after the file is back.
    writeModel(readFile(kShippedFile));
    EXPECT_EQ(model.variationAt(waypointAt(10.0, 10.0)), 0.0);
    EXPECT_NE(model.variationAt(waypointAt(20.0, 10.0)), 0.0);
}

TEST_F(MagneticVariationTest, NoVariationWithinSixHundredthsOfADegreeOfAPole) {
    std::string path = writeModel(readFile(kShippedFile));
    MagneticVariation model(path);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // Without the file every evaluation would print: silence proves that the model was not evaluated.
    std::string printed = printedBy([&] {
        for (double latitude : {89.97, -89.97, 89.9428, 90.0, -90.0})
            EXPECT_EQ(model.variationAt(waypointAt(latitude, 45.0)), 0.0) << latitude;
    });
    EXPECT_EQ(printed, "");
    // The reach ends at 89.9427 degrees (cosine 0.001): from there on, the model is evaluated.
    const std::pair<double, double> evaluated[] = {{89.94, 10.0}, {89.9427, 20.0}, {-89.9427, 30.0}};
    for (const std::pair<double, double>& position : evaluated) {
        printed = printedBy([&] { model.variationAt(waypointAt(position.first, position.second)); });
        EXPECT_NE(printed.find("Error on opening file"), std::string::npos)
            << position.first << " is evaluated";
    }
}

TEST_F(MagneticVariationTest, UndefinedDeclinationIsZeroNotNaN) {
    MagneticVariation model(kShippedFile);
    std::string printed = printedBy([&] {
        // The model's north dip pole of 2005 lies in this cell: horizontal intensity below 100 nT at
        // its centre, where the cell is evaluated.
        EXPECT_EQ(model.variationAt(waypointAt(83.2, -118.0)), 0.0);
        EXPECT_EQ(model.variationAt(waypointAt(83.24, -118.04)), 0.0);
        // Within 0.001 degrees of a geographic pole.
        EXPECT_EQ(magneticDeclination(89.9995, 0.0, model), 0.0);
        EXPECT_EQ(magneticDeclination(-89.9995, 0.0, model), 0.0);
        // Impossible positions are refused rather than evaluated.
        EXPECT_EQ(magneticDeclination(std::nan(""), 0.0, model), 0.0);
        EXPECT_EQ(magneticDeclination(0.0, std::nan(""), model), 0.0);
        EXPECT_EQ(magneticDeclination(91.0, 0.0, model), 0.0);
    });
    EXPECT_EQ(lineCount(printed), 6) << "one line per evaluation, none for the cached cell:\n" << printed;
    EXPECT_NE(printed.find("undefined at 83.2500 -118.0500"), std::string::npos) << printed;
    // Just outside the pole's reach the declination is defined and large.
    EXPECT_GT(std::fabs(magneticDeclination(82.0, -118.0, model)), 10.0);
}

TEST_F(MagneticVariationTest, DecimalCommaLocaleReadsTheFileAndIsRestored) {
    MagneticVariation model(kShippedFile);
    double inC = magneticDeclination(47.45, -122.31, model);
    // Whatever happens below, the other tests of this program run in the C locale.
    struct RestoreC {
        ~RestoreC() { std::setlocale(LC_NUMERIC, "C"); }
    } restoreC;
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup.sh generates it); not tested";
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the locale must really use a decimal comma";

    double inGerman = magneticDeclination(47.45, -122.31, model);
    std::string after = std::setlocale(LC_NUMERIC, nullptr);
    std::string printed = printedBy([&] {
        // An evaluation that gives up half-way restores the locale too.
        MagneticVariation gone(writeModel("short\n"));
        magneticDeclination(10.0, 10.0, gone);
    });
    std::string afterFailure = std::setlocale(LC_NUMERIC, nullptr);

    EXPECT_EQ(inGerman, inC);
    EXPECT_NEAR(inGerman, -17.804, 0.05);
    EXPECT_EQ(after, "de_DE.UTF-8");
    EXPECT_EQ(afterFailure, "de_DE.UTF-8");
    EXPECT_NE(printed.find("Corrupt record"), std::string::npos);
}

// Files the reader must refuse: each gives 0 and one line that names the file and the problem.
struct UnreadableCase {
    const char* what;
    std::string content;
    std::string expectedMessage; // "%s" stands for the path
};

std::vector<UnreadableCase> unreadableCases() {
    std::vector<Record> records = shippedRecords();
    std::string header = headerLine("WMM2005", 2005.0, 12, 12, 2005.0, 2010.0);
    std::string records12 = recordLines(records, 0.0, 1.0);

    // The layout that current model files use: degree n first, then order m. Its first record reads as
    // order 1 where order 0 is expected.
    std::string degreeFirst;
    for (const std::string& line : splitLines(records12))
        degreeFirst += fixedLine(line.substr(2, 2) + line.substr(0, 2) + line.substr(4));

    // The distributed coefficient file of the model: a short header, records of another width and a
    // trailer of nines.
    std::string distributed = "    2005.0            WMM-2005        12/20/2004\n";
    for (const Record& r : records) {
        char line[128];
        std::snprintf(line, sizeof line, "%3d%3d%10.1f%10.1f%10.1f%10.1f\n", r.n, r.m, r.g, r.h, r.gChange,
                      r.hChange);
        distributed += line;
    }
    distributed += "999999999999999999999999999999999999999999999999\n";

    std::string manyModels;
    for (int i = 0; i < 32; ++i)
        manyModels += headerLine("M" + std::to_string(i), 2005.0, 1, 1, 2005.0, 2010.0);

    std::vector<std::string> lines = splitLines(records12);
    std::string truncated;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        truncated += fixedLine(lines[i]);

    return {
        {"degree-first records", header + degreeFirst,
         "Magnetic model WMM2005 in file %s stops at its record 1 (order 0, degree 1 expected).\n"},
        {"distributed layout", distributed, "Corrupt record in file %s on line 1.\n"},
        {"a line of 79 characters", header + records12.substr(0, 81 * 5) + std::string(79, ' ') + "\n",
         "Corrupt record in file %s on line 7.\n"},
        {"32 models", manyModels, "Too many models in file %s on line 32.\n"},
        {"last record missing", header + truncated,
         "Magnetic model WMM2005 in file %s stops at its record 90 (order 12, degree 12 expected).\n"},
        {"unreadable header", fixedLine("   WMM2005 year") + records12,
         "Bad model header in file %s on line 1.\n"},
        {"no header", records12, "No magnetic model in file %s.\n"},
        {"no annual change and no later model",
         headerLine("WMM2005", 2005.0, 12, 0, 2005.0, 2010.0) + records12,
         "Magnetic model WMM2005 in file %s has no annual changes and no later model.\n"},
    };
}

TEST_F(MagneticVariationTest, FilesThatAreNotTheExpectedLayoutAreRefusedNotUsed) {
    for (const UnreadableCase& c : unreadableCases()) {
        SCOPED_TRACE(c.what);
        std::string path = writeModel(c.content);
        MagneticVariation model(path);
        double variation = 1.0;
        std::string printed = printedBy([&] { variation = model.variationAt(waypointAt(47.45, -122.31)); });
        EXPECT_EQ(variation, 0.0);
        std::string expected = c.expectedMessage;
        expected.replace(expected.find("%s"), 2, path);
        EXPECT_EQ(printed, expected);
        // The 0 is cached: no second message for the cell.
        EXPECT_EQ(printedBy([&] { variation = model.variationAt(waypointAt(47.46, -122.32)); }), "");
        EXPECT_EQ(variation, 0.0);
    }
}

TEST_F(MagneticVariationTest, DateIsFixedAt2005ThroughAnnualChangesOrBetweenModels) {
    std::vector<Record> records = shippedRecords();
    // The first model whose latest year is after 2005.0 is used: an older one with a wildly different
    // field comes first and must be skipped.
    std::string older = headerLine("OLD", 1995.0, 12, 12, 1995.0, 2005.0) + recordLines(records, 0.0, -50.0);

    // Epoch 2001.5 with the main field moved back by 3.5 years: the changes bring it to 2005.0.
    std::string extrapolated =
        older + headerLine("X2001", 2001.5, 12, 12, 2001.5, 2010.0) + recordLines(records, -3.5, 1.0);
    // No annual changes: two models 2000 and 2010, halfway between them lies 2005.0.
    std::string interpolated =
        older + headerLine("A2000", 2000.0, 12, 0, 2000.0, 2010.0) + recordLines(records, -5.0 * 20.0, 0.0) +
        headerLine("B2010", 2010.0, 12, 0, 2010.0, 2015.0) + recordLines(records, 5.0 * 20.0, 0.0);
    MagneticVariation shipped(kShippedFile);
    for (const std::string& content : {extrapolated, interpolated}) {
        MagneticVariation model(writeModel(content));
        std::string printed = printedBy([&] {
            for (const DeclinationCase& c : kReferenceDeclinations)
                EXPECT_NEAR(magneticDeclination(c.latitude, c.longitude, model),
                            magneticDeclination(c.latitude, c.longitude, shipped), 0.01)
                    << c.latitude << " " << c.longitude;
        });
        EXPECT_EQ(printed, "");
    }
}

TEST_F(MagneticVariationTest, MainFieldAndAnnualChangesOfDifferentDegreesMeetAt2005) {
    // The field to reach: the shipped one with its terms of degree 9 to 12 fifty times larger, so
    // that losing them, or taking them from the wrong model or column, shows in the declination.
    std::vector<Record> target = shippedRecords();
    for (Record& r : target)
        if (r.n > 8) {
            r.g *= 50.0;
            r.h *= 50.0;
        }
    // Each model gives the target's degrees up to 8 from its own columns; `high` fills the records
    // above degree 8, of which only the columns the model's degrees reach may count.
    const auto model = [&](double mainShiftYears, const std::function<void(Record&)>& high) {
        std::vector<Record> records = target;
        for (Record& r : records) {
            if (r.n > 8) {
                high(r);
            } else {
                r.g += mainShiftYears * r.gChange;
                r.h += mainShiftYears * r.hChange;
            }
        }
        return recordLines(records);
    };
    const double wild = 9999.0;
    const auto ignored = [&](Record& r) { r.g = r.h = r.gChange = r.hChange = wild; };
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        // Epoch 2004.0: one year of annual changes brings the main field to 2005.0.
        {"main field to 12, changes to 8", headerLine("X", 2004.0, 12, 8, 2004.0, 2010.0) +
                                               model(-1.0, [&](Record& r) { r.gChange = r.hChange = wild; })},
        {"main field to 8, changes to 12",
         headerLine("X", 2004.0, 8, 12, 2004.0, 2010.0) + model(-1.0,
                                                                [](Record& r) {
                                                                    r.gChange = r.g;
                                                                    r.hChange = r.h;
                                                                    r.g = r.h = 9999.0;
                                                                })},
        {"first model to 12, second to 8", headerLine("A", 2000.0, 12, 0, 2000.0, 2010.0) +
                                               model(-5.0,
                                                     [](Record& r) {
                                                         r.g *= 2.0;
                                                         r.h *= 2.0;
                                                     }) +
                                               headerLine("B", 2010.0, 8, 0, 2010.0, 2015.0) +
                                               model(5.0, ignored)},
        {"first model to 8, second to 12", headerLine("A", 2000.0, 8, 0, 2000.0, 2010.0) +
                                               model(-5.0, ignored) +
                                               headerLine("B", 2010.0, 12, 0, 2010.0, 2015.0) +
                                               model(5.0,
                                                     [](Record& r) {
                                                         r.g *= 2.0;
                                                         r.h *= 2.0;
                                                     })},
    };
    std::vector<Record> reachedAt2005 = target;
    for (Record& r : reachedAt2005)
        r.gChange = r.hChange = 0.0;
    const std::string referencePath = dir_.write(
        "reference.cof", headerLine("R", 2005.0, 12, 12, 2005.0, 2010.0) + recordLines(reachedAt2005));
    MagneticVariation reference(referencePath);
    MagneticVariation shipped(kShippedFile);
    ASSERT_GT(std::fabs(magneticDeclination(-80.0, -120.0, reference) -
                        magneticDeclination(-80.0, -120.0, shipped)),
              0.1)
        << "the high degrees must matter for the test to mean anything";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MagneticVariation variation(writeModel(c.content));
        std::string printed = printedBy([&] {
            for (const DeclinationCase& point : kReferenceDeclinations)
                EXPECT_NEAR(magneticDeclination(point.latitude, point.longitude, variation),
                            magneticDeclination(point.latitude, point.longitude, reference), 0.01)
                    << point.latitude << " " << point.longitude;
        });
        EXPECT_EQ(printed, "");
    }
}

namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Positions across latitudes, both sides of the antimeridian and of the equator, and next to the poles.
const std::pair<double, double> kSweep[] = {
    {80.0, 0.0},     {0.0, 120.0},     {-80.0, -120.0}, {47.45, -122.31}, {-33.95, 151.18}, {64.13, -21.94},
    {0.05, 179.95},  {-0.05, -179.95}, {89.9, 45.0},    {-89.9, -45.0},   {51.47, -0.45},   {-54.8, -68.3},
    {35.55, 139.78}, {19.43, -99.07},  {-26.13, 28.24}, {70.0, 100.0},
};

} // namespace

TEST_F(MagneticVariationTest, KeptCoefficientsGiveWhatAFreshReadingGivesToTheBit) {
    const std::string path = writeModel(readFile(kShippedFile));
    MagneticVariation kept(path);
    const std::string printed = printedBy([&] {
        // Twice over: the second round evaluates every position again with the coefficients kept.
        for (int round = 0; round < 2; ++round) {
            for (const auto& [latitude, longitude] : kSweep) {
                SCOPED_TRACE(testing::Message() << latitude << " " << longitude << " round " << round);
                MagneticVariation fresh(path);
                const double expected = magneticDeclination(latitude, longitude, fresh);
                EXPECT_TRUE(sameBits(magneticDeclination(latitude, longitude, kept), expected));
                MagneticVariation freshCells(path);
                const Waypoint where = waypointAt(latitude, longitude);
                EXPECT_TRUE(sameBits(kept.variationAt(where), freshCells.variationAt(where)));
            }
        }
    });
    EXPECT_EQ(printed, "");
}

TEST_F(MagneticVariationTest, AFileChangedSinceTheLastReadingIsReadAgain) {
    const std::vector<Record> records = shippedRecords();
    const std::string header = headerLine("WMM2005", 2005.0, 12, 12, 2005.0, 2010.0);
    const std::string first = header + recordLines(records, 0.0, 1.0);
    // The main field a year on: the same length to the byte, other coefficients.
    const std::string sameLength = header + recordLines(records, 1.0, 1.0);
    // An older model before it, to be skipped, and the field two years on.
    const std::string longer = headerLine("OLD", 1995.0, 12, 12, 1995.0, 2005.0) +
                               recordLines(records, 0.0, -50.0) + header + recordLines(records, 2.0, 1.0);
    ASSERT_EQ(sameLength.size(), first.size());

    struct Case {
        const char* what;
        std::string content;
        bool renamedOver; // written beside it, then put in its place; else written over in place
    } cases[] = {
        {"another file put in its place", sameLength, true},
        {"written over in place, same length", sameLength, false},
        {"written over in place, longer", longer, false},
    };
    // Each change is met at a new cell, away from the ones asked before.
    double latitude = 40.05;
    const auto nextCell = [&] { return waypointAt(latitude += 1.0, -100.05); };
    const auto freshVariation = [&](const std::string& content, const Waypoint& where) {
        MagneticVariation fresh(dir_.write("fresh.cof", content));
        return fresh.variationAt(where);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writeModel(first);
        MagneticVariation model(path);
        Waypoint before = nextCell();
        EXPECT_TRUE(sameBits(model.variationAt(before), freshVariation(first, before)));

        if (c.renamedOver)
            ASSERT_EQ(std::rename(dir_.write("new.cof", c.content).c_str(), path.c_str()), 0);
        else
            writeModel(c.content);
        const Waypoint after = nextCell();
        ASSERT_NE(freshVariation(c.content, after), freshVariation(first, after))
            << "the files must differ where they are compared for the test to mean anything";
        EXPECT_TRUE(sameBits(model.variationAt(after), freshVariation(c.content, after)));

        // And back to the first text.
        writeModel(first);
        const Waypoint back = nextCell();
        EXPECT_TRUE(sameBits(model.variationAt(back), freshVariation(first, back)));
        EXPECT_TRUE(sameBits(model.variationAt(before), freshVariation(first, before))) << "kept cell";
    }
}

TEST_F(MagneticVariationTest, AFileGoneOrDamagedAfterAReadingGivesZeroWithItsMessageEachTime) {
    const std::string shipped = readFile(kShippedFile);
    const std::string path = writeModel(shipped);
    MagneticVariation model(path);
    ASSERT_NE(model.variationAt(waypointAt(10.05, 10.05)), 0.0);

    // A record line cut short, the seventh line of the file.
    std::string damaged = shipped;
    damaged.replace(81 * 6, 81, std::string(79, ' ') + "\n");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string message; // "%s" stands for the path
    } cases[] = {
        {"removed", [&] { ASSERT_EQ(std::remove(path.c_str()), 0); }, "\nError on opening file %s: "},
        {"damaged", [&] { writeModel(damaged); }, "Corrupt record in file %s on line 7.\n"},
    };
    double latitude = 10.05;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        std::string message = c.message;
        message.replace(message.find("%s"), 2, path);
        // Every evaluation that meets the file so says so, one per new cell; a cell known before keeps
        // its value.
        for (int evaluation = 0; evaluation < 2; ++evaluation) {
            double variation = 1.0;
            const std::string printed =
                printedBy([&] { variation = model.variationAt(waypointAt(latitude += 1.0, 10.05)); });
            EXPECT_EQ(variation, 0.0);
            EXPECT_EQ(printed.rfind(message, 0), 0u) << printed;
            EXPECT_EQ(lineCount(printed), lineCount(message) + (c.message.back() == '\n' ? 0 : 1)) << printed;
        }
        EXPECT_NE(model.variationAt(waypointAt(10.05, 10.05)), 0.0);

        // The file as it was: read again, to the bit what it gave before.
        writeModel(shipped);
        const Waypoint where = waypointAt(latitude += 1.0, 10.05);
        MagneticVariation fresh(path);
        EXPECT_TRUE(sameBits(model.variationAt(where), fresh.variationAt(where)));
    }
}
