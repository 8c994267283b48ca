#pragma once
// Number reading and writing under a locale whose decimal separator is a comma, as a host
// toolkit may install one for the session.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tv::test {

constexpr const char* commaLocaleName = "de_DE.UTF-8";

// Switches the C library's number conventions to German while it lives; restores the previous
// ones afterwards. The set-up (./dev.sh) generates the locale, so a machine without it fails the
// test that asks for it instead of passing it untried.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = previous ? previous : "C";
        active_ = std::setlocale(LC_NUMERIC, commaLocaleName) != nullptr;
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // Whether the locale is in force and really writes numbers with a comma.
    ::testing::AssertionResult inForce() const {
        if (!active_)
            return ::testing::AssertionFailure()
                   << commaLocaleName
                   << " is not installed; ./dev.sh test generates it (or: localedef -i de_DE -f "
                      "UTF-8 de_DE.UTF-8)";
        const std::string point = std::localeconv()->decimal_point;
        if (point != ",")
            return ::testing::AssertionFailure()
                   << commaLocaleName << " has the decimal point \"" << point << "\"";
        return ::testing::AssertionSuccess();
    }

private:
    std::string saved_;
    bool active_ = false;
};

} // namespace tv::test
