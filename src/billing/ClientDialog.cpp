#include "billing/ClientDialog.h"

namespace tv {

ClientDialog::ClientDialog() {
    typeName = L"ClientDialog";
    setTitle(L"Client Information");
    width = 700;
    height = 370;
    okButton.colorStyle = 2;
    cancelButton.colorStyle = 4;
    okButton.actionListener = this;
    cancelButton.actionListener = this;
}

bool ClientDialog::buildContent() {
    nameField.setText(name);
    address1Field.setText(addressline1);
    address2Field.setText(addressline2);
    telephoneField.setText(telephone);
    contactNameField.setText(contactname);
    contactTelephoneField.setText(contacttelephone);
    realNameField.setText(realclientname);

    contentPanel.margin = 20;
    contentPanel.add(&nameCaption, 0, 0);
    contentPanel.add(&nameField, 1, 0, 2, 1);
    contentPanel.add(&addressCaption, 0, 1);
    contentPanel.add(&address1Field, 1, 1, 4, 1);
    contentPanel.add(&address2Field, 1, 2, 4, 1);
    contentPanel.add(&telephoneCaption, 0, 3);
    contentPanel.add(&telephoneField, 1, 3);
    contentPanel.add(&contactNameCaption, 0, 4);
    contentPanel.add(&contactNameField, 1, 4, 2, 1);
    contentPanel.add(&contactTelephoneCaption, 0, 5);
    contentPanel.add(&contactTelephoneField, 1, 5);
    contentPanel.add(&realNameCaption, 0, 6);
    contentPanel.add(&realNameField, 1, 6, 2, 1);
    contentPanel.add(&okButton, 3, 8);
    contentPanel.add(&cancelButton, 4, 8);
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
