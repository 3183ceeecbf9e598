// Whether today lies outside the validity of the navigation data (both validity days count as valid).
#pragma once

#include "navdb/CycleDate.h"

namespace VorlundQ8 {

// The validity dates are read as "year-month-day" with the month a number or an English month
// name in any letter case; today is made of the given year, month and day. A date that cannot be
// made (no cycle file, 29 February of a common year, a month 0) raises std::exception.
bool navDataOutOfDate(const Corvane::Database::CycleDate& validFrom,
                      const Corvane::Database::CycleDate& validTo, int year, int month, int day);

// The year of the computer's local clock.
int localYear();

} // namespace VorlundQ8
