// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/radio_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "config/settings_dialog.h"
#include "config/target_key_editor.h"
#include "runtime/console_error.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

// Checks how the radio section of the ini file becomes RadioSettings and back. The tests put a
// file in a temporary folder, read it through a fresh IniFile and compare both the values and the
// exact problem text. Settings are also written with writeRadioSettings and read again, and the
// other dialogs save into the same file to show that they leave this section alone. A bad value
// has to do two things at once: be reported and leave ptt false.
class RadioSettingsTest : public ::testing::Test {
  protected:
    void put(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Replaces the whole file, so nothing of an earlier call remains, and puts the given lines
    // under the section heading. The problem text comes back through the reference.
    RadioSettings read(const std::string& section, std::string& problem) {
        put("[Funkgeraet]\n" + section);
        return readRadioSettings(IniFile(path), problem);
    }

    testing::TempFolder folder{"radio_settings"};
    const std::string path = (folder.path() / "kavtal.ini").string();
};

TEST_F(RadioSettingsTest, GoodValuesKeyTheRadioAndAMissingSectionLeavesItOff) {
    std::string problem;
    // No file has been put yet, so this covers a missing file as well as a missing section.
    const RadioSettings none = readRadioSettings(IniFile(path), problem);
    EXPECT_FALSE(none.ptt);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(none.sendezeitbegrenzung, 30);

    // The numbers sit on the edges of their ranges: 2000 is the most for Vorlauf, 0 the least for
    // Nachlauf, 600 the most for Sendezeitbegrenzung. The keys "ptt" and "ART" show that the case
    // of a key does not matter; that of a value does, as "rts" is refused further down.
    const RadioSettings s = read(
        "ptt=1\nART=RTS\nAnschluss=/dev/ttyUSB0\nVorlauf=2000\nNachlauf=0\n"
        "Sendezeitbegrenzung=600\n",
        problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(s.ptt);
    EXPECT_EQ(s.art, "RTS");
    EXPECT_EQ(s.anschluss, "/dev/ttyUSB0");
    EXPECT_EQ(s.vorlauf, 2000);
    EXPECT_EQ(s.sendezeitbegrenzung, 600);

    // What the dialog writes reads back the same.
    RadioSettings written;
    written.ptt = true;
    written.art = "RIG";
    written.modell = 1035;
    written.anschluss = "/dev/ttyUSB1";
    written.vorlauf = 150;
    written.nachlauf = 80;
    written.sendezeitbegrenzung = 45;
    IniFile ini(path);
    // The file still holds the section read above, so this write has to replace old values, for
    // example Art RTS by RIG. The settings are read back through a second IniFile while this one
    // is still alive, so the values must already be on disk by then.
    writeRadioSettings(ini, written);
    const RadioSettings back = readRadioSettings(IniFile(path), problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(back.art, "RIG");
    EXPECT_EQ(back.modell, 1035);
    EXPECT_EQ(back.anschluss, "/dev/ttyUSB1");
    EXPECT_EQ(back.vorlauf, 150);
    EXPECT_EQ(back.nachlauf, 80);
    EXPECT_EQ(back.sendezeitbegrenzung, 45);
}

TEST_F(RadioSettingsTest, BadValuesAreToldAndLeaveTheRadioOff) {
    struct Case {
        const char* section;
        const char* problem;
    };
    // Texts are compared whole. A case that leaves out a key gets its default, and the defaults
    // must pass by themselves, or their message would join the expected one. So
    // "Anschluss=localhost:" without an Art is checked as a rigctld address. Numbers are tried one
    // step outside the range, such as 2001 for 0 to 2000, or port 65536 where 65535 is the
    // highest.
    const Case cases[] = {
        {"PTT=ja\n", "'ja' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr PTT (0 oder 1)"},
        {"PTT=1\nArt=USB\n",
         "'USB' ist keine g\xC3\xBCltige Art (RIG, RTS, DTR, CM108 oder RIGCTLD)"},
        {"PTT=1\nArt=rts\nAnschluss=/dev/ttyS0\n",
         "'rts' ist keine g\xC3\xBCltige Art (RIG, RTS, DTR, CM108 oder RIGCTLD)"},
        {"PTT=1\nVorlauf=100ms\n", "'100ms' ist kein g\xC3\xBCltiger Integerwert"},
        {"PTT=1\nVorlauf=-1\n",
         "'-1' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr Vorlauf (0 bis 2000)"},
        {"PTT=1\nNachlauf=2001\n",
         "'2001' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr Nachlauf (0 bis 2000)"},
        {"PTT=1\nSendezeitbegrenzung=4\n",
         "'4' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr Sendezeitbegrenzung (5 bis 600)"},
        {"PTT=1\nSendezeitbegrenzung=601\n",
         "'601' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr Sendezeitbegrenzung (5 bis 600)"},
        {"PTT=1\nArt=RIG\nModell=0\nAnschluss=/dev/ttyUSB0\n",
         "'0' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr Modell (1 bis 2147483647)"},
        {"PTT=1\nArt=DTR\nAnschluss=\n", "Kein Anschluss des Funkger\xC3\xA4ts angegeben"},
        {"PTT=1\nAnschluss=localhost:\n",
         "'localhost:' ist keine g\xC3\xBCltige Adresse (Rechner:Port) f\xC3\xBCr rigctld"},
        {"PTT=1\nAnschluss=local host\n",
         "'local host' ist keine g\xC3\xBCltige Adresse (Rechner:Port) f\xC3\xBCr rigctld"},
        {"PTT=1\nAnschluss=localhost:65536\n",
         "'localhost:65536' ist keine g\xC3\xBCltige Adresse (Rechner:Port) f\xC3\xBCr rigctld"},
        // Two bad values: both are told, one per line.
        {"PTT=1\nVorlauf=x\nNachlauf=y\n",
         "'x' ist kein g\xC3\xBCltiger Integerwert\r'y' ist kein g\xC3\xBCltiger Integerwert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        std::string problem;
        const RadioSettings s = read(c.section, problem);
        // Nearly all cases ask for PTT=1, so false here means that the reader itself switched the
        // radio off because of the bad value.
        EXPECT_FALSE(s.ptt);
        EXPECT_EQ(problem, c.problem);
    }
    // With the radio off, nothing else is looked at.
    std::string problem;
    // Vorlauf=x and Art=USB would each be reported with PTT=1, as the table above shows; with
    // PTT=0 the problem stays empty.
    EXPECT_FALSE(read("PTT=0\nVorlauf=x\nArt=USB\n", problem).ptt);
    EXPECT_EQ(problem, "");
}

TEST_F(RadioSettingsTest, TheOtherWritersLeaveTheSectionAsItWas) {
    // Kept as raw bytes and searched for as one block afterwards, so a changed value, a moved key,
    // an added line inside it or another line end would all be noticed.
    const std::string radio =
        "[Funkgeraet]\r\nPTT=1\r\nArt=CM108\r\nAnschluss=/dev/hidraw0\r\nVorlauf=120\r\n";
    // The section stands between those of the two other writers, so each of them saves right
    // beside it.
    put("[Einstellung]\r\nProbe=1\r\n" + radio + "[KavTal]\r\nZiel1=12345\r\n");
    RecordingErrorSink messages;
    int resets = 0;
    Teinstellung dialog(Teinstellung::Ports{path, messages, [&] { ++resets; }});
    dialog.FormCreate();
    dialog.schliessen_buttonClick();
    Tzielwahl_edit_form editor(path, [&] { ++resets; });
    editor.showFor(1);
    editor.Button1Click();
    // Both writers count on the same variable: one reset for the settings dialog and one for the
    // target editor.
    EXPECT_EQ(resets, 2);
    const std::string after = readFile(path).value_or("");
    EXPECT_NE(after.find(radio), std::string::npos) << after;
    std::string problem;
    EXPECT_TRUE(readRadioSettings(IniFile(path), problem).ptt) << problem;
}

// A file from before the serial and line keys reads as before: the model's own speed and
// handshake, PTT by CAT, the line high while keyed, GPIO 3; what the dialog writes of them
// reads back the same, and the line handed to the radio carries them.
TEST_F(RadioSettingsTest, TheLineKeysHaveTheirOldMeaningWhenMissingAndReadBackWhenWritten) {
    std::string problem;
    // PTT=1 matters here: with the radio off the reader would not check the rest, and an empty
    // problem would prove nothing about the defaults.
    const RadioSettings old =
        read("PTT=1\nArt=RIG\nModell=3073\nAnschluss=/dev/ttyUSB0\n", problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(old.ptt);
    EXPECT_EQ(old.geschwindigkeit, 0);
    EXPECT_EQ(old.handshake, "STANDARD");
    EXPECT_EQ(old.ptt_leitung, "CAT");
    EXPECT_EQ(old.ptt_anschluss, "");
    EXPECT_FALSE(old.invertiert);
    EXPECT_FALSE(old.andere_leitung);
    EXPECT_EQ(old.gpio, 3);

    // Starts from the settings just read, so PTT, Art, Modell and Anschluss stay valid and only
    // the line keys change, each to something other than its default.
    RadioSettings written = old;
    written.geschwindigkeit = 19200;
    written.handshake = "HARDWARE";
    written.ptt_leitung = "CM108";
    written.ptt_anschluss = "/dev/hidraw1";
    written.invertiert = true;
    written.andere_leitung = true;
    written.gpio = 4;
    IniFile ini(path);
    writeRadioSettings(ini, written);
    const std::string file = readFile(path).value_or("");
    // Looks at the text itself, since a round trip alone would also pass if writer and reader
    // agreed on a wrong key name.
    for (const char* line :
         {"Geschwindigkeit=19200", "Handshake=HARDWARE", "PTTLeitung=CM108",
          "PTTAnschluss=/dev/hidraw1", "Invertiert=1", "AndereLeitung=1", "GPIO=4"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    }
    const RadioSettings back = readRadioSettings(IniFile(path), problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(radioLine(back), radioLine(written));
    const RadioLine line = radioLine(back);
    EXPECT_EQ(line.geschwindigkeit, 19200);
    EXPECT_EQ(line.handshake, "HARDWARE");
    EXPECT_EQ(line.ptt_leitung, "CM108");
    EXPECT_EQ(line.ptt_anschluss, "/dev/hidraw1");
    EXPECT_TRUE(line.invertiert);
    EXPECT_TRUE(line.andere_leitung);
    EXPECT_EQ(line.gpio, 4);
}

TEST_F(RadioSettingsTest, BadLineValuesAreToldAndLeaveTheRadioOff) {
    struct Case {
        const char* section;
        const char* problem;
    };
    // 9601 lies between 1200 and 230400 and is still refused, so being inside the range is not
    // enough for a speed. GPIO is tried at 0 and 9, just outside 1 to 8. Most cases name no Art,
    // which shows that the line keys are checked under the default RIGCTLD too.
    const Case cases[] = {
        {"PTT=1\nGeschwindigkeit=9601\n",
         "'9601' ist keine g\xC3\xBCltige Geschwindigkeit (0 f\xC3\xBCr die des Modells, oder "
         "1200 bis 230400 Baud)"},
        {"PTT=1\nGeschwindigkeit=schnell\n", "'schnell' ist kein g\xC3\xBCltiger Integerwert"},
        {"PTT=1\nHandshake=RTS/CTS\n",
         "'RTS/CTS' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr Handshake (STANDARD, KEIN, XONXOFF "
         "oder HARDWARE)"},
        {"PTT=1\nPTTLeitung=VOX\n",
         "'VOX' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr PTTLeitung (CAT, RTS, DTR oder CM108)"},
        {"PTT=1\nInvertiert=ja\n",
         "'ja' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr Invertiert (0 oder 1)"},
        {"PTT=1\nAndereLeitung=2\n",
         "'2' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr AndereLeitung (0 oder 1)"},
        {"PTT=1\nGPIO=0\n", "'0' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr GPIO (1 bis 8)"},
        {"PTT=1\nGPIO=9\n", "'9' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr GPIO (1 bis 8)"},
        // A hidraw device is never the CAT port too.
        {"PTT=1\nArt=RIG\nAnschluss=/dev/ttyUSB0\nPTTLeitung=CM108\n",
         "Kein PTT-Anschluss f\xC3\xBCr die CM108-Leitung angegeben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        std::string problem;
        const RadioSettings s = read(c.section, problem);
        EXPECT_FALSE(s.ptt);
        EXPECT_EQ(problem, c.problem);
    }
}

}  // namespace
}  // namespace marrekstal
