#pragma once
// LoginPanel: the sign-in card of the main frame. With no account stored it asks for the first
// one (user name, password twice, e-mail), checks it against the password rules, stores it and
// signs the user in at once; otherwise it compares the typed user name and password with the
// stored account. Problems are shown in the message balloon; success hands the listener the
// signed-in account and its vault key, from which it makes the session.

#include "toolkit/controls/Button.h"
#include "vault/Session.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/views/GridPanel.h"

#include <string>

namespace tv {

class LoginPanelListener {
public:
    virtual ~LoginPanelListener() = default;
    // The user signed in (or created the account) as `signedIn` says. True when the home screen
    // is now shown.
    virtual bool onSignedIn(SignedIn signedIn) = 0;
};

class LoginPanel : public GridPanel, public ActionListener {
public:
    static constexpr const wchar_t* loginCaption = L"Login";
    static constexpr const wchar_t* createCaption = L"Create User";

    LoginPanel();

    Label title;
    Label userNameCaption{L"User Name:"};
    TextField userNameField;
    Label passwordCaption{L"Password:"};
    TextField passwordField;
    Label confirmCaption{L"Confirm Password:"};
    TextField confirmField;
    Label emailCaption{L"Email Address:"};
    TextField emailField;
    Button actionButton;
    Label messageLine1;
    Label messageLine2;
    std::wstring storedId;
    std::wstring storedUserName;
    std::wstring storedEmail;
    LoginPanelListener* listener = nullptr;
    // Decided by buildContent: no usable account stored.
    bool firstAccountMode = true;
    // Set before the window is created when Tallyvane.db could not be opened: the panel then
    // says so (this line and what to do) and offers neither sign-in nor a new account, which
    // would otherwise be made beside records it merely failed to read.
    std::wstring unusableDatabase;
    // The database is open for reading only: signing in works, creating an account cannot.
    bool readOnlyDatabase = false;
    // Decided by buildContent: the panel shows only why it cannot go on.
    bool unusableMode = false;

    void buildContent() override;
    void onAction(ActionEvent& event) override;

private:
    void signIn();
    void createUser();
    void tell(const std::wstring& message);
    // Hands the sign-in to the listener; once it switched to the home screen, the password is
    // not kept on screen.
    void signedIn(SignedIn signedIn);
};

} // namespace tv
