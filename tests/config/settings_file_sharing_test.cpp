// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as two running programs and a crashing machine use it: saves that do not
// undo each other, nothing left behind by a save that was killed, a byte-order mark an editor
// put there, and a file that would outgrow what the program reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "config/ini_file.h"
#include "runtime/console_error.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

namespace fs = std::filesystem;

class SettingsFileSharingTest : public ::testing::Test {
  protected:
    void put(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    std::string content() const { return readFile(path).value_or("<missing>"); }
    std::vector<std::string> entries() const { return folder.names(); }

    // A second program: a child process that runs `body` and ends.
    template <typename Body>
    static pid_t program(Body body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                body();
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        return pid;
    }
    static int exitStatus(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testing::TempFolder folder{"sharing"};
    const fs::path directory = folder.path();
    const std::string path = (directory / "kavtal.ini").string();
};

TEST_F(SettingsFileSharingTest, TwoProgramsSavingAtOnceLoseNoKey) {
    constexpr int kSaves = 200;
    std::vector<pid_t> programs;
    for (const char* name : {"A", "B"}) {
        programs.push_back(program([&, name] {
            for (int i = 0; i < kSaves; ++i) {
                IniFile(path).WriteString("KavTal", name + std::to_string(i), std::to_string(i));
            }
        }));
    }
    for (pid_t pid : programs) {
        EXPECT_EQ(exitStatus(pid), 0);
    }
    const IniFile ini(path);
    int lost = 0;
    for (const char* name : {"A", "B"}) {
        for (int i = 0; i < kSaves; ++i) {
            lost += ini.ReadString("KavTal", name + std::to_string(i), "") != std::to_string(i);
        }
    }
    EXPECT_EQ(lost, 0) << "of " << 2 * kSaves;
    EXPECT_EQ(entries(), std::vector<std::string>{"kavtal.ini"});
}

TEST_F(SettingsFileSharingTest, TheFirstSavesIntoANewFolderShareTheLockToo) {
    // Two programs started for the first time: each first save makes the user's folder.
    constexpr int kRounds = 150;
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string fresh =
            (directory / ("neu" + std::to_string(round)) / "marrekstal" / "kavtal.ini").string();
        std::vector<pid_t> programs;
        for (const char* name : {"A", "B"}) {
            programs.push_back(program([&, name] {
                for (int i = 0; i < 3; ++i) {
                    IniFile(fresh).WriteString("KavTal", name + std::to_string(i), "1");
                }
            }));
        }
        for (pid_t pid : programs) {
            ASSERT_EQ(exitStatus(pid), 0);
        }
        const IniFile ini(fresh);
        for (const char* name : {"A", "B"}) {
            for (int i = 0; i < 3; ++i) {
                lost += ini.ReadString("KavTal", name + std::to_string(i), "") != "1";
            }
        }
    }
    EXPECT_EQ(lost, 0) << "of " << kRounds * 6;
}

TEST_F(SettingsFileSharingTest, SavesKilledAnywhereLeaveNothingAfterTheNextSave) {
    put("[Einstellung]\r\nProbe=1\r\n");
    std::mt19937 random(18);
    std::uniform_int_distribution<int> after_us(0, 20000);
    int killed_with_leftovers = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = program([&] {
            for (int i = 0;; ++i) {
                IniFile(path).WriteString("KavTal", "Ziel" + std::to_string(i % 50 + 1), "12345");
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + after_us(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        killed_with_leftovers += entries().size() > 1;
        // Whatever the moment, the file is whole.
        ASSERT_EQ(IniFile(path).ReadString("Einstellung", "Probe", ""), "1") << round;
    }
    IniFile(path).WriteString("Einstellung", "CCIR", "1");
    EXPECT_EQ(entries(), std::vector<std::string>{"kavtal.ini"})
        << killed_with_leftovers << " of 30 kills left a save half done";
    EXPECT_EQ(IniFile(path).ReadString("Einstellung", "CCIR", ""), "1");
}

TEST_F(SettingsFileSharingTest, OnlyOurOwnLeftoversAreRemoved) {
    put("[S]\r\nk=1\r\n");
    for (const char* name : {"kavtal.ini.backup", "kavtal.ini.alt123", "andere.ini"}) {
        std::ofstream(directory / name) << "des Bedieners";
    }
    IniFile(path).WriteString("S", "k", "2");
    std::vector<std::string> names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"andere.ini", "kavtal.ini", "kavtal.ini.alt123",
                                               "kavtal.ini.backup"}));
}

TEST_F(SettingsFileSharingTest, ASaveBeyondTheReadLimitIsRefusedAndTheFileKept) {
    // A file just under the limit, which one more key would push past it.
    const std::string head = "[S]\r\nk=1\r\n;";
    const std::string near = head + std::string(kMaxReadBytes - head.size() - 12, 'x') + "\r\n";
    put(near);
    try {
        IniFile(path).WriteString("S", "neu", "ein langer Wert");
        ADD_FAILURE() << "the save went through";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.text(), "nach " + path +
                                " kann nicht geschrieben werden: die Datei w\xC3\xBCrde "
                                "gr\xC3\xB6\xC3\x9F"
                                "er als 16 MiB");
    }
    EXPECT_EQ(fs::file_size(path), near.size());
    EXPECT_EQ(entries(), std::vector<std::string>{"kavtal.ini"});
    // A save that keeps within the limit still works, and the next start reads the file.
    IniFile(path).WriteString("S", "k", "2");
    EXPECT_EQ(IniFile(path).ReadString("S", "k", ""), "2");
    EXPECT_EQ(IniFile(path).readRefusal(), "");
}

TEST_F(SettingsFileSharingTest, AByteOrderMarkIsNoPartOfTheFirstLineAndStays) {
    const std::string bom = "\xEF\xBB\xBF";
    put(bom + "[Einstellung]\r\nCCIR=1\r\n[KavTal]\r\nZiel1=12345\r\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Einstellung", "CCIR", "0"), "1");
    EXPECT_EQ(ini.ReadString("KavTal", "Ziel1", "0"), "12345");
    IniFile(path).WriteString("Einstellung", "CCIR", "0");
    IniFile(path).WriteString("Einstellung", "Probe", "1");
    EXPECT_EQ(content(), bom + "[Einstellung]\r\nCCIR=0\r\nProbe=1\r\n[KavTal]\r\nZiel1=12345\r\n");

    // A key in the first line, and a mark alone.
    put(bom + "k=1\r\n");
    EXPECT_EQ(IniFile(path).ReadString("S", "k", "none"), "none");
    put(bom);
    IniFile(path).WriteString("S", "k", "1");
    EXPECT_EQ(content(), bom + "[S]\r\nk=1\r\n");
    // The same bytes later in the file are text as any other.
    put("[S]\r\n" + bom + "k=1\r\n");
    EXPECT_EQ(IniFile(path).ReadString("S", "k", "none"), "none");
}

}  // namespace
}  // namespace marrekstal
