#pragma once
// ChangePasswordDialog: the signed-in user replaces the sign-in password. The current password
// is checked against the stored hash and the new one against the first-account rules; OK stores
// the new hash and moves the vault's entries to the new vault key text, in one transaction.

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"
#include "vault/Session.h"

namespace tv {

class ChangePasswordDialog : public Dialog, public ActionListener {
public:
    // For the account signed in to `session`, which holds the new verifier after OK.
    explicit ChangePasswordDialog(Session& session);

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

    Session& session_;
};

// What the home screen's "Change Password" runs: the dialog over `owner` for the session's
// account (which wraps the session's vault key under the new password). Answers whether the
// password was changed.
bool changeSignInPassword(Component* owner, Session& session);

} // namespace tv
