// One performance table per file: a boost text archive holding exactly one object of the
// table's type. The plugin reads with readTableFile, the table generator writes with
// writeTableFile, so both sides share one serialization.
#pragma once

#include "PerformanceRecords.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/utility.hpp>

#include <fstream>
#include <locale>
#include <stdexcept>
#include <string>

namespace VorlundQ8 {

// Any failure (missing file, foreign or newer header, short or garbled data) leaves as the
// archive's exception; nothing is caught here.
template <class Table> void readTableFile(const std::string& path, Table& table) {
    std::ifstream stream(path);
    // The files use the "C" number format whatever locale the host process chose.
    stream.imbue(std::locale::classic());
    boost::archive::text_iarchive archive(stream);
    archive >> table;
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
