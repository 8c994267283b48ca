/*
 * Builds the sign-in card in one of three layouts chosen by buildContent: an unusable database
 * (only the reason and what to do), a first account (four fields and Create User), or sign-in (two
 * fields and Login). The single button reaches onAction, which calls createUser or signIn. Both
 * report problems through tell's red balloon or a message box. On success they pass a SignedIn to
 * signedIn. unusableDatabase and readOnlyDatabase are read by buildContent, and the stored fields
 * it fills are what signIn compares against.
 */
#include "app/LoginPanel.h"

#include "app/Account.h"
#include "data/Database.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/core/Theme.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv {

namespace {

constexpr const wchar_t* initialText = L"qenvo";
constexpr Colorref messageRed = rgb(237, 28, 36);

constexpr const wchar_t* missingFieldsMessage =
    L"Your must enter a username, an email address, a password, and a confirm password";
constexpr const wchar_t* shortUserNameMessage = L"User name must be at least 4-characters long";
constexpr const wchar_t* mismatchMessage = L"Password and Confirmed Password must match";
constexpr const wchar_t* invalidCredentialsMessage = L"Invalid credentials";

} // namespace

LoginPanel::LoginPanel() {
    typeName = L"LoginPanel";
    userNameField.setText(initialText);
    passwordField.setText(initialText);
    passwordField.setPassword(true);
    confirmField.setPassword(true);
    actionButton.setActionListener(this);
    // Enter in any of the four fields presses actionButton, so the form submits without the
    // pointer.
    for (TextField* field : {&userNameField, &passwordField, &confirmField, &emailField})
        field->setEnterButton(&actionButton);
    for (Label* line : {&messageLine1, &messageLine2}) {
        line->setTextAlignment(0);
        line->setTextColor(messageRed);
    }
    title.setTextAlignment(0);
    title.setBackgroundColor(title.backgroundColor());
    title.setTextColor(title.textColor());
}

void LoginPanel::buildContent() {
    // buildContent runs again after createUser, and each run adds only the controls of its own
    // mode.
    removeAll();

    AccountRecord account;
    // No load is tried when a problem was handed in. A failed load, or a stored account lacking a
    // user name or password, puts the panel in firstAccountMode, and the checks below decide
    // whether that mode may stand.
    const bool loaded = unusableDatabase.empty() && loadAccount(account);
    if (loaded) {
        storedId = account.id;
        storedUserName = account.username;
        storedEmail = account.email;
    }
    firstAccountMode = !loaded || account.username.empty() || account.password.empty();
    // A new account is offered only where one can be stored and where reading found none: a
    // query that failed (the file went unreadable, a lock) says nothing about what is stored.
    std::wstring problem = unusableDatabase;
    if (problem.empty() && firstAccountMode) {
        RowSet users;
        std::wstring error;
        if (!Database::isOpen())
            problem = L"Tallyvane.db could not be opened.";
        else if (readOnlyDatabase)
            problem = L"Tallyvane.db is read-only, so no account can be created in it.";
        else if (!Database::query(L"SELECT id, username, email, password FROM users LIMIT 1", error,
                                  users))
            problem = L"Tallyvane.db could not be read: " + error;
    }
    // Clearing firstAccountMode keeps the panel from offering an account it cannot store; onAction
    // also returns early here.
    unusableMode = !problem.empty();
    if (unusableMode) {
        firstAccountMode = false;
        title.setBackgroundColor(headerBottomColor);
        title.setTextColor(headerTextColor);
        title.setText(L"Your records cannot be opened");
        add(&title, 1, 1);
        messageLine1.setText(problem);
        messageLine2.setText(L"Close Tallyvane, do what the message said, and start it again.");
        add(&messageLine1, 0, 3, 3, 1);
        add(&messageLine2, 0, 4, 3, 1);
        // The title sits in the 300-wide middle column at row 1, and the two message lines span
        // all three columns at rows 3 and 4.
        setColumns({-1, 300, -1});
        setRows({-1, 40, 20, 30, 30, -1});
        onSize();
        return;
    }

    title.setBackgroundColor(headerBottomColor);
    title.setTextColor(headerTextColor);
    title.setText(firstAccountMode ? L"Create a new user account" : L"Enter your credentials");
    add(&title, 1, 1);
    add(&userNameCaption, 1, 2);
    add(&userNameField, 1, 3);
    add(&passwordCaption, 1, 4);
    add(&passwordField, 1, 5);
    if (firstAccountMode) {
        add(&confirmCaption, 1, 6);
        add(&confirmField, 1, 7);
        add(&emailCaption, 1, 8);
        add(&emailField, 1, 9);
    }
    actionButton.setText(firstAccountMode ? createCaption : loginCaption);
    // In create mode rows 2–9 hold four caption/field pairs and row 10 is a 10-high gap, so the
    // button goes to row 11; in sign-in mode the gap is row 6 and the button row 7.
    add(&actionButton, 1, firstAccountMode ? 11 : 7);

    messageLine1.setText(
        firstAccountMode ? L"It appears that you have not created an account yet, please enter a"
                         : L"");
    messageLine2.setText(firstAccountMode ? L"username and a password to create a new account."
                                          : L"");
    add(&messageLine1, 0, firstAccountMode ? 13 : 9, 3, 1);
    add(&messageLine2, 0, firstAccountMode ? 14 : 10, 3, 1);

    setColumns({-1, 300, -1});
    if (firstAccountMode)
        setRows({-1, 40, 30, 30, 30, 30, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1});
    else
        setRows({-1, 40, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1});
    onSize();
}

void LoginPanel::onAction(ActionEvent& event) {
    if (unusableMode)
        return;
    if (event.sourceId != actionButton.id)
        return;
    // The one button signs in, or creates the first account when there is none yet.
    if (firstAccountMode)
        createUser();
    else
        signIn();
}

void LoginPanel::tell(const std::wstring& message) {
    showBalloon(this, message, ButtonStyle::Red);
}

void LoginPanel::signedIn(SignedIn signedIn) {
    // With no listener, or one that did not switch screens, the typed passwords stay in place.
    if (listener && listener->onSignedIn(std::move(signedIn))) {
        passwordField.setText(L"");
        confirmField.setText(L"");
    }
}

void LoginPanel::signIn() {
    const std::wstring userName = normalizeUserName(userNameField.getText());
    const std::wstring password = passwordField.getText();
    // An empty field or a user name other than the stored one gets the same answer as a wrong
    // password. For example, "alice" typed against a stored "bob" is simply "Invalid credentials".
    if (userName.empty() || password.empty() || userName != storedUserName) {
        tell(invalidCredentialsMessage);
        return;
    }
    std::wstring error;
    SignedIn result;
    // The stored password field is left empty here; signInAccount receives the typed password
    // separately, along with whether the file may be written.
    const AccountRecord stored{storedId, storedUserName, storedEmail, L""};
    switch (signInAccount(stored, password, !readOnlyDatabase, result, error)) {
    case SignInResult::WrongPassword:
        tell(invalidCredentialsMessage);
        return;
    // Refused and Failed both show the error; only Refused titles the box "Tallyvane".
    case SignInResult::Refused:
        showMessageBox(*this, error, MessageKind::Error, L"Tallyvane");
        return;
    case SignInResult::Failed:
        showMessageBox(*this, error, MessageKind::Error);
        return;
    case SignInResult::SignedIn:
    case SignInResult::ReadOnly:
        signedIn(std::move(result));
        return;
    // The notice comes after the hand-over, so it appears over the screen the listener switched
    // to.
    case SignInResult::Upgraded:
        signedIn(std::move(result));
        showMessageBox(*this, upgradeNoticeText(), MessageKind::Information, L"Tallyvane");
        return;
    }
}

void LoginPanel::createUser() {
    const std::wstring userName = normalizeUserName(userNameField.getText());
    const std::wstring password = passwordField.getText();
    const std::wstring confirmation = confirmField.getText();
    const std::wstring email = emailField.getText();

    if (userName.empty() || password.empty() || email.empty()) {
        tell(missingFieldsMessage);
        return;
    }
    // Counted after normalizeUserName, so "bob" is refused while "bobby" passes.
    if (userName.size() < 4) {
        tell(shortUserNameMessage);
        return;
    }
    // A short password is told by the rule, as a missing character class is.
    if (const wchar_t* problem = newPasswordMessage(checkNewPassword(password, confirmation),
                                                    passwordRuleMessage, mismatchMessage)) {
        tell(problem);
        return;
    }

    std::wstring error;
    SignedIn created;
    if (!createAccount(userName, email, password, created, error)) {
        showMessageBox(*this, error, MessageKind::Error);
        return;
    }

    // Rebuilding before the hand-over loads the new account and switches the card to sign-in mode,
    // so a later logout shows Login rather than Create User.
    buildContent();
    signedIn(std::move(created));
}

} // namespace tv
