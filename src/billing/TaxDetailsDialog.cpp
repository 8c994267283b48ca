/*
 * Builds the two "Tax and e-invoicing" dialogs and the e-mail and BIC checks they share with other
 * code. Each dialog's buildContent copies `details` into its controls and lays them out on the
 * shared taxFormColumns grid. Its accept passes an ordered list of FieldCheck entries to
 * runChecks. Each check trims or normalises its field into a fresh local record. Only when every
 * check passes are the remaining fields copied in trimmed, `details` replaced and the dialog ended
 * with 1. The treatment combo maps to and from stored codes by position in vatTreatmentChoices.
 */
#include "billing/TaxDetailsDialog.h"

#include "base/Text.h"
#include "billing/Money.h"
#include "billing/TaxDetails.h"
#include "platform/Window.h"
#include "toolkit/dialogs/FormLayout.h"
#include "toolkit/dialogs/MessageBox.h"

#include <cwctype>
#include <functional>
#include <vector>

namespace tv {

namespace {

// Captions of up to some 25 characters fit the first column.
const std::vector<int> taxFormColumns{190, 150, -1, 100, 100};

// Trims only blanks and tabs; used for the fields that have no check, whose text is stored as
// typed apart from that.
std::wstring trimmedText(TextField& field) {
    return std::wstring(trimmed(field.getText(), L" \t"));
}

// One check of the OK button: the field it reads and what it does with the typed text (the
// warning, or empty text after storing the value).
struct FieldCheck {
    // Points at a field of the dialog that builds the list; runChecks both reads its text and
    // gives it the keyboard.
    TextField* field;
    // Gets the untrimmed text; trimming and storing are left to the check, which in the dialogs
    // writes into a local record captured by reference.
    std::function<std::wstring(const std::wstring& typed)> check;
};

// Runs the checks in order; the first that fails is shown over `dialog` with the keyboard in its
// field. True when all passed.
bool runChecks(Dialog& dialog, const std::vector<FieldCheck>& checks) {
    for (const FieldCheck& c : checks) {
        // Checks after the first failing one never run, so their part of the local record stays
        // empty; the record is dropped on failure anyway.
        const std::wstring warning = c.check(c.field->getText());
        if (warning.empty())
            continue;
        showMessageBox(dialog, warning, MessageKind::Warning);
        // The focus is moved only when the field has a handle; the warning is shown either way.
        if (c.field->getHandle())
            platform::setFocus(c.field->getHandle());
        return false;
    }
    return true;
}

void fillTreatments(ComboBox& combo, bool withVendorUsual) {
    // Returns at once when the box already has items, so building the content again does not list
    // the treatments twice.
    if (!combo.items().empty())
        return;
    // With the extra choice it sits first, before the five treatments.
    if (withVendorUsual)
        combo.addItem(vendorUsualTreatmentChoice);
    for (const wchar_t* choice : vatTreatmentChoices)
        combo.addItem(choice);
}

// The combo box's text for a stored treatment code.
std::wstring treatmentChoice(const std::wstring& code, bool withVendorUsual) {
    // No stored code: the client's box shows the vendor's usual treatment, the vendor's box shows
    // Standard rate.
    if (code.empty())
        return withVendorUsual ? vendorUsualTreatmentChoice : vatTreatmentChoices[0];
    // Relies on vatTreatmentChoices following VatTreatment's order; e.g. "zero" gives "Zero rate",
    // and an unknown code such as "xyz" gives Standard and so "Standard rate".
    return vatTreatmentChoices[static_cast<int>(vatTreatmentFromCode(code))];
}

// The stored code of the combo box's choice.
std::wstring treatmentCode(const std::wstring& choice) {
    // Reverse of treatmentChoice: the choice's position is taken as the VatTreatment value, e.g.
    // "Exempt" at 2 gives the code "exempt".
    for (std::size_t i = 0; i < std::size(vatTreatmentChoices); ++i)
        if (choice == vatTreatmentChoices[i])
            return vatTreatmentCode(static_cast<VatTreatment>(i));
    // Any text not in the list, the vendor's usual choice included, gives empty text, which is how
    // that choice is stored.
    return {};
}

} // namespace

std::wstring checkEmailAddress(const std::wstring& what, const std::wstring& typed,
                               std::wstring& stored) {
    const std::wstring text(trimmed(typed, L" \t"));
    // An empty field is accepted: stored is cleared, so a removed address is stored as none.
    if (text.empty()) {
        stored.clear();
        return {};
    }
    const std::size_t at = text.find(L'@');
    const bool blank = text.find_first_of(L" \t,;<>") != std::wstring::npos;
    const std::size_t dot = at == std::wstring::npos ? std::wstring::npos : text.find(L'.', at + 2);
    // Also refused: a blank or any of , ; < > anywhere, an @ at the start, no @ at all, or a
    // second @.
    if (blank || at == 0 || at == std::wstring::npos ||
        text.find(L'@', at + 1) != std::wstring::npos || dot == std::wstring::npos ||
        dot + 1 >= text.size())
        return L"The " + what + L" \"" + text +
               L"\" is not an e-mail address. Type one address such as name@example.com, or "
               L"leave the field empty.";
    // Stored trimmed, with the case as typed.
    stored = text;
    return {};
}

std::wstring checkBic(const std::wstring& typed, std::wstring& stored) {
    // Blanks and tabs anywhere are dropped and letters upper-cased before the check, so "coba de
    // ff" is read as "COBADEFF".
    std::wstring text;
    for (wchar_t c : typed)
        if (c != L' ' && c != L'\t')
            text.push_back(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))));
    if (text.empty()) {
        stored.clear();
        return {};
    }
    // Only 8 or 11 characters can pass; the loop stops at the first character that breaks the
    // rule.
    bool valid = text.size() == 8 || text.size() == 11;
    for (std::size_t i = 0; valid && i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool letter = c >= L'A' && c <= L'Z';
        const bool digit = c >= L'0' && c <= L'9';
        // Bank code and country are letters; location and branch letters or digits.
        valid = i < 6 ? letter : (letter || digit);
    }
    // The warning quotes the text as typed (only trimmed), not the upper-cased form.
    if (!valid)
        return L"The BIC \"" + std::wstring(trimmed(typed, L" \t")) +
               L"\" is not one. Type the bank's 8 or 11 letters and digits, e.g. COBADEFFXXX, or "
               L"leave the field empty.";
    stored = text;
    return {};
}

// ---- The vendor's details ----

VendorTaxDetailsDialog::VendorTaxDetailsDialog() {
    typeName = L"VendorTaxDetailsDialog";
    setTitle(L"Tax and e-invoicing");
    width = 720;
    height = 590;
    wireOkCancel(okButton, cancelButton, this, true);
}

bool VendorTaxDetailsDialog::buildContent() {
    // Every control is filled from `details`, the caller's copy, before the layout.
    streetField.setText(details.street);
    postcodeField.setText(details.postcode);
    cityField.setText(details.city);
    countryField.setText(details.country);
    vatidField.setText(details.vatid);
    taxnumberField.setText(details.taxnumber);
    contactField.setText(details.contactname);
    telephoneField.setText(details.telephone);
    emailField.setText(details.email);
    einvoiceEmailField.setText(details.einvoiceemail);
    ibanField.setText(details.iban);
    bicField.setText(details.bic);
    holderField.setText(details.accountholder);
    currencyField.setText(details.currency);
    // Names the currency an empty field stands for, taken from the locale when the content is
    // built.
    currencyHint.setText(L"empty: " + localeCurrency() + L", the system's");
    // Without the vendor's usual choice: here an empty code shows as Standard rate.
    fillTreatments(treatmentCombo, false);
    treatmentCombo.setSelectedText(treatmentChoice(details.vattreatment, false));
    rateField.setText(details.vatrate);
    noteField.setText(details.exemptnote);

    // Each entry takes one row in list order with its column span; 17 is the number of entries.
    layOutRecordForm(contentPanel,
                     {{&streetCaption, &streetField, 4},
                      {&postcodeCaption, &postcodeField},
                      {&cityCaption, &cityField, 2},
                      {&countryCaption, &countryField},
                      {&vatidCaption, &vatidField, 2},
                      {&taxnumberCaption, &taxnumberField, 2},
                      {&contactCaption, &contactField, 2},
                      {&telephoneCaption, &telephoneField},
                      {&emailCaption, &emailField, 2},
                      {&einvoiceEmailCaption, &einvoiceEmailField, 2},
                      {&ibanCaption, &ibanField, 2},
                      {&bicCaption, &bicField},
                      {&holderCaption, &holderField, 2},
                      {&currencyCaption, &currencyField},
                      {&treatmentCaption, &treatmentCombo},
                      {&rateCaption, &rateField},
                      {&noteCaption, &noteField, 4}},
                     17, okButton, cancelButton, taxFormColumns);
    // The hints stand right of their short fields, after the form in the keyboard's order.
    contentPanel.add(&countryHint, 2, 3, 3, 1);
    // Rows 3 and 13 are those of the country and currency entries, the 4th and 14th in the list
    // above.
    contentPanel.add(&currencyHint, 2, 13, 3, 1);
    // Laid out again so the hints added after the form get their place.
    contentPanel.onSize();
    return true;
}

void VendorTaxDetailsDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id)
        accept();
    else if (event.sourceId == cancelButton.id)
        cancel();
}

void VendorTaxDetailsDialog::accept() {
    // Checks fill this fresh record rather than `details`, so a refused OK leaves the caller's
    // copy unchanged.
    VendorTaxDetails typed;
    // Read before the checks because the rate check needs it.
    const std::wstring treatment = treatmentCode(treatmentCombo.getSelectedText());
    const bool checked = runChecks(
        *this,
        {{&countryField, [&](const std::wstring& t) { return checkCountryCode(t, typed.country); }},
         {&vatidField, [&](const std::wstring& t) { return checkVatId(t, typed.vatid); }},
         {&emailField,
          [&](const std::wstring& t) {
              return checkEmailAddress(L"e-mail address", t, typed.email);
          }},
         {&einvoiceEmailField,
          [&](const std::wstring& t) {
              return checkEmailAddress(L"e-invoice e-mail address", t, typed.einvoiceemail);
          }},
         {&ibanField, [&](const std::wstring& t) { return checkIban(t, typed.iban); }},
         {&bicField, [&](const std::wstring& t) { return checkBic(t, typed.bic); }},
         {&currencyField,
          [&](const std::wstring& t) { return checkCurrencyCode(t, typed.currency); }},
         {&rateField, [&](const std::wstring& t) {
              std::wstring warning = checkVatRate(t, typed.vatrate);
              // A standard-rated seller with a tax number would otherwise issue invoices at 0 %.
              const bool taxed =
                  !trimmedText(vatidField).empty() || !trimmedText(taxnumberField).empty();
              // E.g. with a VAT id typed, Standard rate and a rate of 0 or one that does not parse
              // (counted as 0), the warning asks for a rate; choosing Zero rate or Exempt lets it
              // through.
              if (warning.empty() && taxed &&
                  vatTreatmentFromCode(treatment) == VatTreatment::Standard &&
                  parseHundredths(typed.vatrate).value_or(0) <= 0)
                  warning = L"Type the usual VAT rate in percent, e.g. 19, or choose the "
                            L"treatment that applies (zero rate, exempt...).";
              return warning;
          }}});
    if (!checked)
        return;
    // The unchecked fields are only trimmed.
    typed.street = trimmedText(streetField);
    typed.postcode = trimmedText(postcodeField);
    typed.city = trimmedText(cityField);
    typed.taxnumber = trimmedText(taxnumberField);
    typed.contactname = trimmedText(contactField);
    typed.telephone = trimmedText(telephoneField);
    typed.accountholder = trimmedText(holderField);
    typed.vattreatment = treatment;
    typed.exemptnote = trimmedText(noteField);
    details = typed;
    endModal(1);
}

// ---- A client's details ----

ClientTaxDetailsDialog::ClientTaxDetailsDialog() {
    typeName = L"ClientTaxDetailsDialog";
    setTitle(L"Tax and e-invoicing");
    width = 720;
    height = 400;
    wireOkCancel(okButton, cancelButton, this, true);
}

bool ClientTaxDetailsDialog::buildContent() {
    streetField.setText(details.street);
    postcodeField.setText(details.postcode);
    cityField.setText(details.city);
    countryField.setText(details.country);
    vatidField.setText(details.vatid);
    referenceField.setText(details.buyerreference);
    einvoiceEmailField.setText(details.einvoiceemail);
    // With the vendor's usual choice first, which a client with no stored code shows.
    fillTreatments(treatmentCombo, true);
    treatmentCombo.setSelectedText(treatmentChoice(details.vattreatment, true));

    layOutRecordForm(contentPanel,
                     {{&streetCaption, &streetField, 4},
                      {&postcodeCaption, &postcodeField},
                      {&cityCaption, &cityField, 2},
                      {&countryCaption, &countryField},
                      {&vatidCaption, &vatidField, 2},
                      {&referenceCaption, &referenceField, 2},
                      {&einvoiceEmailCaption, &einvoiceEmailField, 2},
                      {&treatmentCaption, &treatmentCombo, 2}},
                     8, okButton, cancelButton, taxFormColumns);
    contentPanel.add(&countryHint, 2, 3, 3, 1);
    contentPanel.onSize();
    return true;
}

void ClientTaxDetailsDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id)
        accept();
    else if (event.sourceId == cancelButton.id)
        cancel();
}

void ClientTaxDetailsDialog::accept() {
    ClientTaxDetails typed;
    // Same flow as the vendor's, with only the country, VAT id and e-invoice address checked.
    const bool checked = runChecks(
        *this,
        {{&countryField, [&](const std::wstring& t) { return checkCountryCode(t, typed.country); }},
         {&vatidField, [&](const std::wstring& t) { return checkVatId(t, typed.vatid); }},
         {&einvoiceEmailField, [&](const std::wstring& t) {
              return checkEmailAddress(L"e-invoice e-mail address", t, typed.einvoiceemail);
          }}});
    if (!checked)
        return;
    typed.street = trimmedText(streetField);
    typed.postcode = trimmedText(postcodeField);
    typed.city = trimmedText(cityField);
    typed.buyerreference = trimmedText(referenceField);
    // The vendor's usual choice maps to empty text here.
    typed.vattreatment = treatmentCode(treatmentCombo.getSelectedText());
    details = typed;
    endModal(1);
}

} // namespace tv
