// The index cache reader: a cache of one of the sample region's four navigation files, loaded as the
// database loads it, then every key and cell it holds looked up as a first use would. The first byte
// chooses the file. The files are read by a relative path from the work folder, so that the committed
// seeds, which name "navdata/<file>", are caches of the very files read here wherever the repository is.
#include "FuzzSupport.h"
#include "LookUpRecords.h"

#include "navdb/AIRAC.h"
#include "navdb/IndexArchive.h"

#include <boost/archive/archive_exception.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

using Corvane::Database::IndexArchiveReader;
using Corvane::Database::detail::AIRAC;
namespace Navigation = Corvane::Navigation;

namespace {

template <class T> void loadAndUse(const std::string& textFile, const std::string& cache) {
    AIRAC<T> container("navdata/" + textFile);
    try {
        IndexArchiveReader archive(cache);
        container.load(archive);
    } catch (const boost::archive::archive_exception&) {
        // What the database catches of a cache: it then builds the index from the file.
        container.clearIndex();
    }
    fuzz::lookUpRecords(container);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string navdata = fuzz::workFolder() + "/navdata/";
    std::filesystem::create_directories(navdata);
    for (const char* name : {"Waypoints.txt", "Navaids.txt", "Airports.txt", "ATS.txt"})
        std::filesystem::copy_file(fuzz::sourceFile(std::string("resources/navdata/") + name),
                                   navdata + name);
    std::filesystem::current_path(fuzz::workFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string cache(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] & 3) {
    case 0:
        loadAndUse<Navigation::Waypoint>("Waypoints.txt", cache);
        break;
    case 1:
        loadAndUse<Navigation::Navaid>("Navaids.txt", cache);
        break;
    case 2:
        loadAndUse<Navigation::Airport>("Airports.txt", cache);
        break;
    default:
        loadAndUse<Navigation::Airway>("ATS.txt", cache);
        break;
    }
    return 0;
}
