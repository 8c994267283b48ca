/*
 * Checks how Theme sets the process-wide colour roles, steps through its schemes with next(),
 * keeps the chosen scheme as a "name:variant" first line in a file it loads and saves, and where
 * that file is placed. colorsOf gives each scheme's reference colours by applying it to the
 * start-up roles and then restoring the previous roles, so comparisons never depend on earlier
 * applies. The roles and style caption colours are globals: fixture tests reset them in SetUp and
 * TearDown, and plain tests restore what they change. TempDir, ScopedEnv and runUnprivileged give
 * file tests their own directory, environment and, where needed, an unprivileged child process.
 */
#include "toolkit/core/Theme.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tv {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    // mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable std::string;
    // throwing stops a test from running without a directory of its own.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tv-theme-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // Owner rights go back on the top directory first, so remove_all can enter and empty it even
    // after a test made it read-only; errors are swallowed so the destructor cannot throw.
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied at once because getenv's pointer may not stay valid after setenv or
    // unsetenv; a null value removes the variable for the scope. name_ keeps only the pointer, so
    // the name must outlive this object, as the literals used here do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is removed again rather than left set to an empty
    // string.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Answers nullopt when the file cannot be opened, so tests can tell a missing file from an empty
// one; binary mode keeps line ends exactly as written.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream truncates and writes; a failure to open is not reported and the bytes are
// simply lost.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// One value per column of reference colours; Gray1 and Gray2 are the gray scheme applied at a
// fresh Theme's variant and at variant 2. Tests print the numeric value, Default being 0 and Beige
// 11, to tell rows apart.
enum class Scheme {
    Default,
    Dark,
    Silver,
    Taupe,
    Gold,
    Purple,
    Gray1,
    Gray2,
    Green,
    Blue,
    Darkblue,
    Beige
};

// The colours a scheme puts on screen, applied to the start-up roles.
ColorRoles colorsOf(Scheme scheme) {
    // Starting from the start-up roles makes the result depend only on the scheme, and restoring
    // the saved roles leaves the caller's state unchanged; a fresh Theme keeps an earlier variant
    // from leaking in.
    const ColorRoles saved = currentColorRoles();
    resetColorRoles();
    Theme t;
    switch (scheme) {
    case Scheme::Default:
        t.applyDefault();
        break;
    case Scheme::Dark:
        t.applyDark();
        break;
    case Scheme::Silver:
        t.applySilver();
        break;
    case Scheme::Taupe:
        t.applyTaupe();
        break;
    case Scheme::Gold:
        t.applyGold();
        break;
    case Scheme::Purple:
        t.applyPurple();
        break;
    case Scheme::Gray1:
        t.applyGray();
        break;
    case Scheme::Gray2:
        t.variant = 2;
        t.applyGray();
        break;
    case Scheme::Green:
        t.applyGreen();
        break;
    case Scheme::Blue:
        t.applyBlue();
        break;
    case Scheme::Darkblue:
        t.applyDarkblue();
        break;
    case Scheme::Beige:
        t.applyBeige();
        break;
    }
    const ColorRoles result = currentColorRoles();
    setColorRoles(saved);
    return result;
}

class ThemeTest : public ::testing::Test {
protected:
    // Each test starts from the start-up roles with its theme pointed at a file in its own
    // temporary directory, so no test touches a real theme file; TearDown resets the roles for
    // whatever runs next.
    void SetUp() override {
        resetColorRoles();
        theme.filePath = dir.path() / "pluitheme.dat";
    }
    void TearDown() override { resetColorRoles(); }

    std::optional<std::string> fileText() const { return readFile(theme.filePath); }

    TempDir dir;
    Theme theme;
};

TEST(ThemeColors, RgbPutsRedInTheLowByte) {
    // 0x12, 0x34, 0x56 come out as 0x563412: red in the lowest byte, green next, blue in the
    // third.
    EXPECT_EQ(rgb(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(rgb(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(rgb(0, 0, 255), 0xFF0000u);
}

TEST(ThemeColors, StartupDerivedRolesFollowTheirSources) {
    const ColorRoles& s = startupColorRoles;
    EXPECT_EQ(s.contentBackground, s.panelBackground);
    EXPECT_EQ(s.alternateRowColor, s.panelBackground);
    EXPECT_EQ(s.contentText, s.panelText);
    EXPECT_EQ(s.linkHoverColor, s.panelText);
    EXPECT_EQ(s.iconBackground, s.windowBackground);
    EXPECT_EQ(s.headerTopColor, s.barTopColor);
    EXPECT_EQ(s.headerBottomColor, s.barTopColor);
    EXPECT_EQ(s.headerTextColor, s.barTextColor);
    // The process starts with them, before anything is applied.
    EXPECT_EQ(windowBackground, 0xF3F3F3u);
    EXPECT_EQ(scrollTrackColor, 0xD3D3D3u);
}

TEST(ThemeColors, SchemeColumns) {
    struct Case {
        Scheme scheme;
        Colorref window, panel, barTop, selection, shadow, scrollArrow;
    } const cases[] = {
        {Scheme::Default, 0xF3F3F3, 0xFFFFFF, 0xF1F1F1, 0x533C00, 0xB2B2B2, 0x000000},
        {Scheme::Dark, 0x323232, 0x323232, 0x4E4E4E, 0x7F7F7F, 0x585858, 0xFFFFFF},
        {Scheme::Silver, 0xF1F1F1, 0xF1F1F1, 0xF9F9F9, 0x533C00, 0xC6C6C6, 0x000000},
        {Scheme::Taupe, 0xE0E0E0, 0xF1F1F1, 0x626262, 0xC0C0C0, 0xA8A8A8, 0xFFFFFF},
        {Scheme::Gold, 0xE1F7FD, 0xE4EEF1, 0xC8DEE4, 0xA4C7D0, 0xB2B2B2, 0x142A30},
        {Scheme::Purple, 0xF1F1F1, 0xF1F1F1, 0x8C6B7A, 0x644352, 0xB2B2B2, 0xFFFFFF},
        {Scheme::Gray1, 0xE7E7E7, 0xF1F1F1, 0xE1E1E1, 0x533C00, 0x808080, 0x000000},
        {Scheme::Gray2, 0xDADADA, 0xF1F1F1, 0xE3E3E3, 0x533C00, 0x808080, 0x000000},
        {Scheme::Green, 0xFFFFFF, 0xF7FBF4, 0x4A8536, 0x2C6718, 0x808080, 0xFFFFFF},
        {Scheme::Blue, 0xF1F1F1, 0xFFFFF5, 0xB28700, 0x946900, 0xC6C6C6, 0xFFFFFF},
        {Scheme::Darkblue, 0xF1F1F1, 0xFFFFFF, 0x6D4E00, 0x533C00, 0x808080, 0xFFFFFF},
        {Scheme::Beige, 0xC9DAE3, 0xE1EBF0, 0xC9DAE3, 0xB5C6CF, 0x808080, 0x000000},
    };
    // Full role sets of earlier rows, so each scheme is compared with every one before it: 66
    // comparisons for the 12 rows.
    std::vector<ColorRoles> seen;
    for (const auto& c : cases) {
        const ColorRoles r = colorsOf(c.scheme);
        const int i = static_cast<int>(c.scheme);
        EXPECT_EQ(r.windowBackground, c.window) << i;
        EXPECT_EQ(r.panelBackground, c.panel) << i;
        EXPECT_EQ(r.barTopColor, c.barTop) << i;
        EXPECT_EQ(r.selectionColor, c.selection) << i;
        EXPECT_EQ(r.shadowColor, c.shadow) << i;
        EXPECT_EQ(r.scrollArrowColor, c.scrollArrow) << i;
        // Every colour is a plain 0x00BBGGRR value, and no two columns are the same set.
        static_assert(sizeof(ColorRoles) == 30 * sizeof(Colorref));
        std::array<Colorref, 30> all{};
        std::memcpy(all.data(), &r, sizeof r);
        for (std::size_t k = 0; k < all.size(); ++k)
            EXPECT_EQ(all[k] & 0xFF000000u, 0u) << i << " role " << k;
        for (const ColorRoles& other : seen)
            EXPECT_NE(r, other) << i;
        seen.push_back(r);
    }
}

// Only the default scheme writes the two caption colours of button styles 8 and 17.
TEST(ThemeColors, OnlyDefaultWritesStyleCaptionColors) {
    Theme t;
    const std::vector<std::function<bool()>> others = {
        [&] { return t.applyDark(); },     [&] { return t.applySilver(); },
        [&] { return t.applyTaupe(); },    [&] { return t.applyGold(); },
        [&] { return t.applyPurple(); },   [&] { return t.applyGray(); },
        [&] { return t.applyGreen(); },    [&] { return t.applyBlue(); },
        [&] { return t.applyDarkblue(); }, [&] { return t.applyBeige(); },
    };
    for (const auto& apply : others) {
        // Fresh sentinels before every apply, so any write to these globals is seen, whatever
        // value it writes; each apply must also report success.
        style8TextColor = 0x123456;
        style17TextColor = 0x654321;
        EXPECT_TRUE(apply());
        EXPECT_EQ(style8TextColor, 0x123456u);
        EXPECT_EQ(style17TextColor, 0x654321u);
    }
    EXPECT_TRUE(t.applyDefault());
    EXPECT_EQ(style8TextColor, 0u);
    EXPECT_EQ(style17TextColor, 0u);
    // A plain test has no TearDown, so it puts the start-up roles back itself.
    resetColorRoles();
}

TEST(ThemeColors, VariantRule) {
    struct Case {
        int variant;
        bool blueApplies;
        std::optional<Scheme> gray; // which gray column, if any
    } const cases[] = {
        {-5, true, Scheme::Gray1}, {0, true, Scheme::Gray1}, {1, true, Scheme::Gray1},
        {2, false, Scheme::Gray2}, {3, false, std::nullopt},
    };
    // A refused apply must return false and leave the start-up roles untouched. For example,
    // variant 2 refuses blue but applies gray as the Gray2 column, variant 3 refuses both, and
    // applyDefault succeeds at every variant.
    for (const auto& c : cases) {
        resetColorRoles();
        Theme t;
        t.variant = c.variant;
        EXPECT_EQ(t.applyBlue(), c.blueApplies) << c.variant;
        EXPECT_EQ(currentColorRoles(), c.blueApplies ? colorsOf(Scheme::Blue) : startupColorRoles)
            << c.variant;
        resetColorRoles();
        EXPECT_EQ(t.applyGray(), c.gray.has_value()) << c.variant;
        EXPECT_EQ(currentColorRoles(), c.gray ? colorsOf(*c.gray) : startupColorRoles) << c.variant;
        EXPECT_TRUE(t.applyDefault());
        EXPECT_EQ(currentColorRoles(), colorsOf(Scheme::Default));
    }
    resetColorRoles();
}

TEST_F(ThemeTest, LoadWithoutFileAppliesDarkblue) {
    theme.applyDark(); // as the main frame does before loading
    // With no file, load settles on darkblue at variant 2 and replaces the dark colours applied
    // just before.
    theme.load();
    EXPECT_EQ(theme.name, L"darkblue");
    EXPECT_EQ(theme.variant, 2);
    EXPECT_EQ(currentColorRoles(), colorsOf(Scheme::Darkblue));
    EXPECT_FALSE(fileText()); // loading never writes
}

TEST_F(ThemeTest, SequenceFromDarkblue) {
    // Starting from darkblue, the first next goes to beige and the cycle returns to beige after
    // darkblue. Gray is visited twice, at variants 1 and 2, and every step rewrites the file with
    // the scheme it reached; after the default step the name already reads dark.
    theme.load();
    struct Step {
        Scheme colors;
        const wchar_t* name;
        const char* file;
    } const steps[] = {
        {Scheme::Beige, L"beige", "beige:1"},    {Scheme::Default, L"dark", "default:1"},
        {Scheme::Dark, L"dark", "dark:1"},       {Scheme::Silver, L"silver", "silver:1"},
        {Scheme::Taupe, L"taupe", "taupe:1"},    {Scheme::Gold, L"gold", "gold:1"},
        {Scheme::Purple, L"purple", "purple:1"}, {Scheme::Gray1, L"gray", "gray:1"},
        {Scheme::Gray2, L"gray", "gray:2"},      {Scheme::Green, L"green", "green:1"},
        {Scheme::Blue, L"blue", "blue:1"},       {Scheme::Darkblue, L"darkblue", "darkblue:1"},
        {Scheme::Beige, L"beige", "beige:1"},    {Scheme::Default, L"dark", "default:1"},
    };
    int n = 0;
    for (const auto& step : steps) {
        ++n;
        theme.next();
        EXPECT_EQ(currentColorRoles(), colorsOf(step.colors)) << "step " << n;
        EXPECT_EQ(theme.name, step.name) << "step " << n;
        EXPECT_EQ(fileText(), step.file) << "step " << n;
    }
}

// Each file line, loaded after the main frame's "dark", then one step.
TEST_F(ThemeTest, LoadThenNext) {
    struct Case {
        const char* file;
        std::optional<Scheme> loaded; // nothing: the "dark" colours stay
        const wchar_t* nameAfterLoad;
        int variantAfterLoad;
        Scheme afterNext;
        const wchar_t* nameAfterNext;
        const char* fileAfterNext;
    } const cases[] = {
        {"gray:1", Scheme::Gray1, L"gray", 2, Scheme::Gray2, L"gray", "gray:2"},
        {"gray:2", Scheme::Gray2, L"gray", 3, Scheme::Green, L"green", "green:1"},
        {"light:1", std::nullopt, L"light", 2, Scheme::Green, L"green", "green:1"},
        {"Dark:1", Scheme::Default, L"default", 2, Scheme::Default, L"dark", "default:2"},
        {"blue", Scheme::Blue, L"blue", 2, Scheme::Darkblue, L"darkblue", "darkblue:1"},
        {"blue:2", std::nullopt, L"blue", 3, Scheme::Darkblue, L"darkblue", "darkblue:1"},
        {"beige:1", Scheme::Beige, L"beige", 2, Scheme::Default, L"dark", "default:1"},
        {"dark:1", Scheme::Dark, L"dark", 2, Scheme::Silver, L"silver", "silver:1"},
        {"default:1", Scheme::Default, L"default", 2, Scheme::Default, L"dark", "default:2"},
        // A line end after the variant is harmless; one right after the name is not.
        {"gray:2\n", Scheme::Gray2, L"gray", 3, Scheme::Green, L"green", "green:1"},
        {"gray:2\r\n", Scheme::Gray2, L"gray", 3, Scheme::Green, L"green", "green:1"},
        {"blue\n", Scheme::Default, L"default", 2, Scheme::Default, L"dark", "default:2"},
        // Only the first line counts; extra pieces after the variant are ignored.
        {"purple:1\nblue:1\n", Scheme::Purple, L"purple", 2, Scheme::Gray1, L"gray", "gray:1"},
        {"taupe:1:extra", Scheme::Taupe, L"taupe", 2, Scheme::Gold, L"gold", "gold:1"},
        // A variant that is not a number reads 0, which every scheme accepts.
        {"green:abc", Scheme::Green, L"green", 1, Scheme::Green, L"green", "green:1"},
        {"gray: 2", Scheme::Gray2, L"gray", 3, Scheme::Green, L"green", "green:1"},
        {"gray:-3", Scheme::Gray1, L"gray", -2, Scheme::Gray1, L"gray", "gray:-2"},
    };
    // Each row uses its own Theme on the shared path so nothing carries over; applyDark first
    // mirrors the main frame, so a row that applies nothing must leave the dark colours.
    for (const auto& c : cases) {
        resetColorRoles();
        Theme t;
        t.filePath = theme.filePath;
        t.applyDark();
        writeFile(t.filePath, c.file);
        t.load();
        // PrintToString escapes line ends and other control bytes, so failing rows are told apart
        // in the output.
        const std::string label = ::testing::PrintToString(std::string(c.file));
        EXPECT_EQ(currentColorRoles(), colorsOf(c.loaded.value_or(Scheme::Dark))) << label;
        EXPECT_EQ(t.name, c.nameAfterLoad) << label;
        // The variant after load is one more than the number in the file: gray:2 gives 3, gray:-3
        // gives -2, green:abc gives 1, and a missing number counts as 1, so "blue" gives 2.
        EXPECT_EQ(t.variant, c.variantAfterLoad) << label;
        // One step from each loaded state; for example, gray loaded from gray:2 now has variant 3,
        // so next leaves gray for green and rewrites the file as green:1.
        t.next();
        EXPECT_EQ(currentColorRoles(), colorsOf(c.afterNext)) << label;
        EXPECT_EQ(t.name, c.nameAfterNext) << label;
        EXPECT_EQ(readFile(t.filePath), c.fileAfterNext) << label;
    }
}

// Files that hold no usable line: the name already in effect, or the default colours.
TEST_F(ThemeTest, GarbledFiles) {
    struct Case {
        std::string bytes;
        Scheme colors;
        const wchar_t* name;
    } const cases[] = {
        {"", Scheme::Darkblue, L"darkblue"}, // empty: the name in effect
        {"\n", Scheme::Default, L"default"},
        {":", Scheme::Default, L"default"},
        {":1", Scheme::Default, L"default"},
        {std::string("\0\1\2\xff\xfe", 5), Scheme::Default, L"default"},
        {"\xc3\x28:1", Scheme::Default, L"default"}, // not UTF-8
        {std::string(100000, 'x'), Scheme::Default, L"default"},
        {"gray" + std::string(300, ' ') + ":1", Scheme::Default, L"default"},
        // A variant beyond any scheme applies nothing; the name stays.
        {"gray:99999999999999999999", Scheme::Darkblue, L"gray"},
    };
    for (const auto& c : cases) {
        // Each row starts from darkblue before reading its garbled bytes; the byte count labels
        // failures because the bytes themselves may not print.
        resetColorRoles();
        Theme t;
        t.filePath = theme.filePath;
        t.applyDarkblue();
        writeFile(t.filePath, c.bytes);
        t.load();
        EXPECT_EQ(currentColorRoles(), colorsOf(c.colors)) << c.bytes.size();
        EXPECT_EQ(t.name, c.name) << c.bytes.size();
    }
}

// A directory where the file should be cannot be read; the name in effect applies.
TEST_F(ThemeTest, UnreadableFile) {
    fs::create_directory(theme.filePath);
    theme.name = L"gold";
    theme.load();
    EXPECT_EQ(theme.name, L"gold");
    EXPECT_EQ(currentColorRoles(), colorsOf(Scheme::Gold));
}

TEST_F(ThemeTest, SaveThenLoadRoundTrip) {
    struct Case {
        const wchar_t* name;
        int variant;
        const char* file;
        Scheme colors;
    } const cases[] = {
        {L"purple", 1, "purple:1", Scheme::Purple},
        {L"gray", 2, "gray:2", Scheme::Gray2},
        {L"default", 7, "default:7", Scheme::Default},
    };
    for (const auto& c : cases) {
        // The writer saves the name and variant it holds, then counts its variant up by one; the
        // reader, starting from reset roles, gets the same name, that variant plus one and the
        // scheme's colours, and default at variant 7 still gives the default colours.
        Theme writer;
        writer.filePath = theme.filePath;
        writer.name = c.name;
        writer.variant = c.variant;
        writer.save();
        EXPECT_EQ(writer.variant, c.variant + 1);
        EXPECT_EQ(fileText(), c.file);

        resetColorRoles();
        Theme reader;
        reader.filePath = theme.filePath;
        reader.load();
        EXPECT_EQ(reader.name, c.name);
        EXPECT_EQ(reader.variant, c.variant + 1);
        EXPECT_EQ(currentColorRoles(), colorsOf(c.colors));
    }
}

TEST_F(ThemeTest, SaveWithEmptyNameWritesNothing) {
    theme.name.clear();
    theme.save();
    EXPECT_FALSE(fileText());
    EXPECT_EQ(theme.variant, 1);
}

// When the file cannot be written the colours still change, and the steps still advance.
TEST_F(ThemeTest, UnwritableFileStillSteps) {
    // The theme path's parent is a regular file, so nothing can be created there; load reads
    // nothing and starts at darkblue, and next still cycles through beige, default, dark and
    // silver.
    writeFile(dir.path() / "blocker", "a file, not a directory");
    theme.filePath = dir.path() / "blocker" / "pluitheme.dat";
    theme.load();
    const Scheme expected[] = {Scheme::Beige, Scheme::Default, Scheme::Dark, Scheme::Silver};
    for (const Scheme s : expected) {
        theme.next();
        EXPECT_EQ(currentColorRoles(), colorsOf(s)) << static_cast<int>(s);
    }
    EXPECT_FALSE(fs::exists(theme.filePath));
}

TEST(ThemeFile, ExecutableDirectoryHoldsTheRunningProgram) {
    // The test binary must lie in the answered directory, so the answer is where the running
    // program is, not the working directory.
    const fs::path dir = executableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(dir.is_absolute());
    EXPECT_TRUE(fs::exists(dir / "tv_toolkit_tests"));
}

TEST(ThemeFile, LoadWorksOutThePathBesideTheProgram) {
    // No fixture here, so it saves the roles that load will change and restores them; the empty
    // filePath is what makes load work out the path itself.
    const ColorRoles saved = currentColorRoles();
    Theme t;
    t.load();
    // Beside the test program when its directory is writable, else in the config directory.
    EXPECT_EQ(t.filePath, themeFilePathFor(executableDirectory()));
    EXPECT_TRUE(t.filePath.is_absolute());
    setColorRoles(saved);
}

TEST(ThemeFile, FallbackDirectory) {
    TempDir program;
    TempDir config;
    TempDir home;
    // The paths are held as std::string so the c_str pointers stored in the table below stay valid
    // for the whole loop.
    const std::string configText = config.path().string();
    const std::string homeText = home.path().string();
    // A path under a fresh directory that does not exist, so it cannot be written.
    const fs::path missing = program.path() / "no" / "such" / "dir";

    struct Case {
        const char* label;
        fs::path programDir;
        const char* xdg; // nullptr: unset
        const char* homeEnv;
        fs::path expected;
    } const cases[] = {
        {"writable", program.path(), configText.c_str(), homeText.c_str(),
         program.path() / "pluitheme.dat"},
        {"missing dir, XDG set", missing, configText.c_str(), homeText.c_str(),
         config.path() / "tallyvane" / "pluitheme.dat"},
        {"missing dir, XDG unset", missing, nullptr, homeText.c_str(),
         home.path() / ".config" / "tallyvane" / "pluitheme.dat"},
        {"missing dir, XDG empty", missing, "", homeText.c_str(),
         home.path() / ".config" / "tallyvane" / "pluitheme.dat"},
        {"missing dir, XDG relative", missing, "relative/config", homeText.c_str(),
         home.path() / ".config" / "tallyvane" / "pluitheme.dat"},
        {"no program dir", fs::path(), configText.c_str(), homeText.c_str(),
         fs::path("pluitheme.dat")},
    };
    for (const auto& c : cases) {
        // Both variables hold for one row and are restored at the end of the iteration. Expected:
        // the program directory when writable; otherwise XDG_CONFIG_HOME only when set, non-empty
        // and absolute; otherwise HOME/.config; and an empty program path gives the bare file
        // name.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv homeVar("HOME", c.homeEnv);
        EXPECT_EQ(themeFilePathFor(c.programDir), c.expected) << c.label;
    }
}

// Runs `check` in a child process for which a directory without write permission really is
// closed: root may write any directory, so when the tests run as root the child first becomes the
// unprivileged "nobody". Answers what `check` returned, or a text beginning with "!" when the
// child could not run it.
std::string runUnprivileged(const std::function<std::string()>& check) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "!no pipe";
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return "!no child";
    }
    // The child closes the unused read end and drops root in the order setgroups, setgid, setuid,
    // since once the user id is no longer root the groups can no longer be changed.
    if (child == 0) {
        close(pipeEnds[0]);
        std::string answer;
        constexpr uid_t nobody = 65534;
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            answer = "!could not leave root";
        else
            answer = check();
        const ssize_t written = write(pipeEnds[1], answer.data(), answer.size());
        // A short write makes the exit status 1. _exit skips atexit handlers and stdio flushing,
        // so output the parent buffered before the fork is not written twice.
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    // The parent closes its write end so read returns 0 once the child has closed its own and
    // exited.
    close(pipeEnds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal or exiting non-zero becomes a "!" answer carrying whatever text
    // did arrive.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "!the child failed: " + answer;
    return answer;
}

// A program directory the user may not write (as for an installed program).
TEST(ThemeFile, ReadOnlyProgramDirectoryUsesConfigDirectory) {
    TempDir base;
    TempDir config;
    // Others may pass through and read, as under an installed prefix; nobody may write.
    const fs::path program = base.path() / "bin";
    fs::create_directory(program);
    const auto readAndPass = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec;
    // The base keeps owner write so bin can be removed afterwards, and search rights for everyone
    // so nobody can reach bin; bin grants write to no one.
    fs::permissions(base.path(), readAndPass | fs::perms::owner_write);
    fs::permissions(program, readAndPass);
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().c_str());

    const std::string answer = runUnprivileged([&]() -> std::string {
        // The directory must really be closed to this process, or the check proves nothing.
        if (std::FILE* probe = std::fopen((program / "probe").c_str(), "w")) {
            std::fclose(probe);
            return "!the program directory is writable";
        }
        return themeFilePathFor(program).string();
    });
    // Whether the tests run as root or not, the child cannot write bin, so the path must come from
    // XDG_CONFIG_HOME, which it inherited through the fork.
    EXPECT_EQ(answer, (config.path() / "tallyvane" / "pluitheme.dat").string());
}

// The fallback directory is created by the first save and read by the next load.
TEST(ThemeFile, SaveCreatesTheConfigDirectory) {
    const ColorRoles saved = currentColorRoles();
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().c_str());
    // The program directory does not exist, so the path falls back under XDG_CONFIG_HOME, in a
    // subdirectory that does not exist yet either.
    const fs::path path = themeFilePathFor("/no/such/program/dir");
    ASSERT_EQ(path, config.path() / "tallyvane" / "pluitheme.dat");

    Theme writer;
    writer.filePath = path;
    writer.name = L"green";
    // save has to create that subdirectory; the line written is green:1.
    writer.save();
    EXPECT_EQ(readFile(path), "green:1");

    Theme reader;
    reader.filePath = path;
    reader.load();
    EXPECT_EQ(reader.name, L"green");
    EXPECT_EQ(currentColorRoles(), colorsOf(Scheme::Green));
    setColorRoles(saved);
}

TEST(ThemeFile, ProcessWideThemeStartsAtDarkblue) {
    // Every call returns the same object, which starts at darkblue, variant 1, with an empty file
    // path.
    EXPECT_EQ(&theme(), &theme());
    EXPECT_EQ(theme().name, L"darkblue");
    EXPECT_EQ(theme().variant, 1);
    EXPECT_TRUE(theme().filePath.empty());
}

} // namespace
} // namespace tv
