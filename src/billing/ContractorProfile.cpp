#include "billing/ContractorProfile.h"

#include "data/Database.h"
#include "platform/Styles.h"
#include "platform/System.h"

namespace tv {

ContractorProfile placeholderContractorProfile() {
    return {L"VENDOR NAME", L"CONTRACTOR NAME", L"VENDOR ADDRESS LINE 1", L"VENDOR ADDRESS LINE 2"};
}

bool loadContractorProfile(ContractorProfile& profile) {
    RowSet rows;
    std::wstring error;
    if (Database::isOpen() &&
        Database::query(L"SELECT vendorname, contractorname, addressline1, addressline2 FROM "
                        L"contractorprofile WHERE id=1",
                        error, rows) &&
        !rows.empty() && rows.front().size() >= 4) {
        const Row& row = rows.front();
        profile = {row[0], row[1], row[2], row[3]};
        return true;
    }
    profile = placeholderContractorProfile();
    return false;
}

bool saveContractorProfile(const ContractorProfile& profile, std::wstring& error) {
    return Database::execute(
        L"INSERT OR REPLACE INTO contractorprofile (id, vendorname, contractorname, addressline1, "
        L"addressline2) VALUES(1," +
            sqlText(profile.vendorname) + L"," + sqlText(profile.contractorname) + L"," +
            sqlText(profile.addressline1) + L"," + sqlText(profile.addressline2) + L")",
        error);
}

ContractorProfileDialog::ContractorProfileDialog() {
    typeName = L"ContractorProfileDialog";
    setTitle(L"Vendor Profile");
    width = 700;
    height = 260;
    okButton.colorStyle = 2;
    cancelButton.colorStyle = 4;
    okButton.actionListener = this;
    cancelButton.actionListener = this;
}

bool ContractorProfileDialog::buildContent() {
    // The fields show what is stored, never the placeholders: those are for the page only.
    if (!loadContractorProfile(profile))
        profile = {};
    vendorNameField.setText(profile.vendorname);
    contractorNameField.setText(profile.contractorname);
    address1Field.setText(profile.addressline1);
    address2Field.setText(profile.addressline2);

    contentPanel.margin = 20;
    contentPanel.add(&vendorNameCaption, 0, 0);
    contentPanel.add(&vendorNameField, 1, 0, 4, 1);
    contentPanel.add(&contractorNameCaption, 0, 1);
    contentPanel.add(&contractorNameField, 1, 1, 4, 1);
    contentPanel.add(&addressCaption, 0, 2);
    contentPanel.add(&address1Field, 1, 2, 4, 1);
    contentPanel.add(&address2Field, 1, 3, 4, 1);
    contentPanel.add(&okButton, 3, 5);
    contentPanel.add(&cancelButton, 4, 5);
    contentPanel.setColumns({160, 150, -1, 100, 100});
    contentPanel.setRows({25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void ContractorProfileDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        const ContractorProfile typed{vendorNameField.getText(), contractorNameField.getText(),
                                      address1Field.getText(), address2Field.getText()};
        std::wstring error;
        if (!saveContractorProfile(typed, error)) {
            platform::messageBox(getHandle(), error, L"",
                                 platform::MB_OK | platform::MB_ICONERROR);
            return;
        }
        profile = typed;
        endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        if (canClose())
            endModal(0);
    }
}

} // namespace tv
