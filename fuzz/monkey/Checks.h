#pragma once
// What the monkey checks in the database after the program changed it. Each check answers the
// first broken rule as one line, or empty text when every rule holds.
//
// The rules:
//   - PRAGMA integrity_check answers ok (integrityProblem, the slow one: run periodically);
//   - no two invoices of a client share a day, and an invoice starts on or before it ends;
//   - every payment names an invoice that exists, and that invoice's client;
//   - an invoice is paid ("Y") exactly when it has a payment, its paid date is then its latest
//     payment's date, and an unpaid one has no paid date (what every payment screen writes in the
//     same transaction as the payment);
//   - every day of hours belongs to an invoice that exists, lies within its period and carries
//     its client (an invoice's edit and deletion move or drop its hours in one transaction);
//   - every stored date reads as a date (YYYY-MM-DD), every amount and hour as a number (rates
//     not used by the pay type may be empty);
//   - the account is one row whose verifier belongs to one of the known passwords and whose
//     wrapped vault key opens with that same password (a password change writes both at once),
//     and every vault entry opens under that key.

#include <string>
#include <vector>

namespace tv::monkey {

std::string integrityProblem();
std::string recordsProblem();
// `passwords`: the sign-in passwords the monkey may have set.
std::string accountProblem(const std::vector<std::wstring>& passwords);

} // namespace tv::monkey
