#pragma once
// MenuBar: the self-drawn strip of menu titles under a frame's title bar. Clicking a title opens
// its menu; the chosen item's command number reaches the bar's actionListener (sourceId = the
// bar's id, commandId = the number, text = the number in decimal).

#include "toolkit/controls/Menu.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace tv {

class MenuBar : public Component, public AccessibleParts {
public:
    static constexpr int preferredHeight = 30;

    MenuBar();
    ~MenuBar() override;

    // The menus, left to right.
    const std::vector<std::unique_ptr<Menu>>& menus() const { return menus_; }
    // Appends a menu, repaints and answers it (owned by the bar).
    Menu& addMenu(const std::wstring& title);
    // Deletes every menu and repaints when there were any. `recreate` is kept for owners that
    // rebuild their menus; the bar is always ready for new ones.
    void clear(bool recreate = true);

    void describeAccessible(platform::AccessibleInfo& info) override;
    AccessibleParts* accessibleParts() override { return this; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override;
    bool describePart(std::uint64_t part, platform::AccessibleInfo& info) override;
    void doPartAction(std::uint64_t part, int index) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override {}
    int getPreferredHeight() override { return preferredHeight; }
    void paint(Graphics& graphics) override;
    bool onPointer(const PointerEvent& event) override;

private:
    std::vector<std::unique_ptr<Menu>> menus_;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerMoved(const PointerEvent& event);
};

} // namespace tv
