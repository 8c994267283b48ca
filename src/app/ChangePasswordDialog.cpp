/*
 * Collects the current password, a new one and its confirmation, and accept checks them in a fixed
 * order: an empty current field, then the current password against the session, then the new
 * password and its confirmation, and only then stores the change. Problems with what was typed
 * show as a red balloon over the dialog, while errors the session calls report show in an error
 * message box. changeSignInPassword runs the dialog modally and counts a result of 1 as a change.
 */
#include "app/ChangePasswordDialog.h"

#include "toolkit/dialogs/FormLayout.h"

#include "app/Account.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv {

namespace {

constexpr const wchar_t* currentMissingMessage = L"Please enter your current password";
constexpr const wchar_t* currentWrongMessage = L"Incorrect current password";
constexpr const wchar_t* newTooShortMessage =
    L"New password must be at least 8-characters long, must contain a minimum of 1 uppercase "
    L"character, 1 lowercase character, 1 digit, and 1 special character.";
constexpr const wchar_t* mismatchMessage = L"New and Confirmed Password must match";

} // namespace

ChangePasswordDialog::ChangePasswordDialog(Session& session) : session_(session) {
    typeName = L"ChangePasswordDialog";
    setTitle(L"Change Password");
    width = 400;
    height = 380;
    userLine.setTextAlignment(1);
    currentField.setPassword(true);
    newField.setPassword(true);
    confirmField.setPassword(true);
    wireOkCancel(okButton, cancelButton, this, false);
}

bool ChangePasswordDialog::buildContent() {
    userLine.setText(L"USERNAME: " + session_.account().userName);
    contentPanel.setMargin(20);
    addStacked(contentPanel,
               {&userLine, &currentCaption, &currentField, &newCaption, &newField, &confirmCaption,
                &confirmField},
               0, 3);
    addOkCancel(contentPanel, okButton, cancelButton, 1, 8);
    contentPanel.setColumns({-1, 80, 80});
    // Seven 25-high rows for the seven stacked controls, row 7 a 5-high gap, and row 8, 35 high,
    // for the OK and Cancel buttons that addOkCancel puts there.
    contentPanel.setRows({25, 25, 25, 25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void ChangePasswordDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        accept();
    } else if (event.sourceId == cancelButton.id) {
        cancel();
    }
}

void ChangePasswordDialog::tell(const std::wstring& message) {
    showBalloon(this, message, ButtonStyle::Red);
}

void ChangePasswordDialog::accept() {
    const std::wstring current = currentField.getText();
    const std::wstring fresh = newField.getText();
    const std::wstring confirmation = confirmField.getText();

    if (current.empty()) {
        tell(currentMissingMessage);
        return;
    }
    std::wstring error;
    // An empty error after a failed match means the password was simply wrong, so it gets the
    // balloon; a non-empty error means the check itself failed and gets a message box.
    if (!currentPasswordMatches(session_, current, error)) {
        if (error.empty())
            tell(currentWrongMessage);
        else
            showMessageBox(*this, error, MessageKind::Error);
        return;
    }
    // newPasswordMessage turns the check's result into one of the two messages, or null when the
    // new password and its confirmation pass, so the balloon always shows this dialog's own
    // wording.
    if (const wchar_t* problem = newPasswordMessage(checkNewPassword(fresh, confirmation),
                                                    newTooShortMessage, mismatchMessage)) {
        tell(problem);
        return;
    }

    // Reached only after all three checks passed; a failure here leaves the dialog open with the
    // fields as typed.
    if (!storeNewPassword(session_, fresh, error)) {
        showMessageBox(*this, error, MessageKind::Error);
        return;
    }
    // A result of 1 is what changeSignInPassword reads as a changed password; cancelling leaves
    // any other value.
    if (canClose())
        endModal(1);
}

bool changeSignInPassword(Component* owner, Session& session) {
    ChangePasswordDialog dialog(session);
    dialog.showModal(owner);
    return dialog.result == 1;
}

} // namespace tv
