#pragma once
// MainFrame: the program's one top-level window. Constructing it sets the application key
// text, applies the "dark" colours (the theme file read at creation has the last word), titles
// the window, makes the daily backup of an existing Tallyvane.db (app/Backup.h) and only then
// opens Tallyvane.db in the working directory, creating the schema there. Its content is a card
// panel with the sign-in card "Login" and the navigation card "Home", added at the first
// sign-in. Each sign-in starts a session (vault/Session.h: the account, its vault key and the
// clock), which the frame owns and hands to the home card; signing out and closing end it. The
// backup's time and the screens' "today" come from the clock the frame is made with. A backup
// that fails does not stop the program: a message box says so once, when the window is up.

#include "app/Backup.h"
#include "app/HomePanel.h"
#include "app/LoginPanel.h"
#include "data/Database.h"
#include "platform/Geometry.h"
#include "toolkit/containers/CardPanel.h"
#include "toolkit/containers/Frame.h"
#include "vault/Session.h"

#include <optional>
#include <string>

namespace tv {

class MainFrame : public Frame, public LoginPanelListener, public HomePanelListener {
public:
    static constexpr const wchar_t* windowTitle = L"Marrowick - Contract Billing Software";
    static constexpr const wchar_t* databaseFile = L"Tallyvane.db";

    // Everything the frame shows and stores reads the time from `clock`.
    explicit MainFrame(const Clock& clock);
    // Ends the session and closes the database before the panels and the frame go.
    ~MainFrame() override;

    CardPanel cardPanel;
    LoginPanel loginPanel; // the "Login" card
    HomePanel homePanel;   // the "Home" card
    bool databaseOpened = false;
    // What start-up found wrong with Tallyvane.db (None when it is fine), and the message box
    // text that tells the user what it means and what to do; shown once the window is up.
    Database::Problem databaseProblem = Database::Problem::None;
    std::wstring databaseMessage;
    BackupOutcome backup; // the start-up backup: made, or why it failed

    static constexpr std::uintptr_t backupNoticeTimer = 1;
    // The text of the message box about a failed backup.
    static std::wstring backupFailureText(const std::wstring& error);

    // The session of the signed-in user; null while nobody is signed in.
    Session* session() { return session_ ? &*session_ : nullptr; }
    const Clock& clock() const { return clock_; }

    void buildContent() override;
    // Sign-in succeeded: start the session and show the home card (adding it the first time).
    // Always true.
    bool onSignedIn(SignedIn signedIn) override;
    // The user logged out: end the session and show the sign-in card. Always true.
    bool onLogout() override;
    // Shows the message about a failed backup once the window is on the screen.
    void onTimer(std::uintptr_t timerId) override;

private:
    // Gives the sign-in card's first field the keyboard focus.
    void focusSignIn();
    // Empties a copied vault password and wipes the key: nothing of the vault stays behind.
    void endSession();

    const Clock& clock_;
    std::optional<Session> session_;
};

// The program after the backend is installed: builds the main frame over the screen, runs it
// until its window closes, and answers the exit status: 0 after a normal run, 1 when the window
// could not be created.
int runApplication();
// The message box text for a database problem found at start-up: what is wrong with the file at
// `path`, that it was left as it was, and what the user can do. Empty for Problem::None.
std::wstring databaseProblemMessage(Database::Problem problem, const std::wstring& path,
                                    const std::wstring& detail);
// One line for the sign-in screen about a file that could not be opened; empty when it could.
std::wstring databaseProblemSummary(Database::Problem problem);
// Creates the frame over the screen as the program does and runs it: the exit status of
// runApplication for that frame.
int runFrame(Frame& frame, platform::Size screen);

} // namespace tv
