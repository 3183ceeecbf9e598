// InhibitList: navaids the crew excluded from radio updating, the oldest first, at most two.
#pragma once

#include "nav/Navaid.h"

#include <string>
#include <vector>

namespace VorlundQ8 {

class InhibitList {
public:
    static constexpr size_t kCapacity = 2;

    // Appends a copy; a full list drops its oldest entry first.
    void add(const Corvane::Navigation::Navaid& navaid);
    // Removes entry n (1-based); nothing when there is none.
    void remove(int n);
    // Entry n (1-based), or null when the list is shorter.
    const Corvane::Navigation::Navaid* entry(int n) const;
    // An entry has this frequency (kHz) and ident.
    bool contains(int frequencyKhz, const std::string& ident) const;
    size_t size() const { return navaids_.size(); }

private:
    std::vector<Corvane::Navigation::Navaid> navaids_;
};

} // namespace VorlundQ8
