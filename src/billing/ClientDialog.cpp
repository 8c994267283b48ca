/*
 * A modal form for the seven text values of one client, plus a button that opens the client's tax
 * details. buildContent copies the public values into the fields and lays them out. OK copies the
 * fields back into the values before closing with result 1, so the caller reads the values, not
 * the fields. Tax details are edited in a nested dialog and kept only when that dialog ends with
 * 1.
 */
#include "billing/ClientDialog.h"

#include "billing/TaxDetailsDialog.h"
#include "toolkit/dialogs/FormLayout.h"

namespace tv {

ClientDialog::ClientDialog() {
    typeName = L"ClientDialog";
    setTitle(L"Client Information");
    width = 700;
    height = 370;
    wireOkCancel(okButton, cancelButton, this, true);
    taxButton.setActionListener(this);
}

bool ClientDialog::buildContent() {
    nameField.setText(name);
    address1Field.setText(addressline1);
    address2Field.setText(addressline2);
    telephoneField.setText(telephone);
    contactNameField.setText(contactname);
    contactTelephoneField.setText(contacttelephone);
    realNameField.setText(realclientname);

    // The record form's layout, with the tax details' button left of OK on the buttons' row
    // (where the form has nothing); in the keyboard's order it comes before OK, so Cancel stays
    // the last stop.
    contentPanel.setMargin(20);
    addFormRows(contentPanel, {{&nameCaption, &nameField, 2},
                               {&addressCaption, &address1Field, 4},
                               {nullptr, &address2Field, 4},
                               {&telephoneCaption, &telephoneField},
                               {&contactNameCaption, &contactNameField, 2},
                               {&contactTelephoneCaption, &contactTelephoneField},
                               {&realNameCaption, &realNameField, 2}});
    contentPanel.add(&taxButton, 0, 8, 2, 1);
    addOkCancel(contentPanel, okButton, cancelButton, 3, 8);
    contentPanel.setColumns(recordFormColumns);
    // Nine row heights: seven field rows, a gap of 5, then the 35-high button row (row 8), where
    // the tax button sits from column 0 and OK and Cancel from column 3.
    contentPanel.setRows({25, 25, 25, 25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void ClientDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        name = nameField.getText();
        addressline1 = address1Field.getText();
        addressline2 = address2Field.getText();
        telephone = telephoneField.getText();
        contactname = contactNameField.getText();
        contacttelephone = contactTelephoneField.getText();
        realclientname = realNameField.getText();
        // The values are copied back before canClose, so they hold the typed text even when
        // closing is refused.
        if (canClose())
            endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        cancel();
    } else if (event.sourceId == taxButton.id) {
        // The nested dialog works on a copy; taxDetails changes only on its result 1, and nothing
        // is stored until the caller stores it after this dialog's own OK.
        ClientTaxDetailsDialog dialog;
        dialog.details = taxDetails;
        dialog.showModal(this);
        if (dialog.result == 1)
            taxDetails = dialog.details;
    }
}

} // namespace tv
