#pragma once
// HomePanel: the navigation card shown after sign-in. A toolbar across the top carries the
// account actions ("Logout", "Change Password") and the vendor's profile ("Profile"), a button menu
// on the left lists the work screens, and a card panel fills the rest with the screen chosen in the
// menu. Built once, at the first sign-in; logging out and in again shows it as it was left. The
// main frame hands it each sign-in's session, which the password change and the vault use.

#include "billing/ClientsComponent.h"
#include "billing/InvoicesComponent.h"
#include "billing/PaymentsComponent.h"
#include "billing/ReceivablesComponent.h"
#include "billing/TimesheetComponent.h"
#include "toolkit/containers/CardPanel.h"
#include "toolkit/controls/ButtonMenu.h"
#include "toolkit/controls/Toolbar.h"
#include "toolkit/views/GridPanel.h"
#include "vault/PasswordsComponent.h"

namespace tv {

class HomePanelListener {
public:
    virtual ~HomePanelListener() = default;
    // The user chose "Logout". True when the sign-in screen is now shown.
    virtual bool onLogout() = 0;
};

class HomePanel : public GridPanel, public SelectionChangeListener, public ActionListener {
public:
    static constexpr int logoutButtonId = 1002;
    static constexpr int changePasswordButtonId = 1003;
    static constexpr int profileButtonId = 1004;

    // The work screens read "today" from `clock`, the one the sessions hold.
    explicit HomePanel(const Clock& clock);

    Toolbar toolbar;
    ButtonMenu menu;
    CardPanel cards;
    ClientsComponent clientsScreen;
    // The other work screens arrive with their own modules; until then their cards are empty.
    TimesheetComponent timesheetScreen;
    InvoicesComponent invoicesScreen;
    PaymentsComponent paymentsScreen;
    PasswordsComponent passwordsScreen;
    ReceivablesComponent receivablesScreen;
    HomePanelListener* listener = nullptr;

    // The session the screens work in from now on, until endSession.
    void beginSession(Session& session);
    void endSession();
    Session* session() const { return session_; }

    void buildContent() override;
    void onSelectionChange(SelectionEvent& event) override;
    void onAction(ActionEvent& event) override;

private:
    Session* session_ = nullptr;
};

} // namespace tv
