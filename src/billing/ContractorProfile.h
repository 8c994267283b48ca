#pragma once
// The vendor's own details printed under "Vendor:" on every invoice page, kept in the database
// file in the one-row table `contractorprofile`, and the dialog that edits them.
//
// Until the user saves a profile, the page prints placeholder texts in their place, as it does
// for a client that cannot be read.

#include "billing/IssuedInvoice.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

struct ContractorProfile {
    std::wstring vendorname;
    std::wstring contractorname;
    std::wstring addressline1;
    std::wstring addressline2;
    // Days after an invoice's end date that it falls due, as typed: digits, or empty for the
    // default of 30 (billing/Receivables.h reads it).
    std::wstring paymentterms{};

    bool operator==(const ContractorProfile&) const = default;
};

// "VENDOR NAME", "CONTRACTOR NAME", "VENDOR ADDRESS LINE 1", "VENDOR ADDRESS LINE 2".
ContractorProfile placeholderContractorProfile();

// Reads the stored profile. Without a connection, when the read fails or nothing is stored yet,
// fills `profile` with the placeholders and answers false.
bool loadContractorProfile(ContractorProfile& profile);

// The payment terms in days: the stored profile's, or 30 when none are stored (or no profile).
int loadPaymentTerms();

// Whether `text` can be stored as payment terms: empty (the default) or a whole number of days
// from 0 to 3650, digits only.
bool isPaymentTermsText(const std::wstring& text);

// Stores the profile as typed (empty values included), replacing the one stored before, in one
// statement. False with SQLite's message in `error` when it cannot be written.
bool saveContractorProfile(const ContractorProfile& profile, std::wstring& error);

// "Vendor Profile": edits the four lines and the payment terms (refused with a warning unless
// isPaymentTermsText). Opening it shows what is stored (empty fields before
// the first save); OK stores what was typed and closes with result 1, or shows why it could not
// be stored and stays open; Cancel closes without storing. "Tax and e-invoicing..." edits the
// seller's tax details (VendorTaxDetailsDialog); OK stores them with the profile, in one
// transaction.
class ContractorProfileDialog : public Dialog, public ActionListener {
public:
    ContractorProfileDialog();

    ContractorProfile profile;   // what is stored; after a result of 1, what was saved
    VendorTaxDetails taxDetails; // likewise: read when the dialog opens, saved with the profile

    Label vendorNameCaption{L"Vendor Name:"};
    TextField vendorNameField;
    Label contractorNameCaption{L"Contractor Name:"};
    TextField contractorNameField;
    Label addressCaption{L"Address:"};
    TextField address1Field;
    TextField address2Field;
    Label paymentTermsCaption{L"Payment terms (days):"};
    TextField paymentTermsField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};
    Button taxButton{L"Tax and e-invoicing..."};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;

private:
    VendorTaxDetails storedTaxDetails_;
};

} // namespace tv
