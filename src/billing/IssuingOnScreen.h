#pragma once
// What the screens say about issuing: the question asked before an invoice that is not issued is
// printed or saved, the explicit Issue command, and the refusal of any change to an issued
// invoice or to the hours of its period. The rules themselves are billing/Issuing.h's.

#include "base/Clock.h"

#include <string>

namespace tv {

class Component;

// The message that refuses a change to invoice `invoiceid`, or empty text when it is not issued.
std::wstring issuedChangeRefusalFor(const std::wstring& invoiceid);

// The same for hours of client `clientid` on `workdate`: refused when the day lies in the period
// of an issued invoice of that client (the invoice `invoiceid` they are entered under, or any
// other of the client's). Empty text when the day may change.
std::wstring issuedHoursRefusalFor(const std::wstring& clientid, const std::wstring& invoiceid,
                                   const std::wstring& workdate);

// Shows `refusal` as a warning over `owner` when it is not empty; answers whether it did.
bool showRefusal(const Component& owner, const std::wstring& refusal);

enum class IssueAnswer {
    Issued,    // the invoice is issued (now, or it was before): output the issued invoice
    Draft,     // not issued: output the draft as before
    Cancelled, // output nothing
};

// Before invoice `invoiceid` is printed (`draftAllowed`) or saved as an e-invoice: an invoice
// already issued answers Issued; while the vendor has no tax details nothing is asked and the
// answer is Draft. Otherwise asks whether to issue it first: Yes issues it on `clock`'s date
// (a failure is shown, and answers Cancelled); No answers Draft where a draft may be printed,
// else Cancelled; Cancel answers Cancelled.
IssueAnswer askToIssueFirst(const Component& owner, const std::wstring& invoiceid,
                            const Clock& clock, bool draftAllowed);

// The explicit command: asks for confirmation, then issues invoice `invoiceid` on `clock`'s date.
// True when the invoice is issued afterwards (also when it already was).
bool confirmAndIssue(const Component& owner, const std::wstring& invoiceid, const Clock& clock);

} // namespace tv
