// Every case of the table, in each of the three formats, through the published validation rules:
// one validator run per format, since each starts a Java VM and compiles its rules.

#include "EInvoiceCases.h"
#include "EInvoiceTestSupport.h"
#include "einvoice/EInvoice.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

namespace tv {
namespace {

using namespace einvoicetest;

void validateAll(EInvoiceFormat format, const std::string& kind) {
    const std::string kit = validationKit();
    ASSERT_FALSE(kit.empty()) << "the validation kit is missing: expected it at " << TV_SOURCE_DIR
                              << "/../shared/einvoice-validation (the shared folder beside the "
                                 "source tree)";
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string page = samplePagePdf();
    std::vector<std::string> files;
    for (const InvoiceCase& c : validCases()) {
        ASSERT_TRUE(missingEInvoiceDetails(c.invoice, format).empty()) << c.name;
        std::string bytes;
        std::wstring error;
        ASSERT_TRUE(makeEInvoice(c.invoice, figuresOf(c.invoice), format, page, bytes, error))
            << c.name;
        const std::string file = folder.file(c.name + eInvoiceFileExtension(format));
        ASSERT_TRUE(writeBytes(file, bytes));
        files.push_back(file);
    }
    std::string output;
    const int status = runValidator(kit, kind, files, folder, output);
    ASSERT_NE(status, 2) << "the validator could not run:\n" << output;
    EXPECT_EQ(status, 0) << output;
    // Warnings do not fail a file, but they are worth reading when the rules change.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" warning ") != std::string::npos)
            std::cout << line << "\n";
    for (const std::string& file : files)
        EXPECT_NE(output.find("valid: " + kind + " " + file + "\n"), std::string::npos)
            << file << " is not valid:\n"
            << output;
}

TEST(EInvoiceValidation, XRechnungCiiTableIsValid) {
    validateAll(EInvoiceFormat::XRechnungCii, "xrechnung-cii");
}

TEST(EInvoiceValidation, XRechnungUblTableIsValid) {
    validateAll(EInvoiceFormat::XRechnungUbl, "xrechnung-ubl");
}

TEST(EInvoiceValidation, FacturXTableIsValid) {
    validateAll(EInvoiceFormat::FacturX, "factur-x");
}

} // namespace
} // namespace tv
