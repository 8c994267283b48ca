/*
 * The entry dialog. buildContent loads the caller's values into the fields on every build, and OK
 * copies each field back, closing with result 1 only once the checks pass.
 */
#include "vault/PasswordDialog.h"

#include "toolkit/dialogs/FormLayout.h"

#include "toolkit/dialogs/MessageBox.h"

namespace tv {

PasswordDialog::PasswordDialog() {
    typeName = L"PasswordDialog";
    setTitle(L"Password Information");
    width = 700;
    height = 300;
    passwordField.setPassword(true);
    confirmField.setPassword(true);
    wireOkCancel(okButton, cancelButton, this, true);
}

bool PasswordDialog::buildContent() {
    accountField.setText(accountname);
    userField.setText(username);
    emailField.setText(email);
    passwordField.setText(L"");
    confirmField.setText(L"");

    layOutRecordForm(contentPanel,
                     {{&accountCaption, &accountField, 2},
                      {&userCaption, &userField, 2},
                      {&emailCaption, &emailField, 4},
                      {&passwordCaption, &passwordField, 4},
                      {&confirmCaption, &confirmField, 4}},
                     5, okButton, cancelButton);
    return true;
}

void PasswordDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        accept();
    } else if (event.sourceId == cancelButton.id) {
        cancel();
    }
}

// All four members take the typed text before any check, so they change even when the dialog stays
// open.
void PasswordDialog::accept() {
    accountname = accountField.getText();
    username = userField.getText();
    email = emailField.getText();
    password = passwordField.getText();
    const std::wstring confirmation = confirmField.getText();

    // Only these two are required; the account name and e-mail address may stay empty.
    if (username.empty() || password.empty()) {
        showMessageBox(*this, L"You must enter at minimum a username and a password",
                       MessageKind::Warning);
        return;
    }
    if (password != confirmation)
        return;
    // Closes only when canClose also agrees; otherwise OK leaves the dialog open.
    if (canClose())
        endModal(1);
}

} // namespace tv
