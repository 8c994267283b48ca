#pragma once
// The client picker: the record search dialog set up to choose one client, and the page source
// behind its grid. The invoice dialog and the invoices screen open it; being Pagers themselves,
// they answer the picker's requests (which arrive with sourceId clientPickerSourceId) through
// fetchClientPickerPage.

#include "toolkit/core/Listeners.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class Component;

// The identity under which the picker's page requests reach the caller's pager.
inline constexpr int clientPickerSourceId = 10291;

// Answers a page request of the client picker: the requested columns of `clients`, narrowed to
// the rows whose filter column contains the filter text when the request carries a filter,
// ordered by name. False (no data) when the request does not carry clientPickerSourceId, its
// pageStart is negative, or it names something that is not a plain column; true otherwise, even
// when the query fails (the picker then shows no rows). The count of a long search may be left
// provisional (PageRequest::totalProvisional) unless the request asks for the exact total.
bool fetchClientPickerPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                           std::vector<std::vector<std::wstring>>& rowsOut, std::int64_t& totalOut);

// A Pager that serves only the client picker, for callers that are not pagers themselves.
class ClientPickerPager : public Pager {
public:
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        return fetchClientPickerPage(request, columnNames, rowsOut, totalOut);
    }
};

} // namespace tv
