// Holds the process's numeric locale (LC_NUMERIC) at "C" while it lives and puts back the one it found.
// Data files and typed entries use a decimal point; the C library's number parsing follows LC_NUMERIC,
// so a decimal-comma locale would read -29556.8 as -29556.
#pragma once

#include <clocale>
#include <string>

namespace Sablek {

class NumericLocaleGuard {
public:
    NumericLocaleGuard() {
        // setlocale's answer is overwritten by the next call: keep a copy of the name.
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current ? current : "C";
        std::setlocale(LC_NUMERIC, "C");
    }
    ~NumericLocaleGuard() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    NumericLocaleGuard(const NumericLocaleGuard&) = delete;
    NumericLocaleGuard& operator=(const NumericLocaleGuard&) = delete;

    // The name of the locale found at construction.
    const std::string& savedName() const { return saved_; }

private:
    std::string saved_;
};

} // namespace Sablek
