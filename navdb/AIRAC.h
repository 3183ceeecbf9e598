// A container over one navigation text file: it indexes where each record's line stands, by key and by
// whole-degree cell, and reads a record only when a look-up first asks for it.
#pragma once

#include "navdb/IndexArchive.h"
#include "navdb/NavTextFile.h"
#include "navdb/RecordFormats.h"
#include "navdb/SkippedLineLog.h"
#include "util/NumericLocaleGuard.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Corvane {
namespace Database {
namespace detail {

// Line positions sorted by key, equal keys in file order: the order of an ordered multimap filled from
// the file, held flat so that a cache loads without a node per entry.
using KeyIndex = std::vector<std::pair<std::string, std::uint32_t>>;
using CellIndex = std::vector<std::pair<Cell, std::uint32_t>>;

template <class T> class AIRAC {
public:
    // Throws std::runtime_error "No navdata" when the file cannot be opened. Sets the process's numeric
    // locale to "C" until the container is destroyed.
    explicit AIRAC(const std::string& filePath);
    ~AIRAC();
    AIRAC(const AIRAC&) = delete;
    AIRAC& operator=(const AIRAC&) = delete;

    // One pass over the file fills both indexes.
    void buildIndex();
    // Appends copies of every record with the key (file order) and returns their number.
    int findByIdent(const std::string& key, std::vector<T>& list);
    // The same for one cell in whole degrees. Airways have no cells.
    int findInCell(int latitude, int longitude, std::vector<T>& list);
    // The records of one cell, read on first use; valid until the next look-up.
    const std::vector<T>& recordsInCell(int latitude, int longitude);
    // Reads on in a cell not read yet, at most `budget` of its index entries, keeping what it reads for
    // recordsInCell, which then reads only the rest: a look-up that is due later costs less when it comes.
    // Returns the entries read; 0 for a cell read already or empty, before the index is built and when
    // the file cannot be opened (the look-up will say so).
    int readAhead(int latitude, int longitude, int budget);

    // The cache form: path, CRC-32 and the two indexes.
    void save(IndexArchiveWriter& archive) const;
    // Takes the indexes from a cache of this very file (same path, same CRC-32); otherwise builds
    // them from the file. A cache that passes these checks may still be damaged: a look-up that finds
    // a stored position not holding a record of its key or cell reports it once and rebuilds the
    // index from the file.
    void load(IndexArchiveReader& archive);
    // Forgets a half-read cache: empty indexes, not built.
    void clearIndex();

    bool indexBuilt() const { return index_built_; }
    // Built from the whole file, so fit to be cached.
    bool indexComplete() const { return index_built_ && index_complete_; }
    // The indexes are the ones a cache gave and still hold: writing them again would change nothing.
    bool indexFromCache() const { return index_from_cache_; }
    const std::string& filePath() const { return file_path_; }
    std::uint32_t fileCrc32() const { return file_crc32_; }
    // Bytes of the text file when it was opened at construction.
    std::uint64_t fileSize() const { return file_size_; }
    const KeyIndex& keyIndex() const { return wpt_index_; }
    const CellIndex& cellIndex() const { return wpt_latlon_index_; }

private:
    using Format = RecordFormat<T>;
    enum class RecordRead { Stored, NoRecord, Misplaced };
    // Where a stored position must lead: to a record line of the key, or (key null) of the cell.
    struct Place {
        const std::string* key;
        Cell cell;
    };
    // Reads the record at the position into `records` when the line there is a record line of the place.
    RecordRead loadRecord(std::uint32_t position, const Place& place, std::vector<T>& records);
    // Reads the records at the index entries' positions. False when a position does not lead to the
    // place and the index has been rebuilt for that, so that the caller looks the place up again.
    template <class Iterator>
    bool readPlace(Iterator first, Iterator last, const Place& place, std::vector<T>& records);
    // Opens the file for the index pass and the record reads, unless it is open; something other than
    // a regular file in its place is reported once per container.
    bool openFile();
    // Once per container: reports the mismatch and rebuilds the index from the file.
    bool rebuildMisplacedIndex(std::uint32_t position);
    // Adds the line's cell; false when its position is not usable.
    bool indexCell(const NavTextLine& line, std::uint32_t position);
    void sortIndexes();

    std::string file_path_;
    // Opened on first use and kept for the container's life, so that a look-up does not open it anew.
    NavTextFile file_;
    SkippedLineLog skipped_lines_;
    // The first line of the record being read, kept so that its fields need no new allocation.
    NavTextLine record_line_;
    KeyIndex wpt_index_;
    std::multimap<std::string, T> loaded_by_ident_;
    CellIndex wpt_latlon_index_;
    std::map<Cell, std::vector<T>> loaded_by_cell_;
    // The cell readAhead is reading: the records of its first index entries. They count only while the
    // index is the one they were read by.
    struct PartlyReadCell {
        Cell cell;
        std::vector<T> records;
        std::size_t entriesRead = 0;
        std::uint64_t indexGeneration = 0;
    };
    PartlyReadCell partly_read_;
    bool reading_ahead_ = false;
    // Moves on whenever the indexes change, so that entry counts of an older index are not trusted.
    std::uint64_t index_generation_ = 0;
    std::uint32_t file_crc32_ = 0;
    std::uint64_t file_size_ = 0;
    // "C" from construction to destruction: the records are parsed with decimal points.
    Sablek::NumericLocaleGuard saved_numeric_locale_;
    bool index_built_ = false;
    bool index_complete_ = false;
    bool index_from_cache_ = false;
    bool rebuilt_after_mismatch_ = false;
    bool reported_refusal_ = false;
};

extern template class AIRAC<Navigation::Waypoint>;
extern template class AIRAC<Navigation::Navaid>;
extern template class AIRAC<Navigation::Airport>;
extern template class AIRAC<Navigation::Airway>;

} // namespace detail
} // namespace Database
} // namespace Corvane
