// SPDX-License-Identifier: GPL-3.0-or-later
// A program that ends while its web client still waits for a name server that never answers
// ends within a second: the lookup is abandoned, not waited for. The name server is a real
// one that stays silent, in a network of the test's own (a user namespace), so the system's
// own resolver waits on it as it would on a dead network.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "qt/qt_http_client.h"
#include "qt_test_support.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHelper = "MARREKSTAL_SILENT_DNS_HELPER";
constexpr const char* kTestName =
    "QtHttpClientExit.DuringALookupThatNeverReturnsTheProgramEndsWithinASecond";

// Inside the namespace: the loopback up, a name server on it that takes queries and never
// answers, and the resolver pointed at it.
void silenceTheNameServer(const std::string& folder) {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    ASSERT_EQ(::ioctl(s, SIOCGIFFLAGS, &lo), 0);
    lo.ifr_flags |= IFF_UP;
    ASSERT_EQ(::ioctl(s, SIOCSIFFLAGS, &lo), 0) << std::strerror(errno);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0) << std::strerror(errno);
    const std::string resolv = folder + "/resolv.conf";
    std::ofstream(resolv) << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
    ASSERT_EQ(::mount(resolv.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
}

TEST(QtHttpClientExit, DuringALookupThatNeverReturnsTheProgramEndsWithinASecond) {
    if (const char* folder = std::getenv(kHelper)) {
        // The program: asks for the version under a name that never resolves, gives up at its
        // deadline, says so, and ends.
        silenceTheNameServer(folder);
        testing::application();
        QtHttpClient http;
        HttpRequest request = versionRequest("http://versions.example/files/kavtalversion.txt");
        request.deadline_ms = 500;
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_THROW(http.get(request), HttpError);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500));
        std::ofstream(std::string(folder) + "/given-up") << "1";
        return;
    }
    if (std::system("unshare -rmn true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no user namespaces here, so no silent name server";
    }
    testing::TempFolder folder{"lookup"};
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const pid_t program = ::fork();
    if (program == 0) {
        ::setenv(kHelper, folder.path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string filter = std::string("--gtest_filter=") + kTestName;
        ::execlp("unshare", "unshare", "-rmn", self.c_str(), filter.c_str(), nullptr);
        ::_exit(127);
    }
    const auto given_up = folder / "given-up";
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    pid_t ended = 0;
    std::chrono::steady_clock::time_point gave_up_at{};
    while ((ended = ::waitpid(program, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        if (gave_up_at == decltype(gave_up_at){} && fs::exists(given_up)) {
            gave_up_at = std::chrono::steady_clock::now();
        }
        if (gave_up_at != decltype(gave_up_at){} &&
            std::chrono::steady_clock::now() - gave_up_at > std::chrono::seconds(5)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto end = std::chrono::steady_clock::now();
    if (ended == 0) {
        ::kill(program, SIGKILL);
        ::waitpid(program, &status, 0);
    }
    ASSERT_TRUE(fs::exists(given_up)) << "the program did not get to its deadline";
    if (gave_up_at == decltype(gave_up_at){}) {
        gave_up_at = end;
    }
    EXPECT_NE(ended, 0) << "the program still ran 5 s after it had given up";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(end - gave_up_at, std::chrono::seconds(1));
}

}  // namespace
}  // namespace marrekstal
