// The seam between the windows and assistive technology: the provider the toolkit installs, the
// switch that says whether anyone listens, and events passed on to the backend.
#include "platform/Accessibility.h"

#include "platform/Platform.h"
#include "platform/Styles.h"
#include "platform/Window.h"

namespace tv::platform {

namespace {

// The installed provider, not owned here. It stays null until setAccessibilityProvider is called
// and may be set back to null.
AccessibilityProvider* g_provider = nullptr;
// Starts false, so notifyAccessible does nothing until something calls
// setAccessibilityActive(true).
bool g_active = false;

} // namespace

// Every enumerator has its own case. The trailing return only covers a value outside the enum,
// such as a cast integer, which then reads like AccessibleRole::None.
const wchar_t* roleName(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::None:
        return L"none";
    case AccessibleRole::Window:
        return L"window";
    case AccessibleRole::Dialog:
        return L"dialog";
    case AccessibleRole::Panel:
        return L"panel";
    case AccessibleRole::PushButton:
        return L"push button";
    case AccessibleRole::Label:
        return L"label";
    case AccessibleRole::Text:
        return L"text";
    case AccessibleRole::PasswordText:
        return L"password text";
    case AccessibleRole::ComboBox:
        return L"combo box";
    case AccessibleRole::List:
        return L"list";
    case AccessibleRole::ListItem:
        return L"list item";
    case AccessibleRole::Table:
        return L"table";
    case AccessibleRole::ColumnHeader:
        return L"column header";
    case AccessibleRole::TableCell:
        return L"table cell";
    case AccessibleRole::Menu:
        return L"menu";
    case AccessibleRole::MenuItem:
        return L"menu item";
    case AccessibleRole::MenuBar:
        return L"menu bar";
    case AccessibleRole::ToolBar:
        return L"tool bar";
    case AccessibleRole::StatusBar:
        return L"status bar";
    case AccessibleRole::PageTab:
        return L"page tab";
    case AccessibleRole::PageTabList:
        return L"page tab list";
    case AccessibleRole::ScrollBar:
        return L"scroll bar";
    case AccessibleRole::Calendar:
        return L"calendar";
    case AccessibleRole::ToolTip:
        return L"tool tip";
    case AccessibleRole::Document:
        return L"document";
    case AccessibleRole::Paragraph:
        return L"paragraph";
    case AccessibleRole::TitleBar:
        return L"title bar";
    }
    return L"none";
}

// Unlike roleName, a value outside the enum answers an empty string rather than a name.
const wchar_t* eventName(AccessibleEventKind kind) {
    switch (kind) {
    case AccessibleEventKind::Focus:
        return L"focus";
    case AccessibleEventKind::NameChanged:
        return L"name";
    case AccessibleEventKind::TextChanged:
        return L"text";
    case AccessibleEventKind::SelectionChanged:
        return L"selection";
    case AccessibleEventKind::ContentChanged:
        return L"content";
    case AccessibleEventKind::ValueChanged:
        return L"value";
    case AccessibleEventKind::WindowOpened:
        return L"open";
    case AccessibleEventKind::WindowClosed:
        return L"close";
    }
    return L"";
}

// Only stores the pointer. The previous provider is neither told nor released.
void setAccessibilityProvider(AccessibilityProvider* provider) {
    g_provider = provider;
}

AccessibilityProvider* accessibilityProvider() {
    return g_provider;
}

bool accessibilityActive() {
    return g_active;
}

void setAccessibilityActive(bool active) {
    g_active = active;
}

// All three must hold: someone listens, a provider is installed, and a backend exists. backend()
// is reached only after hasBackend() answered true. The node is passed on as given.
void notifyAccessible(AccessibleEventKind kind, const AccessibleRef& node) {
    if (!g_active || !g_provider || !hasBackend())
        return;
    backend().accessibleEvent(AccessibleEvent{kind, node});
}

// Filters enumTopLevelWindows to the visible windows and keeps the order it gives them in.
std::vector<Hwnd> accessibleTopLevels() {
    std::vector<Hwnd> out;
    for (Hwnd top : enumTopLevelWindows()) {
        if (isWindowVisible(top))
            out.push_back(top);
    }
    return out;
}

} // namespace tv::platform
