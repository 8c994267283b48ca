/*
 * Shows an InvoicesComponent in a dialog with Edit, Delete, Select and Cancel buttons below it,
 * each reporting to this dialog's onAction. Edit and Delete call the component's selected-row
 * actions. Select copies the selected row into invoice and closes with 1, and Cancel closes with
 * 0.
 */
#include "billing/InvoicesDialog.h"

#include "toolkit/dialogs/MessageBox.h"

namespace tv {

InvoicesDialog::InvoicesDialog(const Clock& clock) : invoices(clock) {
    typeName = L"InvoicesDialog";
    setTitle(L"Invoices");
    width = 1600;
    height = 900;
    editButton.setColorStyle(ButtonStyle::Green);
    deleteButton.setColorStyle(ButtonStyle::Red);
    cancelButton.setColorStyle(ButtonStyle::Red);
    for (Button* button : {&editButton, &deleteButton, &selectButton, &cancelButton})
        button->setActionListener(this);
}

bool InvoicesDialog::buildContent() {
    contentPanel.setMargin(20);
    contentPanel.add(&invoices, 0, 0, 5, 1);
    contentPanel.add(&editButton, 0, 2);
    contentPanel.add(&deleteButton, 1, 2);
    contentPanel.add(&selectButton, 3, 2);
    contentPanel.add(&cancelButton, 4, 2);
    // The middle column takes the remaining width, which pushes Select and Cancel to the right
    // edge. The thin middle row separates the buttons from the component.
    contentPanel.setColumns({120, 120, -1, 100, 100});
    contentPanel.setRows({-1, 5, 30});
    contentPanel.onSize();
    return true;
}

void InvoicesDialog::onAction(ActionEvent& event) {
    if (event.sourceId == editButton.id) {
        invoices.editSelectedInvoice();
    } else if (event.sourceId == deleteButton.id) {
        invoices.deleteSelectedInvoice();
    } else if (event.sourceId == selectButton.id) {
        // Without a readable selected row, the warning is shown and the dialog stays open.
        if (!invoices.readSelectedInvoice(invoice)) {
            showMessageBox(*this, L"No invoice is currently selected", MessageKind::Warning);
            return;
        }
        endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        endModal(0);
    }
}

} // namespace tv
