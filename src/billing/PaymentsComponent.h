#pragma once
// PaymentsComponent: the payments screen. A paged grid of the payments received, newest payment
// date first, with Edit (the PaymentDialog: date and amount) and Delete. An invoice stays marked
// paid while it has a payment, with the date of its latest one as its paid date; deleting its
// last payment marks it unpaid again. Each change and the invoice's paid mark are written in one
// transaction.

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class PaymentsComponent : public GridPanel,
                          public ActionListener,
                          public Pager,
                          public RowDoubleClickListener {
public:
    // The payment dialog's "today" is by `clock`.
    explicit PaymentsComponent(const Clock& clock);

    Label title{L"Invoice Payments"};
    Grid grid;
    Button editButton{L"Edit"};
    Button deleteButton{L"Delete"};

    void buildContent() override;
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override;
    void onRowDoubleClick(RowEvent& event) override;
    void onAction(ActionEvent& event) override;

private:
    const Clock& clock_;
    void editPayment(std::int64_t row);
    void deleteSelectedPayment();
    void warn(const std::wstring& text, const std::wstring& caption = L"");
};

} // namespace tv
