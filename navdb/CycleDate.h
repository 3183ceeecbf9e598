// One end of the AIRAC validity as cycle_info.txt writes it.
#pragma once

#include <string>

namespace Corvane {
namespace Database {

struct CycleDate {
    int day = 0;
    std::string month; // as written, such as NOV
    int year = 0;
};

} // namespace Database
} // namespace Corvane
