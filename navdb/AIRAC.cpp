#include "navdb/AIRAC.h"

#include "navdb/FileCrc32.h"
#include "util/RegularFile.h"

#include <boost/archive/archive_exception.hpp>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <tuple>

namespace Corvane {
namespace Database {
namespace detail {

namespace {

// Room made ahead for the records of one look-up; a place with more grows the usual way.
constexpr std::size_t kMostRecordsReserved = 4096;

template <class Entry> bool keyLess(const Entry& a, const Entry& b) {
    return a.first < b.first;
}

// The first eight bytes of a key as one number that orders as the keys do.
std::uint64_t keyPrefix(const std::string& key) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return prefix;
}

// Sorts by key, equal keys by position, which is file order: the order a stable sort by key gives an
// index filled from the file. Idents are short, so their first eight bytes as a number decide almost
// every comparison, and each entry is moved once.
void sortKeyIndex(KeyIndex& index) {
    struct Item {
        std::uint64_t prefix;
        std::uint32_t position;
        std::uint32_t entry;
    };
    std::vector<Item> items;
    items.reserve(index.size());
    for (std::size_t i = 0; i < index.size(); ++i)
        items.push_back(Item{keyPrefix(index[i].first), index[i].second, static_cast<std::uint32_t>(i)});
    std::sort(items.begin(), items.end(), [&index](const Item& a, const Item& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int order = index[a.entry].first.compare(index[b.entry].first);
        return order != 0 ? order < 0 : a.position < b.position;
    });
    KeyIndex sorted;
    sorted.reserve(index.size());
    for (const Item& item : items)
        sorted.push_back(std::move(index[item.entry]));
    index = std::move(sorted);
}

void sortCellIndex(CellIndex& index) {
    std::sort(index.begin(), index.end(), [](const CellIndex::value_type& a, const CellIndex::value_type& b) {
        return std::tie(a.first.first, a.first.second, a.second) <
               std::tie(b.first.first, b.first.second, b.second);
    });
}

// The positions stored for one key, in file order.
template <class Index, class Key>
std::pair<typename Index::const_iterator, typename Index::const_iterator> positionsOf(const Index& index,
                                                                                      const Key& key) {
    return std::equal_range(index.begin(), index.end(), typename Index::value_type(key, 0),
                            keyLess<typename Index::value_type>);
}

} // namespace

template <class T>
AIRAC<T>::AIRAC(const std::string& filePath) : file_path_(filePath), skipped_lines_(filePath) {
    const Sablek::RegularFile file(filePath);
    if (!file.isOpen()) {
        std::cerr << "Cannot read " << file.failure() << std::endl;
        throw std::runtime_error("No navdata");
    }
    file_crc32_ = Database::fileCrc32(file);
    file_size_ = file.size();
}

template <class T> AIRAC<T>::~AIRAC() {
    skipped_lines_.reportCount();
}

template <class T> void AIRAC<T>::sortIndexes() {
    using KeyEntry = typename KeyIndex::value_type;
    using CellEntry = typename CellIndex::value_type;
    // Equal keys keep file order; a cache written by us is sorted already.
    if (!std::is_sorted(wpt_index_.begin(), wpt_index_.end(), keyLess<KeyEntry>))
        sortKeyIndex(wpt_index_);
    if (!std::is_sorted(wpt_latlon_index_.begin(), wpt_latlon_index_.end(), keyLess<CellEntry>))
        sortCellIndex(wpt_latlon_index_);
}

template <class T> bool AIRAC<T>::indexCell(const NavTextLine& line, std::uint32_t position) {
    double latitude = 0.0;
    double longitude = 0.0;
    const PositionCheck check =
        readPosition(line, Format::kLatitudeField, Format::kLongitudeField, latitude, longitude);
    if (check != PositionCheck::Valid) {
        skipped_lines_.report(position, describe(check));
        return false;
    }
    wpt_latlon_index_.emplace_back(cellOf(latitude, longitude), position);
    return true;
}

template <class T> void AIRAC<T>::buildIndex() {
    // Only the fields an index needs are split off.
    constexpr std::size_t kIndexFields =
        std::max({Format::kKeyField, Format::kLatitudeField, Format::kLongitudeField});
    if (!openFile()) {
        if (Format::kIndexOpenError)
            throw std::runtime_error(Format::kIndexOpenError);
        // Counts as built so that look-ups do not retry, but is not worth caching.
        wpt_index_.clear();
        wpt_latlon_index_.clear();
        ++index_generation_;
        index_built_ = true;
        index_complete_ = false;
        return;
    }
    wpt_index_.clear();
    wpt_latlon_index_.clear();
    ++index_generation_;
    file_.seek(0);
    std::string_view text;
    NavTextLine line;
    for (;;) {
        const std::uint64_t position = file_.position();
        const NavTextFile::Read read = file_.readLine(text);
        if (read == NavTextFile::Read::End)
            break;
        if (position > std::numeric_limits<std::uint32_t>::max()) {
            skipped_lines_.report(position, "beyond the 4 GB that an index can address; rest not indexed");
            break;
        }
        if (read == NavTextFile::Read::TooLong) {
            skipped_lines_.report(position, "line too long");
            continue;
        }
        line.assign(text, kIndexFields);
        if (!Format::isKeyLine(line))
            continue;
        if (line.hasNulByte()) {
            skipped_lines_.report(position, kNulByteInLine);
            continue;
        }
        if constexpr (Format::kHasCells) {
            if (!indexCell(line, static_cast<std::uint32_t>(position)))
                continue;
        }
        wpt_index_.emplace_back(std::string(line.field(Format::kKeyField)),
                                static_cast<std::uint32_t>(position));
    }
    skipped_lines_.reportCount();
    sortIndexes();
    index_built_ = true;
    index_complete_ = true;
    index_from_cache_ = false;
}

template <class T>
typename AIRAC<T>::RecordRead AIRAC<T>::loadRecord(std::uint32_t position, const Place& place,
                                                   std::vector<T>& records) {
    file_.seek(position);
    std::string_view text;
    if (file_.readLine(text) != NavTextFile::Read::Line)
        return RecordRead::Misplaced;
    NavTextLine& line = record_line_;
    line.assign(text);
    if (!Format::isKeyLine(line))
        return RecordRead::Misplaced;
    if (place.key != nullptr) {
        if (line.field(Format::kKeyField) != *place.key)
            return RecordRead::Misplaced;
    } else if constexpr (Format::kHasCells) {
        double latitude = 0.0;
        double longitude = 0.0;
        if (readPosition(line, Format::kLatitudeField, Format::kLongitudeField, latitude, longitude) !=
                PositionCheck::Valid ||
            cellOf(latitude, longitude) != place.cell)
            return RecordRead::Misplaced;
    }
    if (line.hasNulByte()) {
        skipped_lines_.report(position, kNulByteInLine);
        return RecordRead::NoRecord;
    }
    if (!Format::read(line, LineSource{file_, skipped_lines_}, position, records))
        return RecordRead::NoRecord;
    return RecordRead::Stored;
}

template <class T> bool AIRAC<T>::openFile() {
    if (file_.open(file_path_))
        return true;
    // Something other than a regular file put in its place since the start is worth a line (a missing
    // file says so through the look-ups); look-ups come on every frame: once is enough to know.
    if (file_.refused() && !reported_refusal_)
        std::cerr << "Cannot read " << file_path_ << ": " << file_.failure() << std::endl;
    reported_refusal_ = reported_refusal_ || file_.refused();
    return false;
}

template <class T> bool AIRAC<T>::rebuildMisplacedIndex(std::uint32_t position) {
    // A file changed behind the index, or a damaged cache of the right CRC: once is enough to know.
    if (rebuilt_after_mismatch_)
        return false;
    rebuilt_after_mismatch_ = true;
    std::cerr << file_path_ << ": the index position " << position
              << " does not hold the record it stands for; index rebuilt from the file" << std::endl;
    buildIndex();
    return true;
}

template <class T>
template <class Iterator>
bool AIRAC<T>::readPlace(Iterator first, Iterator last, const Place& place, std::vector<T>& records) {
    if (first == last)
        return true;
    if (!openFile()) {
        if (!Format::kReadOpenError)
            return true;
        throw std::runtime_error(Format::kReadOpenError);
    }
    // The file as it is now: a look-up reads what an earlier one read ahead only within itself.
    file_.discardReadAhead();
    // Records are built where they stay, since growing would copy them; an index, which may come from a
    // damaged cache, never drives a huge reservation.
    const auto entries = static_cast<std::size_t>(std::distance(first, last));
    records.reserve(records.size() + std::min(entries, kMostRecordsReserved));
    for (; first != last; ++first) {
        if (loadRecord(first->second, place, records) == RecordRead::Misplaced &&
            rebuildMisplacedIndex(first->second)) {
            records.clear();
            return false;
        }
    }
    return true;
}

template <class T> int AIRAC<T>::findByIdent(const std::string& key, std::vector<T>& list) {
    if (!index_built_)
        buildIndex();
    auto loaded = loaded_by_ident_.equal_range(key);
    if (loaded.first == loaded.second) {
        std::vector<T> records;
        // Once more at most: the index is rebuilt only once.
        auto positions = positionsOf(wpt_index_, key);
        while (!readPlace(positions.first, positions.second, Place{&key, Cell()}, records))
            positions = positionsOf(wpt_index_, key);
        for (T& record : records)
            loaded_by_ident_.emplace(key, std::move(record));
        loaded = loaded_by_ident_.equal_range(key);
    }
    int count = 0;
    for (auto record = loaded.first; record != loaded.second; ++record, ++count)
        list.push_back(record->second);
    return count;
}

template <class T> const std::vector<T>& AIRAC<T>::recordsInCell(int latitude, int longitude) {
    static const std::vector<T> none;
    if (!Format::kHasCells)
        return none;
    if (!index_built_)
        buildIndex();
    const Cell cell(latitude, longitude);
    auto loaded = loaded_by_cell_.find(cell);
    if (loaded != loaded_by_cell_.end() && !loaded->second.empty())
        return loaded->second;
    std::vector<T> records;
    auto positions = positionsOf(wpt_latlon_index_, cell);
    // What readAhead read of the cell is kept; the rest is read now.
    if (reading_ahead_ && partly_read_.cell == cell) {
        reading_ahead_ = false;
        const auto entries = static_cast<std::size_t>(std::distance(positions.first, positions.second));
        if (partly_read_.indexGeneration == index_generation_ && partly_read_.entriesRead <= entries) {
            records = std::move(partly_read_.records);
            if (!readPlace(positions.first + static_cast<std::ptrdiff_t>(partly_read_.entriesRead),
                           positions.second, Place{nullptr, cell}, records))
                positions = positionsOf(wpt_latlon_index_, cell);
            else
                positions.first = positions.second;
        }
        partly_read_.records.clear();
    }
    if (positions.first != positions.second)
        while (!readPlace(positions.first, positions.second, Place{nullptr, cell}, records))
            positions = positionsOf(wpt_latlon_index_, cell);
    if (records.empty())
        return none;
    std::vector<T>& stored = loaded_by_cell_[cell];
    stored = std::move(records);
    return stored;
}

template <class T> int AIRAC<T>::readAhead(int latitude, int longitude, int budget) {
    if (!Format::kHasCells || !index_built_ || budget <= 0)
        return 0;
    const Cell cell(latitude, longitude);
    const auto loaded = loaded_by_cell_.find(cell);
    if (loaded != loaded_by_cell_.end() && !loaded->second.empty())
        return 0;
    const auto positions = positionsOf(wpt_latlon_index_, cell);
    const auto entries = static_cast<std::size_t>(std::distance(positions.first, positions.second));
    if (entries == 0 || !openFile())
        return 0;
    if (!reading_ahead_ || partly_read_.cell != cell || partly_read_.indexGeneration != index_generation_ ||
        partly_read_.entriesRead > entries) {
        partly_read_.cell = cell;
        partly_read_.records.clear();
        // All the cell's records at once, since growing would copy those read.
        partly_read_.records.reserve(std::min(entries, kMostRecordsReserved));
        partly_read_.entriesRead = 0;
        partly_read_.indexGeneration = index_generation_;
        reading_ahead_ = true;
    }
    const std::size_t start = partly_read_.entriesRead;
    const std::size_t end = std::min(entries, start + static_cast<std::size_t>(budget));
    const bool stillIndexed = readPlace(positions.first + static_cast<std::ptrdiff_t>(start),
                                        positions.first + static_cast<std::ptrdiff_t>(end),
                                        Place{nullptr, cell}, partly_read_.records);
    partly_read_.entriesRead = end;
    // A rebuilt index has dropped what was read; the look-up reads the cell then.
    if (!stillIndexed || end == entries) {
        reading_ahead_ = false;
        if (stillIndexed && !partly_read_.records.empty())
            loaded_by_cell_[cell] = std::move(partly_read_.records);
        partly_read_.records.clear();
    }
    return static_cast<int>(end - start);
}

template <class T> int AIRAC<T>::findInCell(int latitude, int longitude, std::vector<T>& list) {
    const std::vector<T>& records = recordsInCell(latitude, longitude);
    list.insert(list.end(), records.begin(), records.end());
    return static_cast<int>(records.size());
}

template <class T> void AIRAC<T>::save(IndexArchiveWriter& archive) const {
    archive.classInfo(ArchiveClass::Container);
    archive.writeString(file_path_);
    archive.writeUnsigned(file_crc32_);
    archive.classInfo(ArchiveClass::KeyIndex);
    archive.writeUnsigned(wpt_index_.size());
    archive.writeUnsigned(0); // item version
    for (const auto& entry : wpt_index_) {
        archive.classInfo(ArchiveClass::KeyEntry);
        archive.writeString(entry.first);
        saveFilePosition(archive, entry.second);
    }
    archive.classInfo(ArchiveClass::CellIndex);
    archive.writeUnsigned(wpt_latlon_index_.size());
    archive.writeUnsigned(0);
    for (const auto& entry : wpt_latlon_index_) {
        archive.classInfo(ArchiveClass::CellEntry);
        archive.classInfo(ArchiveClass::Cell);
        archive.writeInteger(entry.first.first);
        archive.writeInteger(entry.first.second);
        saveFilePosition(archive, entry.second);
    }
}

namespace {

std::int32_t readCellCoordinate(IndexArchiveReader& archive) {
    const std::int64_t value = archive.readInteger();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    return static_cast<std::int32_t>(value);
}

// Counts come from the file: never reserve more than its remaining text could hold.
std::size_t reservable(std::uint64_t count) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(count, 1u << 20));
}

} // namespace

template <class T> void AIRAC<T>::load(IndexArchiveReader& archive) {
    archive.classInfo(ArchiveClass::Container);
    // Only a cache of this very file counts: same path, same CRC-32. Anything else is rebuilt from the
    // path the container was made with.
    const std::string storedPath = archive.readString();
    if (storedPath != file_path_) {
        buildIndex();
        return;
    }
    const std::uint64_t storedCrc = archive.readUnsigned();
    if (storedCrc != file_crc32_) {
        buildIndex();
        return;
    }
    KeyIndex keys;
    CellIndex cells;
    archive.classInfo(ArchiveClass::KeyIndex);
    const std::uint64_t keyCount = archive.readUnsigned();
    if (archive.hasItemVersion())
        archive.readUnsigned();
    keys.reserve(reservable(keyCount));
    for (std::uint64_t i = 0; i < keyCount; ++i) {
        archive.classInfo(ArchiveClass::KeyEntry);
        std::string key = archive.readString();
        keys.emplace_back(std::move(key), loadFilePosition(archive));
    }
    archive.classInfo(ArchiveClass::CellIndex);
    const std::uint64_t cellCount = archive.readUnsigned();
    if (archive.hasItemVersion())
        archive.readUnsigned();
    cells.reserve(reservable(cellCount));
    for (std::uint64_t i = 0; i < cellCount; ++i) {
        archive.classInfo(ArchiveClass::CellEntry);
        archive.classInfo(ArchiveClass::Cell);
        const std::int32_t latitude = readCellCoordinate(archive);
        const std::int32_t longitude = readCellCoordinate(archive);
        cells.emplace_back(Cell(latitude, longitude), loadFilePosition(archive));
    }
    wpt_index_ = std::move(keys);
    wpt_latlon_index_ = std::move(cells);
    ++index_generation_;
    sortIndexes();
    index_built_ = true;
    index_complete_ = true;
    index_from_cache_ = true;
}

template <class T> void AIRAC<T>::clearIndex() {
    wpt_index_.clear();
    wpt_latlon_index_.clear();
    ++index_generation_;
    index_built_ = false;
    index_complete_ = false;
    index_from_cache_ = false;
}

template class AIRAC<Navigation::Waypoint>;
template class AIRAC<Navigation::Navaid>;
template class AIRAC<Navigation::Airport>;
template class AIRAC<Navigation::Airway>;

} // namespace detail
} // namespace Database
} // namespace Corvane
