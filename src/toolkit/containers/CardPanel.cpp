/*
 * Keeps an ordered list of named cards, each holding one component, and shows one card at a time
 * filling the panel's client area. A card's component gets a window only once the panel has one:
 * in addCard if the panel already exists, otherwise in onCreated, which creates every card hidden.
 * showCard hides every visible card, creates the chosen one if it has no window yet, shows it and
 * sizes it through placeCurrent, which onSize also calls. For accessibility, each card is a
 * page-tab part numbered from 1, so part n is cards_[n - 1]. Activating a part goes to the
 * selection-change listener when one is set, and otherwise shows that card.
 */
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

// A null component is ignored. Duplicate names are both kept, and every lookup by name stops at
// the first match.
void CardPanel::addCard(const std::wstring& name, Component* component) {
    if (!component)
        return;
    component->parent = this;
    if (isWindow(getHandle()))
        component->create(this, Bounds{0, 0, 0, 0}, false);
    cards_.push_back({name, component});
}

void CardPanel::showCard(const std::wstring& name) {
    // Choosing the card already current does nothing, not even re-showing it.
    if (name == currentCard_)
        return;
    Component* chosen = nullptr;
    for (Card& card : cards_) {
        Hwnd w = card.component->getHandle();
        if (isWindow(w) && isWindowVisible(w))
            showWindow(w, SW_HIDE);
        if (card.name == name)
            chosen = card.component;
    }
    // An unknown name still leaves every card hidden, and currentCard_ keeps its old value.
    if (!chosen)
        return;
    currentCard_ = name;
    // Selection events go out only when the panel presents itself as page tabs and has a window.
    if (pageTabs_ && isWindow(getHandle()))
        tv::notifyAccessible(AccessibleEventKind::SelectionChanged, *this);
    if (!isWindow(chosen->getHandle()) && isWindow(getHandle())) {
        Rect client = getClientRect(getHandle());
        // A card made here is created visible and covers the client rectangle right away.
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

void CardPanel::setPageTabs(bool on) {
    pageTabs_ = on;
}

Component* CardPanel::currentComponent() const {
    if (currentCard_.empty())
        return nullptr;
    for (const Card& card : cards_) {
        if (card.name == currentCard_)
            return card.component;
    }
    return nullptr;
}

bool CardPanel::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                                bool& registerClass) {
    text.clear();
    // A visible child window whose class is registered by the layer.
    style = WS_CHILD | WS_VISIBLE;
    className = L"CardPanelContainer";
    registerClass = true;
    return true;
}

void CardPanel::onCreated() {
    for (Card& card : cards_)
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
    // Fills the whole client area, so any part no card covers shows the panel background.
    dc->fillRect(getClientRect(getHandle()), panelBackground);
    dc->setTextColor(panelText);
}

void CardPanel::placeCurrent() {
    if (currentCard_.empty() || !isWindow(getHandle()))
        return;
    Rect client = getClientRect(getHandle());
    for (Card& card : cards_) {
        if (card.name == currentCard_ && isWindow(card.component->getHandle())) {
            // The current card's window is placed at 0,0 with the client size. Example: a 300 x
            // 200 client area gives the card bounds 0, 0, 300, 200.
            card.component->setBounds(0, 0, client.width(), client.height(), true);
            return;
        }
    }
}

void CardPanel::onSize() {
    placeCurrent();
}

void CardPanel::describeAccessible(AccessibleInfo& info) {
    info.role = pageTabs_ ? AccessibleRole::PageTabList : AccessibleRole::Panel;
}

void CardPanel::partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) {
    // One part per card, numbered to match describePart and partHolding.
    listParts(part, cards_.size(), out);
}

bool CardPanel::describePart(std::uint64_t part, AccessibleInfo& info) {
    // Part 0 and numbers past the card count are rejected. With three cards, parts 1 to 3 map to
    // cards_[0] to cards_[2].
    if (part == 0 || part > cards_.size() || !isWindow(getHandle()))
        return false;
    const Card& card = cards_[part - 1];
    info.role = AccessibleRole::PageTab;
    info.name = card.name;
    info.states |= accessibleState::Selectable;
    if (isWindowEnabled(getHandle()))
        info.states |= accessibleState::Enabled;
    if (card.name == currentCard_) {
        info.states |= accessibleState::Selected;
        // The tab has no face of its own: it is where its card is.
        if (isWindowVisible(getHandle())) {
            info.states |= accessibleState::Showing;
            info.bounds = getWindowRect(getHandle());
        }
    }
    info.actions = {actionActivate};
    return true;
}

void CardPanel::doPartAction(std::uint64_t part, int index) {
    (void)index;
    // Activation is the only action, so `index` is ignored and only the part number is checked.
    if (part == 0 || part > cards_.size())
        return;
    const std::wstring name = cards_[part - 1].name; // the listener may change the cards
    if (selectionChangeListener())
        fireSelectionChange(static_cast<int>(part - 1), name);
    else
        showCard(name);
}

std::uint64_t CardPanel::partHolding(Hwnd child) {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i].component->getHandle() == child)
            return i + 1;
    // 0 means `child` is no card's window.
    return 0;
}

void CardPanel::onMove() {
    // Passes the move on to every card, including hidden ones.
    for (Card& card : cards_)
        card.component->onMove();
}

} // namespace tv
