// SPDX-License-Identifier: GPL-3.0-or-later
// The control service's pipe between a real listener and the --press client's line, over Qt's
// local sockets, with a console's side that records what it is asked and answers as told.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStringList>
#include <mutex>

#include "pipe/pipe_press_line.h"
#include "pipe/pipe_protocol.h"
#include "pipe/pipe_transport.h"
#include "script/key_script.h"
#include "service/console_view.h"
#include "service/control_names.h"

namespace marrekstal {
namespace {

// Runs the pipe service and its clients in one process. The fixture opens a transport under a pipe
// name of its own and hands it a Console, which notes the keys it is asked to press and either
// answers or keeps the answer back. Tests reach the service through a PressLine, or through a bare
// local socket for lines a PressLine would not send, and turn the Qt loop with until() so that
// answers and events can arrive. That loop needs an application object, which is made at the first
// call here and shared by the tests, so SetUp asks for it before it opens the transport.
QCoreApplication& application() {
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "tests_pipe";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the loop until `done` holds, for at most five seconds.
template <class Done>
bool until(Done done) {
    QElapsedTimer clock;
    clock.start();
    // The condition is asked before the clock, so one that already holds returns true without
    // turning the loop.
    while (!done()) {
        if (clock.elapsed() > 5000) {
            return false;
        }
        // Without the flag to wait for more events this returns once nothing is pending, so the
        // condition is polled again and again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The console's side: what Press was asked, answered at once with `outcome` unless told to hold.
struct Console {
    // Guards the two lists, as a press need not come on the test's thread. Tests look into pressed
    // directly only after presses() has shown that the request is there.
    std::mutex lock;
    std::vector<std::vector<std::string>> pressed;
    std::vector<std::function<void(QVariantMap)>> held;
    QVariantMap outcome{{"taken", QStringList{"alarm"}}, {"alarm", QStringList{"12345"}}};
    bool hold = false;

    ConsoleSide side() {
        ConsoleSide side;
        side.press = [this](std::vector<std::string> keys,
                            std::function<void(QVariantMap)> answer) {
            // Still held while answer runs below, so an answer must not call presses() on the same
            // thread: std::mutex is not recursive.
            std::lock_guard guard(lock);
            pressed.push_back(std::move(keys));
            if (hold) {
                held.push_back(std::move(answer));
            } else {
                answer(outcome);
            }
        };
        side.activate = [] {};
        return side;
    }
    std::size_t presses() {
        std::lock_guard guard(lock);
        return pressed.size();
    }
};

class PipeServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        // The process id keeps parallel runs apart and the counter the tests of one process: the
        // second test of process 4711 gets marrekstal-pipe-test-4711-2. A name still being served
        // would be refused.
        static int count = 0;
        name_ = QString("marrekstal-pipe-test-%1-%2").arg(::getpid()).arg(++count);
        transport_ = openPipeTransport(console_.side(), name_);
        // A fatal failure in SetUp keeps the test body from running, so the tests use transport_
        // without asking again.
        ASSERT_NE(transport_, nullptr);
    }

    std::unique_ptr<PressLine> reach() {
        int code = -1;
        auto line = reachSimulatorOnPipe(code, name_);
        EXPECT_NE(line, nullptr);
        return line;
    }

    struct Answer {
        // Tells "nothing has come yet" from an answer that came without failure and with an empty
        // outcome.
        bool came = false;
        std::optional<PressLine::Failure> failure;
        QVariantMap outcome;
    };
    Answer press(PressLine& line, const QString& keys, int limit_ms = 5000) {
        // Shared with the callback: if until() gives up, press() returns, and an answer coming
        // later still writes into a living object instead of a stack frame that is gone.
        auto answer = std::make_shared<Answer>();
        line.press(
            keys, limit_ms,
            [answer](const std::optional<PressLine::Failure>& failure, const QVariantMap& outcome) {
                answer->came = true;
                answer->failure = failure;
                answer->outcome = outcome;
            });
        EXPECT_TRUE(until([&] { return answer->came; })) << keys.toStdString();
        return *answer;
    }

    // Declared before transport_ and so destroyed after it, because the callbacks from side() hold
    // a pointer to this Console.
    Console console_;
    QString name_;
    std::unique_ptr<ControlTransport> transport_;
};

TEST_F(PipeServiceTest, PressHandsTheParsedKeysToTheConsoleAndBringsItsOutcomeBack) {
    auto line = reach();
    const Answer answer = press(*line, "12345 F alarm");
    ASSERT_FALSE(answer.failure);
    EXPECT_EQ(answer.outcome.value("alarm").toStringList(), QStringList{"12345"});
    EXPECT_EQ(answer.outcome.value("taken").toStringList(), QStringList{"alarm"});
    ASSERT_EQ(console_.presses(), 1u);
    std::string why;
    // The expected keys come from the same parser, so what is checked is that the pipe carries
    // them unchanged, not how a script is parsed.
    EXPECT_EQ(console_.pressed[0], parseKeyScript("12345 F alarm", why).value());
}

TEST_F(PipeServiceTest, ScriptsThatDoNotFitAreRefusedWholeAndNothingIsPressed) {
    struct Case {
        const char* what;
        QString keys;
        PressLine::Failure::Kind kind;
        // A part that the failure's text must contain. The capital X of the first script is
        // reported as 'x'.
        const char* text;
    };
    QString hundred_and_one;
    // 101 times "1 " makes 202 characters, far below the 4096 allowed, so only the number of keys
    // can be the reason for the refusal.
    for (int i = 0; i < 101; ++i) {
        hundred_and_one += "1 ";
    }
    const Case cases[] = {
        {"bad keys", "12345 X alarm", PressLine::Failure::kInvalidKeys, "unbekannte Taste 'x'"},
        {"too long", QString(4097, '1'), PressLine::Failure::kInvalidKeys,
         "zu lang: höchstens 4096 Zeichen"},
        {"too many keys", hundred_and_one, PressLine::Failure::kInvalidKeys,
         "zu viele Tasten (101): höchstens 100"},
    };
    auto line = reach();
    for (const Case& c : cases) {
        const Answer answer = press(*line, c.keys);
        ASSERT_TRUE(answer.failure) << c.what;
        EXPECT_EQ(answer.failure->kind, c.kind) << c.what;
        EXPECT_TRUE(answer.failure->text.contains(QString::fromUtf8(c.text)))
            << c.what << ": " << answer.failure->text.toStdString();
    }
    // Counted after all three scripts: even the valid 12345 in front of the unknown key was not
    // handed over.
    EXPECT_EQ(console_.presses(), 0u);
}

TEST_F(PipeServiceTest, ACallerWithTooManyKeysWaitingAndAFullConsoleAreBusy) {
    QString hundred;
    for (int i = 0; i < 100; ++i) {
        hundred += "1 ";
    }
    // While answers are held back, the keys of a script go on counting as waiting for its caller.
    console_.hold = true;
    auto line = reach();
    // Two scripts of 100 keys, the most one may have, add up to the 200 named in the refusal.
    // Their own answers do not matter here.
    for (int i = 0; i < 2; ++i) {
        line->press(hundred, 5000, [](const auto&, const auto&) {});
    }
    ASSERT_TRUE(until([&] { return console_.presses() == 2; }));
    // Console would hold this request without answering, so the refusal that comes back was not
    // given by Console.
    Answer answer = press(*line, "1");
    ASSERT_TRUE(answer.failure);
    EXPECT_EQ(answer.failure->kind, PressLine::Failure::kOther);
    EXPECT_EQ(answer.failure->text.toStdString(),
              "das Pult hat noch 200 Tasten zu drücken; später noch einmal");
    // Another caller still gets through; the console itself says it is full.
    console_.hold = false;
    // An outcome with a "busy" entry reaches the caller as a failure of kind kOther that carries
    // this text.
    console_.outcome = {{"busy", "das Pult hat noch 200 Tasten zu drücken; später noch einmal"}};
    auto other = reach();
    answer = press(*other, "1");
    ASSERT_TRUE(answer.failure);
    EXPECT_EQ(answer.failure->kind, PressLine::Failure::kOther);
    EXPECT_TRUE(answer.failure->text.startsWith("das Pult hat noch 200"));
}

TEST_F(PipeServiceTest, EventsAndTheStateReachEveryCallerAndLeavingEndsThem) {
    auto line = reach();
    QStringList heard;
    bool gone = false;
    PressLine::Events events;
    events.call_sent = [&](const QString& code) { heard << "CallSent " + code; };
    events.idle = [&] { heard << "Idle"; };
    events.sound_failed = [&](const QString& text) { heard << "SoundFailed " + text; };
    events.gone = [&] { gone = true; };
    line->listen(events);
    // Connected once its first answer came.
    ASSERT_FALSE(press(*line, "1").failure);
    // Published as AtRest and Code, the values are read back below as at_rest and code.
    transport_->publish({{"AtRest", true}, {"Code", "123"}});
    transport_->tellCallSent("12345");
    transport_->tellSoundFailed("Audio Out failed because: weg");
    transport_->tellIdle();
    ASSERT_TRUE(until([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard,
              (QStringList{"CallSent 12345", "SoundFailed Audio Out failed because: weg", "Idle"}));
    std::optional<QVariantMap> state;
    // A missing state is turned into an empty map, so the wait ends at once and the checks after
    // it fail, instead of running into the time limit.
    line->askState([&](const std::optional<QVariantMap>& s) { state = s.value_or(QVariantMap{}); });
    ASSERT_TRUE(until([&] { return state.has_value(); }));
    EXPECT_TRUE(state->value("at_rest").toBool());
    EXPECT_EQ(state->value("code").toString(), "123");

    transport_->leave();
    ASSERT_TRUE(until([&] { return gone; }));
    int code = -1;
    EXPECT_EQ(reachSimulatorOnPipe(code, name_), nullptr);
    EXPECT_EQ(code, kNotReached);
}

TEST_F(PipeServiceTest, WhatIsNoCallIsRefusedAndALineWithoutEndIsLetGo) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Waits for a whole line and takes off its line end before parsing. When none comes, or it is
    // no object, the result is empty and the comparison fails.
    const auto answer = [&]() -> QJsonObject {
        if (!until([&] { return socket.canReadLine(); })) {
            return {};
        }
        return pipeObject(socket.readLine().trimmed()).value_or(QJsonObject{});
    };
    struct Case {
        QByteArray line;
        const char* error;
    };
    // In turn: no JSON, JSON that is no object, keys of the wrong type, and a call that does not
    // exist. Only the last one is an unknown method.
    const Case cases[] = {
        {"no json\n", ".Error.InvalidArgs"},
        {"[1, 2]\n", ".Error.InvalidArgs"},
        {"{\"id\": 7, \"call\": \"Press\", \"keys\": 5}\n", ".Error.InvalidArgs"},
        {"{\"id\": 8, \"call\": \"Quit\"}\n", ".Error.UnknownMethod"},
    };
    for (const Case& c : cases) {
        socket.write(c.line);
        const QJsonObject refusal = answer();
        EXPECT_EQ(refusal.value("error").toString(), consoleServiceName() + c.error)
            << c.line.toStdString();
    }
    EXPECT_EQ(console_.presses(), 0u);
    // Still served after each of them.
    socket.write(pipeLine({{"id", 9}, {"call", "State"}}));
    EXPECT_EQ(answer().value("id").toInt(), 9);
    // No call is that long: the caller is told and let go.
    socket.write(QByteArray(kLongestPipeLine + 2, 'x'));
    // The x's were sent without a line end, so it is their number alone that brings the refusal.
    EXPECT_EQ(answer().value("error").toString(), consoleServiceName() + ".Error.InvalidArgs");
    // The test never closes the socket itself, so this state means that the service did.
    EXPECT_TRUE(until([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
}

TEST_F(PipeServiceTest, NoSecondServiceTakesAPipeThatIsServed) {
    Console other;
    // name_ is already served by the transport opened in SetUp.
    EXPECT_EQ(openPipeTransport(other.side(), name_), nullptr);
}

}  // namespace
}  // namespace marrekstal
