/*
 * Gives every panel the same window: a visible child with no text, whose class name comes from the
 * subclass and which asks for that class to be registered. Children are listed only while their
 * window exists, and a move is passed on to each child.
 */
#include "toolkit/core/PanelBase.h"

#include "platform/Styles.h"
#include "platform/Window.h"

namespace tv {

using namespace platform;

PanelBase::PanelBase() : PanelBase(WindowRole::Plain) {}

PanelBase::PanelBase(WindowRole role) : Component(role) {
    typeName = L"PanelBase";
}

bool PanelBase::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                                bool& registerClass) {
    text.clear();
    style = WS_CHILD | WS_VISIBLE;
    className = getWindowClassName();
    registerClass = true;
    return true;
}

bool PanelBase::getChildren(std::vector<Component*>& list) {
    list.clear();
    for (const ChildCell& cell : children) {
        // A cell may hold no component, or one whose window was never created or is already gone.
        // Both kinds are left out of the list.
        if (cell.component && isWindow(cell.component->getHandle()))
            list.push_back(cell.component);
    }
    return true;
}

void PanelBase::onMove() {
    for (const ChildCell& cell : children) {
        // Null cells are skipped. Unlike getChildren, this tells children even when their window
        // does not exist.
        if (cell.component)
            cell.component->onMove();
    }
}

} // namespace tv
