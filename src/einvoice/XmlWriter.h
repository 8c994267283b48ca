#pragma once
// Inside the e-invoice writers: libxml2's text writer behind a small owner, and the texts the
// formats share (amounts from integer cents, dates, rates). The writer escapes every text; what
// XML cannot carry at all (control characters) is left out before it gets there.

#include "base/Owned.h"

#include <libxml/xmlwriter.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tv::einvoice {

class XmlWriter {
public:
    // `indent`: one element to a line, nested by two blanks (the e-invoices are read by people
    // too).
    explicit XmlWriter(bool indent = true, bool declaration = true);
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // Each step remembers a failure; the document comes out empty when one failed.
    void start(const char* name);
    void attribute(const char* name, std::string_view value);
    void attribute(const char* name, std::wstring_view value);
    void text(std::string_view value);
    void text(std::wstring_view value);
    void end();
    // <name>value</name>.
    void element(const char* name, std::string_view value);
    void element(const char* name, std::wstring_view value);
    // <name attr="attrValue">value</name>.
    void element(const char* name, std::string_view value, const char* attr,
                 std::string_view attrValue);
    void element(const char* name, std::wstring_view value, const char* attr,
                 std::string_view attrValue);
    void processingInstruction(const char* target, std::string_view content);

    // Closes every open element and answers the document (UTF-8); empty after a failure.
    std::string finish();

private:
    void check(int rc) { ok_ = ok_ && rc >= 0; }

    Owned<xmlBuffer, xmlBufferFree> buffer_;
    Owned<xmlTextWriter, xmlFreeTextWriter> writer_;
    bool ok_ = true;
    bool declaration_ = true;
};

// UTF-8 for XML: trimmed, without the characters XML 1.0 cannot carry (controls other than
// tab and line ends, lone surrogates, U+FFFE/U+FFFF).
std::string xmlText(std::wstring_view text);

// "1234.50", "-0.05": two decimals, no grouping, from cents.
std::string amountText(std::int64_t cents);
// Hundredths of an hour (or of a unit) as a quantity: "8", "7.5", "0.25".
std::string quantityText(std::int64_t hundredths);
// A percentage in hundredths: "19", "7", "7.5".
std::string rateText(std::int64_t hundredths);
// "2026-03-31" to "20260331" (CII's format 102); other text unchanged but for its dashes.
std::string compactDate(std::wstring_view date);

} // namespace tv::einvoice
