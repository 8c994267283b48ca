#pragma once
// The headless backend, the platform layer's off-screen one: surfaces live in memory, input is
// injected by the program (tests), the screen is a number, message boxes are answered from a
// queue and recorded, printing writes PDF files, the clipboard is a string. Every test of the
// windowing layer and above runs on it; the program prints without a display on its
// PdfPrintBackend.

#include "platform/Backend.h"
#include "platform/Dc.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tv::platform {

class HeadlessBackend : public Backend {
public:
    struct SurfaceState {
        SurfaceParams params;
        Rect bounds;
        bool visible = false;
        bool minimized = false;
        Bitmap image;                    // the backing picture given with the latest present
        std::vector<Rect> lastPresented; // rectangles of the latest present
        int presentCount = 0;
        CursorShape cursor = CursorShape::Arrow;
        Rect textInputRect;
        // Every purpose the input method was told, in order.
        std::vector<TextInputPurpose> textInputPurposes;
    };

    struct MessageBoxRecord {
        SurfaceId owner = 0;
        MessageBoxRequest request;
        int answer = 0;
        bool queuedAnswer = false; // answered from the queue (else by the default rule)
    };

    struct PrintRecord {
        SurfaceId owner = 0;
        std::wstring documentName;
        bool proposedLandscape = false;
        bool printed = false;
        std::string file; // the PDF written, when printed
        int pages = 0;
    };

    // Asked when a loop would wait for input and none is queued. Answers true when it did
    // something (ran a step, injected input, posted a message) so the loop looks again, false
    // when it has nothing to do: the wait then ends every loop (a Terminate event) with a
    // message on stderr instead of hanging.
    using IdleHandler = std::function<bool()>;

    HeadlessBackend();
    ~HeadlessBackend() override;

    // ---- Backend ----
    SurfaceId createSurface(const SurfaceParams& params) override;
    void destroySurface(SurfaceId surface) override;
    void showSurface(SurfaceId surface, bool activate) override;
    void hideSurface(SurfaceId surface) override;
    void minimizeSurface(SurfaceId surface) override;
    void setSurfaceBounds(SurfaceId surface, const Rect& screenBounds) override;
    void setSurfaceTitle(SurfaceId surface, const std::wstring& title) override;
    void activateSurface(SurfaceId surface) override;
    void setPointerCapture(SurfaceId surface) override;
    void setCursorShape(SurfaceId surface, CursorShape shape) override;
    void setTextInputRect(SurfaceId surface, const Rect& rect) override;
    void setTextInputPurpose(SurfaceId surface, TextInputPurpose purpose) override;
    void present(SurfaceId surface, cairo_surface_t* image,
                 const std::vector<Rect>& rects) override;
    std::optional<InputEvent> waitEvent(int timeoutMs) override;
    int scale() override { return scale_; }
    Size screenSize() override { return screen_; }
    Rect workArea() override {
        return workArea_.isEmpty() ? Rect{0, 0, screen_.width, screen_.height} : workArea_;
    }
    Point cursorPosition() override { return cursor_; }
    void beep(std::uint32_t type) override { beeps_.push_back(type); }
    int messageBox(SurfaceId owner, const MessageBoxRequest& request) override;
    PrintOutcome print(SurfaceId owner, const PrintRequest& request) override;
    // The print directory (see setPrintDirectory).
    std::string proposedFileFolder() override;
    std::wstring clipboardText() override;
    bool setClipboardText(const std::wstring& text) override {
        clipboard_ = text;
        clipboardSecret_ = false;
        secretDeadline_ = 0;
        return true;
    }
    bool setClipboardSecret(const std::wstring& text, unsigned lifetimeMs) override;
    void clearClipboardSecret() override {
        if (clipboardSecret_)
            setClipboardText(L"");
    }
    // Kept for tests to read, in the order they came.
    void accessibleEvent(const AccessibleEvent& event) override {
        accessibleEvents_.push_back(event);
    }
    std::vector<AccessibleEvent>& accessibleEvents() { return accessibleEvents_; }

    // ---- Surfaces as the host would see them ----
    const SurfaceState* surface(SurfaceId id) const;
    std::vector<SurfaceId> stackingOrder() const; // bottom to top (topmost ones last)
    // The topmost visible surface containing a screen point; 0 for none.
    SurfaceId surfaceAt(Point screen) const;
    SurfaceId focusedSurface() const { return focused_; }
    SurfaceId captureSurface() const { return capture_; }
    // The colour of a pixel of the surface's presented image (surface coordinates), or
    // invalidColor outside it or before the first present. At a scale above 1: the top-left
    // device pixel of the pixel.
    Colorref pixel(SurfaceId id, Point p) const;
    // The presented image as it is, in device pixels (scale() per pixel), to compare pictures
    // drawn at different scales.
    Bitmap picture(SurfaceId id) const;
    bool writePng(SurfaceId id, const std::string& path, std::string* error = nullptr) const;

    // ---- Input ----
    // Queues an event. Mouse events without a surface go to the capture surface or to the
    // surface under the point; key and text events without one to the focused surface. The
    // cursor position follows mouse events.
    void inject(InputEvent ev);
    bool hasPendingInput() const { return !queue_.empty(); }
    void setIdleHandler(IdleHandler handler) { idle_ = std::move(handler); }

    // Every timeout waitEvent was called with, in order (0 = a poll).
    const std::vector<int>& waitLog() const { return waits_; }
    void clearWaitLog() { waits_.clear(); }

    // ---- The rest of the system ----
    void setScreenSize(Size s) { screen_ = s; }
    // The desktop's work area (an empty rectangle: the whole screen). Changing it queues the
    // event a desktop sends when a panel comes, goes or moves.
    void setWorkArea(const Rect& area);
    // Device pixels per pixel of the simulated screen (1 to 4), as a high-resolution display
    // reports it; set it before the first window is made.
    void setScale(int scale) { scale_ = scale < 1 ? 1 : (scale > 4 ? 4 : scale); }
    void setCursorPosition(Point p) { cursor_ = p; }
    const std::vector<std::uint32_t>& beeps() const { return beeps_; }
    // Whether the clipboard's text was put there as a secret.
    bool clipboardIsSecret() const { return clipboardSecret_; }

    // Message boxes take the queued answers in order. Without one, a box with one button is
    // answered with it, any other with its cancelling answer (IDCANCEL, or IDNO for Yes/No),
    // and the record says it was not answered from the queue.
    void queueMessageBoxAnswer(int answer) { answers_.push_back(answer); }
    std::size_t queuedMessageBoxAnswers() const { return answers_.size(); }
    const std::vector<MessageBoxRecord>& messageBoxes() const { return boxes_; }
    // Runs while each box is open (before it is answered): a test lets time pass there, as it
    // does for a person reading the box while the layer's own loop stands still.
    void setWhileMessageBoxOpen(std::function<void(const MessageBoxRecord&)> handler) {
        whileBoxOpen_ = std::move(handler);
    }

    // Print dialogs take the queued choices (true = print); without one they print. Printed
    // documents go to this directory (default: the system's temporary directory) as
    // "<document name>-<n>.pdf", A4 at 300 dpi (landscape when proposed).
    void queuePrintChoice(bool print) { printChoices_.push_back(print); }
    void setPrintDirectory(std::string dir) { printDir_ = std::move(dir); }
    const std::vector<PrintRecord>& printJobs() const { return prints_; }

private:
    std::vector<AccessibleEvent> accessibleEvents_;
    SurfaceState* find(SurfaceId id);
    void raise(SurfaceId id);

    std::map<SurfaceId, SurfaceState> surfaces_;
    std::vector<SurfaceId> stacking_;
    SurfaceId nextId_ = 1;
    SurfaceId focused_ = 0;
    SurfaceId capture_ = 0;
    std::deque<InputEvent> queue_;
    IdleHandler idle_;
    std::vector<int> waits_;
    Size screen_{1920, 1080};
    int scale_ = 1;
    Rect workArea_;
    Point cursor_;
    std::vector<std::uint32_t> beeps_;
    std::deque<int> answers_;
    std::vector<MessageBoxRecord> boxes_;
    std::deque<bool> printChoices_;
    std::vector<PrintRecord> prints_;
    std::string printDir_;
    std::wstring clipboard_;
    bool clipboardSecret_ = false;
    std::uint64_t secretDeadline_ = 0; // tickCount() at which a secret expires; 0: never
    std::function<void(const MessageBoxRecord&)> whileBoxOpen_;
};

} // namespace tv::platform
