// The "Tax and e-invoicing" dialogs through the driver on a real file: each bad value says what
// to type and keeps the dialog open with what was typed, the checks run in a fixed order, and good
// values are stored with the vendor profile or the client, in the same transaction as the row
// they belong to; cancelling either dialog stores nothing.

#include "InvoiceTestSupport.h"

#include "billing/ClientDialog.h"
#include "billing/ClientsComponent.h"
#include "billing/ContractorProfile.h"
#include "billing/TaxDetails.h"
#include "billing/TaxDetailsDialog.h"

#include <functional>

namespace tv::test {
namespace {

using platform::MessageBoxIcon;

// A complete set of vendor details in stored form. The bad-value cases start from it and change a
// single field, so a warning can come only from that field.
VendorTaxDetails goodVendor() {
    VendorTaxDetails v;
    v.street = L"Hauptstra\u00dfe 1";
    v.postcode = L"10115";
    v.city = L"Berlin";
    v.country = L"DE";
    v.vatid = L"DE123456789";
    v.iban = L"DE89370400440532013000";
    v.bic = L"COBADEFFXXX";
    v.accountholder = L"Zo\u00eb Contractor";
    v.currency = L"EUR";
    v.vattreatment = L"standard";
    v.vatrate = L"19";
    return v;
}

// The warning a check gives for `typed`.
using Check = std::function<std::wstring(const std::wstring&)>;
// Wraps a check that takes the typed text and an output into a Check that throws the output away
// and returns only the warning. Expected texts are then taken from the check itself, not from a
// copy of its wording.
template <std::wstring (*F)(const std::wstring&, std::wstring&)> Check warningOf() {
    return [](const std::wstring& typed) {
        std::wstring stored;
        return F(typed, stored);
    };
}

class TaxDetailsDialogTest : public InvoiceTest {
protected:
    // Runs `dialog` over the host with `steps` inside it; answers its result.
    int run(Dialog& dialog, const std::function<void()>& steps) {
        // A modal dialog needs an owner window. When the fixture has none yet, the empty label is
        // opened to serve as the host.
        if (!host)
            open(nothing);
        // showModal returns only once the dialog has closed. So the steps are queued first, and
        // the driver runs them from inside the dialog's loop, after pending messages have been
        // pumped.
        driver.queue([this, steps] {
            driver.pump();
            steps();
        });
        // The tests below read 0 here after Cancel and 1 after an accepted OK.
        dialog.showModal(host.get());
        return dialog.result;
    }

    // Used only as a host window; it shows nothing.
    Label nothing{L""};
};

TEST_F(TaxDetailsDialogTest, EachBadVendorValueSaysWhatToTypeAndKeepsTheDialogOpen) {
    using Field = TextField VendorTaxDetailsDialog::*;
    // One refused value. The member pointer selects which of the dialog's fields receives it, and
    // warning computes the text the dialog must show.
    struct Case {
        const char* label;
        Field field;
        std::wstring typed;
        Check warning;
    };
    // Each checked field gets a value in the wrong form: a country name instead of a code, an IBAN
    // with its last digit changed, a Greek number with GR instead of EL, and so on. The e-mail
    // check takes a field label as its first argument, so its case needs its own lambda.
    const Case cases[] = {
        {"unknown country", &VendorTaxDetailsDialog::countryField, L"XX",
         warningOf<checkCountryCode>()},
        {"country as a name", &VendorTaxDetailsDialog::countryField, L"Germany",
         warningOf<checkCountryCode>()},
        {"IBAN checksum", &VendorTaxDetailsDialog::ibanField, L"DE89 3704 0044 0532 0130 01",
         warningOf<checkIban>()},
        {"Greek VAT prefix GR", &VendorTaxDetailsDialog::vatidField, L"GR123456789",
         warningOf<checkVatId>()},
        {"VAT without prefix", &VendorTaxDetailsDialog::vatidField, L"123456789",
         warningOf<checkVatId>()},
        {"rate 101", &VendorTaxDetailsDialog::rateField, L"101", warningOf<checkVatRate>()},
        {"negative rate", &VendorTaxDetailsDialog::rateField, L"-1", warningOf<checkVatRate>()},
        {"unknown currency", &VendorTaxDetailsDialog::currencyField, L"EURO",
         warningOf<checkCurrencyCode>()},
        {"BIC too short", &VendorTaxDetailsDialog::bicField, L"COBA", warningOf<checkBic>()},
        {"e-mail without @", &VendorTaxDetailsDialog::einvoiceEmailField, L"invoices.example.org",
         [](const std::wstring& typed) {
             std::wstring stored;
             return checkEmailAddress(L"e-invoice e-mail address", typed, stored);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Fails the case at once if its value would be accepted. Otherwise the expectation would
        // be empty and the test would not show a refusal.
        const std::wstring expected = c.warning(c.typed);
        ASSERT_FALSE(expected.empty()) << "the case's value must be refused";
        // The count taken before the dialog opens lets the steps require exactly one new message
        // box per rejected OK.
        const std::size_t before = boxes().size();
        VendorTaxDetailsDialog dialog;
        dialog.details = goodVendor();
        const int result = run(dialog, [&] {
            // dialog.*c.field applies the member pointer to this dialog instance.
            replaceText(dialog.*c.field, c.typed);
            driver.click(dialog.okButton.getHandle());
            ASSERT_EQ(boxes().size(), before + 1);
            EXPECT_EQ(boxes().back().request.text, expected);
            EXPECT_EQ(boxes().back().request.icon, MessageBoxIcon::Warning);
            EXPECT_TRUE(platform::isWindow(dialog.getHandle())) << "still open";
            // A refusal leaves the typed text in place and moves keyboard focus to the field at
            // fault.
            EXPECT_EQ((dialog.*c.field).getText(), c.typed) << "what was typed stays";
            EXPECT_EQ(platform::getFocus(), (dialog.*c.field).getHandle());
            driver.click(dialog.cancelButton.getHandle());
        });
        EXPECT_EQ(result, 0);
        // After Cancel the dialog's details still equal what the caller put in. Typed values reach
        // details only when OK is accepted, as the exempt test below shows.
        EXPECT_EQ(dialog.details, goodVendor()) << "cancelled: the caller's copy is untouched";
    }
    // The dialog never writes to the database; storing happens through the contractor profile
    // dialog.
    VendorTaxDetails stored;
    loadVendorTaxDetails(stored);
    EXPECT_EQ(stored, VendorTaxDetails{}) << "the dialog itself stores nothing";
}

// Three bad fields are typed out of form order. Each OK shows only the first failure in the form's
// order: country, then IBAN, then rate. Fixing each one reveals the next.
TEST_F(TaxDetailsDialogTest, TheFirstFailingCheckInTheFormsOrderIsTheOneShown) {
    VendorTaxDetailsDialog dialog;
    run(dialog, [&] {
        replaceText(dialog.rateField, L"150");
        replaceText(dialog.ibanField, L"DE00");
        replaceText(dialog.countryField, L"QQ");
        driver.click(dialog.okButton.getHandle());
        std::wstring ignored;
        // Exactly one box per click shows that later failing checks do not also warn.
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].request.text, checkCountryCode(L"QQ", ignored));
        // The lowercase code is accepted, so the country no longer blocks. The IBAN is then
        // emptied, because an empty IBAN passes its check.
        replaceText(dialog.countryField, L"de");
        driver.click(dialog.okButton.getHandle());
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].request.text, checkIban(L"DE00", ignored));
        replaceText(dialog.ibanField, L"");
        driver.click(dialog.okButton.getHandle());
        ASSERT_EQ(boxes().size(), 3u);
        EXPECT_EQ(boxes()[2].request.text, checkVatRate(L"150", ignored));
        driver.click(dialog.cancelButton.getHandle());
    });
}

// The dialog opens with the standard treatment. With a VAT number typed but no rate, OK is refused
// with a message naming the VAT rate.
TEST_F(TaxDetailsDialogTest, AStandardRatedVendorWithAVatNumberNeedsARate) {
    VendorTaxDetailsDialog dialog;
    run(dialog, [&] {
        replaceText(dialog.vatidField, L"DE123456789");
        driver.click(dialog.okButton.getHandle());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(boxes()[0].request.text.find(L"VAT rate"), std::wstring::npos);
        // Index 2 of the treatment combo is the exempt treatment, which lifts the demand for a
        // rate.
        choose(dialog.treatmentCombo, 2); // exempt: no rate needed
        replaceText(dialog.noteField, L"Kleinunternehmer: keine Umsatzsteuer (\u00a7 19 UStG)");
        driver.click(dialog.okButton.getHandle());
        // No second box: this OK is accepted and closes the dialog, so the steps end here.
        EXPECT_EQ(boxes().size(), 1u);
    });
    // After an accepted OK the dialog holds the treatment as its stored code and the note exactly
    // as typed.
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(dialog.details.vattreatment, L"exempt");
    EXPECT_EQ(dialog.details.exemptnote, L"Kleinunternehmer: keine Umsatzsteuer (\u00a7 19 UStG)");
}

TEST_F(TaxDetailsDialogTest, GoodVendorValuesAreStoredWithTheProfileAndOnlyOnItsOk) {
    // The same entry is done twice. Cancelling the profile must discard tax details that the
    // nested dialog already accepted. Confirming it must store both the profile and the details.
    for (const bool confirmProfile : {false, true}) {
        SCOPED_TRACE(confirmProfile ? "profile confirmed" : "profile cancelled");
        ContractorProfileDialog profile;
        run(profile, [&] {
            // The button sits on the buttons' row, left of OK, where the form had nothing.
            const platform::Rect ok = platform::getWindowRect(profile.okButton.getHandle());
            const platform::Rect tax = platform::getWindowRect(profile.taxButton.getHandle());
            EXPECT_EQ(tax.top, ok.top);
            EXPECT_LT(tax.right, ok.left);
            EXPECT_EQ(profile.taxButton.text(), L"Tax and e-invoicing...");
            replaceText(profile.vendorNameField, L"Zo\u00eb Consulting");
            // Queued before the tax button is clicked, because that click opens a modal dialog and
            // does not return until it closes. These steps run inside it and close it with OK.
            driver.queue([&] {
                auto* tax = findOpenDialog<VendorTaxDetailsDialog>();
                ASSERT_NE(tax, nullptr);
                driver.pump();
                EXPECT_EQ(platform::getWindowText(tax->getHandle()), L"Tax and e-invoicing");
                EXPECT_EQ(tax->currencyHint.text(),
                          L"empty: " + localeCurrency() + L", the system's");
                replaceText(tax->streetField, L"Hauptstra\u00dfe 1");
                replaceText(tax->postcodeField, L"10115");
                replaceText(tax->cityField, L"Berlin");
                replaceText(tax->countryField, L"de");
                replaceText(tax->vatidField, L"de 123 456 789");
                replaceText(tax->ibanField, L"de89 3704 0044 0532 0130 00");
                replaceText(tax->bicField, L"cobadeffxxx");
                replaceText(tax->holderField, L"Zo\u00eb Contractor");
                replaceText(tax->rateField, L"19");
                replaceText(tax->einvoiceEmailField, L"invoices@example.org");
                shot(tax->getHandle(), "vendor-tax-details.png");
                driver.click(tax->okButton.getHandle());
            });
            driver.click(profile.taxButton.getHandle());
            // The tax dialog has closed with OK, yet nothing is stored. Its details wait in the
            // profile dialog until the profile's own OK.
            EXPECT_FALSE(vendorHasTaxDetails()) << "nothing is stored before the profile's OK";
            driver.click((confirmProfile ? profile.okButton : profile.cancelButton).getHandle());
        });
        // No message box means every typed value was accepted.
        EXPECT_TRUE(boxes().empty());
        VendorTaxDetails stored;
        loadVendorTaxDetails(stored);
        ContractorProfile storedProfile;
        const bool hasProfile = loadContractorProfile(storedProfile);
        // After Cancel neither the tax details nor a contractor profile exist, so the next round
        // starts from nothing.
        if (!confirmProfile) {
            EXPECT_EQ(stored, VendorTaxDetails{});
            EXPECT_FALSE(hasProfile);
            continue;
        }
        EXPECT_EQ(storedProfile.vendorname, L"Zo\u00eb Consulting");
        // Starts from goodVendor and adjusts the fields where this entry differs. The currency was
        // left blank, the treatment was never changed from standard, and an e-invoice address was
        // typed.
        VendorTaxDetails expected = goodVendor();
        expected.currency = L"";
        expected.vattreatment = L"standard";
        expected.einvoiceemail = L"invoices@example.org";
        EXPECT_EQ(stored.country, L"DE");
        EXPECT_EQ(stored.iban, L"DE89370400440532013000");
        EXPECT_EQ(stored.bic, L"COBADEFFXXX");
        // The stored VAT number is compared with what checkVatId itself stores for the same text,
        // so the test follows that check's normalisation.
        std::wstring vat;
        checkVatId(L"de 123 456 789", vat);
        EXPECT_EQ(stored.vatid, vat);
        expected.vatid = vat;
        EXPECT_EQ(stored, expected);
        EXPECT_TRUE(vendorHasTaxDetails());
    }

    // Opened again, the dialog shows what is stored.
    ContractorProfileDialog again;
    // This runs after the confirmed round. The tax dialog opened from a new profile dialog shows
    // the stored IBAN in compact form and the treatment's display text.
    run(again, [&] {
        driver.queue([&] {
            auto* tax = findOpenDialog<VendorTaxDetailsDialog>();
            ASSERT_NE(tax, nullptr);
            EXPECT_EQ(tax->ibanField.getText(), L"DE89370400440532013000");
            EXPECT_EQ(tax->treatmentCombo.getSelectedText(), L"Standard rate");
            driver.click(tax->cancelButton.getHandle());
        });
        driver.click(again.taxButton.getHandle());
        driver.click(again.cancelButton.getHandle());
    });
}

// The clients screen is opened as host in SetUp. Add and edit both go through it, and the client
// dialog queues steps for the tax dialog nested inside it.
class ClientTaxDetailsTest : public TaxDetailsDialogTest {
protected:
    void SetUp() override { open(screen); }
    // Queues the steps that run inside the client's tax dialog, opened from the client dialog.
    void inTaxDialog(const std::function<void(ClientTaxDetailsDialog&)>& steps) {
        driver.queue([this, steps] {
            auto* tax = findOpenDialog<ClientTaxDetailsDialog>();
            ASSERT_NE(tax, nullptr);
            driver.pump();
            steps(*tax);
        });
    }
    // Like inTaxDialog, but for the client dialog, which the screen opens on Add or on a row
    // double-click.
    void inClientDialog(const std::function<void(ClientDialog&)>& steps) {
        driver.queue([this, steps] {
            auto* client = findOpenDialog<ClientDialog>();
            ASSERT_NE(client, nullptr);
            driver.pump();
            steps(*client);
        });
    }

    ClientsComponent screen;
};

TEST_F(ClientTaxDetailsTest, ANewClientsDetailsAreStoredWithItsRow) {
    inClientDialog([&](ClientDialog& d) {
        // Left of OK on the buttons' row; every control the dialog placed stays where it was.
        const platform::Rect ok = platform::getWindowRect(d.okButton.getHandle());
        const platform::Rect tax = platform::getWindowRect(d.taxButton.getHandle());
        EXPECT_EQ(tax.top, ok.top);
        EXPECT_LT(tax.right, ok.left);
        const platform::Rect name = platform::getWindowRect(d.realNameField.getHandle());
        EXPECT_LT(name.bottom, tax.top);
        replaceText(d.nameField, L"Soci\u00e9t\u00e9 G\u00e9n\u00e9rale");
        shot(d.getHandle(), "client-dialog-with-tax.png");
        inTaxDialog([&](ClientTaxDetailsDialog& t) {
            // A new client's treatment starts at vendorUsualTreatmentChoice, not at the combo's
            // first entry.
            EXPECT_EQ(t.treatmentCombo.getSelectedText(), vendorUsualTreatmentChoice);
            replaceText(t.streetField, L"1 rue de la Paix");
            replaceText(t.postcodeField, L"75002");
            replaceText(t.cityField, L"Paris");
            replaceText(t.countryField, L"fr");
            replaceText(t.vatidField, L"FR40303265045");
            replaceText(t.referenceField, L"PO-4711");
            // Index 4 is reverse charge, stored below as the code reverse-charge.
            choose(t.treatmentCombo, 4); // reverse charge
            shot(t.getHandle(), "client-tax-details.png");
            driver.click(t.okButton.getHandle());
        });
        driver.click(d.taxButton.getHandle());
        driver.click(d.okButton.getHandle());
    });
    // This returns only after both nested dialogs have closed, so the database can be read right
    // after it.
    driver.click(screen.addButton.getHandle());
    EXPECT_TRUE(boxes().empty());
    // Exactly one client row exists. Its details are looked up by that row's id in the first
    // column.
    const RowSet added = rows(L"SELECT id, name FROM clients");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0][1], L"Soci\u00e9t\u00e9 G\u00e9n\u00e9rale");
    ClientTaxDetails stored;
    EXPECT_TRUE(loadClientTaxDetails(added[0][0], stored));
    ClientTaxDetails expected;
    expected.street = L"1 rue de la Paix";
    expected.postcode = L"75002";
    expected.city = L"Paris";
    // Typed as lowercase fr, stored uppercased by the country check.
    expected.country = L"FR";
    expected.vatid = L"FR40303265045";
    expected.buyerreference = L"PO-4711";
    expected.vattreatment = L"reverse-charge";
    EXPECT_EQ(stored, expected);
}

// The client and its details are stored directly. The grid is then reloaded and pumped, so row 0
// shows the client before any dialog opens.
TEST_F(ClientTaxDetailsTest, EditingShowsTheStoredDetailsAndAFailedStoreKeepsNeitherPart) {
    const std::wstring id = addClient(L"Acme");
    ClientTaxDetails details;
    details.country = L"CH";
    details.vattreatment = L"outside-scope";
    std::wstring error;
    ASSERT_TRUE(saveClientTaxDetails(id, details, error)) << toUtf8(error);
    screen.grid.reload();
    driver.pump();

    // A bad VAT number keeps the tax dialog open; its Cancel keeps what was stored.
    inClientDialog([&](ClientDialog& d) {
        // The tax dialog opens filled from the stored details. A bad VAT number is refused with
        // checkVatId's own warning and the dialog stays open. Its Cancel then leaves the client
        // dialog's copy as loaded.
        inTaxDialog([&](ClientTaxDetailsDialog& t) {
            EXPECT_EQ(t.countryField.getText(), L"CH");
            EXPECT_EQ(t.treatmentCombo.getSelectedText(), L"Outside the scope of VAT");
            replaceText(t.vatidField, L"XY123");
            driver.click(t.okButton.getHandle());
            ASSERT_EQ(boxes().size(), 1u);
            std::wstring ignored;
            EXPECT_EQ(boxes()[0].request.text, checkVatId(L"XY123", ignored));
            EXPECT_TRUE(platform::isWindow(t.getHandle()));
            driver.click(t.cancelButton.getHandle());
        });
        driver.click(d.taxButton.getHandle());
        // Still equal to the stored details, so the refused VAT number never reached the client
        // dialog.
        EXPECT_EQ(d.taxDetails, details);
        driver.click(d.okButton.getHandle());
    });
    // Double-clicking row 0 opens the client dialog for editing and runs the queued steps. Its OK
    // saves the unchanged details again.
    doubleClickRow(screen.grid, 0);
    ClientTaxDetails stored;
    loadClientTaxDetails(id, stored);
    EXPECT_EQ(stored, details);

    // The client's row and its details go together: when the details cannot be written, the
    // renamed client is not stored either, and the error is shown.
    failOn(L"INSERT", L"clienttaxdetails", L"disk I/O error");
    // With every INSERT into clienttaxdetails made to fail, the client is renamed and given a new
    // reference.
    inClientDialog([&](ClientDialog& d) {
        replaceText(d.nameField, L"Acme AG");
        inTaxDialog([&](ClientTaxDetailsDialog& t) {
            replaceText(t.referenceField, L"R-1");
            driver.click(t.okButton.getHandle());
        });
        driver.click(d.taxButton.getHandle());
        driver.click(d.okButton.getHandle());
    });
    doubleClickRow(screen.grid, 0);
    // The first box was the VAT warning. The second must carry the database's error text.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].request.text, L"disk I/O error");
    // The name is still the old one, and the details are still those stored earlier. The rename
    // was not kept, because its details could not be written.
    EXPECT_EQ(rows(L"SELECT name FROM clients"), (RowSet{{L"Acme"}}));
    loadClientTaxDetails(id, stored);
    EXPECT_EQ(stored, details);
}

} // namespace
} // namespace tv::test
