/*
 * Keeps surfaces in memory, in a map keyed by ids that only grow, with a separate vector for
 * stacking order and the ids of the focused and capture surfaces. Input that tests inject is
 * routed to a surface and queued, and waitEvent hands it back in order. When the queue is empty,
 * waitEvent asks the idle handler and otherwise returns a Terminate event. Message boxes and print
 * dialogs take queued answers or fall back to defaults, and each is recorded. A printed job
 * becomes an A4 PDF in the print directory.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include "base/Text.h"
#include "platform/PdfPrinter.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/internal/Cairo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tv::platform {

namespace {

constexpr int kPrintDpi = 300;
// A4 in device pixels at 300 dpi.
constexpr int kA4ShortPx = 2480;
constexpr int kA4LongPx = 3508;

std::string tempDirectory() {
    const char* t = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return t && *t ? t : "/tmp";
}

// An empty name becomes "document". Slashes and NUL bytes turn into underscores so the name stays
// a single path part: L"a/b" gives "a_b".
std::string safeFileName(const std::wstring& name) {
    std::string out = toUtf8(name.empty() ? L"document" : name);
    for (char& c : out)
        if (c == '/' || c == '\0')
            c = '_';
    return out;
}

} // namespace

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

HeadlessBackend::SurfaceState* HeadlessBackend::find(SurfaceId id) {
    auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
}

const HeadlessBackend::SurfaceState* HeadlessBackend::surface(SurfaceId id) const {
    auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
}

// Moves id to the end of stacking_, which is the top; an id not yet in the list is simply
// appended.
void HeadlessBackend::raise(SurfaceId id) {
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
    stacking_.push_back(id);
}

SurfaceId HeadlessBackend::createSurface(const SurfaceParams& params) {
    // Ids start at 1 and are never reused, so 0 stays free to mean none for focus, capture and
    // surfaceAt.
    SurfaceId id = nextId_++;
    SurfaceState& s = surfaces_[id];
    s.params = params;
    // A new surface starts hidden but at the top of the stacking order.
    s.bounds = params.bounds;
    stacking_.push_back(id);
    return id;
}

// Clears focus and capture when they point at the destroyed id, so later input routing never lands
// on it.
void HeadlessBackend::destroySurface(SurfaceId id) {
    surfaces_.erase(id);
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
    if (focused_ == id)
        focused_ = 0;
    if (capture_ == id)
        capture_ = 0;
}

void HeadlessBackend::showSurface(SurfaceId id, bool activate) {
    SurfaceState* s = find(id);
    if (!s)
        return;
    s->visible = true;
    // Showing a surface restores it from minimized. A noActivate surface is raised but never takes
    // focus.
    s->minimized = false;
    raise(id);
    if (activate && !s->params.noActivate)
        focused_ = id;
}

void HeadlessBackend::hideSurface(SurfaceId id) {
    if (SurfaceState* s = find(id))
        s->visible = false;
    // Focus is cleared even for an unknown id.
    if (focused_ == id)
        focused_ = 0;
}

void HeadlessBackend::minimizeSurface(SurfaceId id) {
    // Visibility and focus stay as they were; surfaceAt skips minimized surfaces.
    if (SurfaceState* s = find(id))
        s->minimized = true;
}

void HeadlessBackend::setSurfaceBounds(SurfaceId id, const Rect& r) {
    if (SurfaceState* s = find(id))
        s->bounds = r;
}

void HeadlessBackend::setSurfaceTitle(SurfaceId id, const std::wstring& title) {
    if (SurfaceState* s = find(id))
        s->params.title = title;
}

void HeadlessBackend::activateSurface(SurfaceId id) {
    SurfaceState* s = find(id);
    if (!s)
        return;
    raise(id);
    if (!s->params.noActivate)
        focused_ = id;
}

void HeadlessBackend::setPointerCapture(SurfaceId id) {
    // The id is stored without checking that it exists; 0 releases capture.
    capture_ = id;
}

void HeadlessBackend::setCursorShape(SurfaceId id, CursorShape shape) {
    if (SurfaceState* s = find(id))
        s->cursor = shape;
}

void HeadlessBackend::setTextInputRect(SurfaceId id, const Rect& rect) {
    if (SurfaceState* s = find(id))
        s->textInputRect = rect;
}

void HeadlessBackend::setTextInputPurpose(SurfaceId id, TextInputPurpose purpose) {
    // Purposes are appended, not replaced, so a test can read every purpose in order.
    if (SurfaceState* s = find(id))
        s->textInputPurposes.push_back(purpose);
}

void HeadlessBackend::present(SurfaceId id, cairo_surface_t* image,
                              const std::vector<Rect>& rects) {
    SurfaceState* s = find(id);
    if (!s)
        return;
    // The bitmap is wrapped again only when a different Cairo surface arrives. Presenting the same
    // surface again keeps the bitmap that already shares it.
    if (cairoSurfaceOf(s->image) != image)
        s->image = bitmapOf(image);
    s->lastPresented = rects;
    ++s->presentCount;
}

std::vector<SurfaceId> HeadlessBackend::stackingOrder() const {
    // Two lists keep the order inside each group and put every topmost surface above every normal
    // one: stacking [1 topmost, 2, 3] gives [2, 3, 1].
    std::vector<SurfaceId> normal, topmost;
    for (SurfaceId id : stacking_) {
        const SurfaceState* s = surface(id);
        (s && s->params.topmost ? topmost : normal).push_back(id);
    }
    normal.insert(normal.end(), topmost.begin(), topmost.end());
    return normal;
}

SurfaceId HeadlessBackend::surfaceAt(Point p) const {
    std::vector<SurfaceId> order = stackingOrder();
    // Walks from the top down, so the highest surface that is visible, not minimized and contains
    // the point wins.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const SurfaceState* s = surface(*it);
        if (s && s->visible && !s->minimized && s->bounds.contains(p))
            return *it;
    }
    return 0;
}

Colorref HeadlessBackend::pixel(SurfaceId id, Point p) const {
    const SurfaceState* s = surface(id);
    return s ? s->image.pixel(p.x, p.y) : invalidColor;
}

void HeadlessBackend::setWorkArea(const Rect& area) {
    // Setting the same area again queues nothing; only a real change queues WorkAreaChanged.
    if (area == workArea_)
        return;
    workArea_ = area;
    InputEvent ev;
    ev.kind = InputEvent::Kind::WorkAreaChanged;
    queue_.push_back(ev);
}

Bitmap HeadlessBackend::picture(SurfaceId id) const {
    const SurfaceState* s = surface(id);
    return s ? s->image : Bitmap();
}

bool HeadlessBackend::writePng(SurfaceId id, const std::string& path, std::string* error) const {
    const SurfaceState* s = surface(id);
    // A surface never presented has a null image and fails with the message.
    if (!s || !s->image) {
        if (error)
            *error = "nothing was presented on this surface";
        return false;
    }
    return s->image.writePng(path, error);
}

void HeadlessBackend::inject(InputEvent ev) {
    using K = InputEvent::Kind;
    // Mouse events move the cursor position even when they already name a surface. Routing tries
    // the capture surface before hit-testing.
    bool mouse = ev.kind == K::MouseMove || ev.kind == K::ButtonDown || ev.kind == K::ButtonUp ||
                 ev.kind == K::Wheel;
    if (mouse) {
        cursor_ = ev.screen;
        if (!ev.surface)
            ev.surface = capture_ ? capture_ : surfaceAt(ev.screen);
    } else if ((ev.kind == K::KeyDown || ev.kind == K::KeyUp || ev.kind == K::Text) &&
               !ev.surface) {
        // A key or text event without a surface goes to the focused surface, which may be 0.
        ev.surface = focused_;
    }
    queue_.push_back(std::move(ev));
}

std::optional<InputEvent> HeadlessBackend::waitEvent(int timeoutMs) {
    // Every call is logged first, including calls answered from the queue.
    waits_.push_back(timeoutMs);
    if (!queue_.empty()) {
        InputEvent ev = std::move(queue_.front());
        queue_.pop_front();
        return ev;
    }
    // A poll of 0 ms on an empty queue returns nothing and does not end the loop.
    if (timeoutMs == 0)
        return std::nullopt;
    // When the idle handler did some work, this returns nothing so the caller looks again.
    if (idle_ && idle_())
        return std::nullopt;
    std::fprintf(stderr,
                 "headless backend: the loop waits for input (timeout %d ms) but nothing is "
                 "queued and nothing is left to run; ending every loop\n",
                 timeoutMs);
    // Instead of blocking forever, a Terminate event ends every loop.
    InputEvent end;
    end.kind = InputEvent::Kind::Terminate;
    return end;
}

// Expiry is checked when the text is read: once the deadline has passed, the secret is replaced by
// an empty, non-secret clipboard before returning.
std::wstring HeadlessBackend::clipboardText() {
    // A secret's clearing goes by the clock, whichever loop runs meanwhile.
    if (clipboardSecret_ && secretDeadline_ != 0 && tickCount() >= secretDeadline_)
        setClipboardText(L"");
    return clipboard_;
}

bool HeadlessBackend::setClipboardSecret(const std::wstring& text, unsigned lifetimeMs) {
    clipboard_ = text;
    clipboardSecret_ = true;
    // A lifetime of 0 stores deadline 0, which never expires. 5000 ms at tick 1000 expires at tick
    // 6000.
    secretDeadline_ = lifetimeMs ? tickCount() + lifetimeMs : 0;
    return true;
}

int HeadlessBackend::messageBox(SurfaceId owner, const MessageBoxRequest& request) {
    MessageBoxRecord rec;
    rec.owner = owner;
    rec.request = request;
    // The hook runs before an answer is chosen, so it sees answer 0 and queuedAnswer false.
    if (whileBoxOpen_)
        whileBoxOpen_(rec);
    if (!answers_.empty()) {
        rec.answer = answers_.front();
        answers_.pop_front();
        rec.queuedAnswer = true;
    } else {
        // Defaults: an Ok box gets IDOK, Yes/No gets IDNO, and every other button set gets
        // IDCANCEL.
        switch (request.buttons) {
        case MessageBoxButtons::Ok:
            rec.answer = IDOK;
            break;
        case MessageBoxButtons::YesNo:
            rec.answer = IDNO;
            break;
        default:
            rec.answer = IDCANCEL;
            break;
        }
    }
    boxes_.push_back(rec);
    return rec.answer;
}

std::string HeadlessBackend::proposedFileFolder() {
    return printDir_.empty() ? tempDirectory() : printDir_;
}

PrintOutcome HeadlessBackend::print(SurfaceId owner, const PrintRequest& request) {
    PrintRecord rec;
    rec.owner = owner;
    rec.documentName = request.documentName;
    rec.proposedLandscape = request.proposeLandscape;
    // With no queued choice, the job prints.
    bool go = true;
    if (!printChoices_.empty()) {
        go = printChoices_.front();
        printChoices_.pop_front();
    }
    if (!go) {
        // A cancelled job is still recorded, with no file and printed false.
        prints_.push_back(rec);
        return PrintOutcome::Cancelled;
    }
    std::string dir = printDir_.empty() ? tempDirectory() : printDir_;
    // n is the number of earlier records plus one, cancelled jobs included: a third job named
    // L"Bill" gives "<dir>/Bill-3.pdf".
    rec.file = dir + "/" + safeFileName(request.documentName) + "-" +
               std::to_string(prints_.size() + 1) + ".pdf";
    PrintOutcome outcome = PrintOutcome::Failed;
    {
        // Landscape swaps the A4 sides to 3508 wide by 2480 tall.
        const Size paper =
            request.proposeLandscape ? Size{kA4LongPx, kA4ShortPx} : Size{kA4ShortPx, kA4LongPx};
        // The printer belongs to this block, so it is destroyed before the record is stored and
        // the outcome returned.
        PdfPrinter target(rec.file, paper, kPrintDpi);
        if (target.ok()) {
            if (request.render)
                request.render(target);
            rec.pages = target.pages();
            outcome = PrintOutcome::Printed;
        } else if (request.failureReason) {
            *request.failureReason = L"The file " + fromUtf8(rec.file) +
                                     L" could not be written: " + target.status() + L".";
        }
    }
    // printed mirrors the outcome, and a failed job keeps 0 pages.
    rec.printed = outcome == PrintOutcome::Printed;
    prints_.push_back(rec);
    return outcome;
}

} // namespace tv::platform
