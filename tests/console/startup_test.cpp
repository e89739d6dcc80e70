// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_fixture.h"

#include "signal/synthesizers.h"

namespace marrekstal::testing {
namespace {

class StartupTest : public ConsoleTest {};

TEST_F(StartupTest, WithoutSettingsFileTheConsoleComesUpIdleWithItsDefaults) {
    Tmain& main = start();
    EXPECT_EQ(main.state().version, "2.7");
    EXPECT_EQ(control("main").caption, "Marrekstal Simulator - v2.7");
    EXPECT_EQ(main.settings().eingabe_laenge, 5);
    // The tone set is held as a pointer, so this checks identity with the shared kZvei table
    // rather than equal contents.
    EXPECT_EQ(main.settings().tonsystem, &kZvei);
    EXPECT_EQ(main.settings().update_aktiv, "0");
    EXPECT_EQ(control("alarmnummer").caption, "");
    EXPECT_EQ(control("doppelton_label").caption, "");
    for (const char* lit :
         {"alarmfreigabean", "sendenan", "empfang_an", "empfang_an_400", "alarmfreigabean_400"}) {
        EXPECT_FALSE(shown(lit)) << lit;
    }
    for (const char* key :
         {"eGo", "eGo2", "button_f", "button_p", "button_w", "button_a", "button_e"}) {
        EXPECT_FALSE(control(key).enabled) << key;
        EXPECT_FALSE(control(key).down) << key;
    }
    EXPECT_TRUE(windowEnabled());
    // The double tone tables count from 1: the first pair sits at index 1, and index 0 stays zero.
    EXPECT_EQ(main.state().doppelton_f1[1], 675);
    EXPECT_EQ(main.state().doppelton_f2[8], 1860);
    EXPECT_EQ(main.state().doppelton_f1[0], 0);
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_FALSE(std::filesystem::exists(directory / "kavtal.ini")) << "reading never creates it";
}

// In the middle of a serial alarm: the short form while targets remain, the full form once
// the last one is under way.
TEST_F(StartupTest, RuhezustandShortFormKeepsLampsKeysAndWindow) {
    struct Case {
        const char* keys;
        int remaining;  // targets still to send once the first call runs
    };
    // The count drops as a target's call starts: three chosen targets leave 3 - 1 = 2 and give the
    // short form, a single one leaves 1 - 1 = 0 and gives the full form.
    for (const Case c : {Case{"z5 z6 z7 alarm", 2}, Case{"z5 alarm", 0}}) {
        SCOPED_TRACE(c.keys);
        settingsFile(
            "[KavTal]\nZiel5=11111\nDoppel5=1\nZiel6=22222\nDoppel6=1\n"
            "Ziel7=33333\nDoppel7=1\n");
        Tmain& main = start();
        keys(c.keys);
        ASSERT_TRUE(loop.runWhile([&] { return main.state().ziel_sendung_laeuft == 0; },
                                  loop.now() + msToTicks(2000)));
        // Moves no time but lets everything already due at this tick run, so that the lamps and
        // keys are settled before they are checked.
        loop.runUntil(loop.now());
        // The first target's call runs: lamps lit, F down, Alarm keys down, window disabled.
        ASSERT_TRUE(shown("sendenan"));
        ASSERT_TRUE(control("button_f").down);
        ASSERT_TRUE(control("eGo").down);
        ASSERT_FALSE(windowEnabled());
        ASSERT_EQ(control("alarmnummer").caption, "11111");
        ASSERT_EQ(main.state().ziele_gewaehlt, c.remaining);
        operate([&] { TmainTestSeam::ruhezustand(main); });
        // The short form clears only what belongs to the finished target, namely its number, its F
        // key and the running mark. Lamps, Alarm keys and the disabled window carry over to the
        // next target.
        if (c.remaining > 0) {
            EXPECT_TRUE(shown("sendenan"));
            EXPECT_TRUE(control("eGo").down);
            EXPECT_FALSE(windowEnabled());
            EXPECT_FALSE(control("button_f").down);
            EXPECT_EQ(control("alarmnummer").caption, "");
            EXPECT_EQ(main.state().ziel_sendung_laeuft, 0);
        } else {
            EXPECT_FALSE(shown("sendenan"));
            EXPECT_FALSE(control("eGo").down);
            EXPECT_FALSE(control("eGo").enabled);
            EXPECT_TRUE(windowEnabled());
        }
        // Ends this console while its alarm is unfinished, so the next case starts from its own
        // settings. The reference main is invalid from here on.
        console.reset();
    }
}

TEST_F(StartupTest, GrundstellungDeselectsTargetKeys) {
    settingsFile("[KavTal]\nZiel7=12345\nDoppel7=1\n");
    Tmain& main = start();
    keys("z7");
    // Red bold text is how a chosen target key looks. Look and counter must go back together, or
    // the count would no longer match the keys the user sees.
    ASSERT_EQ(control("zielbutton_7").text, colours::red);
    ASSERT_TRUE(control("zielbutton_7").font.bold);
    ASSERT_EQ(main.state().ziele_gewaehlt, 1);
    main.grundstellung();
    EXPECT_TRUE(control("zielbutton_7").text.isBlack());
    EXPECT_FALSE(control("zielbutton_7").font.bold);
    EXPECT_EQ(main.state().ziele_gewaehlt, 0);
}

// The call as the sound card gets it, for both tone sets, through the real console.
TEST_F(StartupTest, FiveToneCallPlaysWholeBuffersThenStartsTheWait) {
    struct Case {
        const char* ccir;
        std::size_t samples;
        std::int16_t second_sample;
    };
    // Both lengths are whole buffers of 4096 samples: 7 * 4096 = 28672 and 10 * 4096 = 40960.
    // Playback starts at 0 in both sets, so it is the second sample that shows which set's first
    // tone was sent.
    for (const Case& c : {Case{"0", 28672, 4760}, Case{"1", 40960, 5037}}) {
        SCOPED_TRACE(c.ccir);
        settingsFile(std::string("[Einstellung]\nCCIR=") + c.ccir + "\n");
        Tmain& main = start();
        ASSERT_EQ(main.settings().tonsystem, std::string(c.ccir) == "1" ? &kCcir : &kZvei);
        const Ticks released = loop.now();
        // The call takes its code from this caption, so setting it directly stands in for typing
        // the digits.
        TmainTestSeam::panel(main).setCaption("alarmnummer", "12345");
        operate([&] { TmainTestSeam::fuenfton_senden(main); });
        EXPECT_FALSE(windowEnabled());
        EXPECT_TRUE(main.audioOut1()->Running());
        loop.runUntil(loop.now());
        EXPECT_TRUE(shown("sendenan"));
        EXPECT_TRUE(shown("empfang_an"));
        EXPECT_TRUE(shown("empfang_an_400"));

        loop.runWhile([&] { return !main.warteTimer().enabled(); }, loop.now() + msToTicks(5000));
        // The wait starts exactly when the last sample has been played, not when the last buffer
        // is handed over: 28672 / 22050 is about 1.30 s, 40960 / 22050 about 1.86 s.
        EXPECT_EQ(loop.now() - released,
                  samplesToTicks(static_cast<std::int64_t>(c.samples), 22050));
        const auto played = device("AudioOut1").playedSamples();
        ASSERT_EQ(played.size(), c.samples);
        EXPECT_EQ(played[0], 0);
        EXPECT_EQ(played[1], c.second_sample);
        EXPECT_FALSE(windowEnabled()) << "disabled until the full idle state";
        console.reset();
    }
}

TEST_F(StartupTest, CallIsIgnoredWhileRunningOrWhenTheCodeIsIncomplete) {
    Tmain& main = start();
    // One digit short of the default input length of 5, so the call returns without opening the
    // device or disabling the window.
    TmainTestSeam::panel(main).setCaption("alarmnummer", "1234");
    operate([&] { TmainTestSeam::fuenfton_senden(main); });
    EXPECT_FALSE(main.audioOut1()->Running());
    EXPECT_TRUE(windowEnabled());

    TmainTestSeam::panel(main).setCaption("alarmnummer", "12345");
    operate([&] { TmainTestSeam::fuenfton_senden(main); });
    // After 100 ms the call of about 1.3 s is still running, so the second request meets a busy
    // device.
    loop.runFor(100);
    TmainTestSeam::panel(main).setCaption("alarmnummer", "99999");
    operate([&] { TmainTestSeam::fuenfton_senden(main); });
    EXPECT_EQ(main.state().tonfolge[0], 1060) << "the plan is not rebuilt while the call runs";
    // Long enough for the first call to end: a single open shows that the second request was
    // dropped, not queued for later.
    loop.runFor(3000);
    EXPECT_EQ(device("AudioOut1").opens(), 1);
}

TEST_F(StartupTest, DeviceThatCannotOpenShowsTheMessageAndReturnsToIdle) {
    Tmain& main = start();
    // Must be set before the call, since the device is opened inside fuenfton_senden. The message
    // and the return to idle are there at once, without running the loop.
    device("AudioOut1").failNextOpen("Zugriff auf das Audiogerät verweigert");
    TmainTestSeam::panel(main).setCaption("alarmnummer", "12345");
    operate([&] { TmainTestSeam::fuenfton_senden(main); });
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{
                  "Audio Out failed because: \rZugriff auf das Audiogerät verweigert"}));
    EXPECT_TRUE(windowEnabled());
    EXPECT_EQ(control("alarmnummer").caption, "");
    // Runs well past the length of a call, to show that a failed open does not start the wait
    // later on.
    loop.runFor(5000);
    EXPECT_FALSE(main.warteTimer().enabled());
}

TEST_F(StartupTest, GrundstellungDuringACallLetsTheCallPlayOutIntoTheWait) {
    Tmain& main = start();
    TmainTestSeam::panel(main).setCaption("alarmnummer", "12345");
    operate([&] { TmainTestSeam::fuenfton_senden(main); });
    // A buffer lasts 4096 / 22050, about 186 ms, so at 400 ms buffers 0 and 1 are done and buffer
    // 2 is sounding. With the queue ending at buffer 5, six of the seven buffers are heard and the
    // wait begins after about 1115 ms.
    loop.runFor(400);
    operate([&] { main.grundstellung(); });
    // The window and lamps go idle at once although the sound is still running, so an enabled
    // window does not prove that the device is free.
    EXPECT_TRUE(windowEnabled());
    EXPECT_FALSE(shown("sendenan"));
    EXPECT_TRUE(main.audioOut1()->Running());
    loop.runWhile([&] { return !main.warteTimer().enabled(); }, loop.now() + msToTicks(3000));
    EXPECT_TRUE(main.warteTimer().enabled());
    // Feeding stopped at 400 ms, when buffers 2 to 5 were queued: they play out, no more.
    EXPECT_EQ(device("AudioOut1").playedSamples().size(), 6u * 4096);
}

TEST_F(StartupTest, ToneSetThatIsNeitherOfTheTwoSendsAsZvei) {
    settingsFile("[Einstellung]\nCCIR=\n");
    Tmain& main = start();
    TmainTestSeam::panel(main).setCaption("alarmnummer", "12345");
    operate([&] { TmainTestSeam::fuenfton_senden(main); });
    loop.runFor(3000);
    // The same length and second sample as with CCIR=0 show that the ZVEI tones were sent; the
    // check is on the sound, not on the stored setting.
    const auto played = device("AudioOut1").playedSamples();
    ASSERT_EQ(played.size(), 28672u);
    EXPECT_EQ(played[1], 4760);
}

TEST_F(StartupTest, FormCloseStopsTheCallAndDropsItsNotices) {
    Tmain& main = start();
    TmainTestSeam::panel(main).setCaption("alarmnummer", "12345");
    operate([&] { TmainTestSeam::fuenfton_senden(main); });
    // At 200 ms the second buffer is sounding, so FormClose meets a call with most of its sound
    // still to come.
    loop.runFor(200);
    main.FormClose();
    // After FormClose audioOut1 returns null, so callers must not use it without a check. The
    // console itself still exists, and its timers can be asked.
    EXPECT_EQ(main.audioOut1(), nullptr);
    loop.runFor(3000);
    EXPECT_FALSE(main.warteTimer().enabled());
    // Fewer than one sample means none: without the wait, the double tone that would follow never
    // begins.
    EXPECT_LT(device("Doppelton_Out").playedSamples().size(), 1u);
}

}  // namespace
}  // namespace marrekstal::testing
