#pragma once
// ChangePasswordDialog: the signed-in user replaces the sign-in password. The current password
// is checked against the stored hash and the new one against the first-account rules; OK stores
// the new hash and derives the new vault key text. changeSignInPassword then moves the vault's
// entries to that key text.

#include "toolkit/Button.h"
#include "toolkit/Dialog.h"
#include "toolkit/Label.h"
#include "toolkit/TextField.h"

namespace tv {

class ChangePasswordDialog : public Dialog, public ActionListener {
public:
    ChangePasswordDialog();

    Label userLine;
    Label currentCaption{L"Current Password:"};
    TextField currentField;
    Label newCaption{L"New Password:"};
    TextField newField;
    Label confirmCaption{L"Comfirm New Password:"};
    TextField confirmField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;

private:
    void accept();
    void tell(const std::wstring& message);
};

// What the home screen's "Change Password" runs: the dialog over `owner`, then, when the
// password was changed, the re-keying of the vault from the old key text to the new one.
// Answers whether the password was changed.
bool changeSignInPassword(Component* owner);

} // namespace tv
