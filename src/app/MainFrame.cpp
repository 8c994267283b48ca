#include "app/MainFrame.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Text.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "toolkit/Theme.h"
#include "vault/Cipher.h"

namespace tv {

MainFrame::MainFrame() : Frame(L"Zovozure Duvuradod") {
    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    theme().applyDark();
    setTitle(windowTitle);
    // The copy is taken before the schema statements (or anything else) touch the file.
    std::error_code ec;
    std::filesystem::path database = std::filesystem::absolute(databaseFile, ec);
    if (ec)
        database = databaseFile;
    backup = runDailyBackup(database, platform::utcMsFromSystemTime(platform::getSystemTime()));
    if (!backup.error.empty())
        startTimer(backupNoticeTimer, 10);
    databaseOpened = Database::open(databaseFile);
    if (databaseOpened)
        createSchema();
}

MainFrame::~MainFrame() {
    Database::close();
}

void MainFrame::buildContent() {
    cardPanel.addCard(L"Login", &loginPanel);
    cardPanel.addCard(L"Home", &homePanel);
    cardPanel.showCard(L"Login");
    loginPanel.listener = this;
    homePanel.listener = this;

    contentPanel.parent = this;
    contentPanel.margin = 0;
    contentPanel.removeAll();
    contentPanel.add(&cardPanel, 0, 0, 1, 1);
    contentPanel.setColumns({-1});
    contentPanel.setRows({-1});
    contentPanel.onSize();
}

bool MainFrame::onSignedIn() {
    cardPanel.showCard(L"Home");
    return true;
}

bool MainFrame::onLogout() {
    cardPanel.showCard(L"Login");
    return true;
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
    platform::messageBox(hwnd, backupFailureText(backup.error), L"Backup",
                         platform::MB_OK | platform::MB_ICONWARNING);
}

int runFrame(Frame& frame, platform::Size screen) {
    if (!frame.create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31}, true))
        return 1;
    return frame.exitCode; // 0 when the window was closed
}

int runApplication() {
    platform::Size screen = platform::screenSize();
    MainFrame frame;
    return runFrame(frame, screen);
}

} // namespace tv
