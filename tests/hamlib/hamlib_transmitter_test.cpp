// SPDX-License-Identifier: GPL-3.0-or-later
// The PTT line through Hamlib against Hamlib's own rigctld with its dummy rig, which this test
// starts and stops: keying, unkeying, an absent and a dying rigctld, and the dialog's test.
#include "hamlib/hamlib_transmitter.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/virtual_scheduler.h"

namespace marrekstal {
namespace {

using namespace std::chrono_literals;

// A port no one listens on now.
int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// A session with rigctld that asks it one line at a time, as rigctl reading its commands from
// a pipe does: one connection for the whole test, so that the asking does not open and close
// connections beside the radio's own.
class Session {
  public:
    explicit Session(int port) : port_(port) {}
    ~Session() { drop(); }
    // The first line of the answer, or nullopt when rigctld does not answer.
    std::optional<std::string> ask(const std::string& command) {
        if (socket_ < 0 && !connectTo()) {
            return std::nullopt;
        }
        const std::string line = command + "\n";
        std::string answer;
        char c = 0;
        if (send(socket_, line.data(), line.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(line.size())) {
            drop();
            return std::nullopt;
        }
        while (recv(socket_, &c, 1, 0) == 1) {
            if (c == '\n') {
                return answer;
            }
            answer += c;
        }
        drop();
        return std::nullopt;
    }
    void drop() {
        if (socket_ >= 0) {
            close(socket_);
            socket_ = -1;
        }
    }

  private:
    bool connectTo() {
        socket_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval limit{2, 0};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (connect(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            drop();
            return false;
        }
        return true;
    }
    int port_;
    int socket_ = -1;
};

// rigctld with the dummy rig, keyed by CAT, on a port of its own; ended at the test's end.
class Rigctld {
  public:
    explicit Rigctld(int port = freePort()) : port_(port) {
        pid_ = fork();
        if (pid_ == 0) {
            const std::string port = std::to_string(port_);
            execlp("timeout", "timeout", "120", "rigctld", "-m", "1", "-P", "RIG", "-T",
                   "127.0.0.1", "-t", port.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && session_.ask("t") != "0"; ++i) {
            session_.drop();
            std::this_thread::sleep_for(20ms);
        }
    }
    ~Rigctld() { stop(); }
    void stop() {
        session_.drop();
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::optional<std::string> ptt() { return session_.ask("t"); }

  private:
    int port_;
    Session session_{port_};
    pid_t pid_ = -1;
};

class HamlibTransmitterTest : public ::testing::Test {
  protected:
    // Runs the loop's posted tasks until `done` holds or 10 s of real time have passed.
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            loop.runFor(1);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    VirtualScheduler loop;
    std::vector<std::string> failures;
};

TEST_F(HamlibTransmitterTest, KeysAndUnkeysTheRigThroughRigctld) {
    Rigctld rigctld;
    ASSERT_EQ(rigctld.ptt(), "0");
    HamlibTransmitter radio(loop);
    radio.setFailureHandler([&](const std::string& t) { failures.push_back(t); });
    radio.setLine(RadioLine{"RIGCTLD", 1, rigctld.address()});
    for (int round = 0; round < 2; ++round) {
        radio.key(true, 0);
        EXPECT_TRUE(until([&] { return rigctld.ptt() == "1"; }));
        radio.key(false, 0);
        EXPECT_TRUE(until([&] { return rigctld.ptt() == "0"; }));
    }
    // Leaving keyed is impossible: the radio's end unkeys.
    {
        HamlibTransmitter other(loop);
        other.setFailureHandler([&](const std::string& t) { failures.push_back(t); });
        other.setLine(RadioLine{"RIGCTLD", 1, rigctld.address()});
        other.key(true, 0);
        EXPECT_TRUE(until([&] { return rigctld.ptt() == "1"; }));
    }
    EXPECT_EQ(rigctld.ptt(), "0");
    EXPECT_EQ(failures, std::vector<std::string>{});
}

// The console hears of each change once rigctld has confirmed it, and of nothing it refused.
TEST_F(HamlibTransmitterTest, EachConfirmedChangeIsToldOnce) {
    Rigctld rigctld;
    HamlibTransmitter radio(loop);
    std::vector<bool> told;
    radio.setKeyedHandler([&](bool on) { told.push_back(on); });
    radio.setFailureHandler([&](const std::string& t) { failures.push_back(t); });
    radio.setLine(RadioLine{"RIGCTLD", 1, rigctld.address()});
    radio.key(true, 0);
    EXPECT_TRUE(until([&] { return told.size() == 1; }));
    EXPECT_EQ(rigctld.ptt(), "1");
    radio.key(true, 0);
    radio.key(false, 0);
    EXPECT_TRUE(until([&] { return told.size() == 2; }));
    EXPECT_EQ(rigctld.ptt(), "0");
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // A rigctld gone: the keying is refused, and the radio is not said to be keyed.
    rigctld.stop();
    radio.key(true, 0);
    EXPECT_TRUE(until([&] { return !failures.empty(); }));
    loop.runFor(1);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(HamlibTransmitterTest, AnAbsentOrDyingRigctldIsToldAndARestartedOneKeysAgain) {
    std::optional<Rigctld> rigctld;
    rigctld.emplace();
    const std::string address = rigctld->address();
    rigctld->stop();
    HamlibTransmitter radio(loop);
    radio.setFailureHandler([&](const std::string& t) { failures.push_back(t); });
    radio.setLine(RadioLine{"RIGCTLD", 1, address});
    radio.key(true, 0);
    ASSERT_TRUE(until([&] { return failures.size() == 1; }));
    EXPECT_FALSE(failures[0].empty());
    radio.key(false, 0);

    // rigctld comes, the radio keys; rigctld dies while keyed: the unkey is told.
    rigctld.reset();
    Rigctld again;
    radio.setLine(RadioLine{"RIGCTLD", 1, again.address()});
    radio.key(true, 0);
    ASSERT_TRUE(until([&] { return again.ptt() == "1"; }));
    again.stop();
    radio.key(false, 0);
    ASSERT_TRUE(until([&] { return failures.size() == 2; }));
    EXPECT_FALSE(failures[1].empty());

    // A rigctld restarted between two transmissions: the stale link is opened anew, untold.
    Rigctld third;
    radio.setLine(RadioLine{"RIGCTLD", 1, third.address()});
    radio.key(true, 0);
    ASSERT_TRUE(until([&] { return third.ptt() == "1"; }));
    radio.key(false, 0);
    ASSERT_TRUE(until([&] { return third.ptt() == "0"; }));
    const int port = third.port();
    third.stop();
    Rigctld restarted(port);
    radio.key(true, 0);
    EXPECT_TRUE(until([&] { return restarted.ptt() == "1"; }));
    radio.key(false, 0);
    EXPECT_TRUE(until([&] { return restarted.ptt() == "0"; }));
    EXPECT_EQ(failures.size(), 2u);
}

TEST_F(HamlibTransmitterTest, TheTestKeysForItsTimeAndSaysWhetherItWorked) {
    Rigctld rigctld;
    HamlibTransmitter radio(loop);
    std::optional<std::string> result;
    radio.test(RadioLine{"RIGCTLD", 1, rigctld.address()}, 1000,
               [&](const std::string& text) { result = text; });
    EXPECT_TRUE(until([&] { return rigctld.ptt() == "1"; }));
    ASSERT_TRUE(until([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "");
    EXPECT_EQ(rigctld.ptt(), "0");

    // The console holds the same line open: the test keys it all the same, and the console's
    // next keying finds its link opened again.
    radio.setLine(RadioLine{"RIGCTLD", 1, rigctld.address()});
    result.reset();
    radio.test(RadioLine{"RIGCTLD", 1, rigctld.address()}, 500,
               [&](const std::string& text) { result = text; });
    EXPECT_TRUE(until([&] { return rigctld.ptt() == "1"; }));
    ASSERT_TRUE(until([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "");
    radio.key(true, 0);
    EXPECT_TRUE(until([&] { return rigctld.ptt() == "1"; }));
    radio.key(false, 0);
    EXPECT_TRUE(until([&] { return rigctld.ptt() == "0"; }));

    result.reset();
    radio.test(RadioLine{"RIG", 1, "/nonexistent/tty"}, 1000,
               [&](const std::string& text) { result = text; });
    radio.test(RadioLine{"RTS", 1, "/nonexistent/tty"}, 1000,
               [&](const std::string& text) { result = text; });
    ASSERT_TRUE(until([&] { return result.has_value(); }));
    EXPECT_NE(*result, "");
}

TEST_F(HamlibTransmitterTest, ARadioEndedDuringItsTestNeverAnswersIt) {
    // The program ends while the dialog's test still opens its port (an absent serial port
    // takes Hamlib some 2 s of retries): the answer, which comes after the end, is dropped, and
    // the end does not race the radio's thread that gives it.
    bool answered = false;
    {
        HamlibTransmitter radio(loop);
        radio.test(RadioLine{"RTS", 1, "/nonexistent/tty"}, 1000,
                   [&](const std::string&) { answered = true; });
        std::this_thread::sleep_for(300ms);
    }
    loop.runFor(1);
    EXPECT_FALSE(answered);
}

// A rigctld that misbehaves, on the loopback: each connection is served on a thread of its own.
class FakeRigctld {
  public:
    enum class Kind { Garbage, Refuses, Silent, Late, HangsUp, Deaf, LosesKeyUpAnswer };

    FakeRigctld(Kind kind, int real_port) : kind_(kind), real_port_(real_port) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] { accepting(); });
    }
    ~FakeRigctld() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
        for (std::thread& t : served_) {
            t.join();
        }
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    void accepting() {
        for (;;) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            served_.emplace_back([this, client] {
                serve(client);
                close(client);
            });
        }
    }
    // Waits up to 100 ms for the client's bytes; false once it has gone or the fake ends.
    bool read(int client, std::string& got) {
        timeval limit{0, 100000};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char buffer[512];
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return n != 0 && !stop_;
    }
    void serve(int client) {
        std::string got;
        if (kind_ == Kind::Deaf) {
            while (!stop_) {
                std::this_thread::sleep_for(20ms);
            }
            return;
        }
        if (kind_ == Kind::Late || kind_ == Kind::LosesKeyUpAnswer) {
            serveLate(client);
            return;
        }
        while (read(client, got)) {
            for (std::size_t end; (end = got.find('\n')) != std::string::npos;) {
                got.erase(0, end + 1);
                const char* answer = kind_ == Kind::Garbage   ? "\x7f\x01zzz ??\n"
                                     : kind_ == Kind::Refuses ? "RPRT -1\n"
                                                              : nullptr;
                if (kind_ == Kind::HangsUp) {
                    return;
                }
                if (answer != nullptr) {
                    send(client, answer, std::strlen(answer), MSG_NOSIGNAL);
                }
            }
        }
    }
    // A real rigctld behind, each of its answers held back 2 s, or the key-up's answer lost.
    void serveLate(int client) {
        const int real = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(real_port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(real, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(real);
            return;
        }
        std::string got;
        while (read(client, got)) {
            bool lose = false;
            if (!got.empty()) {
                lose = kind_ == Kind::LosesKeyUpAnswer && got[0] == 'T' &&
                       got.find(" 1\n") != std::string::npos;
                send(real, got.data(), got.size(), MSG_NOSIGNAL);
                got.clear();
            }
            std::string answer;
            if (kind_ == Kind::LosesKeyUpAnswer) {
                // The whole answer, however late rigctld gives it, so that none is taken for the
                // next command's.
                for (int i = 0; i < 10 && answer.empty() && read(real, answer);) {
                    ++i;
                }
                for (std::size_t before = 0; !answer.empty() && before != answer.size();) {
                    before = answer.size();
                    read(real, answer);
                }
            } else {
                read(real, answer);
            }
            if (kind_ == Kind::LosesKeyUpAnswer) {
                if (!lose) {
                    send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                }
            } else if (!answer.empty()) {
                for (int i = 0; i < 20 && !stop_; ++i) {
                    std::this_thread::sleep_for(100ms);
                }
                send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
        }
        close(real);
    }

    Kind kind_;
    int real_port_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> served_;
};

// Whatever a rigctld does wrong, the console never waits for it: the model list answers at
// once, a keying returns at once and is not confirmed, the failure is told in German, and the
// end comes within 2 s.
TEST_F(HamlibTransmitterTest, AMisbehavingRigctldNeverHoldsUpTheConsole) {
    using Kind = FakeRigctld::Kind;
    Rigctld real;
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"garbage", Kind::Garbage},
                 {"RPRT -1", Kind::Refuses},
                 {"never answers", Kind::Silent},
                 {"answers 2 s late", Kind::Late},
                 {"closes mid-command", Kind::HangsUp},
                 {"accepts, never reads", Kind::Deaf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        FakeRigctld fake(c.kind, real.port());
        std::optional<HamlibTransmitter> radio;
        radio.emplace(loop);
        radio->setFailureHandler([&](const std::string& t) { failures.push_back(t); });
        radio->setLine(RadioLine{"RIGCTLD", 1, fake.address()});
        std::this_thread::sleep_for(100ms);
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_GT(hamlibRigModels().size(), 100u);
        radio->key(true, 0);
        EXPECT_FALSE(radio->following());
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 100ms);
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(radio->following());
        EXPECT_TRUE(until([&] { return !failures.empty(); }));
        EXPECT_EQ(failures.size(), 1u);
        for (const std::string& text : failures) {
            EXPECT_EQ(text.rfind("rigctld unter " + fake.address(), 0), 0u) << text;
        }
        radio->key(false, 0);
        const auto ending = std::chrono::steady_clock::now();
        radio.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - ending, 2s);
        EXPECT_EQ(real.ptt(), "0");
    }
}

// A key-up whose answer is lost has keyed the radio all the same: it is told, and its key-down
// is sent though the radio never confirmed the key-up, and so is the end's.
TEST_F(HamlibTransmitterTest, AKeyUpWithoutAnAnswerIsStillLetGo) {
    Rigctld real;
    FakeRigctld fake(FakeRigctld::Kind::LosesKeyUpAnswer, real.port());
    for (const bool by_the_end : {false, true}) {
        SCOPED_TRACE(by_the_end ? "the end" : "the key-down");
        failures.clear();
        std::optional<HamlibTransmitter> radio;
        radio.emplace(loop);
        radio->setFailureHandler([&](const std::string& t) { failures.push_back(t); });
        radio->setLine(RadioLine{"RIGCTLD", 1, fake.address()});
        radio->key(true, 0);
        EXPECT_TRUE(until([&] { return !failures.empty(); }));
        EXPECT_EQ(real.ptt(), "1") << "the radio followed";
        if (by_the_end) {
            radio.reset();
        } else {
            radio->key(false, 0);
        }
        EXPECT_TRUE(until([&] { return real.ptt() == "0"; }));
    }
}

TEST_F(HamlibTransmitterTest, HamlibsModelListHoldsTheDummyRig) {
    const auto models = hamlibRigModels();
    ASSERT_GT(models.size(), 100u);
    EXPECT_EQ(models.front().number, 1);
    EXPECT_NE(models.front().name.find("Dummy"), std::string::npos);
}

}  // namespace
}  // namespace marrekstal
