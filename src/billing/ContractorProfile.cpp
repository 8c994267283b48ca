/*
 * Reads and writes the vendor's profile, stored as row 1 of `contractorprofile`, and runs the
 * dialog that edits it. loadContractorProfile falls back to the placeholders on any failure, and
 * loadPaymentTerms turns that failure into the default. When the dialog is built it reads the
 * stored profile and the vendor's tax details, and keeps a copy of the tax details as read. On OK
 * it writes the profile alone, or, when the tax details differ from that copy, the profile and the
 * tax details in one transaction. Only a successful write updates `profile` and the kept copy
 * before the dialog closes with 1.
 */
#include "billing/ContractorProfile.h"

#include "toolkit/dialogs/FormLayout.h"

#include "base/Text.h"
#include "billing/Receivables.h"
#include "billing/TaxDetails.h"
#include "billing/TaxDetailsDialog.h"
#include "data/Database.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv {

ContractorProfile placeholderContractorProfile() {
    return {L"VENDOR NAME", L"CONTRACTOR NAME", L"VENDOR ADDRESS LINE 1", L"VENDOR ADDRESS LINE 2"};
}

// The read counts only when it returns a row with at least four values. Payment terms are read by
// a second query: if that query fails, `error` holds its message, `paymentterms` stays empty, and
// the function still answers true.
bool loadContractorProfile(ContractorProfile& profile) {
    RowSet rows;
    std::wstring error;
    if (Database::isOpen() &&
        Database::query(L"SELECT vendorname, contractorname, addressline1, addressline2 FROM "
                        L"contractorprofile WHERE id=1",
                        error, rows) &&
        !rows.empty() && rows.front().size() >= 4) {
        const Row& row = rows.front();
        // The fifth member starts empty, so a profile whose payment terms cannot be read counts as
        // one with the default terms.
        profile = {row[0], row[1], row[2], row[3], {}};
        // Read on its own: a file of an older build may not have the column yet.
        RowSet terms;
        if (Database::query(L"SELECT paymentterms FROM contractorprofile WHERE id=1", error,
                            terms) &&
            !terms.empty() && !terms.front().empty())
            profile.paymentterms = terms.front().front();
        return true;
    }
    profile = placeholderContractorProfile();
    return false;
}

// When the read fails, the placeholders carry no terms, so the default is returned without parsing
// any text.
int loadPaymentTerms() {
    ContractorProfile profile;
    if (!loadContractorProfile(profile))
        return defaultPaymentTermsDays;
    return paymentTermsFromText(profile.paymentterms);
}

// The checks run in this order so that std::stoi only ever sees one to four digits and cannot
// throw. "30" passes. "3651" fails on its value. "00030" fails on its length, although it is worth
// 30. "-5" fails the digit test. Empty text passes before any parsing.
bool isPaymentTermsText(const std::wstring& text) {
    return text.empty() || (text.find_first_not_of(L"0123456789") == std::wstring::npos &&
                            (text.size() <= 4 && std::stoi(text) <= 3650));
}

// INSERT OR REPLACE on id 1 keeps the table to a single row: the first save creates it, and each
// later save overwrites every column, empty payment terms included.
bool saveContractorProfile(const ContractorProfile& profile, std::wstring& error) {
    return Database::execute(
        L"INSERT OR REPLACE INTO contractorprofile (id, vendorname, contractorname, addressline1, "
        L"addressline2, paymentterms) VALUES(1,?,?,?,?,?)",
        {profile.vendorname, profile.contractorname, profile.addressline1, profile.addressline2,
         profile.paymentterms},
        error);
}

ContractorProfileDialog::ContractorProfileDialog() {
    typeName = L"ContractorProfileDialog";
    setTitle(L"Vendor Profile");
    width = 700;
    height = 290;
    wireOkCancel(okButton, cancelButton, this, true);
    taxButton.setActionListener(this);
}

// If nothing is stored, the placeholders that loadContractorProfile filled in are cleared. OK
// could otherwise store them as if they had been typed.
bool ContractorProfileDialog::buildContent() {
    // The fields show what is stored, never the placeholders: those are for the page only.
    if (!loadContractorProfile(profile))
        profile = {};
    vendorNameField.setText(profile.vendorname);
    contractorNameField.setText(profile.contractorname);
    address1Field.setText(profile.addressline1);
    address2Field.setText(profile.addressline2);
    paymentTermsField.setText(profile.paymentterms);
    // The copy is reset before loading, so a failed load is compared against empty details, not
    // those from an earlier opening of the dialog. `taxDetails` is the working copy that OK
    // compares with it.
    storedTaxDetails_ = {};
    loadVendorTaxDetails(storedTaxDetails_);
    taxDetails = storedTaxDetails_;

    // The record form's layout, with the tax details' button left of OK on the buttons' row
    // (where the form has nothing); in the keyboard's order it comes before OK, so Cancel stays
    // the last stop.
    contentPanel.setMargin(20);
    addFormRows(contentPanel, {{&vendorNameCaption, &vendorNameField, 4},
                               {&contractorNameCaption, &contractorNameField, 4},
                               {&addressCaption, &address1Field, 4},
                               {nullptr, &address2Field, 4},
                               {&paymentTermsCaption, &paymentTermsField, 1}});
    contentPanel.add(&taxButton, 0, 6, 2, 1);
    addOkCancel(contentPanel, okButton, cancelButton, 3, 6);
    contentPanel.setColumns(recordFormColumns);
    // Rows 0 to 4 are the form's 25-pixel rows, row 5 is a 5-pixel gap, and row 6, 35 pixels high,
    // holds the tax button and OK/Cancel.
    contentPanel.setRows({25, 25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void ContractorProfileDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        // Only the payment terms are trimmed of spaces and tabs before they are checked, so " 30 "
        // is stored as "30". The four lines are stored exactly as typed.
        const ContractorProfile typed{vendorNameField.getText(), contractorNameField.getText(),
                                      address1Field.getText(), address2Field.getText(),
                                      std::wstring(trimmed(paymentTermsField.getText(), L" \t"))};
        if (!isPaymentTermsText(typed.paymentterms)) {
            showMessageBox(*this,
                           L"Payment terms are a whole number of days from 0 to 3650, e.g. 30. "
                           L"Leave the field empty for 30 days.",
                           MessageKind::Warning);
            return;
        }
        std::wstring error;
        bool saved = false;
        if (taxDetails == storedTaxDetails_) {
            saved = saveContractorProfile(typed, error);
        } else {
            // The && chain stops at the first step that fails, leaving that step's message in
            // `error`. Commit is reached only when both writes succeeded.
            Transaction transaction;
            saved = transaction.begin(error) && saveContractorProfile(typed, error) &&
                    saveVendorTaxDetails(taxDetails, error) && transaction.commit(error);
        }
        if (!saved) {
            showMessageBox(*this, error, MessageKind::Error);
            return;
        }
        // State changes only after a successful write, so a failed save leaves `profile` as it was
        // stored and keeps the dialog open.
        profile = typed;
        storedTaxDetails_ = taxDetails;
        endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        cancel();
    } else if (event.sourceId == taxButton.id) {
        // The tax dialog works on a copy. Only a result of 1 brings its details back, and nothing
        // is written until OK.
        VendorTaxDetailsDialog dialog;
        dialog.details = taxDetails;
        dialog.showModal(this);
        if (dialog.result == 1)
            taxDetails = dialog.details;
    }
}

} // namespace tv
