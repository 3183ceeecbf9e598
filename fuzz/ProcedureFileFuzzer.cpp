// One airport's procedure file through the parser and the leg builder, against the sample region's
// navigation data. The input's first line names the airport (one of the sample region's; another
// name stands for KSEA), the rest is the file.
#include "FuzzSupport.h"

#include "nav/MagneticVariation.h"
#include "navdb/NavDatabase.h"
#include "navdb/ProcedureParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

using namespace Corvane;

namespace {

struct SampleRegion {
    Navigation::MagneticVariation magneticVariation{fuzz::sourceFile("resources/static/WMM2005.cof")};
    Database::NavDatabase database;
    SampleRegion()
        : database(fuzz::sourceFile("resources/navdata/"), fuzz::workFolder() + "/no-cache/",
                   &magneticVariation) {
        database.buildAllIndexes();
    }
};

// Built once: the database and the magnetic model keep what they have read between inputs. Never
// destroyed: it has no cache folder to write to.
SampleRegion& sampleRegion() {
    static SampleRegion* region = new SampleRegion();
    return *region;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* end = data + size;
    const std::uint8_t* lineEnd = std::find(data, end, '\n');
    const std::string ident(data, lineEnd);
    const std::uint8_t* file = lineEnd == end ? end : lineEnd + 1;
    const std::string path = fuzz::writeFile("procedures.txt", file, static_cast<std::size_t>(end - file));

    SampleRegion& region = sampleRegion();
    std::vector<Navigation::Airport> airports;
    if (ident.size() > 8 || region.database.findAirports(ident, airports) != 1) {
        airports.clear();
        region.database.findAirports("KSEA", airports);
    }
    try {
        const Database::ProcedureParser parser(airports.front(), &region.database, &region.magneticVariation,
                                               path);
        parser.procedures();
    } catch (const std::exception&) {
        // Every failure of a procedure file is an exception that the database reports.
    }
    return 0;
}
