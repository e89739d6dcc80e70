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

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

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

TEST_F(HamlibTransmitterTest, HamlibsModelListHoldsTheDummyRig) {
    const auto models = hamlibRigModels();
    ASSERT_GT(models.size(), 100u);
    EXPECT_EQ(models.front().number, 1);
    EXPECT_NE(models.front().name.find("Dummy"), std::string::npos);
}

}  // namespace
}  // namespace marrekstal
