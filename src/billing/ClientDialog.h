#pragma once
// ClientDialog: edits the seven values of one client. The caller fills the values (or leaves
// them empty for a new client), runs it with showModal and, when `result` is 1, reads them back.
// Every value is accepted as typed, empty ones included.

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

    bool buildContent() override;
    void onAction(ActionEvent& event) override;
};

} // namespace tv
