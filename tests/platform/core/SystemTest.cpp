// System calls through the headless backend: message boxes, printing, the clipboard, the clock,
// screen metrics and the executable's path.

#include "Support.h"

#include "base/Text.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace tv::platform::test {
namespace {

// Drives the platform's system services through the headless test driver and reads back what the
// driver recorded. It covers message boxes answered from a queue, a print dialog whose choice is
// queued on the backend, the clipboard, clock conversions, screen metrics and the executable's
// path. Each test starts with a popup frame holding one child field, and calls are made on the
// field or on the frame.
class System : public PlatformTest {
protected:
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 400, 300));
    // The field sits at (10, 10) of the frame's client area; the clipboard test relies on that
    // offset when it maps a caret rect onto the frame's surface.
    Hwnd field = make("field", kChild, Rect::fromSize(10, 10, 100, 20), frame);
};

TEST_F(System, MessageBoxesTakeQueuedAnswersAndRecordWhatTheyShowed) {
    setFocus(field);
    bool ownerDisabledDuringBox = false;
    struct Case {
        std::uint32_t flags;
        int queued; // 0: nothing queued
        int expected;
        MessageBoxIcon icon;
        MessageBoxButtons buttons;
    };
    // The unqueued rows give the default answer for each button set: IDOK for a lone OK button,
    // IDNO for Yes/No and IDCANCEL for OK/Cancel.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, 0, IDOK, MessageBoxIcon::Error, MessageBoxButtons::Ok},
        {MB_YESNO | MB_ICONQUESTION, IDYES, IDYES, MessageBoxIcon::Question,
         MessageBoxButtons::YesNo},
        {MB_YESNO | MB_ICONQUESTION, 0, IDNO, MessageBoxIcon::Question, MessageBoxButtons::YesNo},
        {MB_OKCANCEL | MB_ICONWARNING, 0, IDCANCEL, MessageBoxIcon::Warning,
         MessageBoxButtons::OkCancel},
        {MB_OK | MB_ICONINFORMATION, IDOK, IDOK, MessageBoxIcon::Information,
         MessageBoxButtons::Ok},
    };
    // The field loses focus when a box opens, so this hook samples whether the owning frame is
    // disabled at that moment, while the box is up.
    hook(field, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::KillFocus)
            ownerDisabledDuringBox = !isWindowEnabled(frame);
        return std::nullopt;
    });
    for (const Case& c : cases) {
        // A queued answer is taken by the next box only; the record's queuedAnswer flag tells the
        // two paths apart.
        if (c.queued)
            driver.answerMessageBox(c.queued);
        EXPECT_EQ(messageBox(field, L"Delete the client?", L"Confirm Deletion", c.flags),
                  c.expected);
        const auto& box = driver.messageBoxes().back();
        EXPECT_EQ(box.request.text, L"Delete the client?");
        EXPECT_EQ(box.request.title, L"Confirm Deletion");
        EXPECT_EQ(box.request.icon, c.icon);
        EXPECT_EQ(box.request.buttons, c.buttons);
        EXPECT_EQ(box.queuedAnswer, c.queued != 0);
        // The box is owned by the top-level frame's surface, even though the child field was
        // passed.
        EXPECT_EQ(box.owner, surfaceOf(frame));
        // The owner is usable again and the focus is back where it was.
        EXPECT_TRUE(isWindowEnabled(frame));
        EXPECT_EQ(getFocus(), field);
    }
    EXPECT_EQ(driver.messageBoxes().size(), std::size(cases));
    EXPECT_TRUE(ownerDisabledDuringBox);
}

TEST_F(System, PrintingWritesAPdfOfThePagesDrawn) {
    std::string dir = ::testing::TempDir();
    driver.backend().setPrintDirectory(dir);
    // Only one choice is queued. The first print takes it and is cancelled before anything is
    // rendered; the second finds the queue empty and prints.
    driver.backend().queuePrintChoice(false);
    int renders = 0;
    PrintRequest request;
    request.documentName = L"Report";
    request.proposeLandscape = true;
    // The callback runs once for a printed job. An ASSERT failing inside it returns from the
    // lambda only.
    request.render = [&](PrintTarget& target) {
        ++renders;
        EXPECT_EQ(target.dpi(), 300);
        EXPECT_EQ(target.dc().logPixelsY(), 300);
        EXPECT_GT(target.paperSize().width, target.paperSize().height); // landscape
        for (int page = 0; page < 2; ++page) {
            ASSERT_TRUE(target.startPage());
            target.dc().fillRect(Rect{100, 100, 600, 300}, rgb(0, 0, 0));
            ASSERT_TRUE(target.endPage());
        }
    };
    EXPECT_EQ(print(frame, request), PrintOutcome::Cancelled);
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(print(frame, request), PrintOutcome::Printed);
    EXPECT_EQ(renders, 1);
    const auto& job = driver.backend().printJobs().back();
    EXPECT_TRUE(job.printed);
    EXPECT_EQ(job.pages, 2);
    EXPECT_EQ(job.documentName, L"Report");
    std::ifstream pdf(job.file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // The PDF's page tree counts the two pages the callback drew.
    EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
    std::remove(job.file.c_str());
    EXPECT_TRUE(isWindowEnabled(frame));
}

TEST_F(System, ClipboardKeepsTextAndTheHostLearnsWhereTheCaretIs) {
    EXPECT_EQ(getClipboardText(), L"");
    EXPECT_TRUE(setClipboardText(L"Zoë"));
    EXPECT_EQ(getClipboardText(), L"Zoë");
    // (5, 2) in the field's client area plus the field's offset of (10, 10) gives (15, 12) on the
    // frame's surface, which is where the host is told the caret is.
    setTextInputRect(field, Rect::fromSize(5, 2, 1, 16));
    EXPECT_EQ(driver.backend().surface(surfaceOf(frame))->textInputRect,
              Rect::fromSize(15, 12, 1, 16));
}

TEST_F(System, ASecretOnTheClipboardReadsAsTextAndIsMarkedUntilReplaced) {
    EXPECT_TRUE(setClipboardSecret(L"p\u00E4ss'\u5BC6"));
    EXPECT_EQ(getClipboardText(), L"p\u00E4ss'\u5BC6");
    EXPECT_TRUE(driver.backend().clipboardIsSecret());
    // Replacing the secret with ordinary text, even an empty string, drops the secret mark.
    EXPECT_TRUE(setClipboardText(L""));
    EXPECT_EQ(getClipboardText(), L"");
    EXPECT_FALSE(driver.backend().clipboardIsSecret());
}

TEST_F(System, TheClockConvertsToUtcCalendarTime) {
    struct Case {
        std::int64_t ms;
        SystemTime t;
    };
    // Each row must also convert back to the same milliseconds. 951782400000 is the leap day's
    // midnight, and 86399999 is one day less a millisecond, giving 23:59:59.999. -1 is the last
    // millisecond before the epoch, so dayOfWeek falls from 4 to 3.
    const Case cases[] = {
        {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {testing::Driver::kDefaultClockUtcMs, {2025, 1, 1, 6, 9, 0, 0, 0}},
        {951782400000 + 86399999, {2000, 2, 2, 29, 23, 59, 59, 999}}, // a leap day
        {-1, {1969, 12, 3, 31, 23, 59, 59, 999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        SystemTime t = systemTimeFromUtcMs(c.ms);
        EXPECT_EQ(t.year, c.t.year);
        EXPECT_EQ(t.month, c.t.month);
        EXPECT_EQ(t.dayOfWeek, c.t.dayOfWeek);
        EXPECT_EQ(t.day, c.t.day);
        EXPECT_EQ(t.hour, c.t.hour);
        EXPECT_EQ(t.minute, c.t.minute);
        EXPECT_EQ(t.second, c.t.second);
        EXPECT_EQ(t.milliseconds, c.t.milliseconds);
        EXPECT_EQ(utcMsFromSystemTime(t), c.ms);
    }
    // The test tick stands still until advanced.
    std::uint64_t tick = tickCount();
    EXPECT_EQ(tickCount(), tick);
    driver.advanceClock(86400000);
    EXPECT_EQ(tickCount(), tick + 86400000);
    // After switching to the real clock, the tick still does not fall below the advanced test
    // value.
    useRealClock();
    EXPECT_GE(tickCount(), tick + 86400000); // never back
}

TEST_F(System, MetricsAndTheScreenComeFromTheBackend) {
    EXPECT_EQ(getSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(getSystemMetrics(SM_CYSCREEN), 1080);
    driver.backend().setScreenSize({1280, 800});
    EXPECT_EQ(screenSize(), (Size{1280, 800}));
    EXPECT_EQ(getSystemMetrics(SM_CYSCREEN), 800);
    EXPECT_EQ(getSystemMetrics(SM_CYFRAME) + getSystemMetrics(SM_CYDLGFRAME), 7);
    driver.moveMouseAt({300, 200});
    EXPECT_EQ(getCursorPos(), (Point{300, 200}));
    EXPECT_TRUE(executablePath().ends_with(L"/platform_core_tests"));
    // The directory has no trailing slash: joining it with a slash and the binary's name gives the
    // path back.
    EXPECT_EQ(executableDirectory() + L"/platform_core_tests", executablePath());
}

} // namespace
} // namespace tv::platform::test
