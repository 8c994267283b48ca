#pragma once
// "Save e-invoice": the person chooses the format (Factur-X, the PDF that carries the invoice's
// XML, by default; or XRechnung as CII or UBL XML) and the file, proposed beside where the
// invoice page is proposed when printed to a file and named like it. Save hands both to the
// program's e-invoice saver; what it refuses (an invoice not issued, details missing) is shown
// and the dialog stays open, so another format or file can be chosen or the dialog cancelled.

#include "billing/EInvoiceSaver.h"
#include "billing/IssuedInvoice.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

// The formats as the dialog lists them, in the order of EInvoiceFormat.
std::wstring eInvoiceFormatChoice(EInvoiceFormat format);
// ".xml" or ".pdf".
std::wstring eInvoiceExtension(EInvoiceFormat format);

class EInvoiceSaveDialog : public Dialog, public ActionListener, public SelectionChangeListener {
public:
    // Saves invoice `invoiceid` through `saver`; the file proposed is `baseName` (without an
    // extension) in the folder files are proposed in.
    EInvoiceSaveDialog(EInvoiceSaver& saver, std::wstring invoiceid, std::wstring baseName);

    EInvoiceFormat format = EInvoiceFormat::FacturX; // the choice; after a result of 1, saved
    std::wstring file;                               // the file's path; after 1, the one written

    Label formatCaption{L"Format:"};
    ComboBox formatCombo;
    Label fileCaption{L"File:"};
    TextField fileField;
    Button saveButton{L"Save"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;
    // A new format changes the proposed file's extension.
    void onSelectionChange(SelectionEvent& event) override;

private:
    void save();

    EInvoiceSaver& saver_;
    std::wstring invoiceid_;
    std::wstring baseName_;
};

} // namespace tv
