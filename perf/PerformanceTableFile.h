// One performance table per file: a boost text archive holding exactly one object of the
// table's type. The plugin reads with readTableFile, the table generator writes with
// writeTableFile, so both sides share one serialization.
#pragma once

#include "PerformanceRecords.h"
#include "util/RegularFileStream.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/utility.hpp>

#include <fstream>
#include <istream>
#include <locale>
#include <stdexcept>
#include <string>

namespace VorlundQ8 {

// The archive reads its signature as a length followed by that many characters, and sizes a
// string by the length before reading them: a damaged length would allocate whatever it says.
// Refuses, as the archive's invalid-signature error, a length that is not a number or exceeds
// what is left of the stream; leaves the stream at its start. A stream that cannot be read is
// left alone, so that the archive reports it as it always has.
void checkArchiveSignatureLength(std::istream& stream);

// readTable reads from any seekable stream, readTableFile from the file at the path.
// Any failure (missing file, foreign or newer header, short or garbled data) leaves as the
// archive's exception; nothing is caught here. Collection counts need no check of their own:
// a map is read element by element without reserving, so a count beyond the file's elements
// ends at the end of the file with the archive's input-stream error.
template <class Table> void readTable(std::istream& stream, Table& table) {
    // The files use the "C" number format whatever locale the host process chose.
    stream.imbue(std::locale::classic());
    checkArchiveSignatureLength(stream);
    boost::archive::text_iarchive archive(stream);
    archive >> table;
}

// A file that is not there or is no regular file (Sablek::RegularFile) is said in the simulator's log,
// then fails as the archive's input-stream error, as a file that cannot be read always has.
[[noreturn]] void refuseTableFile(const Sablek::RegularFile& file);

template <class Table> void readTableFile(const std::string& path, Table& table) {
    Sablek::RegularFileStream stream(path);
    if (!stream)
        refuseTableFile(stream.file());
    readTable(stream, table);
}

template <class Table> void writeTableFile(const std::string& path, const Table& table) {
    std::ofstream stream(path);
    if (!stream)
        throw std::runtime_error("Cannot write " + path);
    stream.imbue(std::locale::classic());
    {
        boost::archive::text_oarchive archive(stream);
        archive << table;
    }
    stream.close();
    if (!stream)
        throw std::runtime_error("Cannot write " + path);
}

} // namespace VorlundQ8
