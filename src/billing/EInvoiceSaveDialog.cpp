/*
 * Runs the e-invoice save dialog: it lists the formats, proposes a path in the platform's proposed
 * folder, swaps the extension when the format changes, and checks the path before handing it to
 * the saver passed in. buildContent fills the combo once and proposes a file only while `file` is
 * empty, so showing the dialog again keeps the earlier choices. Save resolves a bare name against
 * the proposed folder, refuses a folder, and asks before replacing a file. Only when the saver
 * succeeds does it record the path in `file` and end with 1.
 */
#include "billing/EInvoiceSaveDialog.h"

#include "base/Text.h"
#include "platform/System.h"
#include "toolkit/dialogs/FormLayout.h"
#include "toolkit/dialogs/MessageBox.h"

#include <filesystem>
#include <system_error>

namespace tv {

namespace {

// This order sets both the combo's order and the order in which onSelectionChange matches the
// chosen text.
constexpr EInvoiceFormat formats[] = {EInvoiceFormat::FacturX, EInvoiceFormat::XRechnungCii,
                                      EInvoiceFormat::XRechnungUbl};

constexpr const wchar_t* saveTitle = L"Save e-invoice";

// `path` with its ".xml" or ".pdf" ending replaced by `extension` (added when it has neither).
std::wstring withExtension(const std::wstring& path, const std::wstring& extension) {
    // Only these four spellings are recognised. "march.pdf" with ".xml" becomes "march.xml", but
    // "march.Pdf" becomes "march.Pdf.xml".
    for (const wchar_t* known : {L".xml", L".pdf", L".XML", L".PDF"}) {
        const std::wstring ending(known);
        // The strict size test means a path that is nothing but an ending, such as ".xml", keeps
        // it and gets the new extension appended: ".xml.pdf".
        if (path.size() > ending.size() &&
            path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            return path.substr(0, path.size() - ending.size()) + extension;
    }
    return path + extension;
}

} // namespace

std::wstring eInvoiceFormatChoice(EInvoiceFormat format) {
    switch (format) {
    case EInvoiceFormat::FacturX:
        return L"Factur-X / ZUGFeRD (PDF with the invoice's XML)";
    case EInvoiceFormat::XRechnungCii:
        return L"XRechnung, CII (XML)";
    case EInvoiceFormat::XRechnungUbl:
        return L"XRechnung, UBL (XML)";
    }
    return {};
}

std::wstring eInvoiceExtension(EInvoiceFormat format) {
    return format == EInvoiceFormat::FacturX ? L".pdf" : L".xml";
}

EInvoiceSaveDialog::EInvoiceSaveDialog(EInvoiceSaver& saver, std::wstring invoiceid,
                                       std::wstring baseName)
    : saver_(saver), invoiceid_(std::move(invoiceid)), baseName_(std::move(baseName)) {
    typeName = L"EInvoiceSaveDialog";
    setTitle(saveTitle);
    width = 760;
    height = 180;
    wireOkCancel(saveButton, cancelButton, this, true);
    formatCombo.setSelectionChangeListener(this);
}

bool EInvoiceSaveDialog::buildContent() {
    // Items are added only on the first build, so building again does not list each format twice.
    if (formatCombo.items().empty())
        for (EInvoiceFormat f : formats)
            formatCombo.addItem(eInvoiceFormatChoice(f));
    formatCombo.setSelectedText(eInvoiceFormatChoice(format));
    if (file.empty()) {
        const std::filesystem::path folder(platform::proposedFileFolder());
        // The path is joined in UTF-8: a base name of "Invoice 12" with Factur-X gives "Invoice
        // 12.pdf" in the proposed folder.
        file = fromUtf8((folder / toUtf8(baseName_ + eInvoiceExtension(format))).string());
    }
    fileField.setText(file);
    layOutRecordForm(contentPanel,
                     {{&formatCaption, &formatCombo, 3}, {&fileCaption, &fileField, 4}}, 2,
                     saveButton, cancelButton, {100, 150, -1, 100, 100});
    return true;
}

void EInvoiceSaveDialog::onSelectionChange(SelectionEvent& event) {
    if (event.sourceId != formatCombo.id)
        return;
    for (EInvoiceFormat f : formats)
        if (event.text == eInvoiceFormatChoice(f))
            format = f;
    // Text matching no format leaves `format` as it was. The field is still rewritten with the
    // current format's ending, keeping the rest of what was typed.
    fileField.setText(withExtension(fileField.getText(), eInvoiceExtension(format)));
}

void EInvoiceSaveDialog::onAction(ActionEvent& event) {
    if (event.sourceId == saveButton.id)
        save();
    else if (event.sourceId == cancelButton.id)
        cancel();
}

void EInvoiceSaveDialog::save() {
    std::wstring path(trimmed(fileField.getText(), L" \t"));
    if (path.empty()) {
        showMessageBox(*this, L"Type the name of the file to save the e-invoice in.",
                       MessageKind::Warning, saveTitle);
        return;
    }
    // A bare name goes where the file was proposed.
    std::filesystem::path target(toUtf8(path));
    // A relative path such as "sub/inv.xml" is placed under the proposed folder, not the working
    // directory.
    if (target.is_relative())
        target = std::filesystem::path(platform::proposedFileFolder()) / target;
    // With the error_code overloads nothing is thrown: a check that fails reads as neither a
    // folder nor an existing file, and the path goes on to the saver.
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        showMessageBox(*this,
                       L"\"" + fromUtf8(target.string()) +
                           L"\" is a folder. Type the name of a file in it.",
                       MessageKind::Warning, saveTitle);
        return;
    }
    if (std::filesystem::exists(target, ec) &&
        !askYesNo(*this,
                  L"The file \"" + fromUtf8(target.string()) + L"\" already exists. Replace it?",
                  saveTitle))
        return;
    std::wstring error;
    // An empty message from the saver is replaced by a general one, so a refusal always shows some
    // text.
    if (!saver_.saveEInvoice(invoiceid_, format, target.string(), error)) {
        showMessageBox(*this, error.empty() ? L"The e-invoice could not be saved." : error,
                       MessageKind::Warning, saveTitle);
        return;
    }
    // `file` changes only after a successful save, so the caller reads the file that was actually
    // written.
    file = fromUtf8(target.string());
    endModal(1);
}

} // namespace tv
