/*
 * A self-drawn text field: printable characters are appended, backspace removes the last one and
 * other control characters are ignored; each change stores the text, repaints and sends the parent
 * a Command carrying EN_UPDATE and this window. A click takes focus; painting fills white and
 * draws the text on one line, 4 pixels in. registerProbeText must run before windows of kTextClass
 * are created.
 */
#include "ProbeText.h"

#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Window.h"

#include <string>

namespace tv::platform {

const wchar_t* const kTextClass = L"ProbeText";

namespace {

MessageResult textProc(const Message& m) {
    switch (m.id) {
    case MessageId::Char: {
        std::wstring text = getWindowText(m.window);
        // Backspace (8) drops the last character; on empty text it returns early, so nothing is
        // repainted or notified.
        if (m.character == 8) {
            if (text.empty())
                return 0;
            text.pop_back();
        } else if (m.character >= 0x20) {
            text.push_back(m.character);
        } else {
            return 0;
        }
        setWindowText(m.window, text);
        invalidateRect(m.window, nullptr, true);
        // Sent only after the new text is stored, so a parent reading the text on EN_UPDATE sees
        // the change.
        Message n = makeMessage(getParent(m.window), MessageId::Command);
        n.notification = EN_UPDATE;
        n.control = m.window;
        sendMessage(n);
        return 0;
    }
    case MessageId::LButtonDown:
        setFocus(m.window);
        return 0;
    case MessageId::Paint: {
        Paint p(m.window);
        const Rect r = getClientRect(m.window);
        p.dc().fillRect(r, rgb(0xFF, 0xFF, 0xFF));
        p.dc().setBkMode(BkMode::Transparent);
        p.dc().drawText(getWindowText(m.window), {r.left + 4, r.top, r.right, r.bottom},
                        dt::Left | dt::VCenter | dt::SingleLine | dt::NoPrefix);
        return 0;
    }
    default:
        return defWindowProc(m);
    }
}

} // namespace

void registerProbeText() {
    registerClass({kTextClass, textProc, 0, std::nullopt, CursorShape::IBeam});
}

} // namespace tv::platform
