#pragma once
// For the layer's built-in controls (EditClass.cpp, ComboBoxClass.cpp): what each keeps the same
// way in its window's state, and the steps of their procedures they share.

#include "platform/Dc.h"
#include "platform/Desktop.h"
#include "platform/Font.h"
#include "platform/Handle.h"
#include "platform/Message.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"

namespace tv::platform::detail {

// A control that shows text in a font of its own (SetFont; the default font until then).
struct TextControlState : ControlState {
    Hwnd self;
    Font font;
    Bitmap measureBitmap{1, 1};
    Dc measure{measureBitmap}; // measures text in `font`

    // Takes the font a SetFont message carries (none: the default font).
    void setFont(const Font* f) {
        font = f ? *f : Font();
        measure.selectFont(font);
    }
};

// Creates a control's state for the window a Create message is for and puts it in the window.
template <class State> std::shared_ptr<State> createControlState(Hwnd window) {
    auto state = std::make_shared<State>();
    state->self = window;
    state->setFont(nullptr);
    setControlState(window, state);
    return state;
}

// A press on a control gives it the focus first. False when the window went meanwhile (the
// focus change ran code that destroyed it): the press must go no further.
inline bool focusForPress(Hwnd self) {
    if (getFocus() != self)
        setFocus(self);
    return isWindow(self);
}

// Tells the control's parent (its owner when it has none, as for a popup) of a change: a Command
// message with `notification` and control = the control.
inline void notifyParent(Hwnd self, int notification) {
    Hwnd to = getParent(self);
    if (!to)
        to = getOwner(self);
    if (!to)
        return;
    Message m = makeMessage(to, MessageId::Command);
    m.control = self;
    m.notification = notification;
    m.commandId = 0;
    sendMessage(m);
}

// The end of a control's procedure: its own messages (the control range) go to `handler`
// (sets handled to false for ones it does not know), everything else to default processing.
template <class Handler>
MessageResult controlMessageOrDefault(const Message& m, Handler&& handler) {
    if (m.id >= MessageId::ControlFirst && m.id <= MessageId::ControlLast) {
        bool handled = true;
        const MessageResult r = handler(handled);
        if (handled)
            return r;
    }
    return defWindowProc(m);
}

} // namespace tv::platform::detail
