// The per-user settings store.

#include "report/settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/CaseName.h"

namespace qm {
namespace {

// Checks that values given to SettingsStore come back unchanged, both through the store and from
// the file it leaves on disk. The tests write under the application name "Quillmark", and the
// round-trip and empty-value tests then copy its .ini file to a new application name and read it
// through another store. ConfigHome supplies the folder for those direct file accesses, giving an
// empty string when the variable is unset because a std::string can't be built from a null
// pointer. The .ini file outlives a single store object, so tests sharing a folder also share its
// values.
std::string ConfigHome() {
    const char* home = ::getenv("XDG_CONFIG_HOME");
    return home ? home : "";
}

// The store keeps each application's values in its own file. A copy of that file under a new
// application name has never been read in this process, so reading from it shows what
// really reached the disk rather than what the store remembers.
std::string CopyToFreshApplication(const std::string& application) {
    // The counter lives as long as the process, so a name is not handed out twice: the first call
    // gives "QmDiskCopy1", the next "QmDiskCopy2". A repeated name would make copy_file throw,
    // since it does not overwrite by default.
    static int copies = 0;
    const std::string fresh = "QmDiskCopy" + std::to_string(++copies);
    const std::filesystem::path home = ConfigHome();
    // copy_file does not create folders, so the target's folder has to exist first.
    std::filesystem::create_directories(home / fresh);
    std::filesystem::copy_file(home / application / (application + ".ini"),
                               home / fresh / (fresh + ".ini"));
    return fresh;
}

TEST(SettingsStore, KeepsItsFilesInTheTestsOwnFolder) {
    // ASSERT rather than EXPECT: it leaves the test before the write below when the settings
    // folder is not one made for the tests.
    ASSERT_NE(ConfigHome().find("quillmark-test-"), std::string::npos);
    SettingsStore store;
    store.Write("Quillmark", "Config", "Probe", "x");
    EXPECT_TRUE(std::filesystem::exists(ConfigHome() + "/Quillmark/Quillmark.ini"));
}

struct ValueCase {
    const char* name;
    std::string value;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

const ValueCase kValueCases[] = {
    {"CR LF line breaks", "<p>one</p>\r\n<p>two</p>\r\n"},
    {"tabs", "\tindented\tand\t"},
    {"double and single quotes", "say \"hi\" and 'bye'"},
    {"non ASCII UTF-8",
     "Gr\xc3\xbc\xc3\x9f"
     "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac"},
    {"spaces at both ends", "  padded  "},
    {"commas that look like a list", "a, b, c"},
    {"INI punctuation", "k=v; #not a comment [x]"},
    {"backslashes", "C:\\src\\x.bas"},
    {"leading at sign", "@Variant(x)"},
    {"lone CR and LF", "a\rb\nc"},
    {"path that is not UTF-8", "/srv/share/caf\xe9.bas"},
    {"text that reads as escaped bytes", "@ByteArray(x)"},
};

class SettingsValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SettingsValue, RoundTripsUnchanged) {
    const std::string key = GetParam().name;  // one key per case, blanks and all
    SettingsStore store;
    store.Write("Quillmark", "Config", key, GetParam().value);
    // The temporary store has not done the write itself, so the value must reach it through
    // something other than the writing object's own members.
    EXPECT_EQ(SettingsStore().Read("Quillmark", "Config", key, "default"), GetParam().value);
    const std::string fresh = CopyToFreshApplication("Quillmark");
    EXPECT_EQ(SettingsStore().Read(fresh, "Config", key, "default"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsValue, ::testing::ValuesIn(kValueCases), test::CaseName());

TEST(SettingsStore, AbsentValuesYieldTheDefault) {
    SettingsStore store;
    store.Write("Quillmark", "Config", "Present", "here");
    EXPECT_EQ(store.Read("Quillmark", "Config", "NoSuchKey", "dflt"), "dflt");
    EXPECT_EQ(store.Read("Quillmark", "NoSuchSection", "Present", "dflt"), "dflt");
    EXPECT_EQ(store.Read("NoSuchApplication", "Config", "Present", "dflt"), "dflt");
    EXPECT_EQ(store.Read("Quillmark", "Config", "NoSuchKey", ""), "");
}

TEST(SettingsStore, EmptyValueIsStoredNotTheDefault) {
    SettingsStore store;
    store.Write("Quillmark", "frmQuillmark", "FileName", "/src/a.bas");
    // Overwriting a real path with an empty string tells three outcomes apart below: "" is right,
    // "/src/a.bas" means the write was dropped, and "dflt" means empty was taken for absent.
    store.Write("Quillmark", "frmQuillmark", "FileName", "");
    EXPECT_EQ(store.Read("Quillmark", "frmQuillmark", "FileName", "dflt"), "");
    const std::string fresh = CopyToFreshApplication("Quillmark");
    EXPECT_EQ(SettingsStore().Read(fresh, "frmQuillmark", "FileName", "dflt"), "");
}

TEST(SettingsStore, WriteReplacesTheValue) {
    SettingsStore store;
    // The first value is the longer one, so a replacement that left its tail behind would show.
    store.Write("Quillmark", "Config", "Replaced", "first, longer value");
    store.Write("Quillmark", "Config", "Replaced", "second");
    EXPECT_EQ(store.Read("Quillmark", "Config", "Replaced", ""), "second");
}

// Window settings live under the executable's name, the page settings under the product name:
// a renamed executable starts without window settings but keeps the header and footer.
TEST(SettingsStore, RenamedExecutableKeepsOnlyThePageSettings) {
    SettingsStore store;
    store.Write("Quillmark", "frmQuillmark", "FileName", "/src/a.bas");
    store.Write("Quillmark", "frmFileList", "Height", "5000");
    store.SetHeader("<p>head</p>");
    store.SetFooter("<p>foot</p>");

    EXPECT_EQ(store.Read("Renamed", "frmQuillmark", "FileName", ""), "");
    EXPECT_EQ(store.Read("Renamed", "frmFileList", "Height", "4500"), "4500");
    EXPECT_EQ(store.Header(), "<p>head</p>");
    EXPECT_EQ(store.Footer(), "<p>foot</p>");
    // Header and footer are ordinary values of section "Config" under "Quillmark", so they can be
    // read by key as well as through Header() and Footer().
    EXPECT_EQ(store.Read("Quillmark", "Config", "Header", ""), "<p>head</p>");
    EXPECT_EQ(store.Read("Quillmark", "Config", "Footer", ""), "<p>foot</p>");
}

}  // namespace
}  // namespace qm
