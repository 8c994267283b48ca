// The vendor profile: stored in its one-row table, placeholders until it is saved, and the
// "Vendor Profile" dialog that edits it (OK stores, Cancel does not, a failed store says why and
// keeps what was typed).

#include "BillingTestSupport.h"

#include "billing/ContractorProfile.h"
#include "toolkit/controls/Label.h"

#include <cstdlib>
#include <filesystem>

namespace tv::test {
namespace {

// Dialogs run over the host frame opened with content, a label with empty text.
class ContractorProfileTest : public BillingTest {
protected:
    // Runs the dialog over the host frame with `steps` queued inside it.
    int runDialog(ContractorProfileDialog& dialog, const std::function<void()>& steps) {
        // Opens the host only once, so a second dialog in the same test reuses the same frame.
        if (!host)
            open(content);
        driver.queue(steps);
        // Shows the dialog modally while the queued steps run inside it. The result reads 1 after
        // OK and 0 after Cancel in the tests below.
        dialog.showModal(host.get());
        return dialog.result;
    }
    void typeProfile(ContractorProfileDialog& d, const ContractorProfile& p) {
        replaceText(d.vendorNameField, p.vendorname);
        replaceText(d.contractorNameField, p.contractorname);
        replaceText(d.address1Field, p.addressline1);
        replaceText(d.address2Field, p.addressline2);
    }
    // Builds a profile from the four fields in the same order as typeProfile fills them, so it
    // compares directly with a typed profile.
    static ContractorProfile shown(ContractorProfileDialog& d) {
        return {d.vendorNameField.getText(), d.contractorNameField.getText(),
                d.address1Field.getText(), d.address2Field.getText()};
    }

    Label content{L""};
};

TEST_F(ContractorProfileTest, PlaceholdersUntilSavedThenWhatWasSavedAsTyped) {
    // Starting from "x" in every field shows that a load with no stored row overwrites them with
    // the placeholders and returns false.
    ContractorProfile profile{L"x", L"x", L"x", L"x"};
    EXPECT_FALSE(loadContractorProfile(profile));
    EXPECT_EQ(profile, (ContractorProfile{L"VENDOR NAME", L"CONTRACTOR NAME",
                                          L"VENDOR ADDRESS LINE 1", L"VENDOR ADDRESS LINE 2"}));

    // The first case holds quotes, non-ASCII text and an SQL fragment. The second save overwrites
    // the first, so the table still holds one row and clients stays empty.
    const ContractorProfile cases[] = {
        {L"O'Brien & Sons", L"Seán O'Brien", L"1 Quay St'); DROP TABLE clients; --", L""},
        {L"Second", L"", L"", L"Line 2"},
    };
    for (const ContractorProfile& saved : cases) {
        std::wstring error;
        ASSERT_TRUE(saveContractorProfile(saved, error)) << toUtf8(error);
        ContractorProfile loaded;
        EXPECT_TRUE(loadContractorProfile(loaded));
        EXPECT_EQ(loaded, saved);
    }
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM contractorprofile"), (RowSet{{L"1"}}));
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM clients"), (RowSet{{L"0"}}));

    // Starting again on the same file keeps it.
    createSchema();
    ContractorProfile loaded;
    EXPECT_TRUE(loadContractorProfile(loaded));
    EXPECT_EQ(loaded.addressline2, L"Line 2");
}

TEST_F(ContractorProfileTest, WithoutATableOrConnectionThePlaceholdersStand) {
    exec(L"DROP TABLE contractorprofile");
    ContractorProfile profile;
    EXPECT_FALSE(loadContractorProfile(profile));
    EXPECT_EQ(profile.vendorname, L"VENDOR NAME");
    std::wstring error;
    // Without the table, both load and save fail, and save passes SQLite's message out through
    // error.
    EXPECT_FALSE(saveContractorProfile({L"a", L"b", L"c", L"d"}, error));
    EXPECT_NE(error.find(L"no such table"), std::wstring::npos) << toUtf8(error);
}

TEST_F(ContractorProfileTest, TheDialogEditsTheStoredProfile) {
    const ContractorProfile typed{L"Vendor Co", L"Jo O'Hara", L"2 Side Rd", L"Shelbyville"};
    {
        ContractorProfileDialog dialog;
        EXPECT_EQ(dialog.title, L"Vendor Profile");
        const int result = runDialog(dialog, [&] {
            // The dialog starts with empty fields, not the placeholders that loadContractorProfile
            // gives when nothing is stored.
            EXPECT_EQ(shown(dialog), ContractorProfile{}) << "empty fields, not placeholders";
            EXPECT_EQ(dialog.okButton.colorStyle(), ButtonStyle::DarkBlue);
            EXPECT_EQ(dialog.cancelButton.colorStyle(), ButtonStyle::Red);
            EXPECT_EQ(dialog.vendorNameCaption.text(), L"Vendor Name:");
            EXPECT_EQ(dialog.contractorNameCaption.text(), L"Contractor Name:");
            EXPECT_EQ(dialog.addressCaption.text(), L"Address:");
            typeProfile(dialog, typed);
            // Screenshots go under TMPDIR, or under /tmp when that variable is unset or empty.
            const char* tmp = std::getenv("TMPDIR");
            const std::filesystem::path shots =
                std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
            std::filesystem::create_directories(shots);
            EXPECT_TRUE(
                driver.screenshot(dialog.getHandle(), (shots / "vendor-profile.png").string()));
            driver.click(dialog.okButton.getHandle());
        });
        EXPECT_EQ(result, 1);
        // After OK, the dialog's profile holds what was typed, and the stored row matches it.
        EXPECT_EQ(dialog.profile, typed);
    }
    ContractorProfile stored;
    EXPECT_TRUE(loadContractorProfile(stored));
    EXPECT_EQ(stored, typed);

    // Reopened: what is stored; Cancel leaves it as it was.
    ContractorProfileDialog again;
    // The reopened dialog shows the stored values. A change followed by Cancel returns 0 and
    // leaves the stored profile as it was.
    const int result = runDialog(again, [&] {
        EXPECT_EQ(shown(again), typed);
        replaceText(again.vendorNameField, L"Changed");
        driver.click(again.cancelButton.getHandle());
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(loadContractorProfile(stored));
    EXPECT_EQ(stored, typed);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ContractorProfileTest, AProfileThatCannotBeStoredSaysWhyAndKeepsTheDialogOpen) {
    exec(L"DROP TABLE contractorprofile");
    ContractorProfileDialog dialog;
    const int result = runDialog(dialog, [&] {
        replaceText(dialog.vendorNameField, L"Vendor Co");
        // With the table dropped, OK shows one error box, and the dialog stays open with the typed
        // text until Cancel closes it with result 0.
        driver.click(dialog.okButton.getHandle());
        EXPECT_TRUE(platform::isWindow(dialog.getHandle()));
        EXPECT_EQ(dialog.vendorNameField.getText(), L"Vendor Co");
        driver.click(dialog.cancelButton.getHandle());
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.icon, platform::MessageBoxIcon::Error);
    EXPECT_NE(boxes()[0].request.text.find(L"no such table"), std::wstring::npos);
}

} // namespace
} // namespace tv::test
