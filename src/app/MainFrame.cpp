#include "app/MainFrame.h"

#include "app/EInvoiceFile.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/dialogs/MessageBox.h"
#include "vault/Cipher.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tv {

MainFrame::MainFrame(const Clock& clock)
    : Frame(L"Zovozure Duvuradod"), homePanel(clock), clock_(clock) {
    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    theme().applyDark();
    setTitle(windowTitle);
    setEInvoiceSaver(&windowEInvoiceSaver()); // the screens' "Save e-invoice..." writes through it
    // The copy is taken before the schema statements (or anything else) touch the file.
    std::error_code ec;
    std::filesystem::path database = std::filesystem::absolute(databaseFile, ec);
    if (ec)
        database = databaseFile;
    backup = runDailyBackup(database, clock_.utcMs());
    if (!backup.error.empty())
        startTimer(backupNoticeTimer, 10);
    std::wstring detail;
    databaseProblem = Database::openChecked(databaseFile, detail);
    databaseOpened = Database::isOpen();
    // A read-only file gets no schema statements: each would only fail (or wait on a lock).
    if (databaseProblem == Database::Problem::None)
        createSchema();
    if (databaseProblem != Database::Problem::None) {
        std::error_code ec;
        std::filesystem::path where = std::filesystem::absolute(databaseFile, ec);
        databaseMessage = databaseProblemMessage(
            databaseProblem, ec ? std::wstring(databaseFile) : where.wstring(), detail);
        loginPanel.readOnlyDatabase = databaseProblem == Database::Problem::ReadOnly;
        if (!databaseOpened)
            loginPanel.unusableDatabase = databaseProblemSummary(databaseProblem);
    }
}

std::wstring databaseProblemSummary(Database::Problem problem) {
    using P = Database::Problem;
    switch (problem) {
    case P::None:
    case P::ReadOnly:
        return L"";
    case P::CannotCreate:
        return L"Tallyvane.db cannot be created in this folder.";
    case P::CannotOpen:
        return L"Tallyvane.db is there but cannot be opened.";
    case P::NotADatabase:
        return L"Tallyvane.db is not a Tallyvane database file.";
    case P::Damaged:
        return L"Tallyvane.db is damaged.";
    case P::Locked:
        return L"Tallyvane.db is locked by another program.";
    }
    return L"";
}

std::wstring databaseProblemMessage(Database::Problem problem, const std::wstring& path,
                                    const std::wstring& detail) {
    using P = Database::Problem;
    const std::wstring why = detail.empty() ? L"" : L" (" + detail + L")";
    constexpr const wchar_t* untouched =
        L"The file has been left exactly as it was: nothing was written to it or replaced.";
    switch (problem) {
    case P::None:
        return L"";
    case P::ReadOnly:
        return L"Your records in\n" + path + L"\ncan be read but not changed" + why +
               L".\n\nYou can sign in and look at them, but nothing you change will be saved. "
               L"To work normally, close Tallyvane, make the file and its folder writable for "
               L"you (for example: chmod u+w Tallyvane.db), and start Tallyvane again.";
    case P::CannotCreate:
        return L"Tallyvane cannot create its database file\n" + path + why +
               L".\n\nStart Tallyvane from a folder you can write to, or make this folder "
               L"writable for you, and start it again.";
    case P::CannotOpen:
        return L"Tallyvane cannot open its database file\n" + path + why + L".\n\n" + untouched +
               L"\nMake it a file you can read and write (for example: chmod u+rw "
               L"Tallyvane.db) and start Tallyvane again.";
    case P::NotADatabase:
        return L"The file\n" + path + L"\nis not a Tallyvane database" + why + L".\n\n" +
               untouched +
               L"\nIf it holds something else of yours, move it to another folder; if it "
               L"should hold your records, put back a copy from your backup. Then start "
               L"Tallyvane again.";
    case P::Damaged:
        return L"Your database file\n" + path + L"\nis damaged" + why + L".\n\n" + untouched +
               L"\nPut back a copy of Tallyvane.db from your backup, keeping this one aside, "
               L"and start Tallyvane again.";
    case P::Locked:
        return L"Your database file\n" + path +
               L"\nis locked by another program and stayed locked for " +
               std::to_wstring(Database::busyTimeoutMs / 1000) + L" seconds" + why +
               L".\n\nClose the other copy of Tallyvane, or the program that has the file "
               L"open, and start Tallyvane again. Nothing was changed.";
    }
    return L"";
}

MainFrame::~MainFrame() {
    endSession();
    Database::close();
}

void MainFrame::endSession() {
    homePanel.passwordsScreen.clearCopiedPassword();
    // Whatever secret the program put on the clipboard (the Show Password box's Copy as well).
    platform::clearClipboardSecret();
    homePanel.endSession();
    session_.reset();
}

void MainFrame::buildContent() {
    // The home card (and its work screens) is added at the first sign-in: nobody sees it
    // before, and building it here would delay the first frame.
    cardPanel.addCard(L"Login", &loginPanel);
    cardPanel.showCard(L"Login");
    loginPanel.listener = this;

    contentPanel.parent = this;
    contentPanel.setMargin(0);
    contentPanel.removeAll();
    contentPanel.add(&cardPanel, 0, 0, 1, 1);
    contentPanel.setColumns({-1});
    contentPanel.setRows({-1});
    contentPanel.onSize();

    focusSignIn();
    if (!databaseMessage.empty())
        showMessageBox(*this, databaseMessage,
                       databaseOpened ? MessageKind::Warning : MessageKind::Error, L"Tallyvane");
}

bool MainFrame::onSignedIn(SignedIn signedIn) {
    endSession();
    session_.emplace(clock_, std::move(signedIn));
    homePanel.beginSession(*session_);
    // Made once, at the first sign-in; signing out and in again shows it as it was left.
    const bool homeAdded = std::any_of(cardPanel.cards().begin(), cardPanel.cards().end(),
                                       [](const Card& c) { return c.name == L"Home"; });
    if (!homeAdded) {
        homePanel.listener = this;
        cardPanel.addCard(L"Home", &homePanel);
    }
    cardPanel.showCard(L"Home");
    // The focus left with the sign-in fields: it goes to the menu of screens, where work starts.
    if (platform::isWindow(homePanel.menu.getHandle()))
        platform::setFocus(homePanel.menu.getHandle());
    return true;
}

bool MainFrame::onLogout() {
    // Nothing of the vault stays behind the sign-in card.
    endSession();
    cardPanel.showCard(L"Login");
    focusSignIn();
    return true;
}

void MainFrame::focusSignIn() {
    // Typing starts at once: no pointer is needed to reach the first field.
    if (!loginPanel.unusableMode && platform::isWindow(loginPanel.userNameField.getHandle()))
        platform::setFocus(loginPanel.userNameField.getHandle());
}

std::wstring MainFrame::backupFailureText(const std::wstring& error) {
    return L"The daily backup of the database could not be made: " + error +
           L".\n\nYour data is unchanged and the program works as usual; the backup is tried "
           L"again at the next start.";
}

void MainFrame::onTimer(std::uintptr_t timerId) {
    if (timerId != backupNoticeTimer) {
        Frame::onTimer(timerId);
        return;
    }
    stopTimer(backupNoticeTimer);
    // A file that could not be opened has had its own message, which says what to do; a note
    // that "the program works as usual" would only contradict it.
    if (!databaseOpened)
        return;
    showMessageBox(*this, backupFailureText(backup.error), MessageKind::Warning, L"Backup");
}

int runFrame(Frame& frame, platform::Size screen) {
    if (!frame.create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31}, true))
        return 1;
    return frame.exitCode(); // 0 when the window was closed
}

int runApplication() {
    platform::Size screen = platform::screenSize();
    MainFrame frame(systemClock());
    return runFrame(frame, screen);
}

} // namespace tv
