// SPDX-License-Identifier: GPL-3.0-or-later
// The speak key: its lamps for their time, the radio sound or the announcement, a second click,
// the tick during an alarm, and a clip that cannot play.
#include <span>

#include "console/console_fixture.h"
#include "signal/clip_player.h"

namespace marrekstal::testing {
namespace {

// runUntil takes a point in Ticks while runFor takes plain milliseconds, so runFor(3000) after a
// click lands on pressed + ms(3000).
constexpr Ticks ms(int v) {
    return msToTicks(v);
}

class SpeakKeyTest : public ConsoleTest {
  protected:
    // A lamp is a pair of pictures, and lampsOff is not the opposite of lampsOn: with both
    // pictures of a pair shown, or neither, both return false.
    bool lit(const char* lamp_on, const char* lamp_off) const {
        return shown(lamp_on) && !shown(lamp_off);
    }
    bool lampsOn() const {
        return lit("sendenan", "sendenaus") && lit("empfang_an", "empfang_aus");
    }
    bool lampsOff() const {
        return lit("sendenaus", "sendenan") && lit("empfang_aus", "empfang_an");
    }
    // Compares addresses, not bytes: the player must have been handed the very memory findClip
    // returns. An unknown name or an index past the last started clip gives false.
    bool isClip(std::size_t i, const char* name) const {
        const auto clip = findClip(name);
        return clip && i < clips->started().size() &&
               clips->started()[i].image.data() == clip->data();
    }
};

TEST_F(SpeakKeyTest, LampsAndClipWithAndWithoutTheAnnouncement) {
    struct Case {
        const char* file;
        const char* clip;
        int lamps_ms;
    };
    for (const Case& c :
         {Case{"", "funk", 500}, Case{"[Einstellung]\nDurchsage=1\n", "eins", 7800}}) {
        SCOPED_TRACE(c.clip);
        settingsFile(c.file);
        start();
        const Ticks pressed = loop.now();
        keys("s");
        EXPECT_TRUE(lampsOn());
        EXPECT_FALSE(shown("empfang_an_400")) << "the twin is not switched";
        EXPECT_TRUE(shown("empfang_aus_400"));
        ASSERT_EQ(clips->started().size(), 1u);
        EXPECT_TRUE(isClip(0, c.clip));
        EXPECT_EQ(clips->started()[0].at, pressed);
        // On one tick before the limit and off at the limit pins the time exactly: 500 ms for
        // funk, 7800 ms for eins.
        loop.runUntil(pressed + ms(c.lamps_ms) - 1);
        EXPECT_TRUE(lampsOn());
        loop.runUntil(pressed + ms(c.lamps_ms));
        EXPECT_TRUE(lampsOff());
        EXPECT_FALSE(console->durchsageTimer().enabled());
        EXPECT_TRUE(console->atRest());
        EXPECT_TRUE(messages.texts.empty());
    }
}

TEST_F(SpeakKeyTest, SecondClickReplaysTheClipButKeepsTheFirstClicksTime) {
    settingsFile("[Einstellung]\nDurchsage=1\n");
    start();
    const Ticks pressed = loop.now();
    keys("s");
    loop.runFor(3000);
    keys("s");
    ASSERT_EQ(clips->started().size(), 2u);
    EXPECT_TRUE(isClip(1, "eins"));
    EXPECT_EQ(clips->started()[1].at, pressed + ms(3000)) << "from its beginning again";
    // A timer restarted by the second click would keep the lamps on until 3000 + 7800 = 10800 ms,
    // so looking at 7800 ms tells the two apart.
    loop.runUntil(pressed + ms(7800));
    EXPECT_TRUE(lampsOff()) << "the lamps go out 7800 ms after the first click";
}

TEST_F(SpeakKeyTest, TickDuringAnAlarmSwitchesTheLampsOffAndTheAlarmEndsWithThemOff) {
    settingsFile("[Einstellung]\nDurchsage=1\n");
    Tmain& main = start();
    const Ticks pressed = loop.now();
    keys("s");
    loop.runFor(5000);
    // The alarm begins 2800 ms before the speak key's tick, enough for its call to end and the
    // double tone to be sounding by then.
    keys("12345 F alarm");
    ASSERT_TRUE(main.audioOut1()->Running());
    EXPECT_FALSE(windowEnabled());
    loop.runUntil(pressed + ms(7800));
    ASSERT_TRUE(main.doppeltonOut().Running()) << "the double tone sounds at 7.8 s";
    EXPECT_TRUE(lampsOff()) << "the speak key's tick, in the middle of the alarm";
    EXPECT_TRUE(shown("empfang_an_400")) << "the alarm's twin lamp is not the speak key's";
    // The 20000 ms limit ends the loop even if the alarm hangs; the atRest check below then fails.
    loop.runWhile([&] { return !main.atRest(); }, loop.now() + ms(20000));
    EXPECT_TRUE(main.atRest());
    EXPECT_TRUE(lampsOff());
    EXPECT_TRUE(windowEnabled());
}

// Answers false whatever clip it is given, which is how the console learns that nothing will
// sound.
class RefusingClipPlayer : public ClipPlayer {
  public:
    bool play(std::span<const std::uint8_t>) override { return false; }
};

TEST_F(SpeakKeyTest, AClipThatCannotPlayIsSaidAndTheLampsStillGoOut) {
    RefusingClipPlayer refusing;
    console = std::make_unique<Tmain>(
        ConsolePorts{loop, sound, messages, (directory / "kavtal.ini").string(), &refusing});
    operate([&] { console->FormCreate(); });
    const Ticks pressed = loop.now();
    keys("s");
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Der Klang \"funk\" kann nicht abgespielt werden.");
    // The lamps' time runs from the click whatever play returned; without a settings file it is
    // the 500 ms of funk.
    loop.runUntil(pressed + ms(500));
    EXPECT_TRUE(lampsOff());
    keys("12345 alarm");
    EXPECT_TRUE(console->audioOut1()->Running()) << "the console goes on";
}

}  // namespace
}  // namespace marrekstal::testing
