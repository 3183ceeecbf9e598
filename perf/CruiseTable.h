// The long-range cruise table ("lrc.dat"): records by weight (tonnes) and altitude (feet). The
// look-ups ask only for grid keys, weights on 20-t steps and altitudes on odd thousands of feet, and
// find them by index in a flat array kept beside the entries: every frame's prediction pass reads it
// once per cruise leg. Every change goes through this class, which keeps the two in step; the file
// holds the entries alone, as the map of (tonnes, feet) to the record that it always held.
#pragma once

#include "PerformanceRecords.h"

#include <boost/serialization/level.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/utility.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace VorlundQ8 {

class CruiseTable {
public:
    using Key = std::pair<int, int>; // (t, ft)
    using Entries = std::map<Key, CRZDATA>;

    // The record of a key, or null when the table has none: the look-ups' way in.
    const CRZDATA* record(int tonnes, int feet) const;

    // The entries as the file holds them, in key order.
    const Entries& entries() const { return entries_; }
    Entries::const_iterator begin() const { return entries_.begin(); }
    Entries::const_iterator end() const { return entries_.end(); }
    Entries::const_iterator find(const Key& key) const { return entries_.find(key); }
    const CRZDATA& at(const Key& key) const { return entries_.at(key); }
    std::size_t count(const Key& key) const { return entries_.count(key); }
    std::size_t size() const { return entries_.size(); }

    void set(const Key& key, const CRZDATA& data);
    std::size_t erase(const Key& key);
    void clear();
    void assign(Entries entries);

    template <class Archive> void save(Archive& archive, unsigned /*version*/) const { archive << entries_; }
    template <class Archive> void load(Archive& archive, unsigned /*version*/) {
        Entries entries;
        archive >> entries;
        assign(std::move(entries));
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    void index();
    std::optional<std::size_t> slot(int tonnes, int feet) const;

    Entries entries_;
    // The grid keys from the lightest and lowest on, row by weight; empty slots where the table has
    // no entry. Keys beside the grid, and all keys of a file whose grid would spread over too many
    // slots, are searched among the entries.
    int lightest_tonnes_ = 0;
    int lowest_feet_ = 0;
    std::size_t weights_ = 0;
    std::size_t altitudes_ = 0;
    std::vector<std::optional<CRZDATA>> grid_;
};

} // namespace VorlundQ8

// No class record of its own in the file: the archive holds the map alone, as before the grid.
BOOST_CLASS_IMPLEMENTATION(VorlundQ8::CruiseTable, boost::serialization::object_serializable)
BOOST_CLASS_TRACKING(VorlundQ8::CruiseTable, boost::serialization::track_never)
