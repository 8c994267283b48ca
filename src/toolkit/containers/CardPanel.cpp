#include "toolkit/containers/CardPanel.h"

#include "platform/Dc.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

namespace tv {

using namespace platform;

// Tab goes on into the card shown, as into any panel of controls.
CardPanel::CardPanel() : Component(WindowRole::ControlParent) {
    typeName = L"CardPanel";
}

void CardPanel::addCard(const std::wstring& name, Component* component) {
    if (!component)
        return;
    component->parent = this;
    if (isWindow(getHandle()))
        component->create(this, Bounds{0, 0, 0, 0}, false);
    cards.push_back({name, component});
}

void CardPanel::showCard(const std::wstring& name) {
    if (name == currentCard)
        return;
    Component* chosen = nullptr;
    for (Card& card : cards) {
        Hwnd w = card.component->getHandle();
        if (isWindow(w) && isWindowVisible(w))
            showWindow(w, SW_HIDE);
        if (card.name == name)
            chosen = card.component;
    }
    if (!chosen)
        return;
    currentCard = name;
    if (!isWindow(chosen->getHandle()) && isWindow(getHandle())) {
        Rect client = getClientRect(getHandle());
        chosen->create(this, Bounds{client.left, client.top, client.right, client.bottom}, true);
    }
    Hwnd w = chosen->getHandle();
    if (!isWindow(w))
        return; // made when the panel gets its window
    // The card's own flag decides, not the parent's state, so ask the window's style.
    if (!(getStyle(w) & WS_VISIBLE))
        showWindow(w, SW_SHOW);
    placeCurrent();
}

Component* CardPanel::currentComponent() const {
    if (currentCard.empty())
        return nullptr;
    for (const Card& card : cards) {
        if (card.name == currentCard)
            return card.component;
    }
    return nullptr;
}

bool CardPanel::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                                bool& registerClass) {
    text.clear();
    style = WS_CHILD | WS_VISIBLE;
    className = L"CardPanelContainer";
    registerClass = true;
    return true;
}

void CardPanel::onCreated() {
    for (Card& card : cards)
        card.component->create(this, Bounds{0, 0, 0, 0}, false);
    // A card chosen before the panel had a window is shown now; otherwise it would stay hidden
    // until another card was chosen.
    if (Component* current = currentComponent()) {
        if (isWindow(current->getHandle())) {
            showWindow(current->getHandle(), SW_SHOW);
            placeCurrent();
        }
    }
}

void CardPanel::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    dc->fillRect(getClientRect(getHandle()), panelBackground);
    dc->setTextColor(panelText);
}

void CardPanel::placeCurrent() {
    if (currentCard.empty() || !isWindow(getHandle()))
        return;
    Rect client = getClientRect(getHandle());
    for (Card& card : cards) {
        if (card.name == currentCard && isWindow(card.component->getHandle())) {
            card.component->setBounds(0, 0, client.width(), client.height(), true);
            return;
        }
    }
}

void CardPanel::onSize() {
    placeCurrent();
}

void CardPanel::onMove() {
    for (Card& card : cards)
        card.component->onMove();
}

} // namespace tv
