// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_fixture.h"

#include <cstring>

#include "signal/clip_player.h"

namespace marrekstal::testing {
namespace {

// Sample-exact times of the sequence, in ticks from the release.
constexpr Ticks kZveiCall = 28672 * 20;   // 7 buffers, 1300.3 ms
constexpr Ticks kCcirCall = 40960 * 20;   // 10 buffers, 1857.6 ms
constexpr Ticks kShortCall = 16384 * 20;  // 4 buffers of 40 ms (EEA) or 33 ms (EIA) tones
constexpr Ticks ms(int v) {
    return msToTicks(v);
}

class AlarmSequenceTest : public ConsoleTest {
  protected:
    // `tonsystem`: the CCIR key's 0 or 1, or the name of a further system.
    // `more`: further lines of the settings file, after those of "Einstellung".
    Tmain& startWith(const char* tonsystem, int ohne_weckruf, const char* warteschleife,
                     const std::string& more = "") {
        const std::string device(tonsystem);
        const bool further = device != "0" && device != "1";
        settingsFile(std::string("[Einstellung]\nCCIR=") +
                     (further ? "0\nTonsystem=" + device : device) +
                     "\nWeckruf=" + (ohne_weckruf != 0 ? "0" : "1") +
                     "\nWarteschleife=" + warteschleife + "\n" + more);
        Tmain& main = start();
        EXPECT_EQ(main.settings().tonsystem, further         ? findToneSystem(device)
                                             : device == "1" ? &kCcir
                                                             : &kZvei);
        EXPECT_EQ(main.state().ohne_weckruf, ohne_weckruf);
        EXPECT_EQ(main.settings().warteschleife, warteschleife);
        return main;
    }
    // Runs the loop and notes when each watched condition first holds.
    struct Moments {
        Ticks call_end = -1, double_tone = -1, clip = -1, idle = -1;
    };
    Moments runToIdle(Ticks released) {
        Moments m;
        const Ticks limit = loop.now() + ms(20000);
        while (loop.now() <= limit && loop.step()) {
            const Ticks t = loop.now() - released;
            if (m.call_end < 0 && console->warteTimer().enabled())
                m.call_end = t;
            if (m.double_tone < 0 && console->doppeltonTimer().enabled())
                m.double_tone = t;
            if (m.clip < 0 && !clips->started().empty())
                m.clip = t;
            if (m.call_end >= 0 && m.idle < 0 && console->atRest()) {
                m.idle = t;
                break;
            }
        }
        return m;
    }
};

TEST_F(AlarmSequenceTest, TimelinesOfTheFourEndingsForEveryToneSystem) {
    struct Case {
        const char* name;
        const char* tonsystem;
        const char* keys;
        int ohne_weckruf;
        const char* warteschleife;
        Ticks call_end, double_tone, clip, idle;
        const char* clip_name;
    };
    const Case cases[] = {
        {"ZVEI double tone", "0", "12345 F alarm", 0, "0", kZveiCall, kZveiCall + ms(600), -1,
         kZveiCall + ms(5600), nullptr},
        {"ZVEI wake call", "0", "12345 alarm", 0, "0", kZveiCall, -1, kZveiCall + ms(600),
         kZveiCall + ms(5600), "weck"},
        {"ZVEI hold", "0", "12345 alarm", 0, "1", kZveiCall, -1, kZveiCall + ms(600),
         kZveiCall + ms(3600), "stille"},
        {"ZVEI nothing", "0", "12345 alarm", 1, "1", kZveiCall, -1, -1, kZveiCall + ms(600),
         nullptr},
        {"CCIR double tone", "1", "12345 F alarm", 1, "0", kCcirCall, kCcirCall + ms(600), -1,
         kCcirCall + ms(5600), nullptr},
        {"CCIR wake call", "1", "12345 alarm", 0, "0", kCcirCall, -1, kCcirCall + ms(600),
         kCcirCall + ms(5600), "weck"},
        {"CCIR hold", "1", "12345 alarm", 0, "1", kCcirCall, -1, kCcirCall + ms(600),
         kCcirCall + ms(3600), "stille"},
        {"CCIR nothing", "1", "12345 alarm", 1, "0", kCcirCall, -1, -1, kCcirCall + ms(600),
         nullptr},
        // The further systems: their own call, then the device's after-call phase.
        {"EIA double tone", "EIA", "12345 F alarm", 0, "0", kShortCall, kShortCall + ms(600), -1,
         kShortCall + ms(5600), nullptr},
        {"EEA wake call", "EEA", "12345 alarm", 0, "0", kShortCall, -1, kShortCall + ms(600),
         kShortCall + ms(5600), "weck"},
        {"DZVEI hold", "DZVEI", "12345 alarm", 0, "1", kZveiCall, -1, kZveiCall + ms(600),
         kZveiCall + ms(3600), "stille"},
        {"PZVEI nothing", "PZVEI", "12345 alarm", 1, "0", kCcirCall, -1, -1, kCcirCall + ms(600),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.tonsystem, c.ohne_weckruf, c.warteschleife);
        keys(c.keys);
        const Ticks released = loop.now();
        EXPECT_FALSE(windowEnabled());
        const Moments m = runToIdle(released);
        EXPECT_EQ(m.call_end, c.call_end);
        EXPECT_EQ(m.double_tone, c.double_tone);
        EXPECT_EQ(m.clip, c.clip);
        EXPECT_EQ(m.idle, c.idle);
        if (c.clip_name != nullptr) {
            ASSERT_EQ(clips->started().size(), 1u);
            EXPECT_EQ(clips->started()[0].image.data(), findClip(c.clip_name)->data());
        } else {
            EXPECT_TRUE(clips->started().empty());
        }
        // Back to idle: lamps dark, display empty, keys released, window open for input.
        EXPECT_TRUE(windowEnabled());
        EXPECT_FALSE(shown("sendenan"));
        EXPECT_FALSE(shown("alarmfreigabean"));
        EXPECT_FALSE(control("eGo").down || control("eGo2").down || control("button_f").down);
        EXPECT_EQ(control("alarmnummer").caption, "");
        console.reset();
    }
}

TEST_F(AlarmSequenceTest, LampsAndDisplaysHoldUntilTheEnd) {
    startWith("0", 0, "0");
    keys("12345 F alarm");
    loop.runFor(3000);  // in the double tone
    EXPECT_TRUE(shown("sendenan"));
    EXPECT_TRUE(shown("empfang_an"));
    EXPECT_TRUE(shown("alarmfreigabean"));
    EXPECT_TRUE(control("eGo").down && control("eGo2").down);
    EXPECT_EQ(control("alarmnummer").caption, "12345");
    EXPECT_EQ(control("doppelton_label").caption, "F");
    EXPECT_FALSE(windowEnabled());
    // The disabled window takes no clicks.
    keys("L");
    EXPECT_EQ(control("alarmnummer").caption, "12345");
}

TEST_F(AlarmSequenceTest, TwoHandReleaseInEitherOrderAndTwiceOnOneKey) {
    for (const char* order : {"eGo eGo2", "eGo2 eGo", "eGo eGo eGo2"}) {
        SCOPED_TRACE(order);
        Tmain& main = startWith("0", 1, "0");
        keys("12345");
        std::string first;
        for (const char* at = order; *at != '\0';) {
            const char* space = std::strchr(at, ' ');
            const std::string key = space ? std::string(at, space) : std::string(at);
            at = space ? space + 1 : at + key.size();
            if (first.empty())
                first = key;
            operate([&] { main.click(key); });
            if (*at != '\0') {
                EXPECT_FALSE(main.audioOut1()->Running()) << "one key alone sends nothing";
                EXPECT_TRUE(control(first).down) << "it latches";
            }
        }
        EXPECT_TRUE(main.audioOut1()->Running());
        loop.runFor(3000);
        EXPECT_EQ(device("AudioOut1").opens(), 1);
        console.reset();
    }
}

TEST_F(AlarmSequenceTest, SecondReleaseWhileTheCallPlaysChangesNothing) {
    Tmain& main = startWith("0", 1, "0");
    keys("12345 alarm");
    loop.runFor(500);
    // The keyboard's path: both click handlers again while the call runs.
    operate([&] { TmainTestSeam::eGoClick(main); });
    operate([&] { TmainTestSeam::eGo2Click(main); });
    loop.runFor(3000);
    EXPECT_EQ(device("AudioOut1").opens(), 1);
    EXPECT_EQ(device("AudioOut1").playedSamples().size(), 28672u);
}

TEST_F(AlarmSequenceTest, DoubleToneLastsFiveSecondsFromItsStartEventWithTheProgramsSamples) {
    startWith("0", 0, "0");
    keys("12345 F alarm");
    const Ticks released = loop.now();
    runToIdle(released);
    const auto& runs = device("Doppelton_Out").played();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().start - released, kZveiCall + ms(600));
    const auto samples = device("Doppelton_Out").playedSamples();
    EXPECT_EQ(samples.size(), 110250u) << "5000 ms at 22050 Hz";
    EXPECT_EQ((std::vector<std::int16_t>(samples.begin(), samples.begin() + 5)),
              (std::vector<std::int16_t>{0, 8595, 16393, 22686, 26933}));
}

// F chosen, then a target of kind 0 selected: the target sets program 0 and leaves F down.
TEST_F(AlarmSequenceTest, KeyLeftDownWithoutAProgramGivesFiveSecondsOfSilence) {
    Tmain& main = startWith("0", 0, "0", "[KavTal]\nZiel7=54321\nDoppel7=0\n");
    keys("12345 F z7 alarm");
    ASSERT_TRUE(control("button_f").down);
    runToIdle(loop.now());
    EXPECT_EQ(main.state().doppelton_programm, 0);
    const auto samples = device("Doppelton_Out").playedSamples();
    EXPECT_EQ(samples.size(), 110250u);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_TRUE(clips->started().empty());
}

TEST_F(AlarmSequenceTest, DoubleToneThatWillNotStartIsRetriedThenGivenUp) {
    startWith("0", 0, "0");
    device("Doppelton_Out").failNextOpen("Gerät belegt", -1);
    keys("12345 F alarm");
    const Ticks released = loop.now();
    const Moments m = runToIdle(released);
    // Tries at 0, 600, ... after the wait began; the first at or past 5 s gives up.
    EXPECT_EQ(m.idle, kZveiCall + ms(600) + ms(5400));
    EXPECT_TRUE(windowEnabled());
    // Told once for the alarm, not at every try: silence never goes unsaid.
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Audio Out failed because: \rGer\xC3\xA4t belegt"}));
}

TEST_F(AlarmSequenceTest, DoubleToneStartsOnALaterTryAfterAFailure) {
    startWith("0", 0, "0");
    device("Doppelton_Out").failNextOpen("Gerät belegt", 2);
    keys("12345 F alarm");
    const Moments m = runToIdle(loop.now());
    EXPECT_EQ(m.double_tone, kZveiCall + ms(600) * 3);
    EXPECT_EQ(m.idle, kZveiCall + ms(1800) + ms(5000));
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Audio Out failed because: \rGer\xC3\xA4t belegt"}));
}

}  // namespace
}  // namespace marrekstal::testing

namespace marrekstal::testing {
namespace {

// The sound output breaks down under a stream (lost, or standing still): the stream ends as at
// StopNow, the sequence goes on from its OnStop, and the operator is told once for the alarm.
TEST_F(AlarmSequenceTest, ASoundOutputThatFailsUnderAStreamIsToldOnceAndTheSequenceGoesOn) {
    constexpr const char* kText = "Die Verbindung zur Tonausgabe ist abgebrochen.";
    const std::string message = std::string("Audio Out failed because: \r") + kText;
    struct Case {
        const char* name;
        const char* stream;  // the one whose output fails
        Ticks at;            // after the release
        bool double_tone_refused;
        Ticks double_tone, idle;  // -1: none
    };
    const Case cases[] = {
        {"call cut short", "AudioOut1", ms(500), false, ms(1100), ms(6100)},
        {"call cut short, double tone refused too", "AudioOut1", ms(500), true, -1,
         ms(500) + ms(600) + ms(5400)},
        {"double tone cut short", "Doppelton_Out", kZveiCall + ms(600) + ms(1000), false,
         kZveiCall + ms(600), kZveiCall + ms(600) + ms(1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        startWith("0", 0, "0");
        keys("12345 F alarm");
        const Ticks released = loop.now();
        VirtualSoundDevice& failing = device(c.stream);
        loop.callAt(released + c.at, "output fails", [&] {
            failing.loseOutput(kText);
            if (c.double_tone_refused) {
                device("Doppelton_Out").failNextOpen(kText, -1);
            }
        });
        const Moments m = runToIdle(released);
        EXPECT_EQ(m.call_end, std::string(c.stream) == "AudioOut1" ? c.at : kZveiCall);
        EXPECT_EQ(m.double_tone, c.double_tone);
        EXPECT_EQ(m.idle, c.idle);
        EXPECT_TRUE(windowEnabled());
        EXPECT_EQ(messages.texts, std::vector<std::string>{message});
        EXPECT_FALSE(console->audioOut1()->Running());
        EXPECT_FALSE(console->doppeltonOut().Running());
        // Nothing of the stream sounds after the failure.
        for (const PlayedRun& run : failing.played()) {
            EXPECT_LE(run.end(), released + c.at);
        }
    }
}

// A dialog saved during a call gives the panel back while the sequence goes on; a second alarm
// released while the first one's double tone sounds ends with its own five seconds of it.
TEST_F(AlarmSequenceTest, ASecondReleaseDuringTheDoubleToneEndsAtRest) {
    Tmain& main = start();
    keys("12345 alarm");
    ASSERT_TRUE(main.audioOut1()->Running());
    operate([&] { main.grundstellung(); });
    ASSERT_TRUE(windowEnabled());
    keys("12345 F");
    loop.runWhile([&] { return !main.doppeltonOut().Running(); }, loop.now() + msToTicks(5000));
    ASSERT_TRUE(main.doppeltonOut().Running()) << "the first call's double tone";
    keys("alarm");
    ASSERT_FALSE(windowEnabled()) << "the second call";
    const Ticks second = loop.now();
    ASSERT_TRUE(runToRest(main, loop, second + msToTicks(60'000)));
    // The second call (1300 ms), the wait (600 ms), then five seconds of double tone.
    const Ticks quiet = device("Doppelton_Out").played().back().end();
    EXPECT_NEAR(static_cast<double>(quiet - second) / kTicksPerMs, 1300 + 600 + 5000, 400);
}

}  // namespace
}  // namespace marrekstal::testing
