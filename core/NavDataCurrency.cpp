/*
 * Turns the first and last valid days of a navigation cycle into calendar days and checks whether
 * a given day falls between them. It also reads the current year from the local clock.
 */
#include "core/NavDataCurrency.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <ctime>
#include <string>

namespace VorlundQ8 {

namespace {

boost::gregorian::date cycleDay(const Corvane::Database::CycleDate& date) {
    // The month goes in as the text it already is, and the year and day as decimal numbers.
    // from_simple_string then parses the assembled "year-month-day" and throws on anything it
    // cannot read as a date.
    return boost::gregorian::from_simple_string(std::to_string(date.year) + "-" + date.month + "-" +
                                                std::to_string(date.day));
}

} // namespace

bool navDataOutOfDate(const Corvane::Database::CycleDate& validFrom,
                      const Corvane::Database::CycleDate& validTo, int year, int month, int day) {
    const boost::gregorian::date first = cycleDay(validFrom);
    const boost::gregorian::date last = cycleDay(validTo);
    const boost::gregorian::date today(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                       static_cast<unsigned short>(day));
    return today < first || today > last;
}

int localYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own tm rather than a shared one. Its tm_year counts years
    // from 1900, hence the addition below.
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

} // namespace VorlundQ8
