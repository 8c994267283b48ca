// The program on a high-resolution screen (2 or 3 device pixels per pixel): every screen drawn
// at the device's resolution looks like the ordinary picture, only finer - reduced to the
// ordinary size it matches it, its text has the sharp edges of glyphs drawn large rather than
// of an enlarged small picture - and the pointer lands on the same controls.

#include "ShellTestSupport.h"

#include "app/ChangePasswordDialog.h"
#include "billing/Records.h"
#include "billing/TimesheetReportDialog.h"
#include "platform/Dc.h"
#include "toolkit/controls/Calendar.h"

#include <cstdlib>
#include <functional>

namespace tv::test {
namespace {

using platform::Bitmap;
using platform::Colorref;
using platform::redOf;
using platform::greenOf;
using platform::blueOf;

// The shell on a screen of the given scale, outside gtest's own fixture.
class ScaledShell : public ShellTest {
public:
    explicit ScaledShell(int scale) : ShellTest(scale) {}
    void TestBody() override {}
    using ShellTest::clock;
    using ShellTest::chooseMenuEntry;
    using ShellTest::clickToolbarButton;
    using ShellTest::driver;
    using ShellTest::frame;
    using ShellTest::showing;
    using ShellTest::start;

    void signedIn() {
        storeAccount(L"Alice", L"Secret1!");
        start();
        EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    }
    void exec(const std::wstring& sql) {
        std::wstring error;
        EXPECT_TRUE(Database::execute(sql, error)) << toUtf8(sql) << ": " << toUtf8(error);
    }
    // A modal dialog's picture, taken inside its loop, which the cancel button then ends.
    template <class D> Bitmap dialogPicture(D& dialog, const std::function<void()>& open) {
        Bitmap shot;
        driver.queue([&] {
            shot = driver.picture(dialog.getHandle());
            driver.click(dialog.cancelButton.getHandle());
        });
        open();
        return shot;
    }
};

struct Screen {
    const char* name;
    std::function<Bitmap(ScaledShell&)> picture;
};

const Screen screens[] = {
    {"sign-in",
     [](ScaledShell& s) {
         s.start();
         return s.driver.picture(s.frame->getHandle());
     }},
    {"home-clients-grid",
     [](ScaledShell& s) {
         s.signedIn();
         s.exec(L"INSERT INTO clients (name, telephone, contactname) VALUES ('Acme Tools', "
                L"'555 0100', 'Ilse Lind'), ('Brightwater', '555 0199', 'Mo Illing')");
         s.chooseMenuEntry(L"Clients");
         return s.driver.picture(s.frame->getHandle());
     }},
    {"change-password-dialog",
     [](ScaledShell& s) {
         s.signedIn();
         Bitmap shot;
         s.driver.queue([&] {
             auto* dialog = findOpenDialog<ChangePasswordDialog>();
             if (!dialog) {
                 ADD_FAILURE() << "the dialog did not open";
                 return;
             }
             shot = s.driver.picture(dialog->getHandle());
             s.driver.click(dialog->cancelButton.getHandle());
         });
         s.clickToolbarButton(L"Change Password");
         return shot;
     }},
    {"calendar",
     [](ScaledShell& s) {
         s.signedIn();
         Calendar calendar(s.clock);
         calendar.popup = true;
         EXPECT_TRUE(calendar.create(&s.frame->homePanel, Bounds::fromSize(200, 150, 402, 357)));
         s.driver.pump();
         return s.driver.picture(calendar.getHandle());
     }},
    {"invoice-page",
     [](ScaledShell& s) {
         s.signedIn();
         s.exec(L"INSERT INTO clients (name, realclientname) VALUES ('Acme', 'Acme Tools Ltd')");
         const std::wstring client = std::to_wstring(Database::lastInsertId());
         s.exec(L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, "
                L"overtimerate, fixedrate, paid) VALUES(" +
                client + L",'2024-03-01','2024-03-31','Hourly','12.5','18.8','','No')");
         InvoiceRecord invoice;
         invoice.id = std::to_wstring(Database::lastInsertId());
         invoice.clientid = client;
         invoice.startdate = L"2024-03-01";
         invoice.enddate = L"2024-03-31";
         invoice.paytype = L"Hourly";
         invoice.hourlyrate = L"12.5";
         invoice.overtimerate = L"18.8";
         invoice.paid = L"No";
         for (int d = 4; d <= 8; ++d)
             s.exec(L"INSERT INTO timesheet (clientid, invoiceid, workdate, regularhours) VALUES(" +
                    client + L"," + invoice.id + L",'2024-03-0" + std::to_wstring(d) + L"',8)");
         TimesheetReportDialog dialog(invoice);
         return s.dialogPicture(dialog, [&] { dialog.showModal(s.frame.get()); });
     }},
};

Bitmap pictureAt(const Screen& screen, int scale) {
    ScaledShell shell(scale);
    return screen.picture(shell);
}

int luminance(Colorref c) {
    return (redOf(c) * 299 + greenOf(c) * 587 + blueOf(c) * 114) / 1000;
}

// How far the fine picture, reduced to the ordinary size (each block of scale x scale device
// pixels averaged), is from the ordinary one.
struct Difference {
    int pixels = 0;
    int over16 = 0;  // pixels off by more than 16 in a channel
    int over96 = 0;  // ... by more than 96: a misplaced line or shape, not a finer glyph edge
    double mean = 0; // mean absolute difference per channel
};

Difference compareReduced(const Bitmap& fine, const Bitmap& ordinary) {
    Difference d;
    const int n = fine.scale();
    double sum = 0;
    for (int y = 0; y < ordinary.height(); ++y) {
        for (int x = 0; x < ordinary.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < n; ++dy)
                for (int dx = 0; dx < n; ++dx) {
                    const Colorref c = fine.devicePixel(x * n + dx, y * n + dy);
                    r += redOf(c), g += greenOf(c), b += blueOf(c);
                }
            const Colorref o = ordinary.pixel(x, y);
            const int block = n * n;
            const int worst = std::max({std::abs(r / block - redOf(o)),
                                        std::abs(g / block - greenOf(o)),
                                        std::abs(b / block - blueOf(o))});
            sum += std::abs(r / block - redOf(o)) + std::abs(g / block - greenOf(o)) +
                   std::abs(b / block - blueOf(o));
            ++d.pixels;
            d.over16 += worst > 16;
            d.over96 += worst > 96;
        }
    }
    d.mean = d.pixels ? sum / (3.0 * d.pixels) : 0;
    return d;
}

// Text sharpness: of the device pixels that carry dark ink (well below the background), how
// many are at full ink (as dark as the text colour itself), and how many blocks of scale x scale
// device pixels are not one flat colour (an enlarged picture has none).
struct Ink {
    int inked = 0;
    int full = 0;
    int unevenBlocks = 0;
};

Ink inkOf(const Bitmap& b) {
    Ink ink;
    const int n = b.scale();
    for (int y = 0; y < b.height() * n; ++y)
        for (int x = 0; x < b.width() * n; ++x) {
            const int l = luminance(b.devicePixel(x, y));
            ink.inked += l < 160;
            ink.full += l < 24;
        }
    if (n > 1)
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const Colorref first = b.devicePixel(x * n, y * n);
                bool uneven = false;
                for (int i = 1; i < n * n && !uneven; ++i)
                    uneven = b.devicePixel(x * n + i % n, y * n + i / n) != first;
                ink.unevenBlocks += uneven;
            }
    return ink;
}

class HighResolutionTest : public ::testing::TestWithParam<Screen> {};

TEST_P(HighResolutionTest, TheFinePictureReducedMatchesTheOrdinaryOneWithSharperText) {
    const Screen& screen = GetParam();
    const Bitmap ordinary = pictureAt(screen, 1);
    ASSERT_FALSE(ordinary.isNull());
    ASSERT_EQ(ordinary.scale(), 1);
    for (int scale : {2, 3}) {
        SCOPED_TRACE(std::string(screen.name) + " at scale " + std::to_string(scale));
        const Bitmap fine = pictureAt(screen, scale);
        ASSERT_FALSE(fine.isNull());
        ASSERT_EQ(fine.scale(), scale);
        // The same layout: the same size in pixels, every shape where it was.
        ASSERT_EQ(fine.width(), ordinary.width());
        ASSERT_EQ(fine.height(), ordinary.height());
        const Difference d = compareReduced(fine, ordinary);
        EXPECT_LT(d.mean, 1.0);
        EXPECT_LT(d.over16, d.pixels / 50) << "more than 2% of the pixels differ visibly";
        EXPECT_LT(d.over96, d.pixels / 2000) << "lines or shapes moved";

        // Finer text: relatively more of its ink is at full strength (glyph edges take a
        // smaller share), and the picture was not enlarged from the ordinary one.
        const Ink o = inkOf(ordinary);
        const Ink f = inkOf(fine);
        ASSERT_GT(o.inked, 0);
        ASSERT_GT(f.inked, 0);
        EXPECT_GT(static_cast<double>(f.full) / f.inked,
                  1.15 * static_cast<double>(o.full) / o.inked);
        EXPECT_GT(f.unevenBlocks, 200);
        if (std::getenv("TV_SCALE_REPORT"))
            std::printf("%s x%d: mean %.2f over16 %d over96 %d of %d; full ink %.3f vs %.3f, "
                        "uneven blocks %d\n",
                        screen.name, scale, d.mean, d.over16, d.over96, d.pixels,
                        static_cast<double>(f.full) / f.inked,
                        static_cast<double>(o.full) / o.inked, f.unevenBlocks);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HighResolutionTest, ::testing::ValuesIn(screens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// Points on the sign-in screen (client coordinates of the frame) and the control a click there
// reaches: the same at every scale.
TEST(HighResolutionPointer, ClicksLandOnTheSameControlsAtEveryScale) {
    auto focusAfterClicks = [](int scale) {
        ScaledShell shell(scale);
        MainFrame& frame = shell.start();
        LoginPanel& login = frame.loginPanel;
        struct Probe {
            const Component* target;
            int dx, dy; // from the control's top-left corner; negative: from its bottom-right
        };
        const Probe probes[] = {
            {&login.userNameField, 1, 1},  {&login.userNameField, -2, -2},
            {&login.passwordField, 3, 3},  {&login.passwordField, -3, -3},
            {&login.confirmField, 2, -2},  {&login.emailField, -2, 2},
            {&login.userNameField, 40, 8},
        };
        std::vector<std::pair<platform::Hwnd, platform::Hwnd>> reached;
        for (const Probe& p : probes) {
            if (!shell.showing(*p.target))
                continue;
            const platform::Rect r = platform::getWindowRect(p.target->getHandle());
            const Point at{p.dx >= 0 ? r.left + p.dx : r.right + p.dx,
                           p.dy >= 0 ? r.top + p.dy : r.bottom + p.dy};
            shell.driver.clickAt(at);
            reached.emplace_back(p.target->getHandle(), platform::getFocus());
            // Just outside the field's left edge: not the field.
            shell.driver.clickAt({r.left - 3, r.top + 2});
            reached.emplace_back(p.target->getHandle(), platform::windowFromPoint({r.left - 3,
                                                                                   r.top + 2}));
        }
        return reached;
    };
    const auto ordinary = focusAfterClicks(1);
    ASSERT_FALSE(ordinary.empty());
    for (std::size_t i = 0; i < ordinary.size(); i += 2) {
        EXPECT_EQ(ordinary[i].second, ordinary[i].first) << "probe " << i / 2;
        EXPECT_NE(ordinary[i + 1].second, ordinary[i + 1].first) << "probe " << i / 2;
    }
    for (int scale : {2, 3}) {
        const auto fine = focusAfterClicks(scale);
        ASSERT_EQ(fine.size(), ordinary.size());
        for (std::size_t i = 0; i < fine.size(); ++i) {
            // Handles differ from run to run; whether the click reached the control does not.
            EXPECT_EQ(fine[i].second == fine[i].first, ordinary[i].second == ordinary[i].first)
                << "probe " << i / 2 << " at scale " << scale;
        }
    }
}

} // namespace
} // namespace tv::test
