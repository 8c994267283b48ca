// Every money field and the hours of a day, typed the ways a person types them, through the
// dialogs that take them: what each accepts and stores (with '.' as the point) and what it
// refuses with which warning, under the C locale and under one whose decimal separator is a
// comma.

#include "InvoiceTestSupport.h"
#include "LocaleTestSupport.h"

#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicePaymentDialog.h"
#include "billing/PaymentDialog.h"
#include "billing/TimesheetEntryDialog.h"
#include "toolkit/views/GridPanel.h"

#include <functional>
#include <vector>

namespace tv::test {
namespace {

// One typed text and what becomes of it: `stored` when accepted, else the warning.
struct Typed {
    std::wstring typed;
    std::wstring stored;
    std::wstring warning;
};

// What every money field accepts, with what it stores.
const std::vector<std::pair<std::wstring, std::wstring>>& acceptedAmounts() {
    static const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"1500", L"1500"},     {L"1500.00", L"1500.00"}, {L"1500,5", L"1500.5"},
        {L" 12,50 ", L"12.50"}, {L"250.75", L"250.75"},   {L"0,99", L"0.99"},
        {L"007.10", L"007.10"}, {L"42 ", L"42"},
    };
    return cases;
}

// What every money field refuses for its form, before any check of its value.
std::vector<Typed> malformedAmounts(const std::wstring& what) {
    std::vector<Typed> cases = {
        {L"1,500", L"", ambiguousAmount(what, L"1,500", L"1500")},
        {L"12,345", L"", ambiguousAmount(what, L"12,345", L"12345")},
    };
    for (const wchar_t* text : {L"12abc", L"abc", L"1e1", L"-5", L"+5", L"1.500,00", L"1,500,000",
                                L"2.675", L"1.500", L"$15", L"15 EUR", L"1 500", L"0.001", L"."})
        cases.push_back({text, L"", notAnAmount(what, text)});
    return cases;
}

// The cases of one field: the shared ones and the field's own checks of the value.
std::vector<Typed> amountCases(const std::wstring& what, std::vector<Typed> own) {
    std::vector<Typed> cases;
    for (const auto& [typed, stored] : acceptedAmounts())
        cases.push_back({typed, stored, L""});
    for (Typed& c : malformedAmounts(what))
        cases.push_back(std::move(c));
    // The largest amount the program accepts, and beyond it.
    cases.push_back({L"999999999.99", L"999999999.99", L""});
    cases.push_back({L"999999999,99", L"999999999.99", L""});
    for (const wchar_t* text : {L"1000000000", L"1000000000.00", L"99999999999999999999999"})
        cases.push_back({text, L"", amountTooLarge(what, text)});
    for (Typed& c : own)
        cases.push_back(std::move(c));
    return cases;
}

class TypedNumbersTest : public InvoiceTest {
protected:
    void SetUp() override {
        acme = addClient(L"Acme");
        open(owner);
    }

    // Runs `dialog` with `steps` inside its loop, closing it with Cancel when the steps left it
    // open; answers its result.
    template <class D> int run(D& dialog, std::function<void(D&)> steps) {
        driver.queue([this, &dialog, steps] {
            driver.pump();
            steps(dialog);
            if (dialog.result == 0 && platform::isWindow(dialog.getHandle()))
                driver.click(dialog.cancelButton.getHandle());
        });
        dialog.showModal(&owner);
        return dialog.result;
    }

    // The details dialog's rate field (or overtime field, with a valid hourly rate) for each
    // case: accepted cases store the expected text, refused ones keep the dialog open with the
    // warning box.
    void checkInvoiceField(const std::wstring& paytype, bool overtime,
                           const std::vector<Typed>& cases) {
        for (const Typed& c : cases) {
            SCOPED_TRACE("typed \"" + toUtf8(c.typed) + "\"");
            const std::size_t before = boxes().size();
            InvoiceDetailsDialog dialog(clock, L"Create Invoice");
            dialog.invoice.clientid = acme;
            dialog.invoice.startdate = L"2024-03-01";
            dialog.invoice.enddate = L"2024-03-31";
            dialog.invoice.paytype = paytype;
            bool openAfterOk = false;
            const int result = run<InvoiceDetailsDialog>(dialog, [&](InvoiceDetailsDialog& d) {
                replaceText(d.rateField, overtime ? L"50" : c.typed);
                if (overtime)
                    replaceText(d.overtimeField, c.typed);
                driver.click(d.okButton.getHandle());
                openAfterOk = platform::isWindow(d.getHandle());
            });
            if (c.warning.empty()) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(boxes().size(), before);
                const std::wstring& stored = paytype == L"Fixed" ? dialog.invoice.fixedrate
                                             : overtime          ? dialog.invoice.overtimerate
                                                                 : dialog.invoice.hourlyrate;
                EXPECT_EQ(stored, c.stored);
                continue;
            }
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(openAfterOk);
            ASSERT_EQ(boxes().size(), before + 1);
            EXPECT_EQ(boxes().back().request.text, c.warning);
            EXPECT_EQ(boxes().back().request.icon, platform::MessageBoxIcon::Warning);
        }
    }

    // A payment dialog's amount for each case: accepted cases hand back the expected text,
    // refused ones keep the dialog open with the warning in the balloon.
    template <class D> void checkPaymentField(const std::vector<Typed>& cases) {
        for (const Typed& c : cases) {
            SCOPED_TRACE("typed \"" + toUtf8(c.typed) + "\"");
            hideBalloon();
            D dialog(clock);
            dialog.paymentDate = L"2024-04-01";
            dialog.amount = L"";
            std::wstring warning;
            const int result = run<D>(dialog, [&](D& d) {
                replaceText(d.amountField, c.typed);
                driver.click(d.okButton.getHandle());
                warning = balloon();
                hideBalloon();
            });
            if (c.warning.empty()) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(warning, L"");
                EXPECT_EQ(dialog.amount, c.stored);
                EXPECT_EQ(dialog.paymentDate, L"2024-04-01");
                continue;
            }
            EXPECT_EQ(result, 0);
            EXPECT_EQ(warning, c.warning);
        }
        hideBalloon();
    }

    void checkEveryMoneyField() {
        {
            SCOPED_TRACE("hourly rate");
            checkInvoiceField(
                L"Hourly", false,
                amountCases(L"hourly rate", {{L"", L"", L"Please enter the hourly rate"},
                                             {L"0", L"", L"Please enter the hourly rate"},
                                             {L"0.01", L"", L"Please enter the hourly rate"},
                                             {L"0,02", L"0.02", L""}}));
        }
        {
            SCOPED_TRACE("overtime rate");
            checkInvoiceField(L"Hourly", true,
                              amountCases(L"overtime rate", {{L"", L"", L""}, {L"0", L"0", L""}}));
        }
        {
            SCOPED_TRACE("pay amount");
            checkInvoiceField(
                L"Fixed", false,
                amountCases(L"pay amount", {{L"", L"", L"Please enter the pay amount"},
                                            {L"0,01", L"", L"Please enter the pay amount"},
                                            {L"0.02", L"0.02", L""}}));
        }
        const std::vector<Typed> payment =
            amountCases(L"payment amount", {{L"", L"", L"You must enter the payment amount"},
                                            {L"0", L"", L"You must enter the payment amount"},
                                            {L"0,01", L"0.01", L""}});
        {
            SCOPED_TRACE("posting a payment");
            checkPaymentField<InvoicePaymentDialog>(payment);
        }
        {
            SCOPED_TRACE("editing a payment");
            checkPaymentField<PaymentDialog>(payment);
        }
    }

    GridPanel owner;
    std::wstring acme;
};

TEST_F(TypedNumbersTest, EveryMoneyFieldTakesAnAmountAsAPersonTypesIt) {
    checkEveryMoneyField();
}

TEST_F(TypedNumbersTest, EveryMoneyFieldTakesTheSameUnderACommaDecimalLocale) {
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.inForce());
    checkEveryMoneyField();
}

// The hours of one day: each field's form, then their sum of at most 24 hours.
void checkDayHoursTable() {
    const std::wstring regularForm =
        L"Regular hours must be a number of hours such as 8 or 7.5 (a comma may be used instead "
        L"of the point), or left empty.";
    const std::wstring overtimeForm =
        L"Overtime hours must be a number of hours such as 8 or 7.5 (a comma may be used "
        L"instead of the point), or left empty.";
    const std::wstring tooMany =
        L"Regular and overtime hours of one day cannot add up to more than 24 hours.";
    struct Case {
        std::wstring regular, overtime;
        std::wstring warning;
        std::wstring storedRegular, storedOvertime;
    };
    const Case cases[] = {
        {L"8", L"", L"", L"8", L""},
        {L"7,5", L"1.25", L"", L"7.5", L"1.25"},
        {L"20", L"4", L"", L"20", L"4"},
        {L"20", L"4.5", tooMany, L"", L""},
        {L"20", L"4,5", tooMany, L"", L""},
        {L"23.99", L"0,01", L"", L"23.99", L"0.01"},
        {L"24,001", L"", tooMany, L"", L""},
        {L"12,5", L"12.5", tooMany, L"", L""},
        {L"", L"", L"", L"", L""},
        {L"8h", L"", regularForm, L"", L""},
        {L"8", L"1e1", overtimeForm, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.regular + L" + " + c.overtime));
        std::wstring regular = L"untouched";
        std::wstring overtime = L"untouched";
        EXPECT_EQ(checkDayHours(c.regular, c.overtime, regular, overtime), c.warning);
        EXPECT_EQ(regular, c.warning.empty() ? c.storedRegular : L"untouched");
        EXPECT_EQ(overtime, c.warning.empty() ? c.storedOvertime : L"untouched");
    }
}

TEST(TypedHours, ADayIsCheckedTheSameUnderTheCAndACommaDecimalLocale) {
    checkDayHoursTable();
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.inForce());
    checkDayHoursTable();
}

} // namespace
} // namespace tv::test
