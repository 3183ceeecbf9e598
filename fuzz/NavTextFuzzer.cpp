// The four navigation text files: the index pass over the whole file, then every record read as the
// look-ups read them, by its key and by its cell. The first byte chooses the kind of file.
#include "FuzzSupport.h"
#include "LookUpRecords.h"

#include "navdb/AIRAC.h"

#include <cstddef>
#include <cstdint>
#include <string>

using Corvane::Database::detail::AIRAC;
namespace Navigation = Corvane::Navigation;

namespace {

template <class T> void readEveryRecord(const std::string& path) {
    AIRAC<T> container(path);
    container.buildIndex();
    fuzz::lookUpRecords(container);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string path = fuzz::writeFile("navdata.txt", data + 1, size - 1);
    switch (data[0] & 3) {
    case 0:
        readEveryRecord<Navigation::Waypoint>(path);
        break;
    case 1:
        readEveryRecord<Navigation::Navaid>(path);
        break;
    case 2:
        readEveryRecord<Navigation::Airport>(path);
        break;
    default:
        readEveryRecord<Navigation::Airway>(path);
        break;
    }
    return 0;
}
