/*
 * Puts invoice issuing in front of the user: it asks before an unissued invoice is printed or
 * saved as an e-invoice, confirms the explicit Issue command, and builds the warnings that refuse
 * changes to an issued invoice or to the hours of its period. Both asking paths end in the local
 * issue helper, which calls issueInvoice and turns each IssueResult into either success or a
 * message box. The refusal helpers only read: issuedHoursRefusalFor checks the given invoice
 * first, then every other invoice of the client whose period covers the day, each through
 * issuedChangeRefusalFor.
 */
#include "billing/IssuingOnScreen.h"

#include "billing/EInvoiceSaver.h"
#include "billing/Issuing.h"
#include "billing/TaxDetails.h"
#include "data/Database.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "toolkit/core/Component.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv {

namespace {

constexpr const wchar_t* issueTitle = L"Issue invoice";

// Built once, on the first call, and shared by both questions, so the prompt before printing and
// the explicit command describe issuing in the same words.
const std::wstring& whatIssuingDoes() {
    static const std::wstring text =
        L"Issuing gives the invoice its invoice number, issue date and due date, and fixes its "
        L"amounts, its VAT and both parties' details as they are now. An issued invoice can no "
        L"longer be changed or deleted, and neither can the hours of its period.";
    return text;
}

// Issues the invoice and says why when it could not be. True when it is issued afterwards.
bool issue(const Component& owner, const std::wstring& invoiceid, const Clock& clock) {
    std::wstring error;
    // issueInvoice fills `error`, and each failure message below shows it. AlreadyIssued counts as
    // success because callers only ask whether the invoice ends up issued.
    switch (issueInvoice(invoiceid, clock, error)) {
    case IssueResult::Issued:
    case IssueResult::AlreadyIssued:
        return true;
    case IssueResult::NoInvoice:
        // NoInvoice may come with or without detail; the blank lines and the detail are appended
        // only when `error` has text.
        showMessageBox(owner,
                       L"Invoice " + invoiceid + L" no longer exists; it was not issued." +
                           (error.empty() ? L"" : L"\n\n" + error),
                       MessageKind::Error, issueTitle);
        return false;
    case IssueResult::Refused:
        showMessageBox(owner, L"Invoice " + invoiceid + L" was not issued.\n\n" + error,
                       MessageKind::Warning, issueTitle);
        return false;
    // Failed leaves the switch and reaches the generic error after it, as does any IssueResult
    // value that no case names.
    case IssueResult::Failed:
        break;
    }
    showMessageBox(
        owner, L"Invoice " + invoiceid + L" could not be issued; nothing was changed.\n\n" + error,
        MessageKind::Error, issueTitle);
    return false;
}

} // namespace

std::wstring issuedChangeRefusalFor(const std::wstring& invoiceid) {
    // An empty id or an unissued invoice gives empty text, which callers read as "the change may
    // go ahead".
    if (invoiceid.empty() || !isInvoiceIssued(invoiceid))
        return {};
    IssuedInvoice issued;
    // The refusal names the invoice by its issued number when it loads with one; if loading fails
    // or the number is empty, it falls back to the id, so a refusal is still given.
    const bool loaded = loadIssuedInvoice(invoiceid, issued) && !issued.number.empty();
    return issuedInvoiceChangeRefusal(loaded ? issued.number : invoiceid);
}

std::wstring issuedHoursRefusalFor(const std::wstring& clientid, const std::wstring& invoiceid,
                                   const std::wstring& workdate) {
    // The invoice the hours are entered under is checked first, so its own refusal wins over that
    // of another invoice.
    if (std::wstring refusal = issuedChangeRefusalFor(invoiceid); !refusal.empty())
        return refusal;
    // The page of an issued invoice shows every hour of its client in its period, whichever
    // invoice the hours were entered under.
    const std::optional<std::int64_t> client = readId(clientid);
    // A client id that does not read as a number, or an empty work date, matches no period, so
    // nothing is refused.
    if (!client || workdate.empty())
        return {};
    RowSet rows;
    std::wstring error;
    // An invoice matches when its start and end dates enclose the work day, both ends included. A
    // failed query refuses nothing.
    if (!Database::query(L"SELECT id FROM invoices WHERE clientid=? AND startdate<=? AND "
                         L"enddate>=?",
                         {*client, workdate, workdate}, error, rows))
        return {};
    // The invoice already checked is skipped. The first issued one among the rest supplies the
    // refusal, in whatever order the unordered query returns them.
    for (const Row& row : rows)
        if (!row.empty() && row[0] != invoiceid)
            if (std::wstring refusal = issuedChangeRefusalFor(row[0]); !refusal.empty())
                return refusal;
    return {};
}

bool showRefusal(const Component& owner, const std::wstring& refusal) {
    if (refusal.empty())
        return false;
    showMessageBox(owner, refusal, MessageKind::Warning, L"Invoice already issued");
    return true;
}

IssueAnswer askToIssueFirst(const Component& owner, const std::wstring& invoiceid,
                            const Clock& clock, bool draftAllowed) {
    // An issued invoice is output as issued without asking. Without vendor tax details, issuing is
    // not offered and the answer is Draft, whatever draftAllowed says.
    if (isInvoiceIssued(invoiceid))
        return IssueAnswer::Issued;
    if (!vendorHasTaxDetails())
        return IssueAnswer::Draft;
    std::wstring text = L"Invoice " + invoiceid + L" has not been issued yet. Issue it now?\n\n" +
                        whatIssuingDoes() + L"\n\n";
    // An issued invoice keeps the details it was issued with: say what an e-invoice would lack
    // while it can still be entered, and never issue for an e-invoice that could not be made.
    if (EInvoiceSaver* saver = eInvoiceSaver()) {
        // Factur-X is checked first. When it lacks details and no draft may be printed, the
        // e-invoice path stops before asking, because issuing now would fix the invoice without
        // those details.
        const std::wstring facturX =
            saver->missingBeforeIssuing(invoiceid, EInvoiceFormat::FacturX, clock);
        if (!draftAllowed && !facturX.empty()) {
            showMessageBox(owner,
                           L"Invoice " + invoiceid +
                               L" is not issued yet, and an e-invoice of it would lack:\n" +
                               facturX +
                               L"\nEnter them first, then save the e-invoice: an issued invoice "
                               L"keeps the details it was issued with.",
                           MessageKind::Warning, issueTitle);
            return IssueAnswer::Cancelled;
        }
        const std::wstring xrechnung =
            saver->missingBeforeIssuing(invoiceid, EInvoiceFormat::XRechnungCii, clock);
        // Only one list is added to the question: the Factur-X gaps when there are any, otherwise
        // the XRechnung gaps.
        if (!facturX.empty())
            text += L"An e-invoice (Factur-X or XRechnung) of it would lack:\n" + facturX +
                    L"Enter them before issuing if you will send it as an e-invoice.\n\n";
        else if (!xrechnung.empty())
            text += L"An XRechnung e-invoice of it would lack:\n" + xrechnung +
                    L"Enter them before issuing if you will send it as XRechnung.\n\n";
    }
    // Printing offers Yes, No and Cancel, with No meaning a draft. An e-invoice offers only Yes
    // and No, because it can only be made of an issued invoice.
    int answer = 0;
    if (draftAllowed) {
        text += L"Yes: issue it, then print it.\nNo: print it as a draft, without issuing it.\n"
                L"Cancel: print nothing.";
        answer = platform::messageBox(owner.getHandle(), text, issueTitle,
                                      platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    } else {
        text += L"An e-invoice can only be made of an issued invoice.\n\nYes: issue it, then save "
                L"the e-invoice.\nNo: save nothing.";
        answer = platform::messageBox(owner.getHandle(), text, issueTitle,
                                      platform::MB_YESNO | platform::MB_ICONQUESTION);
    }
    // A failed issue has already shown its message, so it answers Cancelled and the caller outputs
    // nothing. No gives Draft only when printing; No for an e-invoice, Cancel, and any other
    // answer give Cancelled.
    if (answer == platform::IDYES)
        return issue(owner, invoiceid, clock) ? IssueAnswer::Issued : IssueAnswer::Cancelled;
    if (answer == platform::IDNO && draftAllowed)
        return IssueAnswer::Draft;
    return IssueAnswer::Cancelled;
}

bool confirmAndIssue(const Component& owner, const std::wstring& invoiceid, const Clock& clock) {
    if (isInvoiceIssued(invoiceid))
        return true;
    // Unlike askToIssueFirst, missing vendor tax details do not stop the explicit command; they
    // only add a warning to the question.
    std::wstring text = L"Issue invoice " + invoiceid + L" now?\n\n" + whatIssuingDoes();
    if (!vendorHasTaxDetails())
        text += L"\n\nNo VAT or tax number is entered yet (Vendor Profile, \"Tax and "
                L"e-invoicing...\"): the invoice would be issued without them.";
    if (!askYesNo(owner, text, issueTitle))
        return false;
    return issue(owner, invoiceid, clock);
}

} // namespace tv
