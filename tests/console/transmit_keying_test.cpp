// SPDX-License-Identifier: GPL-3.0-or-later
// The radio keyed for each transmission: checked against what the sound card and the clip
// player really sounded, to the tick, with lead, tail, every way a transmission stops, and
// the time limit.
#include <algorithm>
#include <cctype>
#include <optional>

#include "console/console_fixture.h"
#include "signal/recording_transmitter.h"

namespace marrekstal::testing {
namespace {

// 7 buffers of 4096 samples make 28672; at 20 ticks a sample that is 573440 ticks, and 1300.3 ms
// makes a millisecond 441 ticks.
constexpr Ticks kZveiCall = 28672 * 20;  // 7 buffers, 1300.3 ms
constexpr Ticks ms(int v) {
    return msToTicks(v);
}
constexpr int kEinsMs = 7642;  // the announcement, to the millisecond after its last sample

// A moment of what sounded: the release, the first sample of the n-th five-tone call, or the
// start of the n-th clip.
struct Anchor {
    // A release has no index, so n counts for calls and clips alone, from 0.
    enum Kind { Release, Call, Clip } kind;
    int n = 0;
    Ticks offset = 0;
};
// Takes milliseconds, whereas call() and clip() take ticks: their offsets may include kZveiCall,
// which is no whole number of milliseconds.
Anchor release(int offset_ms = 0) {
    return {Anchor::Release, 0, ms(offset_ms)};
}
Anchor call(int n, Ticks offset = 0) {
    return {Anchor::Call, n, offset};
}
Anchor clip(int n, Ticks offset = 0) {
    return {Anchor::Clip, n, offset};
}

// One stretch with the radio keyed. The test flattens the spans into key, unkey, key, unkey, so
// they must stand in the order of time.
struct Span {
    Anchor key, unkey;
};

// What happens to the console from outside while the transmission runs. With None, action_ms is
// ignored.
enum class Action { None, Reset, Close, LoseCall, LoseDoubleTone, RefuseOpen };

struct Row {
    const char* name;
    const char* settings;  // lines of kavtal.ini besides the radio's section
    // Lead and tail are in milliseconds, the limit is in seconds: a limit of 5 unkeys 5000 ms
    // after the key-up.
    int lead, tail, limit;
    const char* keys;
    Action action;
    int action_ms;  // from the release
    std::vector<Span> spans;
    // The exact number of time limit messages, so a 0 also proves that an ordinary unkeying
    // reports none.
    int limit_messages;
};
// GoogleTest finds this by its name and prints the row with it when a test fails, in place of the
// raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class TransmitKeyingTest : public ConsoleTest {
  protected:
    // The console lets go of its radio before the radio goes, as in the program.
    ~TransmitKeyingTest() override { console.reset(); }

    // The settings and the radio must both be in place before start().
    void startWithRadio(const Row& row) {
        // The line break comes first because the rows' settings end without one; without it the
        // section's heading would be glued to their last line.
        settingsFile(std::string(row.settings) + "\n[Funkgeraet]\nPTT=1\nArt=RIGCTLD\n" +
                     "Anschluss=localhost:4532\nVorlauf=" + std::to_string(row.lead) +
                     "\nNachlauf=" + std::to_string(row.tail) +
                     "\nSendezeitbegrenzung=" + std::to_string(row.limit) + "\n");
        radio = &transmitter;
        start();
    }

    // The first sample of each opening of the five-tone stream.
    std::vector<Ticks> callStarts() {
        // A run that begins exactly where the last one ended continues the same call. Runs of 0 to
        // 100, 100 to 200 and 500 to 600 give the starts 0 and 500.
        std::vector<Ticks> starts;
        // No run starts at -1, so the first one counts as an opening even at tick 0.
        Ticks last_end = -1;
        for (const PlayedRun& run : device("AudioOut1").played()) {
            if (run.start != last_end) {
                starts.push_back(run.start);
            }
            last_end = run.end();
        }
        return starts;
    }

    // Turns an anchor into a tick on the scheduler's clock. Calls and clips are looked up in what
    // was recorded, so this gives an answer only after the transmission has run.
    Ticks at(const Anchor& a, Ticks released) {
        switch (a.kind) {
            case Anchor::Release:
                return released + a.offset;
            case Anchor::Call: {
                const auto starts = callStarts();
                // EXPECT lets the function go on, and ASSERT cannot stand in one that returns a
                // value. Hence the second check of the index below; the -1 it gives matches no
                // real tick, so the comparison of the changes fails as well.
                EXPECT_LT(a.n, static_cast<int>(starts.size())) << "call " << a.n;
                return a.n < static_cast<int>(starts.size()) ? starts[a.n] + a.offset : -1;
            }
            case Anchor::Clip:
                EXPECT_LT(a.n, static_cast<int>(clips->started().size())) << "clip " << a.n;
                return a.n < static_cast<int>(clips->started().size())
                           ? clips->started()[a.n].at + a.offset
                           : -1;
        }
        return -1;
    }

    // Members of this class are destroyed before those of the base, the console among them; hence
    // the reset in the destructor.
    RecordingTransmitter transmitter{loop};
};

std::vector<Row> transmissions() {
    const char* wake = "[Einstellung]\nWeckruf=1\nWarteschleife=0\nDurchsage=0";
    const char* hold = "[Einstellung]\nWeckruf=1\nWarteschleife=1";
    const char* silent = "[Einstellung]\nWeckruf=0";
    const char* announce = "[Einstellung]\nWeckruf=1\nDurchsage=1";
    const char* targets =
        "[Einstellung]\nWeckruf=1\nR7400-100=1\n[KavTal]\nZiel1=11111\nDoppel1=1\nZiel2=22222\n"
        "Doppel2=0\nZiel3=33333\nDoppel3=0";
    const Ticks after_double_tone = kZveiCall + ms(5600);
    return {
        {"double tone",
         wake,
         0,
         0,
         30,
         "12345 F alarm",
         Action::None,
         0,
         {{call(0), call(0, after_double_tone)}},
         0},
        {"wake call",
         wake,
         0,
         0,
         30,
         "12345 alarm",
         Action::None,
         0,
         {{call(0), clip(0, ms(5000))}},
         0},
        {"hold", hold, 0, 0, 30, "12345 alarm", Action::None, 0, {{call(0), clip(0, ms(3000))}}, 0},
        {"nothing after the call",
         silent,
         0,
         0,
         30,
         "12345 alarm",
         Action::None,
         0,
         {{call(0), call(0, kZveiCall)}},
         0},
        // The call follows the key-up by the lead; the tail runs after the last sample.
        {"lead and tail",
         wake,
         250,
         400,
         30,
         "12345 F alarm",
         Action::None,
         0,
         {{release(), call(0, after_double_tone + ms(400))}},
         0},
        {"lead and tail, nothing after the call",
         silent,
         250,
         400,
         30,
         "12345 alarm",
         Action::None,
         0,
         {{release(), call(0, kZveiCall + ms(400))}},
         0},
        {"serial alarm of three targets",
         targets,
         100,
         50,
         30,
         "z3 z1 z2 alarm",
         Action::None,
         0,
         {{call(0, -ms(100)), call(0, after_double_tone + ms(50))},
          {call(1, -ms(100)), clip(0, ms(5050))},
          {call(2, -ms(100)), clip(1, ms(5050))}},
         0},
        // A tail longer than the way to the next target ends where the pause begins.
        {"serial alarm, tail into the pause",
         targets,
         0,
         1500,
         30,
         "z1 z2 z3 alarm",
         Action::None,
         0,
         {{call(0), call(1, -ms(600))},
          {call(1), call(2, -ms(600))},
          {call(2), clip(1, ms(5000 + 1500))}},
         0},
        {"speak key", wake, 0, 0, 30, "S", Action::None, 0, {{clip(0), clip(0, ms(5000))}}, 0},
        {"speak key, announcement, lead and tail",
         announce,
         300,
         200,
         30,
         "S",
         Action::None,
         0,
         {{release(), clip(0, ms(kEinsMs + 200))}},
         0},
        // The panel takes no click during an alarm: the speak key comes first. Its lamps go out
        // in the middle of the alarm; the radio stays up for the alarm.
        {"alarm during the speak key",
         wake,
         0,
         0,
         30,
         "S 12345 F alarm",
         Action::None,
         0,
         {{call(0), call(0, after_double_tone)}},
         0},
        {"announcement outlasting the alarm",
         announce,
         0,
         0,
         30,
         "S 12345 F alarm",
         Action::None,
         0,
         {{call(0), clip(0, ms(kEinsMs))}},
         0},
        {"speak key and alarm within one lead",
         announce,
         300,
         0,
         30,
         "12345 F S alarm",
         Action::None,
         0,
         {{release(), clip(0, ms(kEinsMs))}},
         0},
        {"reset during the double tone",
         wake,
         0,
         300,
         30,
         "12345 F alarm",
         Action::Reset,
         3000,
         {{call(0), release(3000)}},
         0},
        {"reset during the lead",
         wake,
         500,
         0,
         30,
         "12345 F alarm",
         Action::Reset,
         200,
         {{release(), release(200)}},
         0},
        {"FormClose during the call",
         wake,
         0,
         300,
         30,
         "12345 F alarm",
         Action::Close,
         800,
         {{release(), release(800)}},
         0},
        {"sound output lost during the call",
         wake,
         0,
         300,
         30,
         "12345 F alarm",
         Action::LoseCall,
         600,
         {{call(0), release(600)}},
         0},
        {"sound output lost during the double tone",
         wake,
         0,
         300,
         30,
         "12345 F alarm",
         Action::LoseDoubleTone,
         3000,
         {{call(0), release(3000)}},
         0},
        // The call's output will not open once the lead is over: unkeyed then, and at rest.
        {"sound output refused after the lead",
         wake,
         200,
         300,
         30,
         "12345 F alarm",
         Action::RefuseOpen,
         0,
         {{release(), release(200)}},
         0},
        {"time limit",
         wake,
         0,
         0,
         5,
         "12345 F alarm",
         Action::None,
         0,
         {{call(0), call(0, ms(5000))}},
         1},
        // Each target reaches the limit; the operator hears of it once for the release.
        {"time limit in a serial alarm",
         targets,
         0,
         0,
         5,
         "z1 z2 z3 alarm",
         Action::None,
         0,
         {{call(0), call(0, ms(5000))}, {call(1), call(1, ms(5000))}, {call(2), call(2, ms(5000))}},
         1},
        {"time limit counts the lead",
         announce,
         1000,
         0,
         5,
         "S",
         Action::None,
         0,
         {{release(), release(5000)}},
         1},
    };
}

// The stream's device goes with the window at FormClose: that row anchors on the release.
class EveryTransmission : public TransmitKeyingTest, public ::testing::WithParamInterface<Row> {};

// Plays the row's keys, disturbs the transmission if the row says so, lets it run out, and only
// then works out the expected ticks from the recorded sounds. The radio is thus measured against
// the sound itself, not against a second timetable.
TEST_P(EveryTransmission, KeyedExactlyWhileItSounds) {
    const Row& row = GetParam();
    SCOPED_TRACE(row.name);
    startWithRadio(row);
    // Starting the console must not key the radio; a change here would also shift the alternation
    // checked below.
    ASSERT_TRUE(transmitter.changes().empty());
    std::string reason;
    const auto parsed = parseKeyScript(row.keys, reason);
    ASSERT_TRUE(parsed) << reason;
    const std::optional<Ticks> released = playKeyScript(*console, loop, *parsed);
    ASSERT_TRUE(released);
    if (row.action != Action::None) {
        // The moment decides which stage is hit: 600 ms falls within the call of 1300.3 ms, 3000
        // ms within the double tone after it.
        loop.runUntil(*released + ms(row.action_ms));
        switch (row.action) {
            case Action::Reset:
                operate([&] { console->grundstellung(); });
                break;
            case Action::Close:
                operate([&] { console->FormClose(); });
                break;
            case Action::LoseCall:
                device("AudioOut1").loseOutput("weg");
                break;
            case Action::LoseDoubleTone:
                device("Doppelton_Out").loseOutput("weg");
                break;
            case Action::RefuseOpen:
                // Set at the release itself, with action_ms 0, so that it is waiting when the lead
                // of 200 ms ends and the output is opened.
                device("AudioOut1").failNextOpen("kein Ger\xC3\xA4t");
                break;
            // Not reached because of the condition around the switch; it is there so that the
            // switch names every action.
            case Action::None:
                break;
        }
    }
    // A fixed time rather than a run to rest: it must outlast the longest serial alarm, and it
    // also catches a radio keyed again after the end.
    loop.runFor(40000);
    // At rest again, but for the closed window, which ends the program.
    EXPECT_TRUE(console->atRest() || row.action == Action::Close);

    std::vector<Ticks> expected;
    for (const Span& span : row.spans) {
        expected.push_back(at(span.key, *released));
        expected.push_back(at(span.unkey, *released));
    }
    std::vector<Ticks> keyed_at;
    for (std::size_t i = 0; i < transmitter.changes().size(); ++i) {
        const auto& change = transmitter.changes()[i];
        // Changes must alternate, beginning with on: even indexes key, odd ones unkey. Two key-ups
        // in a row would otherwise pass unnoticed, since the comparison below sees just the ticks.
        EXPECT_EQ(change.on, i % 2 == 0) << "change " << i << " at " << change.at;
        keyed_at.push_back(change.at);
    }
    // Compares whole lists, so a missing or surplus change fails as surely as one that is a single
    // tick off.
    EXPECT_EQ(keyed_at, expected);
    // The console's timing starts one lead after the key-up, whichever sound comes first.
    const auto calls = row.action == Action::Close ? std::vector<Ticks>{} : callStarts();
    // The first call and the first clip, as far as there were any; the earlier of the two is the
    // first sound.
    std::vector<Ticks> firsts;
    if (!calls.empty()) {
        firsts.push_back(calls[0]);
    }
    if (!clips->started().empty()) {
        firsts.push_back(clips->started()[0].at);
    }
    // A reset during the lead leaves no sound at all, and min_element over an empty list would
    // return an end that must not be dereferenced.
    if (!keyed_at.empty() && !firsts.empty()) {
        EXPECT_EQ(*std::min_element(firsts.begin(), firsts.end()), keyed_at[0] + ms(row.lead));
    }
    // The radio and the console's own keying are asked separately, as one could be off while the
    // other is still on.
    EXPECT_FALSE(transmitter.keyed());
    EXPECT_FALSE(console->keying().keyed());
    // Matches by the beginning of the text alone, so that a message with a wrong number of seconds
    // is still counted.
    const auto limit_messages = std::count_if(
        messages.texts.begin(), messages.texts.end(),
        [](const std::string& t) { return t.rfind("Die Sendezeitbegrenzung", 0) == 0; });
    EXPECT_EQ(limit_messages, row.limit_messages);
    // The text names 5 seconds, which fits as long as the rows that run into the limit all have a
    // limit of 5.
    if (row.limit_messages > 0) {
        EXPECT_NE(std::find(messages.texts.begin(), messages.texts.end(),
                            "Die Sendezeitbegrenzung hat das Funkger\xC3\xA4t nach 5 "
                            "Sekunden freigegeben."),
                  messages.texts.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryTransmission, ::testing::ValuesIn(transmissions()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             // GoogleTest allows letters, digits and underscores in these names
                             // and wants them unique: "lead and tail" becomes lead_and_tail. Two
                             // rows that differ in punctuation alone would clash.
                             for (const char c : std::string(info.param.name)) {
                                 // The cast is needed because isalnum is undefined for a negative
                                 // char.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// With PTT=0 a broken Vorlauf stays unmentioned. With PTT=1 a lead of 2001, one above the range,
// gives a message and leaves the radio unkeyed.
TEST_F(TransmitKeyingTest, RadioOffOrBadSettingsNeverKey) {
    struct Case {
        const char* radio;
        const char* message;  // the first line of the message, or null
    };
    const Case cases[] = {
        {"", nullptr},
        {"[Funkgeraet]\nPTT=0\nVorlauf=kaputt\n", nullptr},
        {"[Funkgeraet]\nPTT=ja\n", "'ja' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr PTT (0 oder 1)"},
        {"[Funkgeraet]\nPTT=1\nVorlauf=2001\n",
         "'2001' ist kein g\xC3\xBCltiger Wert f\xC3\xBCr Vorlauf (0 bis 2000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        settingsFile(std::string("[Einstellung]\nWeckruf=1\n") + c.radio);
        radio = &transmitter;
        start();
        keys("12345 F alarm");
        // The time bound turns an alarm that never comes to rest into a failure instead of an
        // endless loop.
        ASSERT_TRUE(runToRest(*console, loop, loop.now() + ms(20000)));
        EXPECT_TRUE(transmitter.changes().empty());
        EXPECT_EQ(transmitter.line(), RadioLine{}) << "a radio switched off is let go";
        // The alarm itself sounds as ever.
        EXPECT_EQ(callStarts().size(), 1u);
        if (c.message == nullptr) {
            EXPECT_TRUE(messages.texts.empty());
        } else {
            // Must be an ASSERT: the next line reads element 0, which an empty list does not have.
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_EQ(messages.texts[0],
                      std::string(c.message) + "\rDas Funkger\xC3\xA4t wird nicht getastet.");
        }
        // The console goes before the next round sets up its own, and the messages are emptied so
        // that each case counts its own.
        console.reset();
        messages.texts.clear();
    }
}

TEST_F(TransmitKeyingTest, ARadioThatCannotFollowIsToldOncePerRelease) {
    startWithRadio({"", "[Einstellung]\nWeckruf=0", 0, 0, 30, "", Action::None, 0, {}, 0});
    EXPECT_EQ(transmitter.line(), (RadioLine{"RIGCTLD", 1, "localhost:4532"}));
    const std::string told = "Das Funkger\xC3\xA4t kann nicht getastet werden: Connection refused";
    // The messages are kept across both rounds: one text after the first release, two after the
    // second.
    for (int release = 0; release < 2; ++release) {
        keys("12345 alarm");
        // Two failures in one release, yet the list may grow by one text only.
        transmitter.fail("Connection refused");
        transmitter.fail("Connection refused");
        ASSERT_TRUE(runToRest(*console, loop, loop.now() + ms(20000)));
        EXPECT_EQ(messages.texts, std::vector<std::string>(release + 1, told));
    }
    // Both alarms sounded, and the console keyed and unkeyed for each.
    EXPECT_EQ(callStarts().size(), 2u);
    // Two alarms with a key-up and an unkeying each make four: a failure does not stop the console
    // from sending the next change.
    EXPECT_EQ(transmitter.changes().size(), 4u);
    EXPECT_FALSE(transmitter.keyed());
}

// The transmit lamp shows the operator when the radio is on the air, as the radio confirms it:
// lit through the lead before the call and until the radio has let go after it; a radio that
// confirms nothing leaves the lamp to the console alone.
TEST_F(TransmitKeyingTest, TheTransmitLampFollowsTheRadioThroughLeadAndTail) {
    startWithRadio({"", "[Einstellung]\nWeckruf=0", 300, 0, 30, "", Action::None, 0, {}, 0});
    keys("12345 alarm");
    loop.runFor(100);
    ASSERT_TRUE(callStarts().empty()) << "still in the lead";
    EXPECT_FALSE(shown("sendenan")) << "not confirmed yet";
    transmitter.confirm(true);
    EXPECT_TRUE(shown("sendenan")) << "on the air in the lead";
    EXPECT_TRUE(console->keying().onAir());
    ASSERT_TRUE(runToRest(*console, loop, loop.now() + ms(20000)));
    EXPECT_FALSE(transmitter.keyed());
    EXPECT_TRUE(shown("sendenan")) << "the radio has not said it let go";
    transmitter.confirm(false);
    EXPECT_FALSE(shown("sendenan"));
    EXPECT_FALSE(console->keying().onAir());

    // The speak key while the radio is up: the lamp goes out when both are done, not before.
    keys("s");
    transmitter.confirm(true);
    loop.runFor(3000);
    EXPECT_TRUE(shown("sendenan"));
    transmitter.confirm(false);
    EXPECT_FALSE(shown("sendenan"));
}

}  // namespace
}  // namespace marrekstal::testing

namespace marrekstal::testing {
namespace {

// The radio's key-up follows the console by the time a sound takes to reach the speaker (46 ms,
// less 10 ms ahead), and its key-down waits until the card has sounded what it holds (here: until
// `heard_until`); the tail counts from there. Failures and the time limit unkey at once.
TEST(TransmitKeyingDelay, TheRadioFollowsWhatTheSpeakerHears) {
    struct Case {
        const char* name;
        int tail;
        int heard_until;  // ms: when the card's last sample reaches the speaker
        std::function<void(TransmitKeying&, VirtualScheduler&)> run;
        std::vector<std::pair<int, bool>> radio;  // ms, keyed
    };
    using R = TransmitKeying::Reason;
    const auto nothing = [] {};
    const auto transmission = [&](R reason, int end_ms) {
        return [=](TransmitKeying& k, VirtualScheduler& loop) {
            k.begin(reason, nothing);
            loop.runFor(end_ms);
            k.end(reason);
        };
    };
    const Case cases[] = {
        {"a transmission", 0, 1046, transmission(R::Alarm, 1000), {{36, true}, {1046, false}}},
        // The double tone's cut reaches the speaker later than the start delay says.
        {"a sound heard late", 0, 1081, transmission(R::Alarm, 1000), {{36, true}, {1081, false}}},
        {"the tail after the last sample heard",
         300,
         1081,
         transmission(R::Alarm, 1000),
         {{36, true}, {1381, false}}},
        {"ended before the radio followed", 0, 0, transmission(R::Speech, 20), {}},
        {"a stop of the outputs",
         0,
         546,
         [&](TransmitKeying& k, VirtualScheduler& loop) {
             k.begin(R::Alarm, nothing);
             loop.runFor(500);
             k.stopNow();
         },
         {{36, true}, {500, false}}},
        {"a stop that lets the sound out",
         0,
         546,
         [&](TransmitKeying& k, VirtualScheduler& loop) {
             k.begin(R::Alarm, nothing);
             loop.runFor(500);
             k.stopNow(true);
         },
         {{36, true}, {546, false}}},
        // The pause blocks the console; the radio goes down on its own time, once heard.
        {"the pause before a target",
         1500,
         546,
         [&](TransmitKeying& k, VirtualScheduler& loop) {
             k.begin(R::Alarm, nothing);
             loop.runFor(500);
             k.end(R::Alarm);
             loop.runFor(10);
             k.cutTail();
             loop.sleep(600);
             k.begin(R::Alarm, nothing);
             loop.runFor(500);
             k.end(R::Alarm);
         },
         {{36, true}, {546, false}, {1146, true}, {3110, false}}},
        {"the pause once all is heard",
         1500,
         546,
         [&](TransmitKeying& k, VirtualScheduler& loop) {
             k.begin(R::Alarm, nothing);
             loop.runFor(500);
             k.end(R::Alarm);
             loop.runFor(100);
             k.cutTail();
         },
         {{36, true}, {600, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualScheduler loop;
        RecordingErrorSink messages;
        RecordingTransmitter radio(loop);
        {
            TransmitKeying keying(loop, messages);
            keying.setTransmitter(&radio);
            keying.setTiming(0, c.tail, 30);
            keying.setSoundClock(
                {[&] {
                     return std::max(0, c.heard_until - static_cast<int>(loop.now() / kTicksPerMs));
                 },
                 [] { return 46; },
                 {}});
            c.run(keying, loop);
            loop.runFor(3000);
            EXPECT_FALSE(keying.keyed());
        }
        std::vector<std::pair<int, bool>> got;
        for (const auto& change : radio.changes()) {
            got.emplace_back(static_cast<int>(change.at / kTicksPerMs), change.on);
        }
        EXPECT_EQ(got, c.radio);
        EXPECT_TRUE(messages.texts.empty());
    }
}

// A keying the radio has not confirmed when the lead is over is told then, once per release,
// and a failure that comes after it for the same release is not told again.
TEST(TransmitKeyingDelay, AnUnconfirmedKeyingIsToldWhenTheLeadIsOver) {
    VirtualScheduler loop;
    RecordingErrorSink messages;
    RecordingTransmitter radio(loop);
    TransmitKeying keying(loop, messages);
    keying.setTransmitter(&radio);
    keying.setTiming(300, 0, 30);
    keying.setSoundClock({{}, [] { return 46; }, {}});
    radio.setFollowing(false);
    const std::string told =
        "Das Funkger\xC3\xA4t kann nicht getastet werden: Es hat die "
        "Tastung nach 336 ms noch nicht best\xC3\xA4tigt.";
    for (int release = 1; release <= 2; ++release) {
        keying.newRelease();
        bool sounded = false;
        keying.begin(TransmitKeying::Reason::Alarm, [&] { sounded = true; });
        loop.runFor(335);
        EXPECT_EQ(messages.texts.size(), static_cast<std::size_t>(release - 1));
        loop.runFor(1);
        EXPECT_EQ(messages.texts, std::vector<std::string>(release, told));
        EXPECT_TRUE(sounded) << "the alarm goes out all the same";
        radio.fail("zu sp\xC3\xA4t");
        loop.runFor(2000);
        keying.end(TransmitKeying::Reason::Alarm);
        loop.runFor(1000);
    }
    EXPECT_EQ(messages.texts.size(), 2u);
    // A radio that follows is never told about.
    radio.setFollowing(true);
    keying.newRelease();
    keying.begin(TransmitKeying::Reason::Alarm, [] {});
    loop.runFor(1000);
    keying.end(TransmitKeying::Reason::Alarm);
    EXPECT_EQ(messages.texts.size(), 2u);
}

}  // namespace
}  // namespace marrekstal::testing
