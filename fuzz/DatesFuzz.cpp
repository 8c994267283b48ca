// Date text as typed or stored: parsing any text never fails other than by returning false, and
// what it accepts is a real date whose stepping and formatting hold together.

#include "FuzzInput.h"

#include "base/Dates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tv::fuzz::FuzzInput input(data, size);
    const std::wstring text = input.text();
    const std::wstring other = input.text();

    int year = -7, month = -7, day = -7;
    const bool ok = tv::parseDate(text, year, month, day);
    if (ok) {
        tv::fuzz::require(tv::isDateValid(year, month, day), "an accepted date is valid");
        tv::fuzz::require(day <= tv::daysInMonth(year, month), "the day is in its month");
        tv::fuzz::require(!tv::dayOfWeekName(year, month, day).empty(),
                          "a valid date has a weekday");
        const std::wstring formatted = tv::formatDate(year, month, day);
        if (year >= 0 && year <= 9999) {
            tv::fuzz::require(formatted.size() == 10,
                              "a four-digit year formats to ten characters");
            int y = 0, m = 0, d = 0;
            tv::fuzz::require(tv::parseDate(formatted, y, m, d) && y == year && m == month &&
                                  d == day,
                              "a formatted date parses back");
        } else {
            tv::fuzz::require(formatted.empty(), "a year beyond four digits formats to nothing");
        }
    } else {
        // Three numbers are stored even when they make no date.
        const bool untouched = year == -7 && month == -7 && day == -7;
        tv::fuzz::require(untouched || !tv::isDateValid(year, month, day),
                          "a refused text leaves the outputs or holds no date");
    }

    const std::wstring next = tv::nextDayText(text);
    if (!next.empty()) {
        int y = 0, m = 0, d = 0;
        tv::fuzz::require(tv::parseDate(next, y, m, d), "the next day is a date");
    }
    (void)tv::sameYearMonth(text, other);
    return 0;
}
