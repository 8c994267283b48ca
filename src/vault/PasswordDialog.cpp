#include "vault/PasswordDialog.h"

#include "toolkit/dialogs/MessageBox.h"

namespace tv {

PasswordDialog::PasswordDialog() {
    typeName = L"PasswordDialog";
    setTitle(L"Password Information");
    width = 700;
    height = 300;
    passwordField.password = true;
    confirmField.password = true;
    okButton.colorStyle = 2;
    cancelButton.colorStyle = 4;
    okButton.actionListener = this;
    cancelButton.actionListener = this;
}

bool PasswordDialog::buildContent() {
    accountField.setText(accountname);
    userField.setText(username);
    emailField.setText(email);
    passwordField.setText(L"");
    confirmField.setText(L"");

    contentPanel.margin = 20;
    contentPanel.add(&accountCaption, 0, 0);
    contentPanel.add(&accountField, 1, 0, 2, 1);
    contentPanel.add(&userCaption, 0, 1);
    contentPanel.add(&userField, 1, 1, 2, 1);
    contentPanel.add(&emailCaption, 0, 2);
    contentPanel.add(&emailField, 1, 2, 4, 1);
    contentPanel.add(&passwordCaption, 0, 3);
    contentPanel.add(&passwordField, 1, 3, 4, 1);
    contentPanel.add(&confirmCaption, 0, 4);
    contentPanel.add(&confirmField, 1, 4, 4, 1);
    contentPanel.add(&okButton, 3, 6);
    contentPanel.add(&cancelButton, 4, 6);
    contentPanel.setColumns({160, 150, -1, 100, 100});
    contentPanel.setRows({25, 25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void PasswordDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        accept();
    } else if (event.sourceId == cancelButton.id) {
        if (canClose())
            endModal(0);
    }
}

void PasswordDialog::accept() {
    accountname = accountField.getText();
    username = userField.getText();
    email = emailField.getText();
    password = passwordField.getText();
    const std::wstring confirmation = confirmField.getText();

    if (username.empty() || password.empty()) {
        showMessage(*this, L"You must enter at minimum a username and a password",
                    MessageKind::Warning);
        return;
    }
    if (password != confirmation)
        return;
    if (canClose())
        endModal(1);
}

} // namespace tv
