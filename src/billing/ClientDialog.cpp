#include "billing/ClientDialog.h"

#include "toolkit/dialogs/FormLayout.h"

namespace tv {

ClientDialog::ClientDialog() {
    typeName = L"ClientDialog";
    setTitle(L"Client Information");
    width = 700;
    height = 370;
    wireOkCancel(okButton, cancelButton, this, true);
}

bool ClientDialog::buildContent() {
    nameField.setText(name);
    address1Field.setText(addressline1);
    address2Field.setText(addressline2);
    telephoneField.setText(telephone);
    contactNameField.setText(contactname);
    contactTelephoneField.setText(contacttelephone);
    realNameField.setText(realclientname);

    contentPanel.setMargin(20);
    addFormRows(contentPanel, {{&nameCaption, &nameField, 2},
                               {&addressCaption, &address1Field, 4},
                               {nullptr, &address2Field, 4},
                               {&telephoneCaption, &telephoneField},
                               {&contactNameCaption, &contactNameField, 2},
                               {&contactTelephoneCaption, &contactTelephoneField},
                               {&realNameCaption, &realNameField, 2}});
    addOkCancel(contentPanel, okButton, cancelButton, 3, 8);
    contentPanel.setColumns({160, 150, -1, 100, 100});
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
        if (canClose())
            endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        if (canClose())
            endModal(0);
    }
}

} // namespace tv
