#pragma once
// CardPanel: stacks named children and shows one at a time, stretched over the whole panel.
// The main frame switches between sign-in and home with it, the home panel between its screens.

#include "toolkit/core/Component.h"

#include <string>
#include <vector>

namespace tv {

struct Card {
    std::wstring name;
    Component* component = nullptr; // not owned
};

class CardPanel : public Component {
public:
    CardPanel();

    std::vector<Card> cards;
    std::wstring currentCard; // name of the card shown; empty before the first showCard

    // Adds a card (hidden); a null component is ignored.
    void addCard(const std::wstring& name, Component* component);
    // Hides the other cards and shows this one. Nothing changes when it is shown already; an
    // unknown name hides every card and keeps currentCard.
    void showCard(const std::wstring& name);
    // The component of the card shown; null when none.
    Component* currentComponent() const;

    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void paint(Graphics& graphics) override;
    void onSize() override;
    void onMove() override;

private:
    void placeCurrent();
};

} // namespace tv
