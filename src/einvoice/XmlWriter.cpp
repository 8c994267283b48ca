/*
 * Wraps libxml2's text writer over an in-memory buffer and formats the values the e-invoices
 * carry. Each write is skipped once ok_ is false, so after a failure finish returns an empty
 * string instead of half a document. Wide strings pass through xmlText, which trims them, drops
 * characters XML 1.0 cannot hold and encodes the rest as UTF-8. Amounts, quantities and rates held
 * as hundredths become decimals by integer arithmetic alone.
 */
#include "einvoice/XmlWriter.h"

#include "base/Text.h"

namespace tv::einvoice {

namespace {

const xmlChar* x(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// XML 1.0's character range: tab, LF and CR, then everything from 0x20 up except surrogates,
// 0xFFFE and 0xFFFF.
bool allowedInXml(char32_t c) {
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    if (c < 0x20)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// Hundredths as a decimal without trailing zeros.
std::string hundredthsText(std::int64_t value, bool keepTwo) {
    const bool negative = value < 0;
    // Through unsigned: the most negative value has no positive twin.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 100);
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    // keepTwo forces both digits; otherwise trailing zeros go. So 1950 gives "19.5", 1900 gives
    // "19", 12345 with keepTwo gives "123.45", and -5 with keepTwo gives "-0.05".
    if (keepTwo || fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (keepTwo || fraction % 10 != 0)
            out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

} // namespace

// Without a buffer or a writer, ok_ is false and every later call does nothing.
XmlWriter::XmlWriter(bool indent, bool declaration)
    : buffer_(xmlBufferCreate()), declaration_(declaration) {
    if (buffer_)
        writer_.reset(xmlNewTextWriterMemory(buffer_.get(), 0));
    ok_ = writer_ != nullptr;
    if (!ok_)
        return;
    if (indent) {
        check(xmlTextWriterSetIndent(writer_.get(), 1));
        check(xmlTextWriterSetIndentString(writer_.get(), x("  ")));
    }
    // The declaration is written only when asked for; the XMP packet is built without one.
    if (declaration_)
        check(xmlTextWriterStartDocument(writer_.get(), "1.0", "UTF-8", nullptr));
}

void XmlWriter::start(const char* name) {
    if (ok_)
        check(xmlTextWriterStartElement(writer_.get(), x(name)));
}

void XmlWriter::attribute(const char* name, std::string_view value) {
    if (ok_)
        check(xmlTextWriterWriteAttribute(writer_.get(), x(name), x(std::string(value).c_str())));
}

void XmlWriter::attribute(const char* name, std::wstring_view value) {
    attribute(name, std::string_view(xmlText(value)));
}

void XmlWriter::text(std::string_view value) {
    if (ok_)
        check(xmlTextWriterWriteString(writer_.get(), x(std::string(value).c_str())));
}

void XmlWriter::text(std::wstring_view value) {
    text(std::string_view(xmlText(value)));
}

void XmlWriter::end() {
    if (ok_)
        check(xmlTextWriterEndElement(writer_.get()));
}

void XmlWriter::element(const char* name, std::string_view value) {
    start(name);
    text(value);
    end();
}

void XmlWriter::element(const char* name, std::wstring_view value) {
    element(name, std::string_view(xmlText(value)));
}

void XmlWriter::element(const char* name, std::string_view value, const char* attr,
                        std::string_view attrValue) {
    start(name);
    attribute(attr, attrValue);
    text(value);
    end();
}

void XmlWriter::element(const char* name, std::wstring_view value, const char* attr,
                        std::string_view attrValue) {
    element(name, std::string_view(xmlText(value)), attr, attrValue);
}

void XmlWriter::processingInstruction(const char* target, std::string_view content) {
    if (ok_)
        check(xmlTextWriterWritePI(writer_.get(), x(target), x(std::string(content).c_str())));
}

// With a declaration, ending the document also closes any elements still open; without one, the
// output is only flushed.
std::string XmlWriter::finish() {
    if (ok_) {
        if (declaration_)
            check(xmlTextWriterEndDocument(writer_.get()));
        else
            check(xmlTextWriterFlush(writer_.get()));
    }
    if (!ok_)
        return {};
    writer_.reset(); // flushes into the buffer
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer_.get())));
}

std::string xmlText(std::wstring_view text) {
    // Trimmed first, so leading and trailing whitespace never reaches the document or the blank
    // checks built on it.
    text = trimmed(text, L" \t\r\n");
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        if (allowedInXml(static_cast<char32_t>(c)))
            appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::string amountText(std::int64_t cents) {
    return hundredthsText(cents, true);
}

std::string quantityText(std::int64_t hundredths) {
    return hundredthsText(hundredths, false);
}

// A rate of 1900 hundredths gives "19", and 700 gives "7".
std::string rateText(std::int64_t hundredths) {
    return hundredthsText(hundredths, false);
}

// Only dashes are removed and the other characters are kept, which is why documentDates checks the
// result itself.
std::string compactDate(std::wstring_view date) {
    std::string out;
    for (wchar_t c : date)
        if (c != L'-')
            appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

} // namespace tv::einvoice
