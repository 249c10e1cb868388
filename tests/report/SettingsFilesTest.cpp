// The settings files read once and given again while they are provably unchanged: whatever
// another writer does to them is seen at the next read.

#include "report/settings/SettingsFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QSettings>
#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/CaseName.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

std::string UserFile(const std::string& app) {
    return std::string(::getenv("XDG_CONFIG_HOME")) + "/" + app + "/" + app + ".ini";
}
std::string SystemFile(const std::string& app) {
    return std::string(::getenv("XDG_CONFIG_DIRS")) + "/" + app + "/" + app + ".ini";
}

// An INI file written whole, in place, as an editor or another program would.
void WriteIni(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Dates a file an hour back, with the folders it lies in up to the configuration folders:
// nobody has touched them for a while.
void Age(const std::string& path) {
    const auto then = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string tops[] = {::getenv("XDG_CONFIG_HOME"), ::getenv("XDG_CONFIG_DIRS")};
    for (fs::path p = path;; p = p.parent_path()) {
        fs::last_write_time(p, then);
        if (p.string() == tops[0] || p.string() == tops[1] || p == p.parent_path()) {
            break;
        }
    }
}

// Creates both configuration folders (as a user's are) and dates them back.
void AgeFolders() {
    for (const char* top : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
        fs::create_directories(::getenv(top));
    }
    for (const char* top : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
        Age(::getenv(top));
    }
}

// Another settings store of the same user (the header and footer dialog of another window).
void WriteThroughQt(const std::string& app, const std::string& key, const std::string& value) {
    const QString name = QString::fromStdString(app);
    QSettings other(QSettings::IniFormat, QSettings::UserScope, name, name);
    other.setValue(QString::fromStdString("Config/" + key), QString::fromStdString(value));
    other.sync();
}

struct ChangeCase {
    const char* name;
    // Sets the files up (aged), before the first read.
    std::function<void(const std::string& app)> before;
    std::optional<std::string> first;
    // Changes them between the two reads.
    std::function<void(const std::string& app)> change;
    std::optional<std::string> second;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

const ChangeCase kChangeCases[] = {
    {"user file rewritten by another store",
     [](const std::string& app) {
         WriteIni(UserFile(app), "[Config]\nHeader=old\n");
         Age(UserFile(app));
     },
     "old", [](const std::string& app) { WriteThroughQt(app, "Header", "new"); }, "new"},
    {"user file rewritten in place with as many bytes",
     [](const std::string& app) {
         WriteIni(UserFile(app), "[Config]\nHeader=old\n");
         Age(UserFile(app));
     },
     "old", [](const std::string& app) { WriteIni(UserFile(app), "[Config]\nHeader=new\n"); },
     "new"},
    {"user file appears over the system's value",
     [](const std::string& app) {
         WriteIni(SystemFile(app), "[Config]\nHeader=system\n");
         Age(SystemFile(app));
     },
     "system", [](const std::string& app) { WriteThroughQt(app, "Header", "user"); }, "user"},
    {"system file changes what the user's file does not hold",
     [](const std::string& app) {
         WriteIni(UserFile(app), "[Config]\nFooter=f\n");
         WriteIni(SystemFile(app), "[Config]\nHeader=one\n");
         Age(UserFile(app));
         Age(SystemFile(app));
     },
     "one", [](const std::string& app) { WriteIni(SystemFile(app), "[Config]\nHeader=two\n"); },
     "two"},
    {"key removed from the user's file falls back to the system's",
     [](const std::string& app) {
         WriteIni(UserFile(app), "[Config]\nHeader=user\n");
         WriteIni(SystemFile(app), "[Config]\nHeader=system\n");
         Age(UserFile(app));
         Age(SystemFile(app));
     },
     "user", [](const std::string& app) { WriteIni(UserFile(app), "[Config]\nFooter=f\n"); },
     "system"},
    {"absent value written", [](const std::string&) {}, std::nullopt,
     [](const std::string& app) { WriteThroughQt(app, "Header", "now"); }, "now"},
    {"user file removed",
     [](const std::string& app) {
         WriteIni(UserFile(app), "[Config]\nHeader=gone\n");
         Age(UserFile(app));
     },
     "gone", [](const std::string& app) { fs::remove(UserFile(app)); }, std::nullopt},
    {"unchanged",
     [](const std::string& app) {
         WriteIni(UserFile(app), "[Config]\nHeader=same\n");
         Age(UserFile(app));
     },
     "same", [](const std::string&) {}, "same"},
};

class SettingsFilesChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SettingsFilesChange, NextReadSeesTheFilesAsTheyAreNow) {
    static int apps = 0;
    const std::string app = "QmChange" + std::to_string(++apps);
    AgeFolders();
    GetParam().before(app);
    SettingsFiles files;
    EXPECT_EQ(files.Read(app, "Config", "Header"), GetParam().first);
    EXPECT_EQ(files.Read(app, "Config", "Header"), GetParam().first);  // from what was read
    GetParam().change(app);
    EXPECT_EQ(files.Read(app, "Config", "Header"), GetParam().second);
}

// As a page reads its header and footer: each read in a hold of its own.
TEST_P(SettingsFilesChange, ReadInTheNextHoldSeesTheFilesAsTheyAreNow) {
    static int apps = 0;
    const std::string app = "QmHeldChange" + std::to_string(++apps);
    AgeFolders();
    GetParam().before(app);
    SettingsFiles files;
    const auto heldRead = [&] {
        files.Hold(true);
        auto value = files.Read(app, "Config", "Header");
        (void)files.Read(app, "Config", "Footer");
        files.Hold(false);
        return value;
    };
    EXPECT_EQ(heldRead(), GetParam().first);
    EXPECT_EQ(heldRead(), GetParam().first);
    GetParam().change(app);
    EXPECT_EQ(heldRead(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFilesChange, ::testing::ValuesIn(kChangeCases),
                         test::CaseName());

TEST(SettingsFiles, KeysAndSectionsAreToldApart) {
    const std::string app = "QmKeys";
    WriteIni(UserFile(app), "[Config]\nHeader=h\nFooter=f\n[frmFileList]\nHeader=w\n");
    Age(UserFile(app));
    SettingsFiles files;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(files.Read(app, "Config", "Header"), "h");
        EXPECT_EQ(files.Read(app, "Config", "Footer"), "f");
        EXPECT_EQ(files.Read(app, "frmFileList", "Header"), "w");
        EXPECT_EQ(files.Read(app, "frmFileList", "Footer"), std::nullopt);
        EXPECT_EQ(files.Read("QmOther", "Config", "Header"), std::nullopt);
    }
}

// Within a hold, the values read already are given again without a look at the files: a
// change made in the middle of it shows only after it.
TEST(SettingsFiles, AHoldReadsTheFilesOnce) {
    const std::string app = "QmHold";
    WriteIni(UserFile(app), "[Config]\nHeader=old\nFooter=f\n");
    Age(UserFile(app));
    SettingsFiles files;
    EXPECT_EQ(files.Read(app, "Config", "Header"), "old");
    EXPECT_EQ(files.Read(app, "Config", "Footer"), "f");
    files.Hold(true);
    EXPECT_EQ(files.Read(app, "Config", "Header"), "old");
    WriteIni(UserFile(app), "[Config]\nHeader=new\nFooter=g\n");
    EXPECT_EQ(files.Read(app, "Config", "Footer"), "f");
    files.Hold(false);
    EXPECT_EQ(files.Read(app, "Config", "Header"), "new");
    EXPECT_EQ(files.Read(app, "Config", "Footer"), "g");
}

}  // namespace
}  // namespace qm
