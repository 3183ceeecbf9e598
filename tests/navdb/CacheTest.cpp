// The index caches: written when the database goes, used on the next start only while they are the
// index of the very same file, and in the serialization library's text archive layout.
#include "navdb/FileCrc32.h"
#include "navdb/IndexArchive.h"
#include "navdb/NavDatabase.h"
#include "tests/kit/FileText.h"

#include "NavdataFolder.h"
#include "tests/kit/FileSizeLimit.h"
#include "tests/kit/NamedPipe.h"
#include "tests/kit/SaveLeftovers.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/filesystem.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;
namespace fs = boost::filesystem;

// The cache's content as the serialization library itself declares it: a path, a CRC-32 and two
// ordered multimaps of stream positions, each position one element "u".
namespace boost {
namespace serialization {
template <class Archive> void save(Archive& archive, const std::streampos& position, unsigned int) {
    const std::uint32_t u = static_cast<std::uint32_t>(std::streamoff(position));
    archive << make_nvp("u", u);
}
template <class Archive> void load(Archive& archive, std::streampos& position, unsigned int) {
    std::uint32_t u = 0;
    archive >> make_nvp("u", u);
    position = std::streampos(u);
}
} // namespace serialization
} // namespace boost
BOOST_SERIALIZATION_SPLIT_FREE(std::streampos)
BOOST_CLASS_TRACKING(std::streampos, boost::serialization::track_never)

namespace {

struct LibraryCache {
    std::string file_path_;
    std::uint32_t file_crc32_ = 0;
    std::multimap<std::string, std::streampos> wpt_index_;
    std::multimap<std::pair<int, int>, std::streampos> wpt_latlon_index_;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& BOOST_SERIALIZATION_NVP(file_path_);
        archive& BOOST_SERIALIZATION_NVP(file_crc32_);
        archive& BOOST_SERIALIZATION_NVP(wpt_index_);
        archive& BOOST_SERIALIZATION_NVP(wpt_latlon_index_);
    }
};

LibraryCache readWithLibrary(const std::string& text) {
    std::istringstream stream(text);
    boost::archive::text_iarchive archive(stream);
    LibraryCache cache;
    archive >> boost::serialization::make_nvp("data", cache);
    return cache;
}

std::string writeWithLibrary(const LibraryCache& cache) {
    std::ostringstream stream;
    {
        boost::archive::text_oarchive archive(stream);
        archive << boost::serialization::make_nvp("data", cache);
    }
    return stream.str();
}

// Everything after the signature and library version.
std::string body(const std::string& archive) {
    const std::string signature = "22 serialization::archive ";
    EXPECT_EQ(archive.compare(0, signature.size(), signature), 0) << archive;
    return archive.substr(archive.find(' ', signature.size()) + 1);
}

std::uint32_t crcOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::uint32_t crc = 0;
    Corvane::Database::fileCrc32(file, crc);
    return crc;
}

// A cache's last line: the CRC-32 of everything before it, as eight hexadecimal digits.
std::string withChecksum(const std::string& archive) {
    std::istringstream stream(archive);
    std::uint32_t crc = 0;
    Corvane::Database::fileCrc32(stream, crc);
    char line[32];
    std::snprintf(line, sizeof line, "crc32 %08x\n", crc);
    return archive + line;
}

// The cache without its checksum line.
std::string withoutChecksum(const std::string& cache) {
    const std::size_t lastLine = cache.rfind('\n', cache.size() - 2);
    EXPECT_EQ(cache.compare(lastLine + 1, 6, "crc32 "), 0) << cache;
    return cache.substr(0, lastLine + 1);
}

const char* const kCacheNames[] = {"wpcache", "navaidcache", "aptcache", "atscache"};
const char* const kTextNames[] = {"Waypoints.txt", "Navaids.txt", "Airports.txt", "ATS.txt"};

class Caches : public ::testing::Test {
protected:
    Caches() {
        folder_.write("Waypoints.txt",
                      "ALPHA,47.5,8.5,LS\nBRAVO,46.5,7.5\nALPHA,-33.9,151.2,YM\nCHARLIE,0.5,-0.5\n");
    }
    // One start and stop of the database; returns what it wrote on the standard error stream.
    std::string startAndStop(const std::string& navdata, const std::string& cache) {
        testkit::CaptureStreams capture;
        {
            NavDatabase database(navdata, cache, nullptr);
            database.buildAllIndexes();
        }
        return capture.err();
    }
    std::string startAndStop() { return startAndStop(folder_.navdata(), folder_.cache()); }
    // Constructs the database and proves whether its indexes came from the caches: without the text
    // files an index can no longer be built, and an airport index built without its file is empty.
    // `afterwards` runs on the same database once the files are back.
    bool indexesCameFromCaches(std::string& errors,
                               const std::function<void(NavDatabase&)>& afterwards = {}) {
        testkit::CaptureStreams capture;
        auto database = std::make_unique<NavDatabase>(folder_.navdata(), folder_.cache(), nullptr);
        for (const char* name : kTextNames)
            fs::rename(folder_.navdata() + name, folder_.navdata() + name + ".away");
        bool cached = true;
        try {
            database->buildAllIndexes();
        } catch (const std::runtime_error&) {
            cached = false;
        }
        try {
            std::vector<Airport> airports;
            database->findAirports("LSZH", airports);
            cached = false;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Could not read Airports.txt");
        }
        for (const char* name : kTextNames)
            fs::rename(folder_.navdata() + name + ".away", folder_.navdata() + name);
        if (afterwards)
            afterwards(*database);
        database.reset();
        errors = capture.err();
        return cached;
    }
    navdbtest::NavdataFolder folder_;
};

} // namespace

TEST_F(Caches, FirstStartSaysSoOnceAndWritesAllFour) {
    EXPECT_EQ(startAndStop(), navdbtest::kFirstStartMessage);
    for (int i = 0; i < 4; ++i) {
        const LibraryCache cache = readWithLibrary(folder_.readCache(kCacheNames[i]));
        EXPECT_EQ(cache.file_path_, folder_.navdata() + kTextNames[i]);
        EXPECT_EQ(cache.file_crc32_, crcOfFile(folder_.navdata() + kTextNames[i]));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.cache()), fs::directory_iterator()), 5)
        << "the four caches beside .keep, no temporary file";
    const LibraryCache waypoints = readWithLibrary(folder_.readCache("wpcache"));
    // Keys sorted, equal keys in file order; cells keyed by truncated degrees.
    std::vector<std::pair<std::string, long>> keys;
    for (const auto& entry : waypoints.wpt_index_)
        keys.emplace_back(entry.first, static_cast<long>(std::streamoff(entry.second)));
    const std::vector<std::pair<std::string, long>> expectedKeys = {
        {"ALPHA", 0}, {"ALPHA", 33}, {"BRAVO", 18}, {"CHARLIE", 54}};
    EXPECT_EQ(keys, expectedKeys);
    std::vector<std::pair<std::pair<int, int>, long>> cells;
    for (const auto& entry : waypoints.wpt_latlon_index_)
        cells.emplace_back(entry.first, static_cast<long>(std::streamoff(entry.second)));
    const std::vector<std::pair<std::pair<int, int>, long>> expectedCells = {
        {{-33, 151}, 33}, {{0, 0}, 54}, {{46, 7}, 18}, {{47, 8}, 0}};
    EXPECT_EQ(cells, expectedCells);
    EXPECT_TRUE(readWithLibrary(folder_.readCache("atscache")).wpt_latlon_index_.empty());
}

TEST_F(Caches, SecondStartBuildsNoIndexAndAnswersAlike) {
    startAndStop();
    std::string errors;
    EXPECT_TRUE(indexesCameFromCaches(errors));
    EXPECT_EQ(errors, "");
    testkit::CaptureStreams quiet;
    NavDatabase database(folder_.navdata(), folder_.cache(), nullptr);
    std::vector<Waypoint> found;
    EXPECT_EQ(database.findWaypoints("ALPHA", found), 2);
    EXPECT_EQ(found[1].countryId(), "YM");
    EXPECT_EQ(database.findWaypointsInCell(0, 0, found), 1);
    std::vector<Airway> airways;
    EXPECT_EQ(database.findAirways("UN1", airways), 1);
}

TEST_F(Caches, AHandMadeCacheIsReallyUsed) {
    startAndStop();
    // A cache of the right file that knows only BRAVO: CHARLIE, though in the file, is then unknown.
    const std::string path = folder_.navdata() + "Waypoints.txt";
    LibraryCache handMade;
    handMade.file_path_ = path;
    handMade.file_crc32_ = crcOfFile(path);
    handMade.wpt_index_.emplace("BRAVO", std::streampos(18));
    handMade.wpt_latlon_index_.emplace(std::make_pair(46, 7), std::streampos(18));
    folder_.writeCache("wpcache", withChecksum(writeWithLibrary(handMade)));
    testkit::CaptureStreams quiet;
    NavDatabase database(folder_.navdata(), folder_.cache(), nullptr);
    database.buildAllIndexes();
    std::vector<Waypoint> found;
    EXPECT_EQ(database.findWaypoints("BRAVO", found), 1);
    EXPECT_EQ(database.findWaypoints("CHARLIE", found), 0);
    EXPECT_EQ(database.findWaypointsInCell(47, 8, found), 0);
    EXPECT_EQ(database.findWaypointsInCell(46, 7, found), 1);
}

TEST_F(Caches, AnEditedTextFileIsReindexedSilently) {
    startAndStop();
    // One byte: CHARLIE moves from cell (0, 0) to (0, -5).
    folder_.write("Waypoints.txt",
                  "ALPHA,47.5,8.5,LS\nBRAVO,46.5,7.5\nALPHA,-33.9,151.2,YM\nCHARLIE,0.5,-5.5\n");
    {
        testkit::CaptureStreams capture;
        {
            NavDatabase database(folder_.navdata(), folder_.cache(), nullptr);
            database.buildAllIndexes();
            std::vector<Waypoint> found;
            EXPECT_EQ(database.findWaypointsInCell(0, -5, found), 1);
            EXPECT_EQ(database.findWaypointsInCell(0, 0, found), 0);
        }
        EXPECT_EQ(capture.err(), "");
    }
    EXPECT_EQ(readWithLibrary(folder_.readCache("wpcache")).file_crc32_,
              crcOfFile(folder_.navdata() + "Waypoints.txt"));
}

TEST_F(Caches, BrokenCachesAreRebuiltWithOneMessage) {
    struct Case {
        const char* what;
        std::string (*damage)(const std::string&);
        const char* message;
    };
    const Case cases[] = {
        {"truncated", [](const std::string& text) { return text.substr(0, text.size() / 2); },
         "Invalid cache file wpcache: no checksum at its end\n"},
        {"empty", [](const std::string&) { return std::string(); },
         "Invalid cache file wpcache: no checksum at its end\n"},
        // Damage that keeps the checksum line: a key changed by one letter, an entry dropped.
        {"one key letter changed",
         [](const std::string& text) {
             std::string changed = text;
             changed.replace(changed.find("7 CHARLIE"), 9, "7 CHARLIF");
             return changed;
         },
         "Invalid cache file wpcache: its checksum does not match its contents\n"},
        {"one entry dropped",
         [](const std::string& text) {
             LibraryCache cache = readWithLibrary(text);
             cache.wpt_index_.erase(cache.wpt_index_.find("CHARLIE"));
             return writeWithLibrary(cache) + text.substr(text.rfind('\n', text.size() - 2) + 1);
         },
         "Invalid cache file wpcache: its checksum does not match its contents\n"},
        // Archives that are whole but not ours to read.
        {"truncated archive",
         [](const std::string& text) {
             const std::string archive = withoutChecksum(text);
             return withChecksum(archive.substr(0, archive.size() / 2));
         },
         "Invalid cache file wpcache: input stream error\n"},
        {"wrong signature",
         [](const std::string& text) {
             return withChecksum("22 serialization:archivX" + withoutChecksum(text).substr(24));
         },
         "Invalid cache file wpcache: invalid signature\n"},
        {"future library",
         [](const std::string& text) {
             return withChecksum("22 serialization::archive 99" + withoutChecksum(text).substr(27));
         },
         "Invalid cache file wpcache: unsupported version\n"},
    };
    for (const Case& c : cases) {
        startAndStop();
        folder_.writeCache("wpcache", c.damage(folder_.readCache("wpcache")));
        testkit::CaptureStreams capture;
        {
            NavDatabase database(folder_.navdata(), folder_.cache(), nullptr);
            database.buildAllIndexes();
            std::vector<Waypoint> found;
            EXPECT_EQ(database.findWaypoints("ALPHA", found), 2) << c.what << ": every key once";
            EXPECT_EQ(database.findWaypoints("CHARLIE", found), 1) << c.what;
            EXPECT_EQ(database.findWaypointsInCell(0, 0, found), 1) << c.what;
        }
        EXPECT_EQ(capture.err(), c.message) << c.what;
        EXPECT_EQ(readWithLibrary(folder_.readCache("wpcache")).wpt_index_.size(), 4u)
            << c.what << ": written anew";
        std::string errors;
        EXPECT_TRUE(indexesCameFromCaches(errors)) << c.what << ": the new cache is used";
        EXPECT_EQ(errors, "") << c.what;
    }
}

// A cache far larger than an index of its text file can be is refused before it is read, with one
// line, and written anew: even a sparse one of a gigabyte, which would cost its size in memory.
TEST_F(Caches, ACacheLargerThanItsFileCanNeedIsRefusedUnreadAndRebuilt) {
    startAndStop();
    const std::string path = folder_.cache() + "wpcache";
    ASSERT_EQ(::truncate(path.c_str(), std::int64_t(1) << 30), 0);
    testkit::CaptureStreams capture;
    {
        NavDatabase database(folder_.navdata(), folder_.cache(), nullptr);
        database.buildAllIndexes();
        std::vector<Waypoint> found;
        EXPECT_EQ(database.findWaypoints("ALPHA", found), 2);
    }
    EXPECT_EQ(capture.err(), "Invalid cache file wpcache: 1073741824 bytes, more than an index of " +
                                 folder_.navdata() + "Waypoints.txt can take\n");
    EXPECT_EQ(readWithLibrary(folder_.readCache("wpcache")).wpt_index_.size(), 4u) << "written anew";
    std::string errors;
    EXPECT_TRUE(indexesCameFromCaches(errors));
    EXPECT_EQ(errors, "");
}

// A pipe in a cache's place is refused at once, with one line, and replaced by the cache written next.
TEST_F(Caches, ANamedPipeInPlaceOfACacheIsRefusedWithoutWaiting) {
    startAndStop();
    const std::string path = folder_.cache() + "wpcache";
    fs::remove(path);
    {
        testkit::NamedPipe pipe(path);
        testkit::CaptureStreams capture;
        {
            NavDatabase database(folder_.navdata(), folder_.cache(), nullptr);
            database.buildAllIndexes();
        }
        // What a test says while the streams are captured would be lost with them.
        const std::string errors = capture.err();
        EXPECT_FALSE(pipe.heldAReader()) << "the database waited on the pipe";
        EXPECT_EQ(errors, "Cannot read cache file wpcache: a named pipe, not a regular file\n");
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    std::string errors;
    EXPECT_TRUE(indexesCameFromCaches(errors));
}

// Writes killed before their rename leave temporary files: the next cache written removes those older
// than a minute, and nothing else.
TEST_F(Caches, WritingACacheRemovesTheLeftoversOfInterruptedWrites) {
    testkit::TempDir outside;
    const testkit::SaveLeftovers planted(folder_.cache(), outside.path());
    startAndStop();
    EXPECT_EQ(planted.remaining(), testkit::SaveLeftovers::kept());
    EXPECT_TRUE(planted.linkTargetIntact());
}

TEST_F(Caches, CachesThatGaveTheIndexAreNotWrittenAgain) {
    startAndStop();
    // A trailing line end that the reader does not mind and a writer would not write.
    for (const char* name : kCacheNames)
        folder_.writeCache(name, withChecksum(withoutChecksum(folder_.readCache(name)) + "\n"));
    EXPECT_EQ(startAndStop(), "");
    const auto endsWithTwoLineEnds = [](const std::string& text) {
        const std::string archive = withoutChecksum(text);
        return archive.size() > 2 && archive.compare(archive.size() - 2, 2, "\n\n") == 0;
    };
    for (const char* name : kCacheNames)
        EXPECT_TRUE(endsWithTwoLineEnds(folder_.readCache(name))) << name << " was written again";
    // An index built anew is written: the waypoints' after their file changed.
    folder_.write("Waypoints.txt", "ALPHA,47.5,8.5,LS\n");
    startAndStop();
    EXPECT_EQ(readWithLibrary(folder_.readCache("wpcache")).wpt_index_.size(), 1u);
    EXPECT_TRUE(endsWithTwoLineEnds(folder_.readCache("navaidcache")));
}

TEST_F(Caches, AStoredPositionOffItsRecordIsFoundOnFirstUseAndTheIndexRebuilt) {
    // Waypoints.txt: ALPHA at 0, BRAVO at 18, ALPHA at 33, CHARLIE at 54; 72 bytes.
    struct Case {
        const char* what;
        long bravoPosition;
        std::pair<int, int> cell;
        long cellPosition;
    } cases[] = {
        {"on another ident", 33, {46, 7}, 18},
        {"beyond the file", 4000, {46, 7}, 18},
        {"inside a line", 20, {46, 7}, 18},
        {"a cell on a record of another cell", 18, {47, 8}, 54},
    };
    const std::string path = folder_.navdata() + "Waypoints.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A cache of the right file and CRC that knows BRAVO and one cell, one of the two wrongly.
        LibraryCache damaged;
        damaged.file_path_ = path;
        damaged.file_crc32_ = crcOfFile(path);
        damaged.wpt_index_.emplace("BRAVO", std::streampos(c.bravoPosition));
        damaged.wpt_latlon_index_.emplace(c.cell, std::streampos(c.cellPosition));
        startAndStop();
        folder_.writeCache("wpcache", withChecksum(writeWithLibrary(damaged)));
        testkit::CaptureStreams capture;
        {
            NavDatabase database(folder_.navdata(), folder_.cache(), nullptr);
            database.buildAllIndexes();
            std::vector<Waypoint> found;
            EXPECT_EQ(database.findWaypointsInCell(c.cell.first, c.cell.second, found), 1);
            EXPECT_EQ(database.findWaypoints("BRAVO", found), 1);
            ASSERT_EQ(found.size(), 2u);
            EXPECT_EQ(found[1].position(), LatLonPair::fromDegrees(46.5, 7.5));
            // The rebuilt index knows what the damaged cache did not.
            EXPECT_EQ(database.findWaypoints("CHARLIE", found), 1);
            EXPECT_EQ(database.findWaypoints("ALPHA", found), 2);
        }
        const std::string errors = capture.err();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(path + ": the index position"), std::string::npos) << errors;
        // Written anew at the stop.
        EXPECT_EQ(readWithLibrary(folder_.readCache("wpcache")).wpt_index_.size(), 4u);
    }
}

TEST_F(Caches, ACacheOfAnotherFolderIsNotUsed) {
    // The same files in another folder, with their own caches.
    navdbtest::NavdataFolder other;
    other.write("Waypoints.txt", testkit::readFile(folder_.navdata() + "Waypoints.txt"));
    startAndStop(other.navdata(), other.cache());
    for (const char* name : kCacheNames)
        folder_.writeCache(name, other.readCache(name));
    // The records come from this folder's files, even when the other folder has gone.
    fs::remove_all(other.navdata());
    testkit::CaptureStreams capture;
    {
        NavDatabase database(folder_.navdata(), folder_.cache(), nullptr);
        database.buildAllIndexes();
        std::vector<Waypoint> found;
        EXPECT_EQ(database.findWaypoints("ALPHA", found), 2);
    }
    EXPECT_EQ(capture.err(), "") << "rebuilt silently";
    EXPECT_EQ(readWithLibrary(folder_.readCache("wpcache")).file_path_, folder_.navdata() + "Waypoints.txt");
}

TEST_F(Caches, AnUnwritableCacheFolderIsReportedAndNothingElseHappens) {
    const std::string folder = folder_.root() + "/no-such-folder/";
    std::string expected = navdbtest::kFirstStartMessage;
    for (const char* name : kCacheNames)
        expected += "Cannot write cache file " + std::string(name) +
                    ": Could not create a temporary file for " + folder + name +
                    ": No such file or directory\n";
    EXPECT_EQ(startAndStop(folder_.navdata(), folder), expected);
    EXPECT_FALSE(fs::exists(folder_.root() + "/no-such-folder"));
}

// A cache that cannot be written whole says which and why, and leaves the one before it in place.
TEST_F(Caches, ACacheWriteThatFailsSaysWhyAndKeepsThePreviousCache) {
    startAndStop();
    const std::string before = folder_.readCache("wpcache");
    // A cache larger than the room left on the disk, which still takes the message.
    std::string waypoints;
    for (int i = 0; i < 1000; ++i)
        waypoints += "W" + std::to_string(i) + ",47.5,8.5\n";
    folder_.write("Waypoints.txt", waypoints);
    testkit::CaptureStreams capture;
    auto database = std::make_unique<NavDatabase>(folder_.navdata(), folder_.cache(), nullptr);
    database->buildAllIndexes();
    {
        testkit::FileSizeLimit full(4096);
        database.reset(); // writes the new index of the waypoints
    }
    EXPECT_EQ(capture.err(), "Cannot write cache file wpcache: Could not write " + folder_.cache() +
                                 "wpcache: File too large\n");
    EXPECT_EQ(folder_.readCache("wpcache"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.cache()), fs::directory_iterator()), 5)
        << "no temporary file left";
}

TEST_F(Caches, AnIndexWithoutItsFileIsNotCached) {
    startAndStop();
    const std::string before = folder_.readCache("aptcache");
    // Airports.txt gone after construction: the airport index is empty but counts as built.
    testkit::CaptureStreams quiet;
    {
        NavDatabase database(folder_.navdata(), folder_.root() + "/fresh-cache/", nullptr);
        fs::rename(folder_.navdata() + "Airports.txt", folder_.navdata() + "Airports.away");
        fs::create_directories(folder_.root() + "/fresh-cache/");
        database.buildAllIndexes();
        std::vector<Airport> airports;
        EXPECT_EQ(database.findAirports("LSZH", airports), 0);
    }
    EXPECT_FALSE(fs::exists(folder_.root() + "/fresh-cache/aptcache"));
    EXPECT_TRUE(fs::exists(folder_.root() + "/fresh-cache/wpcache"));
}

TEST(CacheArchive, HasTheLibrarysLayoutBothWays) {
    navdbtest::NavdataFolder folder;
    folder.write("Waypoints.txt", "A B,47.5,8.5\nZULU,-33.9,151.2\nA B,0.5,-0.5\n");
    testkit::CaptureStreams quiet;
    { NavDatabase(folder.navdata(), folder.cache(), nullptr).buildAllIndexes(); }
    const std::string ours = folder.readCache("wpcache");
    EXPECT_EQ(ours.compare(0, 28, "22 serialization::archive 9 "), 0) << ours;
    // The library reads ours and writes the same body from what it read.
    const LibraryCache read = readWithLibrary(ours);
    EXPECT_EQ(read.wpt_index_.size(), 3u);
    EXPECT_EQ(read.wpt_index_.begin()->first, "A B");
    EXPECT_EQ(body(writeWithLibrary(read)), body(withoutChecksum(ours)));

    // Ours reads what the library wrote, including empty multimaps and an empty path.
    LibraryCache empty;
    const std::string written = writeWithLibrary(empty);
    Corvane::Database::IndexArchiveReader reader(written);
    reader.classInfo(Corvane::Database::ArchiveClass::Container);
    EXPECT_EQ(reader.readString(), "");
    EXPECT_EQ(reader.readUnsigned(), 0u);
}

TEST_F(Caches, CachesWrittenByTheLibraryAreUsed) {
    // Several entries in every index, so that each class is announced once and then only its objects follow.
    folder_.write("Navaids.txt", std::string(navdbtest::kMinimalNavaids) +
                                     "XYZ,XYZ VOR,114.20,1,1,130,46.5,7.6,1400,LS,0\n");
    folder_.write("Airports.txt", std::string(navdbtest::kMinimalAirports) +
                                      "A,LSGG,GENEVA,46.238,6.109,1411,7000,70,12795\n"
                                      "R,22,220,12795,164,1,110.90,220,46.2467,6.1200,1411,3.00,50,1,0\n");
    folder_.write("ATS.txt", std::string(navdbtest::kMinimalAirways) +
                                 "A,UN2,2\nS,BRAVO,47.6,8.6,DELTA,47.7,8.7,0,0,7.6\n"
                                 "S,DELTA,47.7,8.7,ECHO,47.8,8.8,0,0,7.6\n");
    startAndStop();
    for (const char* name : kCacheNames) {
        const std::string rewritten = writeWithLibrary(readWithLibrary(folder_.readCache(name)));
        ASSERT_NE(rewritten.compare(0, 28, "22 serialization::archive 9 "), 0)
            << "not the library's own header";
        folder_.writeCache(name, withChecksum(rewritten));
    }
    std::string errors;
    EXPECT_TRUE(indexesCameFromCaches(errors, [](NavDatabase& database) {
        std::vector<Waypoint> waypoints;
        EXPECT_EQ(database.findWaypoints("ALPHA", waypoints), 2);
        EXPECT_EQ(database.findWaypointsInCell(-33, 151, waypoints), 1);
        std::vector<Navaid> navaids;
        EXPECT_EQ(database.findNavaids("XYZ", navaids), 1);
        EXPECT_EQ(database.findNavaidsInCell(47, 8, navaids), 1);
        std::vector<Airport> airports;
        EXPECT_EQ(database.findAirports("LSGG", airports), 1);
        EXPECT_EQ(database.findAirportsInCell(47, 8, airports), 1);
        ASSERT_EQ(airports.size(), 2u);
        EXPECT_EQ(airports[0].runway_map_.size(), 1u);
        std::vector<Airway> airways;
        EXPECT_EQ(database.findAirways("UN2", airways), 1);
        EXPECT_EQ(database.findAirways("UN1", airways), 1);
    }));
    EXPECT_EQ(errors, "");
}
