// The invoice totals on their own: the thresholds, the pay types, the rounding of half cents by
// the two-decimal texts and the stored texts older files may hold, under the C locale and under
// one whose decimal separator is a comma.

#include "LocaleTestSupport.h"

#include "billing/InvoiceTotals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv::test {
namespace {

// One day's timesheet texts, regular hours then overtime hours, kept as text so a case can hold
// stored values that are not numbers, such as "12abc", "1e1" or an empty string.
struct Hours {
    std::wstring regular, overtime;
};

// One expectation for computeInvoiceTotals: the invoice's pay type and its three rate texts, its
// days, then the two numbers and the two texts the totals must hold; `name` labels the case in
// failure output.
struct TotalsCase {
    const char* name;
    std::wstring paytype, hourly, overtime, fixed;
    std::vector<Hours> days;
    double totalHours, amountDue;
    std::wstring totalHoursText, amountDueText;
};

// Builds a fixed invoice for 2026-03-01 to 2026-03-31 and one TimesheetDay per entry of `days`, so
// only the pay type, the rates and the hours vary from case to case.
InvoiceTotals totalsOf(const TotalsCase& c) {
    InvoiceRecord invoice;
    invoice.id = L"1";
    invoice.clientid = L"1";
    invoice.startdate = L"2026-03-01";
    invoice.enddate = L"2026-03-31";
    invoice.paytype = c.paytype;
    invoice.hourlyrate = c.hourly;
    invoice.overtimerate = c.overtime;
    invoice.fixedrate = c.fixed;
    std::vector<TimesheetDay> days;
    int n = 0;
    for (const Hours& h : c.days) {
        TimesheetDay day;
        // The pre-increment starts ids and day numbers at 1, and the leading zero keeps dates
        // sortable: the third day is "2026-03-03" and the twelfth "2026-03-12". Every date stays
        // inside the invoice's period for up to 31 days.
        day.id = std::to_wstring(++n);
        day.workdate = L"2026-03-" + std::wstring(n < 10 ? L"0" : L"") + std::to_wstring(n);
        day.regularhours = h.regular;
        day.overtimehours = h.overtime;
        days.push_back(day);
    }
    return computeInvoiceTotals(invoice, days);
}

const std::vector<TotalsCase>& totalsCases() {
    // A function-local static, built on the first call and shared by both tests, so exactly the
    // same cases run under each locale. In the worked example, ten days of 8 h give 80 regular
    // hours at 12.5, which is 1000.00. The 2.5 overtime hours at 18.8 add 47.00, so the case
    // expects 82.5 hours and 1047.00 due.
    static const std::vector<TotalsCase> cases = {
        // The worked example: ten days of 8 h at 12.5 and 2.5 overtime hours at 18.8.
        {"worked example",
         L"Hourly",
         L"12.5",
         L"18.8",
         L"",
         {{L"8", L""},
          {L"8", L""},
          {L"8", L""},
          {L"8", L""},
          {L"8", L""},
          {L"8", L""},
          {L"8", L""},
          {L"8", L""},
          {L"8", L""},
          {L"8", L""},
          {L"", L"2.5"}},
         82.5,
         1047.0,
         L"82.50",
         L"1047.00"},
        // Half cents: nothing is rounded before the texts, which round a tie that the double
        // holds exactly to the even digit and a value just below a tie down.
        {"0.5 h at 0.25 is an exact 0.125",
         L"Hourly",
         L"0.25",
         L"",
         L"",
         {{L"0.5", L""}},
         0.5,
         0.125,
         L"0.50",
         L"0.12"},
        {"3 h at 0.125 is an exact 0.375",
         L"Hourly",
         L"0.125",
         L"",
         L"",
         {{L"3", L""}},
         3,
         0.375,
         L"3.00",
         L"0.38"},
        {"fixed 2.675 is the double below it",
         L"Fixed",
         L"",
         L"",
         L"2.675",
         {},
         0,
         2.675,
         L"0.00",
         L"2.67"},
        {"an hour at 2.675",
         L"Hourly",
         L"2.675",
         L"",
         L"",
         {{L"1", L""}},
         1,
         2.675,
         L"1.00",
         L"2.67"},
        {"fixed 1.005", L"Fixed", L"", L"", L"1.005", {}, 0, 1.005, L"0.00", L"1.00"},
        {"overtime 0.5 h at 0.25",
         L"Hourly",
         L"",
         L"0.25",
         L"",
         {{L"", L"0.5"}},
         0.5,
         0.125,
         L"0.50",
         L"0.12"},
        // Three 0.335 sum to just above 1.005, while a stored 1.005 is just below it.
        {"hours summed unrounded: 3 x 0.335",
         L"Hourly",
         L"1",
         L"",
         L"",
         {{L"0.335", L""}, {L"0.335", L""}, {L"0.335", L""}},
         0.335 + 0.335 + 0.335,
         0.335 + 0.335 + 0.335,
         L"1.01",
         L"1.01"},
        // Thresholds.
        {"hours below 0.01 neither count nor pay",
         L"Hourly",
         L"100",
         L"100",
         L"",
         {{L"0.005", L"0.009"}},
         0,
         0,
         L"0.00",
         L"0.00"},
        {"0.01 h counts and pays",
         L"Hourly",
         L"100",
         L"",
         L"",
         {{L"0.01", L""}},
         0.01,
         1.0,
         L"0.01",
         L"1.00"},
        {"a rate below 0.01 pays nothing, the hours still count",
         L"Hourly",
         L"0.009",
         L"",
         L"",
         {{L"8", L"2"}},
         10,
         0,
         L"10.00",
         L"0.00"},
        {"no overtime rate: overtime counted, not paid",
         L"Hourly",
         L"10",
         L"",
         L"",
         {{L"8", L"2"}},
         10,
         80,
         L"10.00",
         L"80.00"},
        {"negative hours neither count nor pay",
         L"Hourly",
         L"10",
         L"10",
         L"",
         {{L"-8", L"-1"}},
         0,
         0,
         L"0.00",
         L"0.00"},
        // Pay types: only exactly "Fixed" is fixed.
        {"fixed whatever the hours",
         L"Fixed",
         L"10",
         L"20",
         L"1500",
         {{L"8", L"2"}},
         10,
         1500,
         L"10.00",
         L"1500.00"},
        {"fixed with an empty amount",
         L"Fixed",
         L"10",
         L"",
         L"",
         {{L"8", L""}},
         8,
         0,
         L"8.00",
         L"0.00"},
        {"lower-case fixed is paid by the hour",
         L"fixed",
         L"10",
         L"",
         L"1500",
         {{L"8", L""}},
         8,
         80,
         L"8.00",
         L"80.00"},
        {"no days", L"Hourly", L"10", L"20", L"", {}, 0, 0, L"0.00", L"0.00"},
        // Texts older files may hold: read by their leading number, anything else reads 0.
        {"rate 12abc reads 12",
         L"Hourly",
         L"12abc",
         L"",
         L"",
         {{L"2", L""}},
         2,
         24,
         L"2.00",
         L"24.00"},
        {"rate abc reads 0", L"Hourly", L"abc", L"", L"", {{L"2", L""}}, 2, 0, L"2.00", L"0.00"},
        {"rate 1e1 reads 10", L"Hourly", L"1e1", L"", L"", {{L"2", L""}}, 2, 20, L"2.00", L"20.00"},
        {"rate .5 reads 0.5", L"Hourly", L".5", L"", L"", {{L"2", L""}}, 2, 1, L"2.00", L"1.00"},
        {"empty rate reads 0", L"Hourly", L"", L"", L"", {{L"2", L""}}, 2, 0, L"2.00", L"0.00"},
        {"hours 12abc, abc, 1e1, .5 and empty",
         L"Hourly",
         L"1",
         L"",
         L"",
         {{L"12abc", L""}, {L"abc", L"1e1"}, {L".5", L""}, {L"", L""}},
         22.5,
         12.5,
         L"22.50",
         L"12.50"},
        {"fixed 12abc reads 12", L"Fixed", L"", L"", L"12abc", {}, 0, 12, L"0.00", L"12.00"},
        {"fixed abc reads 0", L"Fixed", L"", L"", L"abc", {}, 0, 0, L"0.00", L"0.00"},
        {"fixed 1e1 reads 10", L"Fixed", L"", L"", L"1e1", {}, 0, 10, L"0.00", L"10.00"},
        {"fixed .5 reads 0.5", L"Fixed", L"", L"", L".5", {}, 0, 0.5, L"0.00", L"0.50"},
        {"fixed 1,500 stored by an older file reads 1",
         L"Fixed",
         L"",
         L"",
         L"1,500",
         {},
         0,
         1,
         L"0.00",
         L"1.00"},
        {"fixed with blanks around it",
         L"Fixed",
         L"",
         L"",
         L"  250.75  ",
         {},
         0,
         250.75,
         L"0.00",
         L"250.75"},
    };
    return cases;
}

// Checks every case under whatever locale is in force when it is called. SCOPED_TRACE adds the
// case's name to each failure, so a mismatch names its case. The doubles are compared with
// EXPECT_DOUBLE_EQ, which allows a few units in the last place. The texts must match exactly, so a
// half-cent case such as 2.675 (expected "2.67") fails on its text when the rounding differs, even
// though its double passes.
void expectTotals() {
    for (const TotalsCase& c : totalsCases()) {
        SCOPED_TRACE(c.name);
        const InvoiceTotals t = totalsOf(c);
        EXPECT_DOUBLE_EQ(t.totalHours, c.totalHours);
        EXPECT_DOUBLE_EQ(t.amountDue, c.amountDue);
        EXPECT_EQ(t.totalHoursText, c.totalHoursText);
        EXPECT_EQ(t.amountDueText, c.amountDueText);
    }
}

// Runs the cases under the locale the test process is already in.
TEST(InvoiceTotals, FollowThePayTypeThresholdsAndRounding) {
    expectTotals();
}

// Repeats the same cases while a locale whose decimal separator is a comma is in force. If parsing
// or formatting followed the locale, "12.5" would read differently or "82.50" would come out as
// "82,50", and the case would fail here. The ASSERT stops the test when that locale cannot be put
// in force, since the run would otherwise only repeat the first test.
TEST(InvoiceTotals, AreTheSameUnderACommaDecimalLocale) {
    CommaDecimalLocale german;
    ASSERT_TRUE(german.inForce());
    expectTotals();
}

} // namespace
} // namespace tv::test
