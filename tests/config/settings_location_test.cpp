// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "config/ini_file.h"
#include "runtime/console_error.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

namespace fs = std::filesystem;

// Sets or unsets one environment variable for the life of the object.
class ScopedVariable {
  public:
    // Keeps the old value before changing anything, and as a copy, because the pointer from getenv
    // may no longer be valid after setenv. An empty optional unsets the variable, while an empty
    // string sets it to nothing; the two are different states.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    // Objects in one scope are destroyed in reverse order, so two guards for the same name unwind
    // correctly: the later one puts back what the earlier one had set, and the earlier one then
    // restores the state before the test.
    ~ScopedVariable() { before_ ? ::setenv(name_, before_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the variable a second time, possibly in the middle of a test.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable did not exist, in which case the destructor unsets it again instead
    // of leaving an empty value.
    std::optional<std::string> before_;
};

TEST(SettingsLocationTest, UserFileFollowsTheXdgRules) {
    struct Case {
        const char* what;
        // Without a value this is passed on as a null pointer, so an unset variable and an empty
        // one are separate cases.
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        // An empty path means that neither variable yields a folder.
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"variable set", "/srv/conf", "/home/a", "/srv/conf/marrekstal/kavtal.ini"},
        {"variable with its own slash", "/srv/conf/", "/home/a", "/srv/conf/marrekstal/kavtal.ini"},
        {"variable unset", std::nullopt, "/home/a", "/home/a/.config/marrekstal/kavtal.ini"},
        {"variable empty", "", "/home/a/", "/home/a/.config/marrekstal/kavtal.ini"},
        {"variable relative", "conf", "/home/a", "/home/a/.config/marrekstal/kavtal.ini"},
        {"variable relative, HOME relative", "conf", "home", ""},
        {"both unset", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // Both values go in as arguments, so the environment plays no part here. With "conf" and
        // "/home/a" the relative folder is passed over and HOME decides; with "conf" and "home"
        // nothing absolute is left and the result is empty.
        EXPECT_EQ(
            userSettingsPath(c.xdg ? c.xdg->c_str() : nullptr, c.home ? c.home->c_str() : nullptr),
            c.expected)
            << c.what;
    }
}

TEST(SettingsLocationTest, EachPlaceTakesItsOwnFolder) {
    // Must be unset first: a value from the tester's own session would win over the HOME set
    // below.
    ScopedVariable xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable home("HOME", "/home/operator");
    EXPECT_EQ(settingsPath(settingsPlaceNamed("user")),
              "/home/operator/.config/marrekstal/kavtal.ini");
    // Beside the program: the folder of the test program itself, never the working directory.
    const std::string beside = settingsPath(settingsPlaceNamed("program"));
    EXPECT_EQ(fs::path(beside).filename(), "kavtal.ini");
    // Compares the folders themselves and not their spelling, so a trailing slash or a link in the
    // path does not matter.
    EXPECT_TRUE(fs::equivalent(fs::path(beside).parent_path(),
                               fs::read_symlink("/proc/self/exe").parent_path()));
    // Without HOME, the account's own folder still gives a place.
    ScopedVariable no_home("HOME", std::nullopt);
    // XDG_CONFIG_HOME is still unset here. The account's folder differs from machine to machine,
    // so the test asks only for some path.
    EXPECT_NE(settingsPath(SettingsPlace::User), "");
}

// Beside the program when its folder holds a kavtal.ini, of whatever kind, or can be written;
// else the user's folder, as for a copy installed into /usr.
TEST(SettingsLocationTest, TheChosenPlaceIsBesideTheProgramWhereThatCanWork) {
    struct Case {
        const char* what;
        const char* beside;  // what stands at kavtal.ini: "", "file" or "folder"
        bool writable;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"a writable folder", "", true, true},
        {"a kavtal.ini in a read-only folder", "file", false, true},
        {"a folder named kavtal.ini in a read-only folder", "folder", false, true},
        {"a read-only folder without one", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the last case is skipped for root. The two other read-only cases expect true
        // because of the entry that is already there, which holds for root as well.
        if (!c.writable && !c.expected && ::geteuid() == 0) {
            continue;  // root may write into any folder
        }
        testing::TempFolder program("settings-program");
        if (std::string(c.beside) == "file") {
            std::ofstream(program / "kavtal.ini") << "[Einstellung]\r\n";
        } else if (std::string(c.beside) == "folder") {
            fs::create_directory(program / "kavtal.ini");
        }
        if (!c.writable) {
            // Done after the entry has been made, since a read-only folder would not take a new
            // one. The execute bit stays so that names inside the folder can still be looked up.
            fs::permissions(program.path(), fs::perms::owner_read | fs::perms::owner_exec);
        }
        EXPECT_EQ(settingsBesideProgram(program.path().string()), c.expected);
        // The check above is an EXPECT, so this line runs even when it fails; without write
        // permission the entries could not be deleted from the folder again.
        fs::permissions(program.path(), fs::perms::owner_all);
    }
    EXPECT_FALSE(settingsBesideProgram("")) << "no program folder found";
    EXPECT_FALSE(settingsBesideProgram("/nonexistent-marrekstal-folder/"));

    // The test program's own build folder can be written: its settings lie beside it.
    EXPECT_EQ(settingsPath(SettingsPlace::Chosen), settingsPath(SettingsPlace::Program));
    EXPECT_EQ(settingsPlaceNamed("auto"), SettingsPlace::Chosen);
}

TEST(SettingsLocationTest, FirstSaveMakesTheFolderForTheOwnerAlone) {
    testing::TempFolder home("settings-home");
    ScopedVariable xdg("XDG_CONFIG_HOME", std::nullopt);
    // Declared after the folder and so destroyed before it: HOME is back to its old value by the
    // time the folder object goes.
    ScopedVariable variable("HOME", home.path().string());
    const std::string path = settingsPath(SettingsPlace::User);

    // Reading makes nothing.
    IniFile file(path);
    // The file does not exist yet, so the default passed in comes back.
    EXPECT_EQ(file.ReadString("Einstellung", "Probe", "0"), "0");
    EXPECT_FALSE(fs::exists(home / ".config"));

    file.WriteString("Einstellung", "Probe", "1");
    EXPECT_EQ(readFile(path).value_or("<missing>"), "[Einstellung]\r\nProbe=1\r\n");
    // Neither level existed before the save, so both must have been made by it, and both are
    // checked.
    for (const fs::path& folder : {home / ".config", home / ".config" / "marrekstal"}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so none of
        // these may be set either. 0700 gives the owner all rights and everyone else none.
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
    }
    // A second key goes into the same file, in place.
    IniFile(path).WriteString("Einstellung", "Warnung", "1");
    EXPECT_EQ(IniFile(path).ReadString("Einstellung", "Probe", "0"), "1");
    EXPECT_EQ(IniFile(path).ReadString("Einstellung", "Warnung", "0"), "1");
}

TEST(SettingsLocationTest, FolderThatCannotBeMadeRefusesTheSave) {
    testing::TempFolder home("settings-blocked");
    // A file stands where the configuration folder would be.
    std::ofstream(home / ".config") << "no folder";
    // The null stands for an unset XDG_CONFIG_HOME, so the path leads through .config, which is a
    // plain file here and can hold no folder.
    const std::string path = userSettingsPath(nullptr, home.path().c_str());
    try {
        IniFile(path).WriteString("Einstellung", "Probe", "1");
        FAIL() << "the save was not refused";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.text(), "nach " + path + " kann nicht geschrieben werden");
    }
    // The refused save must not have replaced or emptied the file that stood in its way.
    EXPECT_EQ(readFile((home / ".config").string()).value_or(""), "no folder");
}

}  // namespace
}  // namespace marrekstal
