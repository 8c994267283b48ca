#pragma once
// InvoicesDialog: the invoices screen in a dialog, for choosing the invoice to work on. It adds
// editing and deleting the selected invoice (deleting is possible only here) and "Select", which
// closes it with `result` 1 and the chosen invoice in `invoice`. 1600 x 900, smaller on a
// smaller screen.

#include "billing/InvoicesComponent.h"
#include "billing/Records.h"
#include "toolkit/controls/Button.h"
#include "toolkit/dialogs/Dialog.h"

namespace tv {

class InvoicesDialog : public Dialog, public ActionListener {
public:
    // The invoices screen inside reads "today" from `clock`.
    explicit InvoicesDialog(const Clock& clock);

    InvoicesComponent invoices;
    InvoiceRecord invoice; // the selected invoice after a result of 1

    Button editButton{L"Edit Invoice"};
    Button deleteButton{L"Delete Invoice"};
    Button selectButton{L"Select"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;
};

} // namespace tv
