// The built-in "EDIT" control: text, selection, caret, clipboard, undo, painting and its
// vertical scroll bar. See EditClass.h for what it promises.

#include "platform/EditClass.h"

#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/ScrollBar.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/WheelNotches.h"
#include "platform/Window.h"
#include "platform/internal/Controls.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <memory>
#include <string>
#include <string.h>
#include <string_view>
#include <utility>
#include <vector>

namespace tv::platform {

namespace {

// Two timer ids per edit window, so the Timer handler can tell caret blinking apart from drag
// scrolling by the message's timer id alone.
constexpr std::uintptr_t kCaretTimerId = 0xED17;
constexpr std::uintptr_t kDragTimerId = 0xED18; // selecting with the pointer outside the text
// While a drag holds the pointer outside the text, dragStep runs every 50 ms, so the selection
// grows by about twenty characters or lines a second.
constexpr unsigned kDragScrollMs = 50;
// Applied on both sides: textArea insets the text by this much from the left edge and from the
// right edge or the scroll bar.
constexpr int kMarginX = 2;   // between the client edge (or the scroll bar) and the text
constexpr int kMarginTop = 1; // multi-line: above the first line
// Each whole wheel notch scrolls this many lines. MouseWheel negates the notch count, so a
// positive count lowers firstLine and scrolls toward the top.
constexpr int kWheelLines = 3;
// Each character of a password is drawn as this bullet, so shown keeps one character per text
// character and caret offsets still match text indices.
constexpr wchar_t kBullet = L'\u25CF';

// Consecutive edits of the same group (Typing or Deleting) share one undo snapshot. Other always
// takes a fresh snapshot and then leaves the group at None. moveCaret resets the group to None, so
// moving the caret between keystrokes starts a new undo step.
enum class UndoGroup { None, Typing, Deleting, Other };

// Overwrites the characters in place (in a way the compiler keeps) and empties the text.
void wipeText(std::wstring& text) {
    // explicit_bzero is not removed by the optimiser. Only the characters up to size() are
    // overwritten, not any spare capacity.
    if (!text.empty())
        ::explicit_bzero(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

// One shown line: text[start, end). A line that ends at a '\n' stops before it; a wrapped line
// ends where the next one starts.
struct Line {
    // start and end are indices into text, and end is exclusive. width is the pixel distance
    // between the caret offsets at end and at start.
    std::size_t start = 0;
    std::size_t end = 0;
    int width = 0;
};

// Per-window state, created on Create and dropped on Destroy. The selection is [min(anchor,
// caret), max(anchor, caret)); anchor is the end that stays put while extending. self, font and
// measure come from the base.
struct EditState : detail::TextControlState {
    std::wstring text;
    // relayout rebuilds this from text. It is used only for measuring and drawing, never for
    // editing, so its length always equals text's.
    std::wstring shown; // what is drawn, one character per character of text
    std::size_t anchor = 0;
    std::size_t caret = 0;
    std::size_t limit = 0; // 0: none
    // Sorted by start and rebuilt by relayout. It holds at least one line even for empty text,
    // which lets lineIndexOf, caretPoint and the other helpers index lines[i] without a check.
    std::vector<Line> lines;
    // Kept at least 1 by relayout, so the divisions by lineHeight in visibleLines and lineAtY
    // never divide by zero.
    int lineHeight = 1;
    // The widest line's width. It decides whether horizontal scrolling is possible and whether
    // alignment shifts lines.
    int maxWidth = 0;
    // scrollX is how far, in pixels, the text is shifted left. firstLine is the index of the line
    // drawn at the top of the text area.
    int scrollX = 0;
    int firstLine = 0;
    // Set by moveLines and kept across consecutive Up/Down presses. Every other caret move resets
    // it to -1.
    int desiredX = -1; // where Up/Down aim, client x; -1: at the caret
    bool focused = false;
    bool caretOn = false;
    // The caret timer compares this against kCaretBlinkForMs to stop blinking after a period with
    // no key presses or caret moves.
    std::uint64_t blinkingSince = 0; // tickCount of the last touch of the caret
    bool dragging = false;
    // wordDrag makes a drag extend by whole words; wordStart and wordEnd hold the double-clicked
    // word it must keep selected.
    bool wordDrag = false;
    Point dragPoint;           // the pointer during a drag, client coordinates
    std::size_t wordStart = 0; // the word a double click selected, for dragging by words
    std::size_t wordEnd = 0;
    detail::ScrollBarTracker scroll;
    WheelNotches wheel;
    // One level of undo: undoText holds the whole text as it was before the current group began,
    // with its selection ends in undoAnchor and undoCaret.
    bool canUndo = false;
    std::wstring undoText;
    std::size_t undoAnchor = 0;
    std::size_t undoCaret = 0;
    UndoGroup group = UndoGroup::None;
};

using StatePtr = std::shared_ptr<EditState>;

// Answers null for a window whose state was cleared on Destroy; editProc then passes the message
// to the default procedure.
StatePtr stateOf(Hwnd h) {
    return detail::controlStateOf<EditState>(h);
}

// ---- Style --------------------------------------------------------------------------------

std::uint32_t styleOf(const EditState& s) {
    // Read on every call, so a style change (EM_SETREADONLY, for example) takes effect at once
    // without cached flags.
    return getStyle(s.self);
}
bool multiLine(const EditState& s) {
    return styleOf(s) & ES_MULTILINE;
}
// ES_PASSWORD is ignored on a multi-line edit: no bullets, copying allowed.
bool password(const EditState& s) {
    return (styleOf(s) & ES_PASSWORD) && !multiLine(s);
}
bool readOnly(const EditState& s) {
    return styleOf(s) & ES_READONLY;
}
// Only a multi-line edit without ES_AUTOHSCROLL wraps to the text area's width. Single lines never
// wrap.
bool wraps(const EditState& s) {
    return multiLine(s) && !(styleOf(s) & ES_AUTOHSCROLL);
}
bool hasScrollBar(const EditState& s) {
    return multiLine(s) && (styleOf(s) & WS_VSCROLL);
}

// selStart and selEnd order the two ends, because the anchor may lie after the caret (after a drag
// or Shift+Left, for example).
std::size_t selStart(const EditState& s) {
    return std::min(s.anchor, s.caret);
}
std::size_t selEnd(const EditState& s) {
    return std::max(s.anchor, s.caret);
}
bool hasSelection(const EditState& s) {
    return s.anchor != s.caret;
}

// CR LF and lone CR both become LF, and a lone LF stays. For example "a\r\nb\rc" becomes
// "a\nb\nc". The result is never longer than the input.
std::wstring normalizedBreaks(std::wstring_view in) {
    std::wstring out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == L'\r') {
            out.push_back(L'\n');
            if (i + 1 < in.size() && in[i + 1] == L'\n')
                ++i;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// Text from the clipboard as the edit takes it: line breaks normalised (a single line keeps
// only the first line) and control characters other than tab and line break dropped.
std::wstring pastedText(std::wstring_view in, bool multi) {
    // For a single line, "one\r\ntwo" becomes "one", because only the text before the first break
    // is kept.
    std::wstring t = normalizedBreaks(in);
    if (!multi) {
        std::size_t nl = t.find(L'\n');
        if (nl != std::wstring::npos)
            t.resize(nl);
    }
    // Drops the C0 controls except tab and LF, DEL and the C1 range 0x80 to 0x9F.
    std::erase_if(t, [](wchar_t c) {
        return (c < 0x20 && c != L'\n' && c != L'\t') || c == 0x7F || (c >= 0x80 && c < 0xA0);
    });
    return t;
}

// ---- Geometry and layout ------------------------------------------------------------------

Rect scrollBarRect(const EditState& s) {
    // The strip of one system scroll-bar width at the client's right edge. A client narrower than
    // that makes the strip the whole client.
    Rect c = getClientRect(s.self);
    return {std::max(c.left, c.right - getSystemMetrics(SM_CXVSCROLL)), c.top, c.right, c.bottom};
}

// Where the lines are laid out, client coordinates. For a single line, the line's own box,
// centred vertically.
Rect textArea(const EditState& s) {
    Rect c = getClientRect(s.self);
    // right never falls below the left inset, so a very narrow client gives a zero-width area, not
    // a negative one.
    int right = (hasScrollBar(s) ? scrollBarRect(s).left : c.right) - kMarginX;
    Rect r{c.left + kMarginX, c.top, std::max(c.left + kMarginX, right), c.bottom};
    if (multiLine(s)) {
        r.top = c.top + kMarginTop;
    } else {
        // Centres the single line. With client height 24 and line height 16, top is 4 and bottom
        // 20. A client shorter than one line puts the line at the top.
        r.top = std::max(0, (c.height() - s.lineHeight) / 2);
        r.bottom = r.top + s.lineHeight;
    }
    return r;
}

// Whole lines that fit, and at least 1, so paging and clamping always have a step. With area
// height 99 and line height 16 this gives 6.
int visibleLines(const EditState& s) {
    if (!multiLine(s))
        return 1;
    return std::max(1, textArea(s).height() / s.lineHeight);
}

// The highest firstLine that still fills the view. With 10 lines and 6 visible it is 4; with fewer
// lines than fit it is 0.
int maxFirstLine(const EditState& s) {
    return std::max(0, static_cast<int>(s.lines.size()) - visibleLines(s));
}

detail::ScrollBarParts scrollParts(const EditState& s) {
    return detail::scrollBarParts(scrollBarRect(s), static_cast<int>(s.lines.size()),
                                  visibleLines(s), s.firstLine);
}

// The line's caret offsets, indexed from 0 (line start) to its length (line end), as every caller
// indexes them. They are measured from shown, so bullets and replaced controls are what is
// measured.
std::vector<int> offsetsOf(const EditState& s, const Line& line) {
    return s.measure.caretOffsets(
        std::wstring_view(s.shown).substr(line.start, line.end - line.start));
}

// Builds shown, lineHeight, lines and maxWidth from text, the style and the current font and area
// width. Callers follow it with ensureCaretVisible, because old scroll values may no longer fit
// the new layout.
void relayout(EditState& s) {
    const bool multi = multiLine(s);
    s.shown = s.text;
    if (password(s)) {
        std::fill(s.shown.begin(), s.shown.end(), kBullet);
    } else {
        // Controls, tab and LF among them, are drawn as spaces. A tab takes one space's width, and
        // any break left in a single-line text shows as a space.
        for (wchar_t& c : s.shown)
            if (c < 0x20 || c == 0x7F)
                c = L' ';
    }
    s.lineHeight = std::max(1, s.measure.getTextMetrics().height);
    s.lines.clear();
    s.maxWidth = 0;
    if (!multi) {
        // A single line is the whole text as one line, however wide, and scrolls horizontally
        // instead of wrapping.
        Line line{0, s.text.size(), 0};
        line.width = s.measure.getTextExtent(s.shown).width;
        s.lines.push_back(line);
        s.maxWidth = line.width;
        return;
    }
    const int avail = textArea(s).width();
    // A zero-width area (client too narrow) lays paragraphs out unwrapped instead of one character
    // per line.
    const bool wrap = wraps(s) && avail > 0;
    std::size_t ps = 0;
    const std::size_t n = s.text.size();
    // One pass per paragraph, ending at each LF. Each paragraph's offsets are measured once and
    // shared by all its wrapped lines.
    while (true) {
        std::size_t pe = s.text.find(L'\n', ps);
        if (pe == std::wstring::npos)
            pe = n;
        const std::vector<int> offs =
            s.measure.caretOffsets(std::wstring_view(s.shown).substr(ps, pe - ps));
        // at(i) is the x of text index i within the paragraph, for ps <= i <= pe.
        auto at = [&](std::size_t i) { return offs[i - ps]; };
        std::size_t start = ps;
        while (true) {
            // A remaining piece that fits (or any piece when not wrapping) becomes the paragraph's
            // last line; its end is pe, just before the LF.
            if (!wrap || at(pe) - at(start) <= avail) {
                s.lines.push_back({start, pe, at(pe) - at(start)});
                break;
            }
            // The longest run that fits, at least one character.
            std::size_t e = start + 1;
            while (e < pe && at(e + 1) - at(start) <= avail)
                ++e;
            // Break before the first character that does not fit when it is a space, else
            // after the run's last space, else inside the word; the spaces at the break hang
            // at the line's end.
            std::size_t b = e;
            if (s.shown[e] != L' ') {
                // Searches back no further than start + 1, so a break never produces an empty
                // line, even for one long word.
                for (std::size_t k = e; k > start + 1; --k) {
                    if (s.shown[k - 1] == L' ') {
                        b = k;
                        break;
                    }
                }
            }
            // Spaces at the break are absorbed into this line, so its width can exceed avail, and
            // the next line starts at a non-space character.
            while (b < pe && s.shown[b] == L' ')
                ++b;
            s.lines.push_back({start, b, at(b) - at(start)});
            start = b;
            // When the hanging spaces reach the paragraph's end, no empty wrapped line follows it.
            if (start >= pe)
                break;
        }
        if (pe >= n)
            break;
        // Skips the LF. The next paragraph's first line therefore starts one past this line's end,
        // which tells a hard break from a wrap (where end equals the next start).
        ps = pe + 1;
    }
    for (const Line& l : s.lines)
        s.maxWidth = std::max(s.maxWidth, l.width);
}

// Binary search for the last line whose start is <= pos. With lines starting at 0, 8 and 15, pos 7
// gives 0 and pos 8 gives 1. At a wrap point, where end equals the next start, the position
// belongs to the later line.
std::size_t lineIndexOf(const EditState& s, std::size_t pos) {
    auto it = std::upper_bound(s.lines.begin(), s.lines.end(), pos,
                               [](std::size_t p, const Line& l) { return p < l.start; });
    if (it == s.lines.begin())
        return 0;
    return static_cast<std::size_t>(it - s.lines.begin()) - 1;
}

int alignment(const EditState& s) {
    // The style's low two bits: 0 left, ES_CENTER centre, anything else right.
    std::uint32_t a = styleOf(s) & 3u;
    return a == 0 ? 0 : (a == ES_CENTER ? 1 : 2);
}

// Client x of the line's first caret position.
int lineX(const EditState& s, std::size_t i) {
    const Rect area = textArea(s);
    const int avail = area.width();
    const Line& line = s.lines[i];
    int shift = 0;
    if (line.width < avail && (wraps(s) || s.maxWidth < avail)) {
        if (alignment(s) == 1)
            shift = (avail - line.width) / 2;
        else if (alignment(s) == 2)
            shift = avail - line.width - 1;
    }
    return area.left - s.scrollX + shift;
}

// Lines above firstLine get y values above the area's top, so callers and painting must cope with
// negative rows.
int lineY(const EditState& s, std::size_t i) {
    return textArea(s).top + (static_cast<int>(i) - s.firstLine) * s.lineHeight;
}

// A position on an LF equals its line's end, so the caret goes after the line's last character.
Point caretPoint(const EditState& s, std::size_t pos) {
    const std::size_t i = lineIndexOf(s, pos);
    const Line& line = s.lines[i];
    const std::vector<int> offs = offsetsOf(s, line);
    const std::size_t k = std::min(pos, line.end) - line.start;
    return {lineX(s, i) + offs[k], lineY(s, i)};
}

// Nearest position to client x on line i.
std::size_t posInLine(const EditState& s, std::size_t i, int x) {
    const Line& line = s.lines[i];
    const std::vector<int> offs = offsetsOf(s, line);
    const int rel = x - lineX(s, i);
    std::size_t k = 0;
    while (k + 1 < offs.size() && rel >= (offs[k] + offs[k + 1] + 1) / 2)
        ++k;
    std::size_t pos = line.start + k;
    // The end of a wrapped line is the next line's start; stay on this line.
    if (pos == line.end && i + 1 < s.lines.size() && s.lines[i + 1].start == line.end &&
        pos > line.start)
        --pos;
    return pos;
}

// The last caret position on line i: before the break of a wrapped line, whose end is the
// next line's start.
std::size_t lineEndPos(const EditState& s, std::size_t i) {
    const Line& line = s.lines[i];
    if (i + 1 < s.lines.size() && s.lines[i + 1].start == line.end && line.end > line.start)
        return line.end - 1;
    return line.end;
}

std::size_t lineAtY(const EditState& s, int y) {
    if (!multiLine(s))
        return 0;
    const int rel = y - textArea(s).top;
    // Rounds toward minus infinity, so with line height 16, rel -1 maps to firstLine - 1 (the line
    // above), not to firstLine. The result is then clamped to existing lines.
    int i =
        s.firstLine + (rel >= 0 ? rel / s.lineHeight : -((-rel + s.lineHeight - 1) / s.lineHeight));
    return static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(s.lines.size()) - 1));
}

std::size_t posFromPoint(const EditState& s, Point p) {
    return posInLine(s, lineAtY(s, p.y), p.x);
}

// The character under client x on its line (for double clicks), or the text's size when empty.
std::size_t charAtPoint(const EditState& s, Point p) {
    const std::size_t i = lineAtY(s, p.y);
    const Line& line = s.lines[i];
    if (line.end == line.start)
        return line.start;
    const std::vector<int> offs = offsetsOf(s, line);
    const int rel = p.x - lineX(s, i);
    std::size_t k = 0;
    while (k + 1 < line.end - line.start && rel >= offs[k + 1])
        ++k;
    return line.start + k;
}

// Brings the caret's line within the visible rows, then its x within [scrollX, scrollX + avail -
// 1]. With avail 100 and the caret at offset 150, scrollX becomes 51. When wrapping or when
// everything fits, scrollX is simply 0.
void ensureCaretVisible(EditState& s) {
    if (multiLine(s)) {
        const int i = static_cast<int>(lineIndexOf(s, s.caret));
        const int vis = visibleLines(s);
        if (i < s.firstLine)
            s.firstLine = i;
        else if (i >= s.firstLine + vis)
            s.firstLine = i - vis + 1;
        s.firstLine = std::clamp(s.firstLine, 0, maxFirstLine(s));
    } else {
        s.firstLine = 0;
    }
    const int avail = textArea(s).width();
    if (wraps(s) || s.maxWidth < avail) {
        s.scrollX = 0;
        return;
    }
    const std::size_t i = lineIndexOf(s, s.caret);
    const std::vector<int> offs = offsetsOf(s, s.lines[i]);
    const int cx = offs[std::min(s.caret, s.lines[i].end) - s.lines[i].start];
    if (cx - s.scrollX < 0)
        s.scrollX = cx;
    else if (cx - s.scrollX > avail - 1)
        s.scrollX = cx - avail + 1;
    // The upper bound maxWidth - avail + 1 leaves one pixel for a caret after the widest line's
    // last character.
    s.scrollX = std::clamp(s.scrollX, 0, std::max(0, s.maxWidth - avail + 1));
}

// ---- Caret --------------------------------------------------------------------------------

void invalidateAll(const EditState& s) {
    invalidateRect(s.self, nullptr, false);
}

// Three pixels around the caret's x, covering the one-pixel caret drawn by paint with a pixel of
// slack on each side.
void invalidateCaret(const EditState& s) {
    Point p = caretPoint(s, s.caret);
    Rect r{p.x - 1, p.y, p.x + 2, p.y + s.lineHeight};
    invalidateRect(s.self, &r, false);
}

// Tells the host where the caret is, so that an input method's window opens beside it.
void reportCaretToHost(const EditState& s) {
    const Point c = caretPoint(s, s.caret);
    setTextInputRect(s.self, Rect::fromSize(c.x, c.y, 1, s.lineHeight));
}

// Shows the caret at once and restarts its blinking, so it never vanishes while it moves.
void touchCaret(EditState& s) {
    // Does nothing while unfocused, since no caret is drawn then. The redraw is queued only when
    // the caret was hidden mid-blink.
    if (!s.focused)
        return;
    if (!s.caretOn)
        invalidateCaret(s);
    s.caretOn = true;
    s.blinkingSince = tickCount();
    setTimer(s.self, kCaretTimerId, kCaretBlinkMs);
    reportCaretToHost(s);
}

// Clamps pos to the text's size, so callers may pass caret + 1 at the end. Without extend the
// selection collapses. The undo group always ends here, so typing after a move starts a new undo
// step.
void moveCaret(EditState& s, std::size_t pos, bool extend, bool keepDesiredX = false) {
    s.caret = std::min(pos, s.text.size());
    if (!extend)
        s.anchor = s.caret;
    if (!keepDesiredX)
        s.desiredX = -1;
    s.group = UndoGroup::None;
    ensureCaretVisible(s);
    touchCaret(s);
    invalidateAll(s);
}

// ---- Words --------------------------------------------------------------------------------

int charClass(wchar_t c) {
    // Three classes: 0 white space (LF included), 1 letters, digits and underscore, 2 everything
    // else. Word moves stop where the class changes.
    if (std::iswspace(static_cast<wint_t>(c)))
        return 0;
    if (std::iswalnum(static_cast<wint_t>(c)) || c == L'_')
        return 1;
    return 2;
}

// Skips white space to the left, then one run of a single class. In "foo  bar" from the end it
// stops at the start of "bar"; from just after "foo " it stops at 0.
std::size_t wordLeft(const std::wstring& t, std::size_t pos) {
    std::size_t p = pos;
    while (p > 0 && charClass(t[p - 1]) == 0)
        --p;
    if (p > 0) {
        const int k = charClass(t[p - 1]);
        while (p > 0 && charClass(t[p - 1]) == k)
            --p;
    }
    return p;
}

// Skips the run under pos, then white space, stopping at an LF. In "foo bar" from 0 it reaches 4.
// From an LF alone nothing is skipped, so the step moves one character.
std::size_t wordRight(const std::wstring& t, std::size_t pos) {
    std::size_t p = pos;
    const std::size_t n = t.size();
    if (p < n && charClass(t[p]) != 0) {
        const int k = charClass(t[p]);
        while (p < n && charClass(t[p]) == k)
            ++p;
    }
    while (p < n && charClass(t[p]) == 0 && t[p] != L'\n')
        ++p;
    if (p == pos && p < n)
        ++p; // a line break on its own
    return p;
}

// The run of characters of one class around index k (a line break stands alone).
std::pair<std::size_t, std::size_t> wordAround(const std::wstring& t, std::size_t k) {
    // Past the end the result is an empty range at the end; on an LF it is an empty range there,
    // so a double click on a break selects nothing.
    if (k >= t.size())
        return {t.size(), t.size()};
    if (t[k] == L'\n')
        return {k, k};
    const int cls = charClass(t[k]);
    std::size_t a = k;
    std::size_t b = k + 1;
    while (a > 0 && t[a - 1] != L'\n' && charClass(t[a - 1]) == cls)
        --a;
    while (b < t.size() && t[b] != L'\n' && charClass(t[b]) == cls)
        ++b;
    return {a, b};
}

// ---- Changes ------------------------------------------------------------------------------

void notifyUpdate(Hwnd self) {
    detail::notifyParent(self, EN_UPDATE);
}

// After the text changed: no remembered caret column, the lines laid out again, the caret in view
// and shown, everything repainted.
void afterTextChange(EditState& s) {
    s.desiredX = -1;
    relayout(s);
    ensureCaretVisible(s);
    touchCaret(s);
    invalidateAll(s);
}

// Replaces text[a, b) with `ins` and puts the caret after it. Answers whether the text changed;
// the caller then notifies the parent (last, since the parent may do anything).
bool replaceRange(EditState& s, std::size_t a, std::size_t b, std::wstring_view ins,
                  UndoGroup group, bool undoable = true) {
    // Equal text makes no change: the caret just moves after the range, no snapshot is taken and
    // false tells the caller to send no notification. The caller must keep a <= b <= size.
    if (s.text.compare(a, b - a, ins) == 0) {
        moveCaret(s, a + ins.size(), false);
        return false;
    }
    if (undoable) {
        // A snapshot is taken only when a new group starts. Typing "ab" as two Typing inserts
        // snapshots before "a" only, so one undo removes both.
        if (group == UndoGroup::Other || group != s.group) {
            s.undoText = s.text;
            s.undoAnchor = s.anchor;
            s.undoCaret = s.caret;
            s.canUndo = true;
        }
        s.group = group == UndoGroup::Other ? UndoGroup::None : group;
    } else {
        // A non-undoable replace also drops the earlier snapshot, since that snapshot would no
        // longer lead back to a state the user saw.
        s.canUndo = false;
        s.undoText.clear();
        s.group = UndoGroup::None;
    }
    // A password that outgrows its buffer moves to a larger one here, and the old one is wiped,
    // rather than left in freed memory by the string's own growth.
    const std::size_t grown = s.text.size() - (b - a) + ins.size();
    if (password(s) && grown > s.text.capacity()) {
        std::wstring larger;
        larger.reserve(std::max<std::size_t>(grown * 2, 64));
        larger = s.text;
        wipeText(s.text);
        s.text.swap(larger);
    }
    s.text.replace(a, b - a, ins);
    s.anchor = s.caret = a + ins.size();
    afterTextChange(s);
    return true;
}

// What the user brings in by typing or pasting: refused by a read-only edit, cut to the limit.
bool insertByUser(EditState& s, std::wstring_view ins, UndoGroup group) {
    // With limit 10, an 8-character text and 2 characters selected, keep is 6 and room 4: pasting
    // 7 characters inserts the first 4 and beeps, and a full text refuses all input.
    if (readOnly(s) || ins.empty())
        return false;
    const std::size_t a = selStart(s);
    const std::size_t b = selEnd(s);
    std::wstring_view take = ins;
    if (s.limit > 0) {
        const std::size_t keep = s.text.size() - (b - a);
        const std::size_t room = s.limit > keep ? s.limit - keep : 0;
        if (take.size() > room) {
            messageBeep(MB_OK);
            take = take.substr(0, room);
            if (take.empty())
                return false;
        }
    }
    return replaceRange(s, a, b, take, group);
}

// Only the selection is deleted; with no selection nothing happens and false is answered.
bool deleteSelection(EditState& s, UndoGroup group = UndoGroup::Other) {
    if (readOnly(s) || !hasSelection(s))
        return false;
    return replaceRange(s, selStart(s), selEnd(s), L"", group);
}

// A password is never copied; cutting it is refused by cutSelection as well.
bool copySelection(const EditState& s) {
    if (password(s) || !hasSelection(s))
        return false;
    return setClipboardText(std::wstring_view(s.text).substr(selStart(s), selEnd(s) - selStart(s)));
}

bool cutSelection(EditState& s) {
    if (password(s) || readOnly(s) || !hasSelection(s))
        return false;
    copySelection(s);
    return deleteSelection(s);
}

// The clipboard text is filtered first, so a paste containing only control characters answers
// false without touching the text.
bool paste(EditState& s) {
    if (readOnly(s))
        return false;
    const std::wstring t = pastedText(getClipboardText(), multiLine(s));
    if (t.empty())
        return false;
    return insertByUser(s, t, UndoGroup::Other);
}

// Swaps the current text and selection with the snapshot, so a second undo brings the edit back.
// The answer is true when the swap changed the text.
bool undo(EditState& s) {
    if (!s.canUndo)
        return false;
    std::swap(s.text, s.undoText);
    std::swap(s.anchor, s.undoAnchor);
    std::swap(s.caret, s.undoCaret);
    s.anchor = std::min(s.anchor, s.text.size());
    s.caret = std::min(s.caret, s.text.size());
    s.group = UndoGroup::None;
    afterTextChange(s);
    return s.text != s.undoText;
}

// Resets the selection, scrolling and undo. A multi-line text has its breaks normalised; a single
// line keeps CR and LF, which relayout then shows as spaces.
void setText(EditState& s, std::wstring_view text) {
    // A password cleared or replaced leaves nothing of itself behind, nor in the undo buffer.
    if (password(s)) {
        wipeText(s.text);
        wipeText(s.undoText);
    }
    s.text = multiLine(s) ? normalizedBreaks(text) : std::wstring(text);
    s.anchor = s.caret = 0;
    s.scrollX = 0;
    s.firstLine = 0;
    s.canUndo = false;
    s.undoText.clear();
    s.group = UndoGroup::None;
    afterTextChange(s);
}

// ---- Painting -----------------------------------------------------------------------------

void paint(EditState& s) {
    // Colours start from system defaults. The parent is then asked with CtlColorStatic (read-only
    // or disabled) or CtlColorEdit. A nonzero answer is a Brush pointer: its colour is the
    // background, or the background colour the parent set on the DC when the brush is null. The
    // DC's text colour is taken as the foreground.
    Paint p(s.self);
    Dc& dc = p.dc();
    const Rect client = getClientRect(s.self);
    const bool enabled = isWindowEnabled(s.self);
    const bool staticLook = readOnly(s) || !enabled;

    Colorref bg = staticLook ? sysColor(SysColor::ButtonFace) : sysColor(SysColor::Window);
    Colorref fg = sysColor(SysColor::WindowText);
    if (Hwnd parent = getParent(s.self)) {
        dc.setTextColor(fg);
        dc.setBkColor(bg);
        Message ask =
            makeMessage(parent, staticLook ? MessageId::CtlColorStatic : MessageId::CtlColorEdit);
        ask.control = s.self;
        ask.dc = &dc;
        const MessageResult answer = sendMessage(ask);
        if (answer != 0) {
            fg = dc.textColor();
            const auto* brush = reinterpret_cast<const Brush*>(answer);
            bg = brush->isNull() ? dc.bkColor() : brush->color;
        }
    }
    if (!enabled)
        fg = sysColor(SysColor::GrayText);
    // The parent's colour handler may have destroyed this window during sendMessage; painting
    // stops then.
    if (!isWindow(s.self))
        return;

    dc.fillRect(client, bg);
    dc.selectFont(s.font);
    dc.setBkMode(BkMode::Transparent);

    const Rect area = textArea(s);
    // The area's width plus one pixel for a caret at the right edge, over the full client height
    // so partly shown lines at the margins are drawn.
    const Rect clip{area.left, client.top, area.right + 1, client.bottom};
    const std::size_t a = selStart(s);
    const std::size_t b = selEnd(s);
    // A selection is shown while focused, or at all times with ES_NOHIDESEL.
    const bool showSel = a < b && (s.focused || (styleOf(s) & ES_NOHIDESEL));
    const Colorref hiBg = sysColor(SysColor::Highlight);
    const Colorref hiFg = sysColor(SysColor::HighlightText);

    dc.save();
    dc.intersectClipRect(clip);
    // Draws from firstLine down and stops at the first line whose top is at or below the client's
    // bottom.
    for (std::size_t i = static_cast<std::size_t>(s.firstLine); i < s.lines.size(); ++i) {
        const int y = lineY(s, i);
        if (y >= client.bottom)
            break;
        const Line& line = s.lines[i];
        const std::wstring_view str =
            std::wstring_view(s.shown).substr(line.start, line.end - line.start);
        const int x0 = lineX(s, i);
        dc.setTextColor(fg);
        // Each line is drawn whole in the normal colour first; the selected part is then overdrawn
        // with the same text clipped to the highlight, so glyphs sit in exactly the same places.
        dc.textOut(x0, y, str);
        if (!showSel)
            continue;
        const std::size_t sa = std::max(a, line.start);
        const std::size_t sb = std::min(b, line.end);
        // A selected line break shows as a little highlighted space after the line.
        const bool breakSelected =
            b > line.end && a <= line.end && line.end < s.text.size() && s.text[line.end] == L'\n';
        if (sa >= sb && !breakSelected)
            continue;
        const std::vector<int> offs = offsetsOf(s, line);
        // For a selection from index 3 to 7 on a line starting at 0, the highlight spans offs[3]
        // to offs[7] from the line's x. A line inside a multi-line selection gets the whole line.
        Rect hi{x0 + offs[std::min(sa, line.end) - line.start], y,
                x0 + offs[std::max(sa, sb) - line.start], y + s.lineHeight};
        if (breakSelected)
            hi.right += std::max(3, s.lineHeight / 4);
        dc.fillRect(hi, hiBg);
        dc.save();
        dc.intersectClipRect(hi);
        dc.setTextColor(hiFg);
        dc.textOut(x0, y, str);
        dc.restore();
    }
    // The caret is a one-pixel bar in the text colour, drawn only in the blink's on phase.
    if (s.focused && s.caretOn) {
        const Point c = caretPoint(s, s.caret);
        dc.fillRect(Rect{c.x, c.y, c.x + 1, c.y + s.lineHeight}, fg);
    }
    dc.restore();

    // Drawn after the clip is restored, since the scroll bar lies outside the text area.
    if (hasScrollBar(s)) {
        detail::paintScrollBar(dc, scrollParts(s), enabled);
    }
}

// ---- Input --------------------------------------------------------------------------------

void scrollLines(EditState& s, int n) {
    const int to = std::clamp(s.firstLine + n, 0, maxFirstLine(s));
    if (to == s.firstLine)
        return;
    s.firstLine = to;
    invalidateAll(s);
}

// Moves the caret by whole lines (multi-line), aiming at the same x.
void moveLines(EditState& s, int n, bool extend) {
    const std::size_t i = lineIndexOf(s, s.caret);
    // Used as soon as it is set, so it survives the caret landing left of it on a short line.
    const int x = s.desiredX >= 0 ? s.desiredX : caretPoint(s, s.caret).x;
    const int j = std::clamp(static_cast<int>(i) + n, 0, static_cast<int>(s.lines.size()) - 1);
    if (static_cast<std::size_t>(j) == i) {
        // Already on the first or last line: go to its start or end instead.
        moveCaret(s, n < 0 ? s.lines[i].start : lineEndPos(s, i), extend);
        return;
    }
    moveCaret(s, posInLine(s, static_cast<std::size_t>(j), x), extend, true);
    s.desiredX = x;
}

// Answers whether the key was one the edit handles.
bool onKeyDown(const StatePtr& sp, const Message& m) {
    EditState& s = *sp;
    const bool shift = m.modifiers & kModShift;
    const bool ctrl = m.modifiers & kModControl;
    const bool multi = multiLine(s);
    switch (m.key) {
    case VK_LEFT:
        // Left or Right with a selection and no Shift or Ctrl collapses to the selection's near
        // end instead of moving one more character.
        if (!shift && hasSelection(s) && !ctrl)
            moveCaret(s, selStart(s), false);
        else
            moveCaret(s, ctrl ? wordLeft(s.text, s.caret) : (s.caret > 0 ? s.caret - 1 : 0), shift);
        return true;
    case VK_RIGHT:
        if (!shift && hasSelection(s) && !ctrl)
            moveCaret(s, selEnd(s), false);
        else
            moveCaret(s, ctrl ? wordRight(s.text, s.caret) : s.caret + 1, shift);
        return true;
    case VK_UP:
    case VK_DOWN:
        if (!multi)
            return false;
        moveLines(s, m.key == VK_UP ? -1 : 1, shift);
        return true;
    case VK_PRIOR:
    case VK_NEXT: {
        if (!multi)
            return false;
        // The view scrolls by a page, then the caret moves by the same number of lines, so it
        // keeps roughly its screen row.
        const int n = visibleLines(s) * (m.key == VK_PRIOR ? -1 : 1);
        scrollLines(s, n);
        moveLines(s, n, shift);
        return true;
    }
    case VK_HOME:
        // Home and End go to the line's start or end in a multi-line edit, and to the text's ends
        // with Ctrl or in a single line.
        moveCaret(s, (ctrl || !multi) ? 0 : s.lines[lineIndexOf(s, s.caret)].start, shift);
        return true;
    case VK_END:
        moveCaret(s, (ctrl || !multi) ? s.text.size() : lineEndPos(s, lineIndexOf(s, s.caret)),
                  shift);
        return true;
    case VK_DELETE: {
        bool changed = false;
        // Shift+Delete cuts; Ctrl+Delete removes up to the next word's start. Delete after the
        // last character does nothing.
        if (shift) {
            changed = cutSelection(s);
        } else if (hasSelection(s)) {
            changed = deleteSelection(s, UndoGroup::Deleting);
        } else if (!readOnly(s) && s.caret < s.text.size()) {
            const std::size_t end = ctrl ? wordRight(s.text, s.caret) : s.caret + 1;
            changed = replaceRange(s, s.caret, end, L"", UndoGroup::Deleting);
        }
        if (changed)
            notifyUpdate(s.self);
        return true;
    }
    case VK_INSERT:
        // Ctrl+Insert copies and Shift+Insert pastes. Both count as handled, even when nothing
        // happens.
        if (ctrl)
            copySelection(s);
        else if (shift && paste(s))
            notifyUpdate(s.self);
        return true;
    default:
        return false;
    }
}

// Control keys arrive here as control-character codes, for example Ctrl+A as 1.
void onChar(const StatePtr& sp, const Message& m) {
    EditState& s = *sp;
    const wchar_t c = m.character;
    bool changed = false;
    switch (c) {
    // Selects all: the anchor goes to 0 and the caret to the end with extend, so the anchor stays.
    case 1: // Ctrl+A
        s.anchor = 0;
        moveCaret(s, s.text.size(), true);
        return;
    case 3: // Ctrl+C
        copySelection(s);
        return;
    case 22: // Ctrl+V
        changed = paste(s);
        break;
    case 24: // Ctrl+X
        changed = cutSelection(s);
        break;
    case 26: // Ctrl+Z
        // A typed Ctrl+Z is refused by a read-only edit.
        changed = !readOnly(s) && undo(s);
        break;
    case 8: // Backspace
        if (readOnly(s))
            return;
        if (hasSelection(s)) {
            changed = deleteSelection(s, UndoGroup::Deleting);
        } else if (s.caret > 0) {
            const std::size_t from =
                (m.modifiers & kModControl) ? wordLeft(s.text, s.caret) : s.caret - 1;
            changed = replaceRange(s, from, s.caret, L"", UndoGroup::Deleting);
        }
        break;
    // Enter inserts a break only in a multi-line edit; a single line ignores it here.
    case 13:
        if (!multiLine(s))
            return;
        changed = insertByUser(s, L"\n", UndoGroup::Typing);
        break;
    default:
        // The same controls pastedText drops are refused as typed characters.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return;
        // Text committed at once (an input method, a pasted burst) arrives as one character
        // message each: the characters queued next for this field go in with this one, so the
        // text is laid out once instead of once per character (10^4 of them took minutes).
        std::wstring typed(1, c);
        // Only removes the next queued message while it is a printable Char for this window with
        // the same modifiers; the first message that differs stays queued.
        for (Message next; peekMessage(next, false) && next.id == MessageId::Char &&
                           next.window == s.self && next.modifiers == m.modifiers &&
                           next.character >= 0x20 && next.character != 0x7F &&
                           !(next.character >= 0x80 && next.character < 0xA0);) {
            peekMessage(next, true);
            typed += next.character;
        }
        changed = insertByUser(s, typed, UndoGroup::Typing);
        break;
    }
    if (changed)
        notifyUpdate(s.self);
}

// A press on the scroll bar scrolls instead of placing the caret. A double click selects the word
// under the pointer, or the whole password, since words in a password are not shown.
void onButtonDown(EditState& s, const Message& m, bool doubleClick) {
    const Point p{m.x, m.y};
    if (hasScrollBar(s) && scrollBarRect(s).contains(p)) {
        // press answers the wanted first line; the difference from the current one becomes the
        // scroll.
        scrollLines(s, s.scroll.press(scrollParts(s), p) - s.firstLine);
        if (s.scroll.dragging())
            setCapture(s.self);
        return;
    }
    if (doubleClick) {
        if (password(s)) {
            s.wordStart = 0;
            s.wordEnd = s.text.size();
        } else {
            std::tie(s.wordStart, s.wordEnd) = wordAround(s.text, charAtPoint(s, p));
        }
        s.anchor = s.wordStart;
        moveCaret(s, s.wordEnd, true);
        s.wordDrag = !password(s);
    } else {
        const std::size_t pos = posFromPoint(s, p);
        // Shift+click extends from the existing anchor.
        moveCaret(s, pos, m.modifiers & kModShift);
        s.wordDrag = false;
    }
    // Capture keeps mouse moves and the button release arriving while the pointer is outside the
    // window.
    s.dragging = true;
    setCapture(s.self);
}

// Whether a point lies beyond the shown text, where holding the button keeps selecting on.
bool outsideText(const EditState& s, Point p) {
    // Beyond the area sideways, or, in a multi-line edit, above the first visible row or below the
    // last whole visible row.
    const Rect area = textArea(s);
    if (p.x < area.left || p.x >= area.right)
        return true;
    return multiLine(s) && (p.y < area.top || p.y >= area.top + visibleLines(s) * s.lineHeight);
}

// One step of selecting beyond the shown text: a character sideways or a line up or down.
void dragStep(EditState& s) {
    // Vertical movement wins over horizontal. At the first or last line the caret stays put, and a
    // sideways step moves one character either way.
    const Rect area = textArea(s);
    const Point p = s.dragPoint;
    std::size_t pos = s.caret;
    if (multiLine(s) && (p.y < area.top || p.y >= area.top + visibleLines(s) * s.lineHeight)) {
        const int i = static_cast<int>(lineIndexOf(s, s.caret)) + (p.y < area.top ? -1 : 1);
        if (i >= 0 && i < static_cast<int>(s.lines.size()))
            pos = posInLine(s, static_cast<std::size_t>(i), p.x);
    } else if (p.x < area.left) {
        pos = s.caret > 0 ? s.caret - 1 : 0;
    } else if (p.x >= area.right) {
        pos = s.caret + 1;
    }
    if (pos != s.caret)
        moveCaret(s, pos, true);
}

// Each move while dragging places the caret under the pointer and starts or stops the drag timer
// as the pointer leaves or re-enters the text.
void onMouseMove(EditState& s, const Message& m) {
    const Point p{m.x, m.y};
    if (s.scroll.dragging()) {
        scrollLines(s, s.scroll.drag(scrollParts(s), p) - s.firstLine);
        return;
    }
    // Moves without the left button held do nothing, even if no button-up ended the drag.
    if (!s.dragging || !(m.buttons & kButtonLeft))
        return;
    s.dragPoint = p;
    if (outsideText(s, p))
        setTimer(s.self, kDragTimerId, kDragScrollMs);
    else
        killTimer(s.self, kDragTimerId);
    std::size_t pos = posFromPoint(s, p);
    // For a double click on "bar" in "foo bar baz", dragging into "foo" anchors at bar's end and
    // puts the caret at foo's start; dragging into "baz" anchors at bar's start and ends at baz's
    // end.
    if (s.wordDrag) {
        // Extend by whole words, keeping the double-clicked word selected.
        if (pos < s.wordStart) {
            s.anchor = s.wordEnd;
            pos = wordAround(s.text, pos).first;
        } else if (pos > s.wordEnd) {
            s.anchor = s.wordStart;
            pos = wordAround(s.text, pos > 0 ? pos - 1 : 0).second;
        } else {
            s.anchor = s.wordStart;
            pos = s.wordEnd;
        }
    }
    if (pos != s.caret)
        moveCaret(s, pos, true);
}

// Ends a text or scroll-bar drag alike. Capture is released by the caller, if needed.
void endDrag(EditState& s) {
    killTimer(s.self, kDragTimerId);
    s.dragging = false;
    s.wordDrag = false;
    s.scroll.end();
}

// Handles the EM_ control messages. Anything else sets handled to false so the default processing
// runs.
MessageResult onControlMessage(const StatePtr& sp, const Message& m, bool& handled) {
    EditState& s = *sp;
    handled = true;
    const MessageId id = m.id;
    // The answer and the optional out-parameters hold the ordered ends, whichever end the anchor
    // is.
    if (id == kEmGetSel) {
        if (auto* start = reinterpret_cast<int*>(m.wParam))
            *start = static_cast<int>(selStart(s));
        if (auto* end = reinterpret_cast<int*>(m.lParam))
            *end = static_cast<int>(selEnd(s));
        return static_cast<MessageResult>(selStart(s));
    }
    if (id == kEmSetSel) {
        const std::size_t n = s.text.size();
        // A negative start removes the selection and keeps the caret where it is.
        if (m.wParam < 0) {
            moveCaret(s, s.caret, false);
            return 1;
        }
        const std::size_t anchor = std::min(static_cast<std::size_t>(m.wParam), n);
        // A negative end means the text's end, so (2, -1) selects from index 2 to the end. Both
        // ends are clamped to the text, and start may exceed end.
        const std::size_t caret =
            m.lParam < 0 ? n : std::min(static_cast<std::size_t>(m.lParam), n);
        s.anchor = anchor;
        moveCaret(s, caret, true);
        return 1;
    }
    if (id == kEmReplaceSel) {
        const auto* text = reinterpret_cast<const std::wstring*>(m.lParam);
        if (!text)
            return 0;
        const std::wstring ins = multiLine(s) ? normalizedBreaks(*text) : *text;
        // wParam nonzero makes the replace undoable; zero also drops the earlier undo snapshot.
        if (replaceRange(s, selStart(s), selEnd(s), ins, UndoGroup::Other, m.wParam != 0))
            notifyUpdate(s.self);
        return 1;
    }
    if (id == kEmLimitText) {
        // Zero or a negative value means no limit. Text already longer than the limit is kept;
        // only later user input is cut.
        s.limit = m.wParam > 0 ? static_cast<std::size_t>(m.wParam) : 0;
        return 1;
    }
    if (id == kEmGetLimitText)
        return static_cast<MessageResult>(s.limit);
    if (id == kEmSetReadOnly) {
        const std::uint32_t st = getStyle(s.self);
        // Only the style changes; the repaint picks up the read-only colours.
        setStyle(s.self, m.wParam ? (st | ES_READONLY) : (st & ~ES_READONLY));
        invalidateAll(s);
        return 1;
    }
    if (id == kEmCanUndo)
        return s.canUndo ? 1 : 0;
    if (id == kEmUndo) {
        const bool changed = undo(s);
        if (changed)
            notifyUpdate(s.self);
        return changed ? 1 : 0;
    }
    if (id == kEmEmptyUndoBuffer) {
        s.canUndo = false;
        s.undoText.clear();
        s.group = UndoGroup::None;
        return 1;
    }
    if (id == kEmCopy)
        return copySelection(s) ? 1 : 0;
    // Each answers 1 only when the text actually changed, and only then notifies the parent.
    if (id == kEmCut || id == kEmPaste || id == kEmClear) {
        const bool changed = id == kEmCut     ? cutSelection(s)
                             : id == kEmPaste ? paste(s)
                                              : deleteSelection(s);
        if (changed)
            notifyUpdate(s.self);
        return changed ? 1 : 0;
    }
    if (id == kEmScrollCaret) {
        ensureCaretVisible(s);
        invalidateAll(s);
        return 1;
    }
    // Counts shown lines, wrapped ones included.
    if (id == kEmGetLineCount)
        return static_cast<MessageResult>(s.lines.size());
    if (id == kEmGetFirstVisibleLine)
        return multiLine(s) ? s.firstLine : 0;
    if (id == kEmLineScroll) {
        if (multiLine(s))
            scrollLines(s, static_cast<int>(m.wParam));
        return 1;
    }
    if (id == kEmPosFromChar) {
        // Accepts positions from 0 to the text's size inclusive; the point is in client
        // coordinates.
        if (m.wParam < 0 || static_cast<std::size_t>(m.wParam) > s.text.size())
            return 0;
        if (auto* out = reinterpret_cast<Point*>(m.lParam))
            *out = caretPoint(s, static_cast<std::size_t>(m.wParam));
        return 1;
    }
    if (id == kEmCharFromPos)
        return static_cast<MessageResult>(
            posFromPoint(s, {static_cast<int>(m.wParam), static_cast<int>(m.lParam)}));
    handled = false;
    return 0;
}

MessageResult editProc(const Message& m) {
    // The initial text is the window text stored by the default procedure, read back once here.
    if (m.id == MessageId::Create) {
        auto sp = detail::createControlState<EditState>(m.window);
        std::wstring initial;
        Message get = makeMessage(m.window, MessageId::GetText);
        get.textOut = &initial;
        defWindowProc(get);
        sp->text = multiLine(*sp) ? normalizedBreaks(initial) : initial;
        relayout(*sp);
        return 0;
    }
    StatePtr sp = stateOf(m.window);
    if (!sp)
        return defWindowProc(m);
    EditState& s = *sp;
    switch (m.id) {
    case MessageId::Destroy:
        // A password's text and undo snapshot are wiped before the state goes; the timers are
        // killed so no later tick reaches a window without state.
        if (password(s)) {
            wipeText(s.text);
            wipeText(s.undoText);
        }
        killTimer(s.self, kCaretTimerId);
        killTimer(s.self, kDragTimerId);
        detail::setControlState(m.window, nullptr);
        return defWindowProc(m);
    case MessageId::SetText: {
        // The default procedure keeps its own copy of the window text too; the edit's own text
        // then follows the new value.
        defWindowProc(m);
        setText(s, m.text ? std::wstring_view(*m.text) : std::wstring_view());
        notifyUpdate(s.self);
        return 1;
    }
    case MessageId::GetText:
        if (m.textOut)
            *m.textOut = s.text;
        return static_cast<MessageResult>(s.text.size());
    case MessageId::GetTextLength:
        return static_cast<MessageResult>(s.text.size());
    case MessageId::SetFont:
        // The line height and all offsets depend on the font, so the layout is rebuilt.
        defWindowProc(m);
        s.setFont(m.font);
        relayout(s);
        ensureCaretVisible(s);
        if (m.redraw)
            invalidateAll(s);
        return 0;
    case MessageId::GetFont:
        if (m.fontOut)
            *m.fontOut = s.font;
        return 0;
    case MessageId::Size:
        // Wrapping depends on the width and visibleLines on the height, so a resize lays out
        // again.
        relayout(s);
        ensureCaretVisible(s);
        invalidateAll(s);
        return defWindowProc(m);
    case MessageId::Paint:
        paint(s);
        return 0;
    case MessageId::SetFocus:
        // The input method is told the field's purpose on each focus, and reset to plain text on
        // losing it.
        s.focused = true;
        // A password must not reach an input method that learns, predicts or looks words up.
        setTextInputPurpose(s.self,
                            password(s) ? TextInputPurpose::Password : TextInputPurpose::Text);
        touchCaret(s);
        invalidateAll(s);
        return 0;
    case MessageId::KillFocus:
        s.focused = false;
        setTextInputPurpose(s.self, TextInputPurpose::Text);
        s.caretOn = false;
        killTimer(s.self, kCaretTimerId);
        invalidateAll(s);
        return 0;
    case MessageId::Enable:
        invalidateAll(s);
        return defWindowProc(m);
    case MessageId::Timer:
        if (m.timerId == kDragTimerId) {
            if (s.dragging)
                dragStep(s);
            else
                killTimer(s.self, kDragTimerId);
            return 0;
        }
        if (m.timerId != kCaretTimerId)
            return defWindowProc(m);
        if (!s.focused) {
            killTimer(s.self, kCaretTimerId);
            return 0;
        }
        // Blinks only for kCaretBlinkForMs after the last touch, then leaves the caret shown and
        // stops the timer.
        if (tickCount() - s.blinkingSince >= kCaretBlinkForMs) {
            // Nobody has typed for a while: the caret rests, shown, and the timer ends.
            killTimer(s.self, kCaretTimerId);
            if (!s.caretOn) {
                s.caretOn = true;
                invalidateCaret(s);
            }
            return 0;
        }
        s.caretOn = !s.caretOn;
        invalidateCaret(s);
        return 0;
    case MessageId::GetDlgCode: {
        // A multi-line edit also claims Enter, so it reaches onChar as a break instead of going to
        // the dialog.
        unsigned code = DLGC_WANTCHARS | DLGC_WANTARROWS;
        if (multiLine(s) && m.key == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case MessageId::KeyDown:
        touchCaret(s); // any key, even one that changes nothing, is the user at work
        if (onKeyDown(sp, m))
            return 0;
        return defWindowProc(m);
    case MessageId::Char:
        onChar(sp, m);
        return 0;
    case MessageId::LButtonDown:
    case MessageId::LButtonDblClk:
        // A click on an unfocused edit first asks for the focus; if the focus is not given, the
        // click is ignored.
        if (!s.focused && !detail::focusForPress(s.self))
            return 0;
        onButtonDown(s, m, m.id == MessageId::LButtonDblClk);
        return 0;
    case MessageId::MouseMove:
        onMouseMove(s, m);
        return 0;
    case MessageId::LButtonUp:
        // Releases capture only when this edit started a drag.
        if (s.dragging || s.scroll.dragging()) {
            endDrag(s);
            releaseCapture();
        }
        return 0;
    case MessageId::CaptureChanged:
        // Losing capture to another window ends any drag without a button release.
        endDrag(s);
        return 0;
    case MessageId::MouseWheel: {
        if (!multiLine(s))
            return defWindowProc(m);
        // Only a multi-line edit scrolls on the wheel; a single line leaves the wheel to the
        // default procedure.
        scrollLines(s, -s.wheel.add(m.wheelDelta) * kWheelLines);
        return 0;
    }
    default:
        break;
    }
    return detail::controlMessageOrDefault(
        m, [&](bool& handled) { return onControlMessage(sp, m, handled); });
}

} // namespace

void registerEditClass() {
    WindowClass cls;
    cls.name = kEditClassName;
    cls.procedure = editProc;
    // CS_DBLCLKS is needed for LButtonDblClk to arrive, which word selection depends on.
    cls.style = CS_DBLCLKS;
    cls.cursor = CursorShape::IBeam;
    registerSystemClass(cls);
}

} // namespace tv::platform
