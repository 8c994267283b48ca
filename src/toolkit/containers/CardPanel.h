#pragma once
// CardPanel: stacks named children and shows one at a time, stretched over the whole panel.
// The main frame switches between sign-in and home with it, the home panel between its screens.

#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"

#include <string>
#include <vector>

namespace tv {

struct Card {
    std::wstring name;
    Component* component = nullptr; // not owned
};

class CardPanel : public Component, public AccessibleParts {
public:
    CardPanel();

    // The cards, in the order they were added.
    const std::vector<Card>& cards() const { return cards_; }
    // Adds a card (hidden); a null component is ignored.
    void addCard(const std::wstring& name, Component* component);
    // Name of the card shown; empty before the first showCard.
    const std::wstring& currentCard() const { return currentCard_; }
    // Hides the other cards and shows this one. Nothing changes when it is shown already; an
    // unknown name hides every card and keeps currentCard().
    void showCard(const std::wstring& name);
    // The cards are screens a user picks (the home panel's): a screen reader is told of a page
    // tab list with one page tab per card, the card shown under its tab. Otherwise the panel is
    // a plain panel showing the current card. Activating a tab asks the selectionChangeListener
    // to show it (index and name of the card), as picking it where the user picks would; without
    // a listener the panel shows it itself. Nothing is drawn differently.
    bool hasPageTabs() const { return pageTabs_; }
    void setPageTabs(bool on);
    // The component of the card shown; null when none.
    Component* currentComponent() const;

    void describeAccessible(platform::AccessibleInfo& info) override;
    AccessibleParts* accessibleParts() override { return pageTabs_ ? this : nullptr; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override;
    bool describePart(std::uint64_t part, platform::AccessibleInfo& info) override;
    void doPartAction(std::uint64_t part, int index) override;
    bool partsHoldWindows() override { return true; }
    std::uint64_t partHolding(platform::Hwnd child) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void paint(Graphics& graphics) override;
    void onSize() override;
    void onMove() override;

private:
    std::vector<Card> cards_;
    std::wstring currentCard_;
    bool pageTabs_ = false;

    void placeCurrent();
};

} // namespace tv
