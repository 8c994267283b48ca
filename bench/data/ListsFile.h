#pragma once
// A database file whose every paged table (clients, invoices, payments, passwords) holds the
// same number of rows, with sort keys shared by many rows (names from a few syllables, dates
// over about ten years) and invoices spread over 100 clients: for timing page steps and for
// measuring the program on large lists. Built fast with SQL; no timesheet days.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tv::gen {

// Builds `path` unless it exists already, written under a temporary name and renamed when
// complete. Leaves the shared connection closed. False with SQLite's message on an error.
bool buildListsFile(const std::filesystem::path& path, std::int64_t rows, std::wstring& error);

// "tallyvane-lists-<rows>-v1.db"
std::string listsFileName(std::int64_t rows);

} // namespace tv::gen
