#pragma once
// ClientDialog: edits the seven values of one client. The caller fills the values (or leaves
// them empty for a new client), runs it with showModal and, when `result` is 1, reads them back.
// Every value is accepted as typed, empty ones included.
//
// "Tax and e-invoicing..." edits the client's tax details (a ClientTaxDetailsDialog) in
// `taxDetails`; the caller stores them with the client when the result is 1.

#include "billing/IssuedInvoice.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

class ClientDialog : public Dialog, public ActionListener {
public:
    ClientDialog();

    // The client's values, in the order of the clients table.
    std::wstring name;
    std::wstring addressline1;
    std::wstring addressline2;
    std::wstring telephone;
    std::wstring contactname;
    std::wstring contacttelephone;
    std::wstring realclientname;
    // The client's tax and e-invoicing details: the caller fills them (empty for a new client)
    // and stores them after a result of 1.
    ClientTaxDetails taxDetails;

    Label nameCaption{L"Name:"};
    TextField nameField;
    Label addressCaption{L"Address:"};
    TextField address1Field;
    TextField address2Field;
    Label telephoneCaption{L"Telephone:"};
    TextField telephoneField;
    Label contactNameCaption{L"Contact Name:"};
    TextField contactNameField;
    Label contactTelephoneCaption{L"Contact Telephone:"};
    TextField contactTelephoneField;
    Label realNameCaption{L"Client Name:"};
    TextField realNameField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};
    Button taxButton{L"Tax and e-invoicing..."};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;
};

} // namespace tv
