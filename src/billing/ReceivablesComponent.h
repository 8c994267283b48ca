#pragma once
// ReceivablesComponent: the "Receivables" screen. Who owes what as of a day: one row per client
// (invoiced, received, outstanding, the oldest unpaid invoice's end date and the outstanding by
// age), a total row, and a chart of the last twelve months' billing and receipts. "As of" is
// today (UTC) until the date picker moves it. A double click on a client lists its invoices
// (ReceivableInvoicesDialog); a double click there opens the invoice's page.
//
// The invoices' amounts are read once each time the screen is shown (reload); moving "as of"
// only works the figures out again from what was read.

#include "billing/Receivables.h"
#include "data/RowStream.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/controls/Label.h"
#include "toolkit/dialogs/Dialog.h"
#include "toolkit/views/BarChart.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class ReceivablesComponent : public GridPanel,
                             public ActionListener,
                             public SelectionChangeListener,
                             public Pager,
                             public RowDoubleClickListener {
public:
    // "As of" starts at today by `clock`.
    explicit ReceivablesComponent(const Clock& clock);

    Label title{L"Receivables"};
    Label asOfCaption{L"As of:"};
    DateTimePicker asOfPicker;
    Button printChartButton{L"Print Chart"};
    Grid grid;
    Label status{L""};
    BarChart chart;

    // Reads the invoices, payments, client names and payment terms again and shows them; when
    // nothing changed in the file since they were read, only works the figures out again (the
    // day may have moved on).
    void reload();
    // Moves "as of" (YYYY-MM-DD) and shows the figures of that day; false for a text that is not
    // a date (nothing changes).
    bool setAsOf(const std::wstring& date);
    const std::wstring& asOf() const { return asOf_; }
    const ReceivablesSummary& summary() const { return summary_; }
    const ReceivablesBook& book() const { return book_; }
    // The client of a grid row; false for the total row or a row that is not there.
    bool clientOfRow(std::int64_t row, std::int64_t& clientKey) const;
    // Opens the list of a client's invoices.
    void showClientInvoices(std::int64_t clientKey);

    void buildContent() override;
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override;
    void onRowDoubleClick(RowEvent& event) override;
    void onAction(ActionEvent& event) override;
    void onSelectionChange(SelectionEvent& event) override;

private:
    void recompute();
    // The summary's client rows in the grid's sort order (cached per order).
    const std::vector<std::size_t>& sortedClients(const std::wstring& column,
                                                  SortDirection direction);

    ReceivablesBook book_;
    ChangeStamp readAt_;
    bool read_ = false;
    ReceivablesSummary summary_;
    int termsDays_ = defaultPaymentTermsDays;
    std::wstring asOf_;
    std::wstring loadError_;
    std::vector<std::size_t> order_;
    std::wstring orderColumn_;
    std::optional<SortDirection> orderDirection_; // none: sort again
};

// A client's invoices as of the screen's day: amount due (as the page prints it), received,
// balance, due date and days overdue, sorted by any column. A double click opens the invoice's
// page.
class ReceivableInvoicesDialog : public Dialog,
                                 public ActionListener,
                                 public RowDoubleClickListener,
                                 public Pager {
public:
    ReceivableInvoicesDialog(const ReceivablesSummary& summary, std::int64_t clientKey,
                             const std::wstring& clientName);

    Grid grid;
    Label heading{L""};
    Button closeButton{L"Close"};

    // Opens the page of the invoice in a grid row; false when the row or the invoice is not
    // there (the reason is shown).
    bool openInvoicePage(std::int64_t row);
    // The invoice of a grid row in the order shown; null when there is no such row.
    const InvoiceBalance* invoiceOfRow(std::int64_t row);

    bool buildContent() override;
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override;
    void onAction(ActionEvent& event) override;
    void onRowDoubleClick(RowEvent& event) override;

private:
    // Places in invoices_ in the order of `column` (the summary's order without one).
    const std::vector<std::size_t>& sortedInvoices(const std::wstring& column,
                                                   SortDirection direction);

    std::vector<const InvoiceBalance*> invoices_;
    int termsDays_ = defaultPaymentTermsDays;
    std::vector<std::size_t> order_;
    std::wstring orderColumn_;
    std::optional<SortDirection> orderDirection_; // none: sort again
};

} // namespace tv
