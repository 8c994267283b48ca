#pragma once
// InvoicesComponent: the invoices screen. A paged grid of the invoices in start-date order,
// filtered by invoice number, client and a range of start dates (the filters take effect on
// "Apply Filter(s)"; at creation they cover the current year through the end of the next, UTC).
// A double click edits an invoice in the InvoiceDetailsDialog; "Pay Invoice" records a payment
// through the InvoicePaymentDialog and marks the invoice paid. The InvoicesDialog embeds it and
// adds editing, deleting and choosing the selected invoice.
//
// Every change of several statements is one transaction: it takes effect whole or not at all.
// An issued invoice is refused every change and the deletion, with the reason; payments go on.

#include "billing/Records.h"
#include "data/PagedQuery.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class InvoicesComponent : public GridPanel,
                          public ActionListener,
                          public Pager,
                          public RowDoubleClickListener {
public:
    // The default filters (this year and the next) and the dialogs' dates follow "today" by
    // `clock`.
    explicit InvoicesComponent(const Clock& clock);

    // The client filter: empty until a client is chosen, emptied again by "Clear Client".
    std::wstring clientId;
    std::wstring clientName;
    // Empty, or " WHERE " and the conditions of the filters; rebuilt by applyFilters().
    // The invoices the filters let through, in start order.
    PageQuery listQuery{L"invoices", {}, L"", {}, L"startdate", false};

    Label title{L"Invoices"};
    Grid grid;
    Label filtersCaption{L"Filters"};
    Label startCaption{L"Start Date:"};
    DateTimePicker startFilter;
    Label endCaption{L"End Date:"};
    DateTimePicker endFilter;
    Label numberCaption{L"Invoice Number:"};
    TextField numberFilter;
    Label clientCaption{L"Selected Client"};
    Label clientLabel;
    Button selectClientButton{L"Select Client"};
    Button applyButton{L"Apply Filter(s)"};
    Button clearClientButton{L"Clear Client"};
    Button payButton{L"Pay Invoice"};
    // Offered only when the program has an e-invoice saver (billing/EInvoiceSaver.h).
    Button eInvoiceButton{L"Save e-invoice..."};

    void buildContent() override;
    // Its grid's pages.
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override;
    void onAction(ActionEvent& event) override;
    void onRowDoubleClick(RowEvent& event) override;

    // Rebuilds listQuery from the filter controls and shows the first page again.
    void applyFilters();
    // The list's condition and its values for the given filter texts: invoice number, client id,
    // first and last start date. A number or client id counts when it reads above 0 and is bound
    // as the number read; a date counts when it has 10 characters.
    static PageQuery buildListQuery(const std::wstring& number, const std::wstring& client,
                                    const std::wstring& start, const std::wstring& end);

    // The selected row as an invoice; false when no row of the list is selected.
    bool readSelectedInvoice(InvoiceRecord& invoice);
    // Writes the invoice's ten values into the selected row (the grid is not fetched again).
    void writeSelectedInvoice(const InvoiceRecord& invoice);
    // Edits the selected row's invoice: the details dialog, the question when the period
    // narrows, the overlap check, then the invoice, its hours outside the period and its hours'
    // client written in one transaction.
    void editSelectedInvoice();
    // Asks, then deletes the selected row's invoice and its hours in one transaction.
    void deleteSelectedInvoice();
    // Records a payment of the selected row's invoice and marks it paid.
    void paySelectedInvoice();
    // Saves the selected row's invoice as an e-invoice, asking first whether to issue it when it
    // is not issued and the vendor has tax details.
    void saveSelectedEInvoice();

private:
    const Clock& clock_;
    bool readInvoice(std::int64_t row, InvoiceRecord& invoice);
    void editInvoice(std::int64_t row);
    void selectClient();
    void clearClient();
    void showError(const std::wstring& text, const std::wstring& caption = L"");
};

// Deletes invoice `invoiceid` with its hours in one transaction, unless payments are recorded
// against it: `payments` then receives how many, and nothing changes. False, with SQLite's message
// in `error`, when the file could not be read or changed.
bool deleteInvoiceWithoutPayments(std::int64_t invoiceid, std::int64_t& payments,
                                  std::wstring& error);

} // namespace tv
