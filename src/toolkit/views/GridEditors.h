#pragma once
// GridEditors: the grid's in-place editors - a text field for Text cells and a list for Choice
// cells (and a masked field made with them that no cell type uses yet) - and the edit in
// progress: which editor is shown, over which cell.
//
// The editors are children of the grid's window. While one is shown, its window procedure is
// watched: Enter keeps the text, Esc drops it, Tab and Shift+Tab ask for the next and previous
// cell, and losing the focus to anything but the grid keeps it. The editors never end an edit
// themselves: they post a command to the grid's window, so that the edit ends after the key or
// focus change that asked for it has been handled, and the grid reads it back with
// takeRequest(). A command posted for an edit that has ended since is ignored.
//
// The watch is undone when the editors are destroyed (with their grid) or their windows are.

#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "platform/Message.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/MaskedField.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/core/Listeners.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class Component;

class GridEditors {
public:
    static constexpr int textEditorHeight = 25;  // the in-place editors' heights
    static constexpr int listEditorHeight = 130; // room for the list's drop-down

    // What the editors asked the grid for.
    enum class Request { Keep, Drop, NextCell, PreviousCell };

    // An edit taken down by close(): where it was and, when there is one to keep, the text.
    struct Closed {
        Component* editor = nullptr;
        std::int64_t row = -1; // absolute
        int column = -1;
        std::optional<std::wstring> text;
        bool editorHadFocus = false;
    };

    TextField textEditor;     // edits Text cells
    MaskedField maskedEditor; // made with the others for masked cells; no cell type uses it yet
    ComboBox listEditor;      // edits Choice cells

    GridEditors();
    ~GridEditors();
    GridEditors(const GridEditors&) = delete;
    GridEditors& operator=(const GridEditors&) = delete;

    // Makes the editors' windows, hidden, inside the owner (the grid) and starts watching them.
    void create(Component& owner);
    // Appends the editors whose windows exist; false when none does.
    bool appendWindows(std::vector<Component*>& children);

    // Shows the editor of a Text or Choice cell at `bounds` (the grid's client coordinates),
    // holding `text` (a Choice editor lists `options`), and gives it the focus. False when that
    // editor has no window.
    bool open(int type, std::int64_t row, int column, const std::wstring& text,
              const std::vector<std::wstring>& options, const platform::Rect& bounds);
    // Ends the edit in progress as far as the editors go (nothing when none is): what was typed
    // (when `keep`, and not an empty list choice, which leaves the cell alone) and where. The
    // editor stays up until hide(), so that judging the change may still show a message box
    // without ending this edit a second time.
    std::optional<Closed> close(bool keep);
    // Hides a closed editor; the focus comes back from it to the grid, but is not taken from
    // wherever the user moved it.
    void hide(const Closed& closed);

    // The command of a request for the edit in progress; nothing for other commands and for
    // requests of an edit that has ended.
    std::optional<Request> takeRequest(int commandId) const;

    Component* active() const { return active_; }
    int activeKind() const { return kind_; } // the type of the cell being edited
    std::int64_t row() const { return row_; }
    int column() const { return column_; }

private:
    // Keeps a choice made in the list.
    struct ListChoice : SelectionChangeListener {
        GridEditors* editors = nullptr;
        void onSelectionChange(SelectionEvent& event) override;
    };
    // An editor window being watched and the procedure it had before.
    struct Hook {
        platform::Hwnd window;
        platform::WindowProc previous = nullptr;
    };

    static platform::MessageResult editorProc(const platform::Message& message);
    void hook(Hook& hook, Component& editor);
    void unhook(Hook& hook);
    Hook* hookOf(platform::Hwnd window);
    void post(int command);
    platform::Hwnd ownerWindow() const;

    Component* owner_ = nullptr;
    ListChoice listChoice_;
    std::array<Hook, 2> hooks_{}; // the text editor's and the list editor's
    Component* active_ = nullptr;
    int kind_ = 0;
    std::int64_t row_ = -1;
    int column_ = -1;
    unsigned editSerial_ = 0; // counts the edits begun, so a late command cannot end a newer one
    unsigned postedSerial_ = 0;
};

} // namespace tv
