// The off-screen backend the program prints on without a display: every job goes to the byte
// sink as PDF, on the paper given (turned for landscape), and a sink that refuses bytes fails the
// job with its own reason.

#include "platform/backends/headless/PdfPrintBackend.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::platform::test {
namespace {

// A job of two empty pages that notes the paper the target offered.
PrintRequest twoPageJob(bool landscape, Size& paperSeen, std::wstring* reason) {
    PrintRequest request;
    request.documentName = L"Invoice";
    request.proposeLandscape = landscape;
    request.failureReason = reason;
    request.render = [&paperSeen](PrintTarget& target) {
        paperSeen = target.paperSize();
        for (int i = 0; i < 2; ++i) {
            target.startPage();
            target.endPage();
        }
    };
    return request;
}

TEST(PdfPrintBackend, PrintsEveryJobToTheSinkOnTheGivenPaper) {
    const Size a4{2480, 3508};
    struct Case {
        bool landscape;
        Size paper;
    };
    for (const Case& c : {Case{false, a4}, Case{true, Size{a4.height, a4.width}}}) {
        std::string bytes;
        PdfPrintBackend backend(
            [&bytes](std::string_view b) {
                bytes += b;
                return true;
            },
            nullptr, a4, 300);
        Size seen;
        std::wstring reason;
        EXPECT_EQ(backend.print(0, twoPageJob(c.landscape, seen, &reason)), PrintOutcome::Printed);
        EXPECT_TRUE(backend.printed());
        EXPECT_EQ(backend.pages(), 2);
        EXPECT_EQ(seen.width, c.paper.width);
        EXPECT_EQ(seen.height, c.paper.height);
        EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
        EXPECT_TRUE(reason.empty());
    }
}

TEST(PdfPrintBackend, ASinkThatRefusesBytesFailsTheJobWithItsReason) {
    struct Case {
        std::wstring sinkError;
        std::wstring reasonStart;
    };
    const Case cases[] = {
        {L"the disk is full", L"the disk is full"},
        {L"", L"cannot write the PDF file: "},
    };
    for (const Case& c : cases) {
        PdfPrintBackend backend([](std::string_view) { return false; },
                                [&c] { return c.sinkError; }, Size{2480, 3508}, 300);
        Size seen;
        std::wstring reason;
        EXPECT_EQ(backend.print(0, twoPageJob(false, seen, &reason)), PrintOutcome::Failed);
        EXPECT_FALSE(backend.printed());
        EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u);
        EXPECT_EQ(backend.failure(), reason);
    }
}

} // namespace
} // namespace tv::platform::test
