// SPDX-License-Identifier: GPL-3.0-or-later
// The console's own events as its window hears them: an alarm on air, each call's last tone,
// and the return to rest, in order and at the times the sequence gives.
#include <string>
#include <vector>

#include "console_fixture.h"
#include "signal/recording_transmitter.h"

namespace marrekstal::testing {
namespace {

class EventWindow : public RecordingConsoleObserver {
  public:
    explicit EventWindow(const VirtualScheduler& loop) : loop_(loop) {}
    void alarmStarted(const std::vector<std::string>& codes, const std::string& program) override {
        std::string text = "alarm";
        for (const std::string& code : codes) {
            text += " " + code;
        }
        note(text + " [" + program + "]");
    }
    void callSent(const std::string& code) override { note("call " + code); }
    void backAtRest() override { note("rest"); }
    void soundFailed(const std::string& text) override { note("failed " + text); }

    struct Event {
        std::string what;
        long ms;
    };
    std::vector<Event> events;

  private:
    void note(std::string what) {
        events.push_back({std::move(what), static_cast<long>(loop_.now() / kTicksPerMs)});
    }
    const VirtualScheduler& loop_;
};

struct EventCase {
    const char* name;
    const char* settings;
    const char* keys;
    std::vector<EventWindow::Event> expected;  // times to within 5 ms
    bool radio;                                // a radio to key, as [Funkgeraet] asks
};

class ConsoleEventsTest : public ConsoleTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ConsoleEventsTest, AreToldInOrderAtTheirTimes) {
    EventWindow window(loop);
    console_observer = &window;
    RecordingTransmitter transmitter(loop);
    if (GetParam().radio) {
        radio = &transmitter;
    }
    settingsFile(GetParam().settings);
    Tmain& main = start();
    keys(GetParam().keys);
    ASSERT_TRUE(runToRest(main, loop, loop.now() + msToTicks(60'000)));
    loop.runFor(1000);  // nothing more comes

    const auto& expected = GetParam().expected;
    ASSERT_EQ(window.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(window.events[i].what, expected[i].what) << i;
        EXPECT_NEAR(window.events[i].ms, expected[i].ms, 5) << window.events[i].what;
    }
    EXPECT_TRUE(errors.texts.empty());
    console.reset();  // the console lets go of its radio before the radio goes
}

const char* const kTargets =
    "[Einstellung]\r\nWeckruf=0\r\n[KavTal]\r\nZiel5=55555\r\nDoppel5=1\r\nKlartext5=Nord\r\n"
    "Ziel16=16161\r\nDoppel16=0\r\nKlartext16=Sued\r\n";

INSTANTIATE_TEST_SUITE_P(
    Sequences, ConsoleEventsTest,
    ::testing::Values(
        EventCase{"double_tone",
                  "",
                  "12345 F alarm",
                  {{"alarm 12345 [F]", 0}, {"call 12345", 1300}, {"rest", 6900}},
                  false},
        EventCase{"nothing_after_ccir",
                  "[Einstellung]\r\nCCIR=1\r\nWeckruf=0\r\n",
                  "54321 alarm",
                  {{"alarm 54321 []", 0}, {"call 54321", 1858}, {"rest", 2458}},
                  false},
        // The wake call's own timer ends the alarm.
        EventCase{"wake_call",
                  "[Einstellung]\r\nWeckruf=1\r\n",
                  "12345 alarm",
                  {{"alarm 12345 []", 0}, {"call 12345", 1300}, {"rest", 6900}},
                  false},
        // The radio's tail outlasts the double tone: its own timer brings the rest.
        EventCase{"radio_tail",
                  "[Funkgeraet]\r\nPTT=1\r\nVorlauf=0\r\nNachlauf=300\r\n",
                  "12345 F alarm",
                  {{"alarm 12345 [F]", 0}, {"call 12345", 1300}, {"rest", 7200}},
                  true},
        // On air with the call, when the radio's lead is over.
        EventCase{"radio_lead",
                  "[Funkgeraet]\r\nPTT=1\r\nVorlauf=300\r\n",
                  "12345 F alarm",
                  {{"alarm 12345 [F]", 300}, {"call 12345", 1600}, {"rest", 7200}},
                  true},
        // Sent in ascending key order, on air with the first target's call; rest once the
        // tick after the last target has found none left.
        EventCase{"serial_alarm",
                  kTargets,
                  "z16 z5 alarm",
                  {{"alarm 55555 16161 []", 700},
                   {"call 55555", 2000},
                   {"call 16161", 9600},
                   {"rest", 10300}},
                  false},
        // The speak key is no alarm, but the console rests again when its lamps go out.
        EventCase{"speak_key", "", "s", {{"rest", 500}}, false},
        // A release of an incomplete code starts nothing and the console never left rest.
        EventCase{"incomplete_code", "", "1234 alarm", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A save in a dialog resets the console in the middle of the wake call, where no event of a
// stream follows: it is at rest at once, and says so.
TEST_F(ConsoleTest, ASaveThatEndsAnAlarmTellsTheRest) {
    EventWindow window(loop);
    console_observer = &window;
    settingsFile("[Einstellung]\r\nWeckruf=1\r\n");
    Tmain& main = start();
    keys("12345 alarm");
    loop.runFor(3000);  // in the wake call
    ASSERT_TRUE(main.weckrufTimer().enabled());
    operate([&] { main.grundstellung(); });
    ASSERT_TRUE(main.atRest());
    ASSERT_FALSE(window.events.empty());
    EXPECT_EQ(window.events.back().what, "rest");
    EXPECT_EQ(window.events.back().ms, 3000);
}

// A sound that fails is told to the listener once, with the operator's message, before the
// message shows; the alarm goes on to its rest.
TEST_F(ConsoleTest, AFailedSoundIsToldBeforeItsMessage) {
    EventWindow window(loop);
    console_observer = &window;
    Tmain& main = start();
    device("Doppelton_Out").failNextOpen("Gerät belegt", -1);
    keys("12345 F alarm");
    ASSERT_TRUE(runToRest(main, loop, loop.now() + msToTicks(60'000)));
    std::vector<std::string> told;
    for (const auto& event : window.events) {
        told.push_back(event.what);
    }
    const std::string message = "Audio Out failed because: \rGer\xC3\xA4t belegt";
    EXPECT_EQ(told, (std::vector<std::string>{"alarm 12345 [F]", "call 12345", "failed " + message,
                                              "rest"}));
    EXPECT_EQ(errors.texts.size() + messages.texts.size(), 1u);
}

// A release whose call cannot open the sound output starts no alarm: only the failure is told,
// and the rest if the console had left it (a serial alarm's first call comes with a tick).
struct NoAlarmCase {
    const char* keys;
    bool rest_told;
};
class NoAlarmTest : public ConsoleTest, public ::testing::WithParamInterface<NoAlarmCase> {};

TEST_P(NoAlarmTest, AReleaseWhoseCallDoesNotOpenStartsNoAlarm) {
    EventWindow window(loop);
    console_observer = &window;
    settingsFile(kTargets);
    Tmain& main = start();
    device("AudioOut1").failNextOpen("Gerät belegt");
    keys(GetParam().keys);
    ASSERT_TRUE(runToRest(main, loop, loop.now() + msToTicks(60'000)));
    std::vector<std::string> told;
    for (const auto& event : window.events) {
        told.push_back(event.what);
    }
    std::vector<std::string> expected = {"failed Audio Out failed because: \rGer\xC3\xA4t belegt"};
    if (GetParam().rest_told) {
        expected.push_back("rest");
    }
    EXPECT_EQ(told, expected);
}

INSTANTIATE_TEST_SUITE_P(ByHandAndForTargets, NoAlarmTest,
                         ::testing::Values(NoAlarmCase{"12345 F alarm", false},
                                           NoAlarmCase{"z5 alarm", true}));

}  // namespace
}  // namespace marrekstal::testing
