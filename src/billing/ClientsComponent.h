#pragma once
// ClientsComponent: the clients screen. A paged grid of the clients in name order with Add, Edit
// and Delete; editing happens in the ClientDialog, and a client that invoices still refer to
// cannot be deleted. Every change is written at once and the grid's page is fetched again.

#include "billing/IssuedInvoice.h"
#include "data/SqlValue.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class ClientsComponent : public GridPanel,
                         public ActionListener,
                         public Pager,
                         public RowDoubleClickListener {
public:
    ClientsComponent();

    Label title{L"Client Entries"};
    Grid grid;
    Button addButton{L"Add"};
    Button editButton{L"Edit"};
    Button deleteButton{L"Delete"};

    void buildContent() override;
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override;
    void onRowDoubleClick(RowEvent& event) override;
    void onAction(ActionEvent& event) override;

private:
    // Runs an insert or update of a client: the list shows the outcome, or the error is shown.
    void store(const SqlStatement& statement);
    // The client's row and, when they changed from `before`, its tax details, in one transaction.
    // `id` is empty for a client being added: the details go with the row just inserted.
    void store(const SqlStatement& statement, const std::wstring& id,
               const ClientTaxDetails& details, const ClientTaxDetails& before);
    void addClient();
    void editClient(std::int64_t row);
    void deleteSelectedClient();
    void warn(const std::wstring& text, const std::wstring& caption = L"");
};

} // namespace tv
