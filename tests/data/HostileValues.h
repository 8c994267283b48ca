#pragma once
// Text that tries to break a screen: quotes and SQL, LIKE wildcards, every script (right-to-left
// too), emoji built with joiners and skin tones, combining marks, control characters and a value
// of 10^4 characters. The screens' tests type each into every field that writes and expect it
// stored, shown, searched and printed without change, with no other row touched.
//
// Stored values are read back with the sqlite3 command line program, so a fault in the program's
// own reading cannot hide one in its writing.

#include "base/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tv::test {

struct HostileValue {
    const char* name;
    std::wstring text;
};

// 10^4 characters: a mixture of the troublemakers below, cut to length on a whole character.
inline std::wstring longHostileText() {
    const std::wstring piece = L"O'Brien \"%_\" \u00e9\u6f22\u0645\u05e9 \U0001F44D\U0001F3FD ";
    std::wstring text;
    while (text.size() < 10000)
        text += piece;
    text.resize(10000);
    return text;
}

inline const std::vector<HostileValue>& hostileValues() {
    static const std::vector<HostileValue> values = {
        {"apostrophes and quotes", L"O'Brien's \"best\" `tick` ''"},
        {"SQL", L"x'); DELETE FROM clients; --"},
        {"SQL in a comment", L"'/* */; DROP TABLE invoices; SELECT '"},
        {"LIKE wildcards", L"100% _of_ \\ it"},
        {"Latin with accents",
         L"Zo\u00eb \u00d1\u00fa\u00f1ez-\u00c5str\u00f6m \u0141\u00f3d\u017a"},
        {"Greek", L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"},
        {"Cyrillic", L"\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430"},
        {"Arabic", L"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
        {"Hebrew", L"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"},
        {"CJK", L"\u6f22\u5b57\u304b\u306a\u30ab\u30ca\ud55c\uad6d\uc5b4"},
        {"emoji with joiners and skin tones",
         L"\U0001F469\U0001F3FD\u200D\U0001F4BB \U0001F468\u200D\U0001F469\u200D\U0001F467"
         L"\u200D\U0001F466 \U0001F3F3\uFE0F\u200D\U0001F308"},
        {"combining marks", L"e\u0301 a\u0308 Z\u0351\u0337\u0318"},
        {"control characters", L"tab\there bell\x07 esc\x1b del\x7f"},
        {"10^4 characters", longHostileText()},
    };
    return values;
}

// The text as a text field holds it: a field takes a tab but no other control character (a
// pasted bell or escape is dropped), so that is what can be stored.
inline std::wstring asAFieldHoldsIt(const std::wstring& text) {
    std::wstring held;
    for (wchar_t c : text)
        if (c == L'\t' || (c >= 0x20 && c != 0x7F))
            held += c;
    return held;
}

// Whether a test should paste the text rather than type it: long text (typing 10^4 keys takes
// long) and text with control characters (a typed tab moves to the next field).
inline bool needsPasting(const std::wstring& text) {
    if (text.size() > 200)
        return true;
    for (wchar_t c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Runs the sqlite3 command line program on `dbPath` with `sql`; its standard output.
inline std::string sqliteCli(const std::string& dbPath, const std::string& sql,
                             const std::string& options = "") {
    const std::string command =
        "sqlite3 -batch -noheader " + options + " '" + dbPath + "' \"" + sql + "\"";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run sqlite3";
        return {};
    }
    std::string out;
    std::array<char, 4096> buffer{};
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        out.append(buffer.data(), n);
    return out;
}

// The text values of one row as the sqlite3 program reads them, column by column: each value
// as the hex of its UTF-8 bytes (so control characters and line breaks survive the trip).
inline std::vector<std::wstring> cliRow(const std::string& dbPath, const std::string& table,
                                        const std::vector<std::string>& columns,
                                        const std::wstring& id) {
    std::string select;
    for (const std::string& c : columns)
        select +=
            (select.empty() ? "" : " || ',' || ") + std::string("hex(CAST(") + c + " AS TEXT))";
    // hex() of a text gives its bytes in the file's encoding, decoded below.
    const std::string out =
        sqliteCli(dbPath, "SELECT " + select + " FROM " + table + " WHERE id=" + toUtf8(id) + ";");
    const std::string encoding = sqliteCli(dbPath, "PRAGMA encoding;");
    const bool utf16le = encoding.rfind("UTF-16le", 0) == 0;
    const bool utf16be = encoding.rfind("UTF-16be", 0) == 0;
    std::vector<std::wstring> values;
    std::string field;
    auto decode = [&](const std::string& hex) {
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        if (!utf16le && !utf16be)
            return fromUtf8(bytes);
        std::wstring text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[utf16le ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[utf16le ? i + 1 : i]);
            char32_t unit = static_cast<char32_t>(hi << 8 | lo);
            if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
                const auto lo2 = static_cast<unsigned char>(bytes[utf16le ? i + 2 : i + 3]);
                const auto hi2 = static_cast<unsigned char>(bytes[utf16le ? i + 3 : i + 2]);
                const char32_t low = static_cast<char32_t>(hi2 << 8 | lo2);
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            text += static_cast<wchar_t>(unit);
        }
        return text;
    };
    for (char c : out) {
        if (c == ',' || c == '\n') {
            values.push_back(decode(field));
            field.clear();
            if (c == '\n')
                break;
        } else {
            field += c;
        }
    }
    return values;
}

// Every row of every table the screens write, as the sqlite3 program prints it, by table and
// id: compared before and after an action, it shows any row the action should not have touched.
inline std::map<std::string, std::string> cliSnapshot(const std::string& dbPath) {
    std::map<std::string, std::string> rows;
    for (const char* table :
         {"users", "clients", "timesheet", "invoices", "payments", "passwords"}) {
        const std::string out =
            sqliteCli(dbPath, std::string("SELECT * FROM ") + table + " ORDER BY id;", "-quote");
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos)
                end = out.size();
            const std::string line = out.substr(start, end - start);
            rows[std::string(table) + ":" + line.substr(0, line.find(','))] = line;
            start = end + 1;
        }
    }
    return rows;
}

// The rows that differ between two snapshots, other than `except` ("table:id" keys).
inline std::vector<std::string> changedRows(const std::map<std::string, std::string>& before,
                                            const std::map<std::string, std::string>& after,
                                            const std::vector<std::string>& except) {
    std::vector<std::string> changed;
    auto skip = [&](const std::string& key) {
        for (const std::string& e : except)
            if (e == key)
                return true;
        return false;
    };
    for (const auto& [key, line] : before) {
        auto it = after.find(key);
        if (!skip(key) && (it == after.end() || it->second != line))
            changed.push_back(key);
    }
    for (const auto& [key, line] : after)
        if (!skip(key) && before.find(key) == before.end())
            changed.push_back(key);
    return changed;
}

} // namespace tv::test
