/*
 * Subclasses its EDIT window: onCreated puts windowProc in place and saves the previous procedure
 * in passOn_. windowProc takes typed characters and passes every other message on. Each character
 * is applied to a copy of the window text, by numericKey when numeric_ is set and by maskKey
 * otherwise. That function edits the text and caret and returns Accept, Refuse or Drop, and only
 * Accept writes them back. Writing the text raises the update notification that EditInput turns
 * into the change event. The destructor puts the saved procedure back.
 */
#include "toolkit/controls/MaskedField.h"

#include "platform/EditClass.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/controls/EditInput.h"

#include <cwctype>

namespace tv {

using namespace platform;

namespace {

constexpr wchar_t kBackspace = 8;

enum class Outcome {
    Accept, // write the new text and caret
    Refuse, // beep, change nothing
    Drop,   // change nothing, silently
};

// These three mask characters take typed input; any other mask character is a literal copied into
// the text.
bool isPlaceholder(wchar_t m) {
    return m == L'#' || m == L'@' || m == L'*';
}

bool fitsPlaceholder(wchar_t m, wchar_t c) {
    switch (m) {
    case L'#':
        return std::iswdigit(static_cast<wint_t>(c)) != 0;
    case L'@':
        return std::iswalpha(static_cast<wint_t>(c)) != 0;
    case L'*':
        return std::iswalnum(static_cast<wint_t>(c)) != 0;
    default:
        return false;
    }
}

// Backspace removes the character before the caret. A digit after the point is dropped once the
// decimals are full, and every such digit is dropped when decimals is below 0. Example: decimals
// 2, text "3.14", caret 4 gives after = 2, so Drop. Digits before the point are always inserted.
Outcome numericKey(std::wstring& text, std::size_t& caret, int decimals, wchar_t c) {
    if (c == kBackspace) {
        if (caret == 0)
            return Outcome::Refuse;
        text.erase(caret - 1, 1);
        --caret;
        return Outcome::Accept;
    }
    if (std::iswdigit(static_cast<wint_t>(c))) {
        const std::size_t point = text.find(L'.');
        if (point != std::wstring::npos && caret > point) {
            const std::size_t after = text.size() - point - 1;
            if (decimals < 0 || after >= static_cast<std::size_t>(decimals))
                return Outcome::Drop;
        }
        text.insert(caret, 1, c);
        ++caret;
        return Outcome::Accept;
    }
    if (c == L'.') {
        // Whatever followed the caret goes: the point starts the decimals afresh.
        text.resize(caret);
        text.push_back(L'.');
        ++caret;
        return Outcome::Accept;
    }
    return Outcome::Refuse;
}

// Example: mask "##/##", text "12", caret 2, typing '3': p skips '/' to 3, the text is padded to
// "12/#", and then it becomes "12/3" with caret 4.
Outcome maskKey(std::wstring& text, std::size_t& caret, const std::wstring& mask, wchar_t c) {
    if (text.size() > mask.size())
        text.resize(mask.size());
    // A program's text may have been longer than the mask; the caret cannot stay past it.
    caret = std::min(caret, text.size());

    if (c == kBackspace) {
        if (caret == 0)
            return Outcome::Refuse;
        --caret;
        if (caret == 0) {
            text.clear();
            return Outcome::Accept;
        }
        // Backspace skips back over literals and cuts the text at the landing place. From "12/"
        // with caret 3, the caret goes to 2 ('/') and then 1, leaving "1".
        while (!isPlaceholder(mask[caret])) {
            --caret;
            if (caret == 0) {
                text.clear();
                return Outcome::Accept;
            }
        }
        text.resize(std::min(text.size(), caret));
        return Outcome::Accept;
    }

    std::size_t p = caret;
    while (p < mask.size() && !isPlaceholder(mask[p]))
        ++p;
    if (p >= mask.size())
        return Outcome::Refuse;
    if (!fitsPlaceholder(mask[p], c))
        return Outcome::Refuse;
    // The gap up to the placeholder is filled from the mask itself, so literals and still-open
    // placeholders appear as mask characters.
    while (text.size() < p + 1)
        text.push_back(mask[text.size()]);
    text[p] = c;

    caret = p + 1;
    // The literals after the typed character are appended, so the caret lands on the next
    // placeholder.
    while (caret < mask.size() && !isPlaceholder(mask[caret])) {
        if (text.size() == caret)
            text.push_back(mask[caret]);
        ++caret;
    }
    if (text.size() > mask.size())
        text.resize(mask.size());
    return Outcome::Accept;
}

} // namespace

MaskedField::MaskedField() {
    typeName = L"MaskedField";
}

// The procedure is restored only while this class's procedure is still installed, so one put in
// later is not overwritten.
MaskedField::~MaskedField() {
    // This part of the object goes first: the window's messages go straight on from now.
    if (isWindow(getHandle()) && getWindowProc(getHandle()) == &MaskedField::windowProc)
        setWindowProc(getHandle(), passOn_);
}

bool MaskedField::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                                  std::wstring& className, bool& registerClass) {
    editCreateParams(windowText, style, className, registerClass, alignmentStyle());
    return true;
}

void MaskedField::onCreated() {
    fillWindow();
    // The window's data slot already leads to this component (Component::create).
    WindowProc current = getWindowProc(getHandle());
    // The check keeps windowProc from being saved as passOn_, where it would call itself.
    if (current != &MaskedField::windowProc) {
        passOn_ = current;
        setWindowProc(getHandle(), &MaskedField::windowProc);
    }
}

void MaskedField::onTypedCharacter(wchar_t c) {
    int selStart = 0;
    // Only the selection's start is read and used as the caret; it is clamped to the text's
    // length.
    sendMessage(getHandle(), kEmGetSel, reinterpret_cast<std::intptr_t>(&selStart), 0);
    std::wstring value = getWindowText(getHandle());
    std::size_t caret =
        selStart < 0 ? 0 : std::min(static_cast<std::size_t>(selStart), value.size());

    Outcome outcome =
        numeric_ ? numericKey(value, caret, decimals_, c) : maskKey(value, caret, mask_, c);
    if (outcome == Outcome::Refuse) {
        messageBeep(MB_ICONEXCLAMATION);
        return;
    }
    if (outcome == Outcome::Drop)
        return;
    Hwnd self = getHandle();
    setWindowText(self, value); // raises the update notification, hence the change event
    // The listener runs inside setWindowText, so the window is checked again before the caret is
    // placed.
    if (isWindow(self))
        sendMessage(self, kEmSetSel, static_cast<std::intptr_t>(caret),
                    static_cast<std::intptr_t>(caret));
}

MessageResult MaskedField::windowProc(const Message& m) {
    auto* self =
        static_cast<MaskedField*>(reinterpret_cast<Component*>(getWindowUserData(m.window)));
    if (!self || self->getHandle() != m.window || !self->passOn_)
        return defWindowProc(m);
    // Other messages, a read-only field, and a field with neither numeric mode nor a mask all go
    // to the saved procedure unchanged.
    if (m.id != MessageId::Char || self->isReadOnly() || (!self->numeric_ && self->mask_.empty()))
        return callWindowProc(self->passOn_, m);
    if (m.character == L'\t')
        return callWindowProc(self->passOn_, m); // the toolkit's Tab rule takes it
    self->onTypedCharacter(m.character);
    // Returning 0 means the edit control never sees the character; the text was already written by
    // onTypedCharacter.
    return 0;
}

} // namespace tv
