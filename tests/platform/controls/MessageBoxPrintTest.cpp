// Message boxes answered from the driver's queue and recorded, and print jobs that write PDF
// files whose pages and text poppler reads back.

#include "ControlsSupport.h"

#include "platform/Platform.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tv::platform::test {
namespace {

namespace fs = std::filesystem;

// A fresh directory that goes away with the test.
class TempDir {
public:
    // mkdtemp fills in the trailing XXXXXX of the buffer in place and returns null on failure. In
    // that case path_ stays empty, which is why tests check path().empty() before using the
    // directory.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tv-print-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            path_ = made;
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor. An empty
    // path_ means nothing was created, so nothing is removed.
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs a command and answers what it wrote on its standard output.
std::string run(const std::string& command) {
    std::string out;
    // pclose is the deleter, so the pipe is closed on every return. If popen fails, the caller
    // gets an empty string rather than an error.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> buf{};
    // fread returns 0 at end of output or on error, which ends the loop. Only the n bytes actually
    // read are appended, never the whole 4096-byte buffer.
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe.get()))
        out.append(buf.data(), n);
    return out;
}

std::string pdfText(const std::string& file) {
    // With -layout, pdftotext separates pages with a form feed, which the two-page test looks for.
    // The "-" argument sends the text to standard output, and stderr is discarded so only document
    // text comes back.
    return run("pdftotext -layout '" + file + "' - 2>/dev/null");
}

std::string pdfInfo(const std::string& file) {
    return run("pdfinfo '" + file + "' 2>/dev/null");
}

// One field of pdfinfo's report ("Pages", "Title", "Page size"), without the padding.
std::string pdfField(const std::string& file, const std::string& name) {
    // The leading newline lets the first field match the same "\n<name>:" pattern as every later
    // one. For "Pages:          2\n", the search for "\nPages:" finds at, and at + 5 + 2 skips the
    // newline, the name and the colon. The spaces are then skipped, giving "2".
    const std::string info = "\n" + pdfInfo(file);
    const std::size_t at = info.find("\n" + name + ":");
    if (at == std::string::npos)
        return {};
    std::size_t start = info.find_first_not_of(' ', at + name.size() + 2);
    const std::size_t end = info.find('\n', start);
    return info.substr(start, end - start);
}

bool startsWithPdfHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // The buffer is pre-filled with five zero bytes, so a file shorter than five bytes leaves
    // zeros behind and fails the comparison.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    return head == "%PDF-";
}

// Two pages, each with a heading in 14-point Arial and a box, like a report would draw them.
void renderTwoPages(PrintTarget& target) {
    Dc& dc = target.dc();
    // Every coordinate below is shifted by the printable offset, so the drawing is placed relative
    // to the printable area.
    const Point o = target.printableOffset();
    // The point size is converted through the device's vertical resolution. At printer resolution
    // the heading therefore keeps its physical size.
    const Font heading = Font::fromPoints(L"Arial", 14, dc.logPixelsY(), 700);
    const wchar_t* texts[] = {L"Invoice page one", L"Hours page two"};
    for (const wchar_t* text : texts) {
        // A failing ASSERT here returns only from this helper, not from the test. The calling test
        // still sees the recorded failure.
        ASSERT_TRUE(target.startPage());
        dc.selectFont(heading);
        dc.setBkMode(BkMode::Transparent);
        dc.textOut(o.x + 100, o.y + 100, text);
        // The frame starts ten units above and left of the text origin, so it surrounds the
        // heading.
        dc.frameRect(Rect::fromSize(o.x + 90, o.y + 90, 1200, 200), rgb(0, 0, 0));
        ASSERT_TRUE(target.endPage());
    }
}

// ---- Message boxes ---------------------------------------------------------------------------

TEST_F(ControlsTest, MessageBoxesAreAnsweredFromTheQueueAndRecorded) {
    // Queued answers are consumed in order by the following message boxes: the first box gets
    // IDYES and the second IDNO.
    driver.answerMessageBox(IDYES);
    driver.answerMessageBox(IDNO);
    EXPECT_EQ(messageBox(host(), L"Delete the selected client?", L"Confirm Deletion",
                         MB_YESNO | MB_ICONQUESTION),
              IDYES);
    EXPECT_EQ(
        messageBox(host(), L"UNIQUE constraint failed: clients.name", L"", MB_YESNO | MB_ICONERROR),
        IDNO);
    // Each shown box is recorded in call order, together with its request, answer and owner.
    ASSERT_EQ(driver.messageBoxes().size(), 2u);

    const auto& yes = driver.messageBoxes()[0];
    EXPECT_EQ(yes.request.text, L"Delete the selected client?");
    EXPECT_EQ(yes.request.title, L"Confirm Deletion");
    EXPECT_EQ(yes.request.icon, MessageBoxIcon::Question);
    EXPECT_EQ(yes.request.buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(yes.answer, IDYES);
    EXPECT_TRUE(yes.queuedAnswer);
    EXPECT_EQ(yes.owner, surfaceOf(host()));

    const auto& no = driver.messageBoxes()[1];
    EXPECT_EQ(no.request.text, L"UNIQUE constraint failed: clients.name");
    EXPECT_EQ(no.request.title, L"");
    EXPECT_EQ(no.request.icon, MessageBoxIcon::Error);
    EXPECT_EQ(no.answer, IDNO);

    // The owner takes input again once the box is gone.
    EXPECT_TRUE(isWindowEnabled(host()));
}

TEST_F(ControlsTest, MessageBoxFromAControlsNotificationBlocksNothingAfterwards) {
    // A parent that warns about what was typed; typing goes on after the box.
    Hwnd e = focusedEdit();
    // The box appears only when the edit's whole text is exactly "!". After the second keystroke
    // the text is "!a", so the handler stays silent.
    onCommand = [&](const Message& m) {
        if (getWindowText(m.control) == L"!")
            messageBox(host(), L"No exclamation marks", L"Warning", MB_OK | MB_ICONWARNING);
    };
    driver.type(L"!a");
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_EQ(driver.messageBoxes()[0].request.icon, MessageBoxIcon::Warning);
    // No answer was queued for this box, yet the recorded answer is IDOK.
    EXPECT_EQ(driver.messageBoxes()[0].answer, IDOK);
    EXPECT_EQ(getWindowText(e), L"!a");
}

// ---- Printing through the layer --------------------------------------------------------------

TEST_F(ControlsTest, TwoPagePrintJobWritesAPdfThatReadsBack) {
    TempDir dir;
    // Stop here if mkdtemp failed, rather than pointing the print directory at an empty path.
    ASSERT_FALSE(dir.path().empty());
    driver.backend().setPrintDirectory(dir.path());
    PrintRequest request;
    request.documentName = L"Report";
    request.proposeLandscape = true;
    int dpiSeen = 0;
    Size paperSeen;
    // The callback captures locals by reference and runs during print(), so dpiSeen and paperSeen
    // are set before the checks below.
    request.render = [&](PrintTarget& target) {
        dpiSeen = target.dc().logPixelsY();
        paperSeen = target.paperSize();
        renderTwoPages(target);
    };
    ASSERT_EQ(print(host(), request), PrintOutcome::Printed);

    ASSERT_EQ(driver.backend().printJobs().size(), 1u);
    const auto& job = driver.backend().printJobs()[0];
    EXPECT_TRUE(job.printed);
    EXPECT_TRUE(job.proposedLandscape);
    EXPECT_EQ(job.pages, 2);
    ASSERT_TRUE(fs::exists(job.file));
    EXPECT_EQ(fs::path(job.file).parent_path(), fs::path(dir.path()));
    EXPECT_TRUE(startsWithPdfHeader(job.file));

    // 96 is the usual screen resolution, so a larger value shows the device context belongs to the
    // printer.
    EXPECT_GT(dpiSeen, 96) << "the printer's resolution, not the screen's";
    EXPECT_GT(paperSeen.width, paperSeen.height) << "landscape was proposed";

    EXPECT_EQ(pdfField(job.file, "Pages"), "2");
    const std::string text = pdfText(job.file);
    const std::size_t one = text.find("Invoice page one");
    const std::size_t two = text.find("Hours page two");
    ASSERT_NE(one, std::string::npos) << text;
    ASSERT_NE(two, std::string::npos) << text;
    EXPECT_LT(one, two);
    // pdftotext puts a form feed between pages. Finding one between the two texts shows they were
    // drawn on separate pages.
    EXPECT_NE(text.substr(one, two - one).find('\f'), std::string::npos)
        << "the texts stand on different pages";
}

TEST_F(ControlsTest, CancelledPrintDialogWritesNothing) {
    TempDir dir;
    driver.backend().setPrintDirectory(dir.path());
    // The next print dialog is declined. Rendering must not run, and no file may appear in the
    // directory.
    driver.backend().queuePrintChoice(false);
    bool rendered = false;
    PrintRequest request;
    request.documentName = L"Report";
    request.render = [&](PrintTarget&) { rendered = true; };
    EXPECT_EQ(print(host(), request), PrintOutcome::Cancelled);
    EXPECT_FALSE(rendered);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(ControlsTest, PrintedFilesStayInTheirDirectoryWhateverTheDocumentIsCalled) {
    TempDir dir;
    driver.backend().setPrintDirectory(dir.path());
    PrintRequest request;
    // canonical resolves both the parent steps in the name and any links in the temp path, so the
    // comparison checks the real directory.
    request.documentName = L"../../escape";
    request.render = renderTwoPages;
    ASSERT_EQ(print(host(), request), PrintOutcome::Printed);
    const std::string file = driver.backend().printJobs().back().file;
    EXPECT_EQ(fs::canonical(file).parent_path(), fs::canonical(dir.path()));
    EXPECT_EQ(pdfField(file, "Pages"), "2");
    // 595.2 x 841.92 points is A4 upright, the expected paper when landscape was not proposed.
    EXPECT_EQ(pdfField(file, "Page size"), "595.2 x 841.92 pts (A4)") << "portrait unless proposed";
}

TEST_F(ControlsTest, PrintIntoAMissingDirectoryFailsAndSaysWhy) {
    TempDir dir;
    // This subdirectory is never created, so writing the PDF has to fail.
    driver.backend().setPrintDirectory(dir.path() + "/missing");
    PrintRequest request;
    request.documentName = L"Report";
    request.render = renderTwoPages;
    EXPECT_EQ(print(host(), request), PrintOutcome::Failed);
    // A failed attempt still adds a job record, with printed left false.
    EXPECT_FALSE(driver.backend().printJobs().back().printed);

    std::wstring reason;
    request.failureReason = &reason;
    EXPECT_EQ(print(host(), request), PrintOutcome::Failed);
    // The reason names the file this second attempt tried to write.
    EXPECT_NE(reason.find(L"/missing/Report-2.pdf could not be written"), std::wstring::npos)
        << std::string(reason.begin(), reason.end());

    // Without a document to draw there is nothing to print, and it says so.
    reason.clear();
    // Without a render callback there is nothing to draw. The call fails and still fills in the
    // reason.
    request.render = nullptr;
    EXPECT_EQ(print(host(), request), PrintOutcome::Failed);
    EXPECT_FALSE(reason.empty());
}

} // namespace
} // namespace tv::platform::test
