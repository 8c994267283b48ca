#pragma once
// "Tax and e-invoicing": the seller's details (opened from the Vendor Profile) and a client's
// (opened from the client dialog) that a legal invoice and an e-invoice need. The dialogs edit a
// copy held in `details` and store nothing themselves: the dialog that opened them stores the
// details together with its own values when the person confirms it.
//
// OK checks the typed values in a fixed order (the first that fails shows what to type, puts the
// keyboard in its field and keeps the dialog open with everything typed); when all pass,
// `details` takes the values as they are stored (codes in upper case, an IBAN without blanks)
// and the dialog closes with result 1.

#include "billing/IssuedInvoice.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

// The VAT treatments as the combo boxes list them, in the order of VatTreatment.
inline constexpr const wchar_t* vatTreatmentChoices[] = {
    L"Standard rate", L"Zero rate", L"Exempt", L"Reverse charge", L"Outside the scope of VAT"};
// A client's first choice: the vendor's usual treatment (stored as empty text).
inline constexpr const wchar_t* vendorUsualTreatmentChoice = L"The vendor's usual treatment";

// Checks of the fields that billing/TaxDetails.h has no check for: an e-mail address and a BIC.
// Each answers the warning to show, or empty text with `stored` set (trimmed; a BIC in upper
// case without blanks; empty when nothing was typed).
std::wstring checkEmailAddress(const std::wstring& what, const std::wstring& typed,
                               std::wstring& stored);
std::wstring checkBic(const std::wstring& typed, std::wstring& stored);

class VendorTaxDetailsDialog : public Dialog, public ActionListener {
public:
    VendorTaxDetailsDialog();

    VendorTaxDetails details; // filled by the caller; after a result of 1, what was accepted

    Label streetCaption{L"Street:"};
    TextField streetField;
    Label postcodeCaption{L"Post code:"};
    TextField postcodeField;
    Label cityCaption{L"City:"};
    TextField cityField;
    Label countryCaption{L"Country:"};
    TextField countryField;
    Label countryHint{L"two letters, e.g. DE"};
    Label vatidCaption{L"VAT number:"};
    TextField vatidField;
    Label taxnumberCaption{L"Tax number:"};
    TextField taxnumberField;
    Label contactCaption{L"Contact name:"};
    TextField contactField;
    Label telephoneCaption{L"Telephone:"};
    TextField telephoneField;
    Label emailCaption{L"E-mail:"};
    TextField emailField;
    Label einvoiceEmailCaption{L"E-invoice e-mail:"};
    TextField einvoiceEmailField;
    Label ibanCaption{L"IBAN:"};
    TextField ibanField;
    Label bicCaption{L"BIC:"};
    TextField bicField;
    Label holderCaption{L"Account holder:"};
    TextField holderField;
    Label currencyCaption{L"Currency:"};
    TextField currencyField;
    Label currencyHint; // which currency an empty field means
    Label treatmentCaption{L"Usual VAT treatment:"};
    ComboBox treatmentCombo;
    Label rateCaption{L"VAT rate (%):"};
    TextField rateField;
    Label noteCaption{L"Note without VAT:"};
    TextField noteField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;

private:
    void accept();
};

class ClientTaxDetailsDialog : public Dialog, public ActionListener {
public:
    ClientTaxDetailsDialog();

    ClientTaxDetails details; // filled by the caller; after a result of 1, what was accepted

    Label streetCaption{L"Street:"};
    TextField streetField;
    Label postcodeCaption{L"Post code:"};
    TextField postcodeField;
    Label cityCaption{L"City:"};
    TextField cityField;
    Label countryCaption{L"Country:"};
    TextField countryField;
    Label countryHint{L"two letters, e.g. DE"};
    Label vatidCaption{L"VAT number:"};
    TextField vatidField;
    Label referenceCaption{L"Buyer reference:"};
    TextField referenceField;
    Label einvoiceEmailCaption{L"E-invoice e-mail:"};
    TextField einvoiceEmailField;
    Label treatmentCaption{L"VAT treatment:"};
    ComboBox treatmentCombo;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;

private:
    void accept();
};

} // namespace tv
