#include "app/HomePanel.h"

#include "app/ChangePasswordDialog.h"
#include "billing/ContractorProfile.h"
#include "toolkit/draw/Icons.h"

#include <algorithm>
#include <iterator>

namespace tv {

namespace {

constexpr const wchar_t* screenNames[] = {L"Clients",  L"Timesheet", L"Invoices",
                                          L"Payments", L"Passwords", L"Receivables"};

} // namespace

HomePanel::HomePanel(const Clock& clock)
    : timesheetScreen(clock), invoicesScreen(clock), paymentsScreen(clock),
      receivablesScreen(clock) {
    typeName = L"HomePanel";
    toolbar.setActionListener(this);
    menu.setShowSelection(true);
    menu.setSelectionChangeListener(this);
    cards.setPageTabs(true);
    cards.setSelectionChangeListener(this);
}

void HomePanel::beginSession(Session& session) {
    session_ = &session;
    passwordsScreen.session = &session;
}

void HomePanel::endSession() {
    session_ = nullptr;
    passwordsScreen.session = nullptr;
}

void HomePanel::buildContent() {
    removeAll();
    setMargin(0);
    add(&toolbar, 0, 0, 2, 1);
    add(&menu, 0, 1);
    add(&cards, 1, 1);

    if (toolbar.buttons().empty()) {
        toolbar.addButton(logoutButtonId, L"Logout", IconSpec::drawn(DrawnIcon::SignOut),
                          IconPosition::Left);
        toolbar.addButton(changePasswordButtonId, L"Change Password",
                          IconSpec::drawn(DrawnIcon::Password), IconPosition::Left);
        toolbar.addButton(profileButtonId, L"Profile", IconSpec::drawn(DrawnIcon::User),
                          IconPosition::Left);
    }
    if (menu.entries().empty()) {
        for (const wchar_t* name : screenNames)
            menu.addEntry(name);
    }
    if (cards.cards().empty()) {
        cards.addCard(L"Clients", &clientsScreen);
        cards.addCard(L"Timesheet", &timesheetScreen);
        cards.addCard(L"Invoices", &invoicesScreen);
        cards.addCard(L"Payments", &paymentsScreen);
        cards.addCard(L"Passwords", &passwordsScreen);
        cards.addCard(L"Receivables", &receivablesScreen);
    }

    setColumns({300, -1});
    setRows({45, -1});
    onSize();
    // On the home panel the invoices screen stands off the card's edges; inside the invoices
    // dialog it keeps its own margin of 0.
    invoicesScreen.setMargin(20);
    invoicesScreen.onSize();
}

void HomePanel::onSelectionChange(SelectionEvent& event) {
    // A screen reader picked a card's page tab: picked in the menu, as the user would.
    if (event.sourceId == cards.id) {
        const auto at = std::find(std::begin(screenNames), std::end(screenNames), event.text);
        if (at != std::end(screenNames))
            menu.choose(static_cast<int>(at - std::begin(screenNames)));
        return;
    }
    // The menu's entries are the screens in the order of screenNames.
    if (event.sourceId != menu.id || event.index < 0 ||
        event.index >= static_cast<int>(std::size(screenNames)))
        return;
    const std::wstring name = screenNames[event.index];
    const bool changed = cards.currentCard() != name;
    cards.showCard(name);
    // Payments are posted on the invoices screen: coming back, the list shows them.
    if (changed && cards.currentComponent() == &paymentsScreen)
        paymentsScreen.grid.reload();
    // Invoices, hours and payments change on the other screens: read them again.
    if (changed && cards.currentComponent() == &receivablesScreen)
        receivablesScreen.reload();
}

void HomePanel::onAction(ActionEvent& event) {
    // The toolbar tells the index of the pressed button; the button's id says what it does.
    if (event.sourceId != toolbar.id || event.commandId < 0 ||
        event.commandId >= static_cast<int>(toolbar.buttons().size()))
        return;
    switch (toolbar.buttons()[static_cast<std::size_t>(event.commandId)].id) {
    case logoutButtonId:
        if (listener)
            listener->onLogout();
        break;
    case changePasswordButtonId:
        if (session_)
            changeSignInPassword(this, *session_);
        break;
    case profileButtonId: {
        ContractorProfileDialog dialog;
        dialog.showModal(this);
        break;
    }
    default:
        break;
    }
}

} // namespace tv
