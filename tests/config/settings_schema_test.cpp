// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings_schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "config/settings_source.h"
#include "config/windows1252.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

// Gives each test a folder of its own, so a settings file written by one test is not seen by
// another.
class SettingsSchemaTest : public ::testing::Test {
  protected:
    // Replaces the whole file. Binary mode keeps the line ends and single-byte characters as
    // given, and the temporary stream closes at the end of the statement, so a reader opened next
    // sees all of it.
    void put(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }

    // Must stay above path, whose initializer uses it: members are initialized in the order of
    // their declaration.
    testing::TempFolder folder{"schema"};
    const std::string path = (folder / "kavtal.ini").string();
};

// A name the file finds twice would let one key stand for two settings.
TEST_F(SettingsSchemaTest, EveryKeyHasANameOfItsOwnInItsSection) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        const SettingKey& key = settingKey(static_cast<Setting>(i));
        // The entry returned for a setting must carry that same setting; a row out of order would
        // read and write under another setting's name.
        EXPECT_EQ(static_cast<std::size_t>(key.setting), i);
        // An ASSERT, so the first name that cannot be converted ends the test.
        ASSERT_TRUE(utf8ToWindows1252(key.name)) << key.name << " fits the file's code page";
        // The section is part of the entry, so the same key name may stand in two sections without
        // counting as a duplicate.
        std::string folded = std::string(key.section) + "/" + key.name;
        for (char& c : folded) {
            // Folds the letters A to Z only, so names that differ just in the case of those
            // letters count as one. Other bytes, such as those of an umlaut, stay as they are.
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        EXPECT_TRUE(names.insert(folded).second) << key.name << " is listed twice";
    }
    for (TargetField field : {TargetField::Ziel, TargetField::Doppel, TargetField::Klartext}) {
        // One number is enough to show that the three fields have different names.
        EXPECT_TRUE(names.insert(targetSettingName(field, 1)).second);
    }
}

TEST_F(SettingsSchemaTest, OptionsReadAsOnOffOtherAndText) {
    // The section is in lower case on purpose: it must be found all the same. \xFC is the single
    // Windows-1252 byte for the u-umlaut.
    put("[einstellung]\r\nProbe=1\r\nWarnung=0\r\nABC=ja\r\nCCIR=1\r\nSchl\xFCssel=1\r\n"
        "Bayern= 1 \r\nKennung=123\r\n");
    const OptionSettings read = readOptions(IniFile(path));
    EXPECT_EQ(read.option(Setting::Probe), OnOff::On);
    EXPECT_EQ(read.option(Setting::Warnung), OnOff::Off);
    EXPECT_EQ(read.option(Setting::ABC), OnOff::Other) << "only 0 and 1 are switches";
    EXPECT_EQ(read.option(Setting::Schluessel), OnOff::On) << "found by its Windows-1252 name";
    EXPECT_EQ(read.option(Setting::Bayern), OnOff::On) << "blanks around a value are not kept";
    EXPECT_EQ(read.option(Setting::Update), OnOff::Off) << "missing reads as 0";
    EXPECT_EQ(read.option(Setting::Kennung), OnOff::Other) << "a text key is no switch";
    EXPECT_EQ(read.text(Setting::Kennung), "123");
    // Compares addresses: the reader must hand out the shared kCcir object itself, not an equal
    // copy.
    EXPECT_EQ(read.toneSystem().system, &kCcir);

    put("[Einstellung]\r\nCCIR=2\r\n");
    // 2 is neither 0 nor 1, so the key chooses no system and the pointer is null.
    EXPECT_EQ(readOptions(IniFile(path)).toneSystem().system, nullptr);
    EXPECT_EQ(readOptions(IniFile(path)).text(Setting::Kennung), "0");
    EXPECT_EQ(readOptions(IniFile("")).toneSystem().system, &kZvei) << "no file is ZVEI";
}

// Tonsystem names a further system beside the device's CCIR key and wins over it; without it
// the device's rule stands; a name no system has reads as ZVEI and is kept for the message.
TEST_F(SettingsSchemaTest, ToneSystemFromTonsystemOrTheCcirKey) {
    struct Case {
        const char* lines;
        const char* system;  // null: the console keeps what it had
        // The name from the file that matched no system, or empty when there is nothing to report.
        const char* unknown;
    };
    const Case cases[] = {
        {"", "ZVEI1", ""},
        {"CCIR=1\r\n", "CCIR", ""},
        {"CCIR=x\r\n", nullptr, ""},
        {"CCIR=1\r\nTonsystem=EEA\r\n", "EEA", ""},
        {"Tonsystem=dzvei\r\n", "DZVEI", ""},
        {"Tonsystem=CCIR\r\n", "CCIR", ""},
        {"CCIR=x\r\nTonsystem=EIA\r\n", "EIA", ""},
        {"Tonsystem=\r\nCCIR=1\r\n", "CCIR", ""},
        {"CCIR=1\r\nTonsystem=ZVEI4\r\n", "ZVEI1", "ZVEI4"},
    };
    for (const Case& c : cases) {
        put(std::string("[Einstellung]\r\n") + c.lines);
        // An empty Tonsystem counts as missing, so CCIR=1 beside it gives CCIR. An unknown one
        // does not: with CCIR=1 and Tonsystem=ZVEI4 the result is ZVEI1 and not CCIR. The
        // lower-case dzvei shows that case does not matter.
        const ToneSystemChoice read = readOptions(IniFile(path)).toneSystem();
        EXPECT_EQ(read.system, c.system ? findToneSystem(c.system) : nullptr) << c.lines;
        EXPECT_EQ(read.unknown, c.unknown) << c.lines;
    }
    EXPECT_EQ(unknownToneSystemMessage("ZVEI4"),
              "'ZVEI4' ist kein bekanntes Tonsystem (ZVEI1, CCIR, ZVEI2, ZVEI3, DZVEI, PZVEI, EEA "
              "oder EIA). Gesendet wird ZVEI1.");
}

TEST_F(SettingsSchemaTest, TargetsAsThePanelAndAsTheEditorReadThem) {
    put("[KavTal]\r\nZiel1=12345\r\nDoppel1=4\r\nKlartext1=FW1\r\nZiel2=54321\r\n"
        "Doppel2=x\r\nKlartext2=ABC\r\n");
    const IniFile file(path);
    // Asks for three targets although the file holds two, so the last one shows what missing keys
    // give.
    const ConsoleSettings read = readConsoleSettings(file, 3);
    ASSERT_EQ(read.targets.size(), 3u);
    EXPECT_EQ(read.targets[0].code, "12345");
    EXPECT_EQ(read.targets[0].kind, 4);
    EXPECT_EQ(read.targets[0].caption, "FW1");
    EXPECT_TRUE(read.targets[0].kind_error.empty());
    EXPECT_EQ(read.targets[1].code, "54321") << "a bad kind still gives its code and caption";
    EXPECT_EQ(read.targets[1].caption, "ABC");
    // The message quotes the value as it stands in the file, so the operator can find it.
    EXPECT_EQ(read.targets[1].kind_error, "'x' ist kein g\xC3\xBCltiger Integerwert");
    EXPECT_EQ(read.targets[2].code, "0");
    EXPECT_EQ(read.targets[2].kind, 0);
    EXPECT_EQ(read.targets[2].caption, "") << "a missing caption is blank on the panel";
    // Targets are numbered from 1 here but indexed from 0 in the vector, so number 3 is the entry
    // targets[2] checked above.
    EXPECT_EQ(readTarget(file, 3, TargetReader::Editor).caption, "0") << "but 0 in the editor";
}

TEST_F(SettingsSchemaTest, WritersPutEachKeyUnderItsOwnName) {
    IniFile file(path);
    writeOption(file, Setting::Schluessel, true);
    writeOption(file, Setting::R7400_400, false);
    writeText(file, Setting::Kennung, "12");
    writeTarget(file, TargetField::Klartext, 50, "FW1");
    // The file did not exist before, so sections and keys stand in the order they were written.
    // The name in the file can differ from the enumerator: R7400_400 becomes R7400-400, as a C++
    // name cannot hold a hyphen. Switches are written as 1 and 0.
    EXPECT_EQ(readFile(path).value_or(""),
              "[Einstellung]\r\nSchl\xFCssel=1\r\nR7400-400=0\r\nKennung=12\r\n"
              "[KavTal]\r\nKlartext50=FW1\r\n");
}

// A file held in memory takes writes without touching the disk, with or without a file behind it.
TEST_F(SettingsSchemaTest, AHeldFileIsChangedInMemoryOnly) {
    const std::string before = "[Einstellung]\r\nCCIR=0\r\nWeckruf=1\r\n";
    put(before);
    IniFile held = IniFile::heldInMemory(path);
    writeOption(held, Setting::CCIR, true);
    EXPECT_EQ(readOptions(held).toneSystem().system, &kCcir);
    EXPECT_EQ(readOptions(held).option(Setting::Weckruf), OnOff::On) << "the rest is kept";
    // Compares every byte, so even a rewrite that only changed the layout would be noticed.
    EXPECT_EQ(readFile(path).value_or(""), before);

    // With an empty path there is nothing to load, yet a written key must still be readable from
    // the same object.
    IniFile nothing_behind = IniFile::heldInMemory("");
    writeOption(nothing_behind, Setting::CCIR, true);
    EXPECT_EQ(readOptions(nothing_behind).toneSystem().system, &kCcir);

    // A source hands out the held file as it stands, and a path's file as it is now.
    const SettingsSource memory(std::move(held));
    const SettingsSource disk(path);
    put("[Einstellung]\r\nCCIR=0\r\n");
    // The file on disk now says CCIR=0, but the held one still has the 1 written above.
    EXPECT_EQ(readOptions(memory.open()).toneSystem().system, &kCcir);
    EXPECT_EQ(readOptions(disk.open()).toneSystem().system, &kZvei);
    put("[Einstellung]\r\nCCIR=1\r\n");
    // The same source object, opened again after the file changed, must give the new value; one
    // that kept its first reading would still say ZVEI.
    EXPECT_EQ(readOptions(disk.open()).toneSystem().system, &kCcir);
    // A source built from a held file still names the path that file was loaded from.
    EXPECT_EQ(memory.path(), path);
}

}  // namespace
}  // namespace marrekstal
