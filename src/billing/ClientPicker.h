#pragma once
// The client picker: the record search dialog set up to choose one client (runClientPicker), and
// the page source behind its grid. The picker brings its own pager, so whoever opens it (the
// invoice dialog, the invoices screen) need not answer its page requests.

#include "toolkit/core/Listeners.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class Component;

// The identity under which the picker's grid asks its pager for pages.
inline constexpr int clientPickerSourceId = 10291;

// Answers a page request of the client picker: the requested columns of `clients`, narrowed to
// the rows whose filter column contains the filter text when the request carries a filter,
// ordered by name. False (no data) when the request does not carry clientPickerSourceId, its
// pageStart is negative, or it names something that is not a plain column; true otherwise, even
// when the query fails (the picker then shows no rows). The count of a long search may be left
// provisional (PageRequest::totalProvisional) unless the request asks for the exact total.
bool fetchClientPickerPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                           std::vector<std::vector<std::wstring>>& rowsOut, std::int64_t& totalOut);

// The pager the client picker runs with: it serves only the picker's requests.
class ClientPickerPager : public Pager {
public:
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        return fetchClientPickerPage(request, columnNames, rowsOut, totalOut);
    }
};

} // namespace tv
