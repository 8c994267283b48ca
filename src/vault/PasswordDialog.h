#pragma once
// PasswordDialog: the account name, user name, e-mail address and password of one vault entry.
// The caller may fill the first three (the password is never shown again: both password fields
// start empty every time), runs it with showModal and, when `result` is 1, reads the four values
// back. OK needs at least a user name and a password; a confirmation that differs from the
// password keeps the dialog open without a word, so nothing is stored that was mistyped.

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

class PasswordDialog : public Dialog, public ActionListener {
public:
    PasswordDialog();

    // The entry's values, in the order of the passwords table; password is the plain text.
    std::wstring accountname;
    std::wstring username;
    std::wstring email;
    std::wstring password;

    Label accountCaption{L"Account Name:"};
    TextField accountField;
    Label userCaption{L"User Name:"};
    TextField userField;
    Label emailCaption{L"Email Address:"};
    TextField emailField;
    Label passwordCaption{L"Password:"};
    TextField passwordField;
    Label confirmCaption{L"Confirm Password:"};
    TextField confirmField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;

private:
    void accept();
};

} // namespace tv
