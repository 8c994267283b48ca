// The loop: sent and posted messages, quit, modal loops driven by queued steps, dialog boxes,
// timers by the test clock, and a loop that blocks instead of spinning.

#include "Support.h"

#include <gtest/gtest-spi.h>

namespace tv::platform::test {
namespace {

using Strings = std::vector<std::string>;

// Tests that need only the shared fixture; each makes its own top-level window.
class Loop : public PlatformTest {};

TEST_F(Loop, SentMessagesRunAtOncePostedOnesInOrderWhenTheLoopTakesThem) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 200, 100));
    std::vector<std::intptr_t> seen;
    hook(frame, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == userMessage(1)) {
            seen.push_back(m.wParam);
            return m.wParam * 10;
        }
        return std::nullopt;
    });
    // The hook answers userMessage(1) with ten times wParam, so sending 7 returns 70, and 7 is
    // recorded before sendMessage returns, without any pump.
    EXPECT_EQ(sendMessage(frame, userMessage(1), 7), 70);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{7}));
    EXPECT_TRUE(postMessage(frame, userMessage(1), 1));
    EXPECT_TRUE(postMessage(frame, userMessage(1), 2));
    EXPECT_EQ(seen.size(), 1u); // not yet
    // Only pumping hands the posted messages to the window, and they arrive in the order posted,
    // after the one that was sent earlier.
    driver.pump();
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{7, 1, 2}));

    // A message posted to a window that is gone before the loop takes it is dropped.
    Hwnd doomed = make("doomed", kChild, Rect::fromSize(0, 0, 10, 10), frame);
    bool reached = false;
    hook(doomed, [&](const Message& m) -> std::optional<MessageResult> {
        reached |= m.id == userMessage(1);
        return std::nullopt;
    });
    // Posted while the window still exists and destroyed before any pump, so reached can only
    // become true if the queued message is still delivered to the dead handle.
    postMessage(doomed, userMessage(1));
    destroyWindow(doomed);
    driver.pump();
    EXPECT_FALSE(reached);
}

TEST_F(Loop, QuitEndsTheLoopAfterTheMessagesPostedBeforeIt) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 200, 100));
    int handled = 0;
    hook(frame, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == userMessage(1))
            ++handled;
        return std::nullopt;
    });
    postMessage(frame, userMessage(1));
    // The quit is posted between two messages, yet both are handled, so the loop takes the quit
    // only once no posted message is left; runMessageLoop returns the code given here.
    postQuitMessage(3);
    postMessage(frame, userMessage(1));
    EXPECT_EQ(runMessageLoop(), 3);
    EXPECT_EQ(handled, 2); // posted messages come before the quit
}

TEST_F(Loop, ClosingTheHostWindowDestroysItThroughTheDefaultProcedure) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 200, 100));
    // Only close and destroy are logged; the Rec procedure has no hook for this window, so close
    // reaches defWindowProc, and that is what destroys the window.
    record({MessageId::Close, MessageId::Destroy});
    driver.closeWindow(frame);
    EXPECT_EQ(log, (Strings{"frame:close", "frame:destroy"}));
    EXPECT_FALSE(isWindow(frame));
}

// A window that runs a modal loop for a popup it owns when it gets userMessage(1).
class Modal : public PlatformTest {
protected:
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 400, 300));
    Hwnd frameButton = make("frameButton", kChild, Rect::fromSize(10, 10, 80, 30), frame);
    // The value runModalLoop returned: 7 when a popup's Ok button ended the loop, -1 in the tests
    // where no step or a quit ends it.
    int loopResult = 0;

    Hwnd openModal(const std::string& name, Hwnd owner) {
        // The popup is owned by owner, and its Ok child's mouse-up ends the popup's loop with 7;
        // the caller still has to run the loop and destroy the popup.
        Hwnd popup = make(name, kPopup, Rect::fromSize(100, 100, 200, 100), owner);
        Hwnd ok = make(name + "Ok", kChild, Rect::fromSize(10, 10, 60, 30), popup);
        hook(ok, [popup](const Message& m) -> std::optional<MessageResult> {
            if (m.id == MessageId::LButtonUp)
                endModalLoop(popup, 7);
            return std::nullopt;
        });
        return popup;
    }
};

TEST_F(Modal, ANestedLoopRunsTheStepsQueuedBeforeTheClickThatOpenedIt) {
    Hwnd popup, ok;
    bool ownerDisabledInside = false;
    hook(frameButton, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::LButtonUp) {
            popup = openModal("popup", frame);
            ok = getChildren(popup).front();
            loopResult = runModalLoop(popup);
            destroyWindow(popup);
        }
        return std::nullopt;
    });
    // Queued steps run inside the nested loop that runModalLoop starts in the button's mouse-up
    // handler, so this first step sees the owner disabled and the popup active, and its click must
    // not reach frameButton.
    driver.queue([&] {
        ownerDisabledInside = !isWindowEnabled(frame);
        EXPECT_EQ(modalDepth(), 1);
        EXPECT_EQ(getActiveWindow(), popup);
        driver.click(frameButton); // the owner takes no input meanwhile
    });
    driver.queue([&] { driver.click(ok); });
    // Recording starts before the opening click, so the log holds the press that opened the loop
    // and the Ok press, but no press from the click made while the owner was disabled.
    record({MessageId::LButtonDown});
    driver.click(frameButton);
    EXPECT_EQ(loopResult, 7);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_EQ(log, (Strings{"frameButton:lButtonDown", "popupOk:lButtonDown"}));
    EXPECT_TRUE(isWindowEnabled(frame));
    EXPECT_EQ(getActiveWindow(), frame);
    EXPECT_EQ(modalDepth(), 0);
    // Both queued steps were used up by the nested loop.
    EXPECT_EQ(driver.pendingSteps(), 0u);
    // The click on the disabled owner brought the modal window forward with a beep.
    EXPECT_EQ(driver.backend().beeps().size(), 1u);
}

TEST_F(Modal, LoopsNestAndEndInsideOut) {
    std::vector<int> results;
    hook(frameButton, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id != MessageId::LButtonUp)
            return std::nullopt;
        Hwnd first = openModal("first", frame);
        Hwnd opener = make("opener", kChild, Rect::fromSize(100, 10, 60, 30), first);
        hook(opener, [&, first](const Message& inner) -> std::optional<MessageResult> {
            if (inner.id == MessageId::LButtonUp) {
                Hwnd second = openModal("second", first);
                // The second popup is owned by first, so first is disabled while this loop runs
                // and enabled again once it ends, which the next line checks.
                results.push_back(runModalLoop(second));
                EXPECT_TRUE(isWindowEnabled(first));
                destroyWindow(second);
            }
            return std::nullopt;
        });
        results.push_back(runModalLoop(first));
        destroyWindow(first);
        return std::nullopt;
    });
    // The three steps run in turn: the first, at depth 1, clicks opener (index 1, since openModal
    // made the Ok child first); the second, at depth 2, clicks second's Ok; the third, back at
    // depth 1, clicks first's Ok.
    driver.queue([&] {
        EXPECT_EQ(modalDepth(), 1);
        Hwnd first = getActiveWindow();
        driver.click(getChildren(first)[1]); // opener
    });
    driver.queue([&] {
        EXPECT_EQ(modalDepth(), 2);
        Hwnd second = getActiveWindow();
        EXPECT_FALSE(isWindowEnabled(getOwner(second)));
        driver.click(getChildren(second)[0]);
    });
    driver.queue([&] {
        EXPECT_EQ(modalDepth(), 1);
        driver.click(getChildren(getActiveWindow())[0]);
    });
    driver.click(frameButton);
    // Each loop ended through its own Ok button, the inner one first, so both results are 7.
    EXPECT_EQ(results, (std::vector<int>{7, 7}));
    EXPECT_EQ(modalDepth(), 0);
}

TEST_F(Modal, AModalLoopLeftWithoutStepsFailsLoudlyAndEndsEveryLoop) {
    hook(frameButton, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::LButtonUp) {
            Hwnd popup = openModal("forgotten", frame);
            loopResult = runModalLoop(popup);
            destroyWindow(popup);
        }
        return std::nullopt;
    });
    // With no step queued, nothing can drive the nested loop, so the driver reports a non-fatal
    // failure with this text and the loop returns -1.
    EXPECT_NONFATAL_FAILURE(driver.click(frameButton), "no queued step is left");
    EXPECT_EQ(loopResult, -1);
    EXPECT_EQ(modalDepth(), 0);
    // The quit was handed on to the outer loop, which ends at once.
    EXPECT_EQ(driver.runSteps(), -1);
}

TEST_F(Modal, QuitInsideAModalLoopEndsItAndTheLoopOutside) {
    hook(frameButton, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::LButtonUp) {
            Hwnd popup = openModal("popup", frame);
            loopResult = runModalLoop(popup);
            destroyWindow(popup);
        }
        return std::nullopt;
    });
    driver.queue([&] { driver.click(frameButton); });
    driver.queue([&] { postQuitMessage(5); });
    // The first step's click opens the modal loop, and the second step runs inside it and posts
    // quit 5; that ends the modal loop with -1, and the outer loop returns the 5 that runSteps
    // hands back.
    EXPECT_EQ(driver.runSteps(), 5);
    EXPECT_EQ(loopResult, -1);
}

// Dialog boxes: the procedure sees initDialog first, Esc and the close box become IDCANCEL,
// Enter IDOK, Tab moves the focus, and the owner comes back with its focus when it ends.
struct DialogRun {
    // The events the dialog procedure saw, as strings, and the windows it created.
    std::vector<std::string> events;
    Hwnd dialog, first, second;
};
// A global because dialogProc is a plain function; the test points it at its DialogRun before
// dialogBox and resets it afterwards.
DialogRun* gDialog = nullptr;

// Returns true for the messages it handles: initDialog records the last dialogBox argument, passed
// as lParam, and builds two tab-stop children; command records the id and ends the dialog with 0
// only for IDCANCEL, so Enter leaves it open.
bool dialogProc(const Message& m) {
    DialogRun& run = *gDialog;
    switch (m.id) {
    case MessageId::InitDialog:
        run.dialog = m.window;
        run.events.push_back("init:" + std::to_string(m.lParam));
        run.first = createWindow(0, L"Rec", L"", kChild | WS_TABSTOP, 10, 10, 80, 20, m.window);
        run.second = createWindow(0, L"Rec", L"", kChild | WS_TABSTOP, 10, 40, 80, 20, m.window);
        return true;
    case MessageId::Command:
        run.events.push_back("command:" + std::to_string(m.commandId));
        if (m.commandId == IDCANCEL)
            endDialog(m.window, 0);
        return true;
    default:
        return false;
    }
}

TEST_F(Modal, DialogBoxesFilterTheirKeysAndGiveTheFocusBack) {
    DialogRun run;
    gDialog = &run;
    setFocus(frameButton);
    DialogBoxParams params;
    params.title = L"Edit";
    params.bounds = Rect::fromSize(760, 415, 400, 200);

    // This step runs inside the dialog's own loop; Enter shows up as command:1 and the close box
    // as command:2, which ends the dialog with 0.
    driver.queue([&] {
        EXPECT_EQ(getFocus(), run.first); // the first tab stop
        EXPECT_EQ(getWindowRect(run.dialog), params.bounds);
        EXPECT_EQ(getWindowText(run.dialog), L"Edit");
        driver.press(VK_TAB);
        EXPECT_EQ(getFocus(), run.second);
        driver.press(VK_TAB, kModShift);
        EXPECT_EQ(getFocus(), run.first);
        driver.press(VK_RETURN);
        driver.closeWindow(run.dialog); // the close box: IDCANCEL, refused by nothing here
    });
    // Cleared so the count below covers only the keys that reached Rec windows during this dialog.
    keysSeen.clear();
    int result = dialogBox(frameButton, params, dialogProc, 99);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.events, (Strings{"init:99", "command:1", "command:2"}));
    for (int key : {VK_TAB, VK_RETURN}) // never reached the controls
        EXPECT_EQ(std::count(keysSeen.begin(), keysSeen.end(), key), 0) << key;
    EXPECT_FALSE(isWindow(run.dialog));
    EXPECT_EQ(getActiveWindow(), frame);
    EXPECT_EQ(getFocus(), frameButton);

    // Esc as well.
    run.events.clear();
    driver.queue([&] { driver.press(VK_ESCAPE); });
    EXPECT_EQ(dialogBox(frame, params, dialogProc, 1), 0);
    EXPECT_EQ(run.events, (Strings{"init:1", "command:2"}));
    EXPECT_EQ(dialogBox(Hwnd{}, params, dialogProc, 1), -1); // no owner, no dialog
    // Reset so a later message that reaches dialogProc would fail plainly instead of using this
    // test's dead run.
    gDialog = nullptr;
}

TEST_F(Loop, TimersFireByTheTestClock) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 200, 100));
    std::vector<std::uintptr_t> fired;
    hook(frame, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::Timer)
            fired.push_back(m.timerId);
        return std::nullopt;
    });
    // setTimer returns the id it was given: 10293 is due every 10000 ms and 5 every 300 ms.
    EXPECT_EQ(setTimer(frame, 10293, 10000), 10293u);
    EXPECT_EQ(setTimer(frame, 5, 300), 5u);
    driver.advanceClock(299);
    EXPECT_TRUE(fired.empty());
    driver.advanceClock(1);
    EXPECT_EQ(fired, (std::vector<std::uintptr_t>{5}));
    fired.clear();
    driver.advanceClock(5000); // a long gap gives one message, not a burst
    EXPECT_EQ(fired, (std::vector<std::uintptr_t>{5}));
    fired.clear();
    EXPECT_TRUE(killTimer(frame, 5));
    EXPECT_FALSE(killTimer(frame, 5));
    driver.advanceClock(4999);
    // The clock is now at 299+1+5000+4999 = 10299, past 10000, so 10293 has fired once, and 5 has
    // been killed.
    EXPECT_EQ(fired, (std::vector<std::uintptr_t>{10293}));
    // Restarting a timer starts its period again; a destroyed window's timers stop.
    fired.clear();
    setTimer(frame, 10293, 10000);
    driver.advanceClock(9999);
    // Restarted at 10299, the timer is due at 20299, so 9999 ms later it is 1 ms short; the window
    // is then destroyed before that last millisecond.
    EXPECT_TRUE(fired.empty());
    destroyWindow(frame);
    driver.advanceClock(1);
    EXPECT_TRUE(fired.empty());
    // setTimer on a destroyed window returns 0 instead of an id.
    EXPECT_EQ(setTimer(frame, 1, 10), 0u);
}

TEST_F(Loop, AnIdleLoopBlocksInTheBackendInsteadOfSpinning) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 200, 100));
    driver.pump();
    // Pumping first clears out the creation messages, so the wait log covers only the steps below.
    driver.backend().clearWaitLog();
    driver.queue([] {});
    driver.runSteps();
    const std::vector<int>& waits = driver.backend().waitLog();
    // Polls (0) while looking for input, then one real wait without a limit per idle moment.
    ASSERT_FALSE(waits.empty());
    EXPECT_EQ(std::count(waits.begin(), waits.end(), -1), 2); // the step, then the end
    // With no timer set, no wait carries a positive limit.
    EXPECT_EQ(std::count_if(waits.begin(), waits.end(), [](int t) { return t > 0; }), 0);

    // With a timer running the wait is limited to the time until it is due.
    setTimer(frame, 1, 1000);
    driver.advanceClock(400);
    driver.backend().clearWaitLog();
    driver.runSteps();
    // The timer is due at 1000 and the clock stands at 400, so a wait limited to 600 ms must
    // appear.
    EXPECT_NE(std::find(driver.backend().waitLog().begin(), driver.backend().waitLog().end(), 600),
              driver.backend().waitLog().end());
}

TEST_F(Loop, PaintComesOnlyWhenNothingElseWaits) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 200, 100));
    driver.pump();
    record({MessageId::Paint, MessageId::Command});
    invalidateRect(frame, nullptr, false);
    postMessage(frame, MessageId::Command);
    driver.pump();
    // The invalidation comes first, yet paint is logged after the posted command, because paint is
    // produced only when the queue is otherwise empty.
    EXPECT_EQ(log, (Strings{"frame:command", "frame:paint"}));
}

} // namespace
} // namespace tv::platform::test
