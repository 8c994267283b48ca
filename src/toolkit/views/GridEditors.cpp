#include "toolkit/views/GridEditors.h"

#include "platform/ComboBoxClass.h"
#include "platform/EditClass.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/Component.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridModel.h"

#include <utility>

namespace tv {

using namespace platform;

namespace {

// Commands the editors post to the grid's window.
constexpr int keepCommand = 0x4701;
constexpr int dropCommand = 0x4702;
constexpr int nextCellCommand = 0x4703;
constexpr int previousCellCommand = 0x4704;

} // namespace

GridEditors::GridEditors() {
    listChoice_.editors = this;
    listEditor.setSelectionChangeListener(&listChoice_);
}

GridEditors::~GridEditors() {
    // The editors' windows go after this body; they must not call back into editors that are
    // being taken apart.
    for (Hook& h : hooks_)
        unhook(h);
}

void GridEditors::create(Component& owner) {
    owner_ = &owner;
    for (Component* editor :
         {static_cast<Component*>(&textEditor), static_cast<Component*>(&maskedEditor),
          static_cast<Component*>(&listEditor)}) {
        editor->create(&owner, Bounds{0, 0, 0, 0}, true);
        editor->setVisible(false);
    }
    hook(hooks_[0], textEditor);
    hook(hooks_[1], listEditor);
    active_ = nullptr;
}

bool GridEditors::appendWindows(std::vector<Component*>& children) {
    bool any = false;
    for (Component* editor :
         {static_cast<Component*>(&textEditor), static_cast<Component*>(&maskedEditor),
          static_cast<Component*>(&listEditor)}) {
        if (editor->hasWindow()) {
            children.push_back(editor);
            any = true;
        }
    }
    return any;
}

bool GridEditors::open(int type, std::int64_t row, int column, const std::wstring& text,
                       const std::vector<std::wstring>& options, const Rect& bounds) {
    Component* editor = nullptr;
    int height = 0;
    if (type == cellType::Choice) {
        listEditor.clearItems();
        for (const std::wstring& option : options)
            listEditor.addItem(option);
        listEditor.setSelectedText(text);
        editor = &listEditor;
        height = listEditorHeight;
    } else {
        textEditor.setText(text);
        editor = &textEditor;
        height = textEditorHeight;
    }
    kind_ = type;
    if (!editor->hasWindow())
        return false;
    row_ = row;
    column_ = column;
    ++editSerial_;
    active_ = editor;
    editor->setBounds(bounds.left, bounds.top, bounds.width(), height, true);
    editor->setVisible(true);
    // Typing goes straight into the cell.
    setFocus(editor->getHandle());
    if (editor == &textEditor)
        sendMessage(textEditor.getHandle(), kEmSetSel, 0, -1);
    return true;
}

std::optional<GridEditors::Closed> GridEditors::close(bool keep) {
    if (!active_)
        return std::nullopt;
    Closed closed;
    closed.editor = active_;
    closed.row = row_;
    closed.column = column_;
    const int kind = kind_;
    active_ = nullptr;
    row_ = -1;
    column_ = -1;
    closed.editorHadFocus = getFocus() == closed.editor->getHandle();
    if (keep) {
        std::wstring text =
            kind == cellType::Choice ? listEditor.getSelectedText() : textEditor.getText();
        // A list with nothing chosen (the cell held a text that is not one of the options)
        // leaves the cell alone rather than blanking it.
        if (!(kind == cellType::Choice && text.empty()))
            closed.text = std::move(text);
    }
    return closed;
}

void GridEditors::hide(const Closed& closed) {
    if (!closed.editor)
        return;
    closed.editor->setVisible(false);
    const Hwnd owner = ownerWindow();
    if (isWindow(owner) && (closed.editorHadFocus || getFocus() == closed.editor->getHandle()))
        setFocus(owner);
}

std::optional<GridEditors::Request> GridEditors::takeRequest(int commandId) const {
    static constexpr std::pair<int, Request> commands[] = {
        {keepCommand, Request::Keep},
        {dropCommand, Request::Drop},
        {nextCellCommand, Request::NextCell},
        {previousCellCommand, Request::PreviousCell},
    };
    for (const auto& [command, request] : commands) {
        // Only for the edit that asked.
        if (command == commandId)
            return active_ && postedSerial_ == editSerial_ ? std::optional(request) : std::nullopt;
    }
    return std::nullopt;
}

void GridEditors::ListChoice::onSelectionChange(SelectionEvent&) {
    if (editors->active_ == &editors->listEditor)
        editors->post(keepCommand);
}

Hwnd GridEditors::ownerWindow() const {
    return owner_ ? owner_->getHandle() : Hwnd{};
}

void GridEditors::post(int command) {
    const Hwnd owner = ownerWindow();
    if (!isWindow(owner))
        return;
    postedSerial_ = editSerial_;
    Message m = makeMessage(owner, MessageId::Command);
    m.commandId = command;
    postMessage(m);
}

void GridEditors::hook(Hook& h, Component& editor) {
    const Hwnd window = editor.getHandle();
    if (!isWindow(window) || getWindowProc(window) == &GridEditors::editorProc)
        return;
    h.window = window;
    h.previous = setWindowProc(window, &GridEditors::editorProc);
}

void GridEditors::unhook(Hook& h) {
    if (isWindow(h.window) && getWindowProc(h.window) == &GridEditors::editorProc)
        setWindowProc(h.window, h.previous);
    h = Hook{};
}

GridEditors::Hook* GridEditors::hookOf(Hwnd window) {
    for (Hook& h : hooks_) {
        if (h.window == window)
            return &h;
    }
    return nullptr;
}

MessageResult GridEditors::editorProc(const Message& m) {
    // The editors are children of their grid's window, and the grid holds them: no table of
    // watched windows is needed to find the editors a message is for.
    auto* grid = dynamic_cast<Grid*>(componentFromWindow(getParent(m.window)));
    GridEditors* self = grid ? &grid->editors() : nullptr;
    Hook* h = self ? self->hookOf(m.window) : nullptr;
    if (!h)
        return defWindowProc(m);
    const WindowProc previous = h->previous;
    GridEditors& editors = *self;
    const bool editing = editors.active_ && editors.active_->getHandle() == m.window;
    // Enter and Esc in an open drop-down list choose or close the list.
    auto dropped = [&] {
        return &editors.listEditor == editors.active_ &&
               callWindowProc(previous, makeMessage(m.window, kCbGetDroppedState)) != 0;
    };
    switch (m.id) {
    case MessageId::GetDlgCode:
        // Enter, Esc and Tab belong to the cell being edited, not to a dialog around the grid.
        if (editing && (m.key == VK_RETURN || m.key == VK_ESCAPE || m.key == VK_TAB))
            return static_cast<MessageResult>(callWindowProc(previous, m) | DLGC_WANTALLKEYS |
                                              DLGC_WANTTAB);
        break;
    case MessageId::KeyDown:
        if (!editing)
            break;
        if (m.key == VK_TAB) {
            editors.post((m.modifiers & kModShift) ? previousCellCommand : nextCellCommand);
            return 0;
        }
        if (m.key == VK_RETURN && !dropped()) {
            editors.post(keepCommand);
            return 0;
        }
        if (m.key == VK_ESCAPE && !dropped()) {
            editors.post(dropCommand);
            return 0;
        }
        break;
    case MessageId::Char:
        // The characters of the keys above are not typed into the cell.
        if (editing && (m.character == L'\t' || m.character == L'\r' || m.character == L'\n' ||
                        m.character == 0x1B))
            return 0;
        break;
    case MessageId::KillFocus:
        // Leaving the editor for anything but the grid keeps the edit; the grid ends it itself
        // when the user works in it.
        if (editing && m.control != editors.ownerWindow() && m.control != m.window)
            editors.post(keepCommand);
        break;
    default:
        break;
    }
    const MessageResult result = callWindowProc(previous, m);
    if (m.id == MessageId::Destroy) {
        // The window is gone; its procedure went with it.
        if (Hook* gone = editors.hookOf(m.window))
            *gone = Hook{};
    }
    return result;
}

} // namespace tv
