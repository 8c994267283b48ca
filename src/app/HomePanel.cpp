#include "app/HomePanel.h"

#include "app/ChangePasswordDialog.h"
#include "billing/ContractorProfile.h"
#include "toolkit/draw/Icons.h"

namespace tv {

namespace {

constexpr const wchar_t* screenNames[] = {L"Clients",  L"Timesheet", L"Invoices",
                                          L"Payments", L"Passwords", L"Receivables"};

} // namespace

HomePanel::HomePanel() {
    typeName = L"HomePanel";
    toolbar.actionListener = this;
    menu.showSelection = true;
    menu.selectionChangeListener = this;
}

void HomePanel::buildContent() {
    removeAll();
    margin = 0;
    add(&toolbar, 0, 0, 2, 1);
    add(&menu, 0, 1);
    add(&cards, 1, 1);

    if (toolbar.buttons.empty()) {
        toolbar.addButton(logoutButtonId, L"Logout", IconSpec::drawn(35), 1);
        toolbar.addButton(changePasswordButtonId, L"Change Password", IconSpec::drawn(63), 1);
        toolbar.addButton(profileButtonId, L"Profile", IconSpec::drawn(72), 1);
    }
    if (menu.entries.empty()) {
        for (const wchar_t* name : screenNames)
            menu.addEntry(name);
    }
    if (cards.cards.empty()) {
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
    invoicesScreen.margin = 20;
    invoicesScreen.onSize();
}

void HomePanel::onSelectionChange(SelectionEvent& event) {
    for (const wchar_t* name : screenNames) {
        if (event.text == name) {
            const bool changed = cards.currentCard != name;
            cards.showCard(name);
            // Payments are posted on the invoices screen: coming back, the list shows them.
            if (changed && event.text == L"Payments")
                paymentsScreen.grid.reload();
            // Invoices, hours and payments change on the other screens: read them again.
            if (changed && event.text == L"Receivables")
                receivablesScreen.reload();
            return;
        }
    }
}

void HomePanel::onAction(ActionEvent& event) {
    if (event.text == L"Logout") {
        if (listener)
            listener->onLogout();
    } else if (event.text == L"Change Password") {
        changeSignInPassword(this);
    } else if (event.text == L"Profile") {
        ContractorProfileDialog dialog;
        dialog.showModal(this);
    }
}

} // namespace tv
