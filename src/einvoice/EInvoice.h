#pragma once
// E-invoices of an issued invoice under EN 16931: XRechnung 3.0 in UN/CEFACT CII D16B or in
// UBL 2.1, and Factur-X 1.0 (profile EN 16931), a PDF/A-3b of the invoice page that carries the
// same invoice as factur-x.xml. The XML is written with libxml2's writer (every text escaped by
// it), the PDF assembled with libqpdf on top of the page the program renders. The figures are
// always computeIssuedFigures' (billing/Issuing.h): the callers pass them in.
//
// No toolkit or platform header: the command line and the window both use this.

#include "billing/IssuedInvoice.h"

#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The UBL 2.1 namespaces of an invoice, its aggregate and its basic components.
#define TV_UBL_NAMESPACE(name)                                                                     \
    "urn:oasis:names:spec"                                                                         \
    "ification:ubl:schema:xsd:" name "-2"
inline constexpr const char* kUblInvoiceNamespace = TV_UBL_NAMESPACE("Invoice");
inline constexpr const char* kUblAggregateNamespace = TV_UBL_NAMESPACE("CommonAggregateComponents");
inline constexpr const char* kUblBasicNamespace = TV_UBL_NAMESPACE("CommonBasicComponents");
#undef TV_UBL_NAMESPACE

// The two CII documents: XRechnung 3.0 and Factur-X's EN 16931 profile differ in the guideline
// they name and in what they must carry.
enum class CiiProfile { XRechnung, FacturX };

// Every detail `format` needs that `invoice` lacks, each as "what — where to enter it", in the
// order a person would fill them in; empty when the e-invoice can be written.
std::vector<std::wstring> missingEInvoiceDetails(const IssuedInvoice& invoice,
                                                 EInvoiceFormat format);

// The invoice as UN/CEFACT CII D16B (UTF-8). Empty only when memory ran out. Call it only when
// missingEInvoiceDetails answers nothing: what it lacks is left out, not made up.
std::string writeCii(const IssuedInvoice& invoice, const IssuedFigures& figures,
                     CiiProfile profile);
// The invoice as a UBL 2.1 Invoice under XRechnung 3.0 (UTF-8); as writeCii.
std::string writeUbl(const IssuedInvoice& invoice, const IssuedFigures& figures);

// The file's name inside a Factur-X PDF.
inline constexpr std::string_view kFacturXFileName = "factur-x.xml";

// A Factur-X PDF/A-3b: the pages of `pagePdf` (the invoice page as the program prints it) with
// `xml` (writeCii with CiiProfile::FacturX) embedded as factur-x.xml, the XMP that declares
// PDF/A-3b and Factur-X EN 16931, an sRGB output intent and a document id. Dates and the id
// follow from the invoice and the content alone, so the same invoice always gives the same bytes.
// False with the reason in `error`.
bool assembleFacturX(const IssuedInvoice& invoice, std::string_view pagePdf, std::string_view xml,
                     std::string& pdf, std::wstring& error);

// The whole file of `format`: the XML for the XRechnung formats, the PDF for Factur-X (which
// needs `pagePdf`; the others ignore it). False with the reason in `error`, listing every missing
// detail when some are missing.
bool makeEInvoice(const IssuedInvoice& invoice, const IssuedFigures& figures, EInvoiceFormat format,
                  std::string_view pagePdf, std::string& bytes, std::wstring& error);

// The message for missing details: one sentence that lists them all.
std::wstring missingDetailsMessage(const std::wstring& number,
                                   const std::vector<std::wstring>& missing);

// "xrechnung-cii", "xrechnung-ubl", "factur-x" (the command line's words), and back; false for
// another word.
std::string eInvoiceFormatName(EInvoiceFormat format);
bool eInvoiceFormatFromName(std::string_view name, EInvoiceFormat& format);
// ".xml" or ".pdf".
std::string eInvoiceFileExtension(EInvoiceFormat format);

} // namespace tv
