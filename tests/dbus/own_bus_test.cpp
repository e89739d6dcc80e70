// SPDX-License-Identifier: GPL-3.0-or-later
// Which session buses no other user can reach, by the address and the socket's and its
// folder's modes, with real sockets in a temporary folder.
#include "dbus/own_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace marrekstal {
namespace {

// A listening socket at `path` with `mode`, in a folder with `folder_mode`.
void makeSocket(const std::filesystem::path& path, mode_t mode, mode_t folder_mode) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(::chmod(path.parent_path().c_str(), folder_mode), 0);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof(address.sun_path));
    path.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

struct BusCase {
    const char* name;
    const char* folder;  // under the test's folder
    mode_t folder_mode;
    mode_t socket_mode;
    const char* address;  // "@" stands for the socket's path
    bool own;
};

class OwnBusTest : public ::testing::TestWithParam<BusCase> {};

TEST_P(OwnBusTest, TellsABusNoOtherUserCanReach) {
    testing::TempFolder temp("own-bus");
    const std::filesystem::path socket = temp.path() / GetParam().folder / "bus";
    makeSocket(socket, GetParam().socket_mode, GetParam().folder_mode);
    std::string address = GetParam().address;
    if (const auto at = address.find('@'); at != std::string::npos) {
        address.replace(at, 1, socket.string());
    }
    EXPECT_EQ(busOnlyForUser(address, ::getuid()), GetParam().own) << address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OwnBusTest,
    ::testing::Values(
        // A desktop session's: a socket open to all in the user's own runtime folder.
        BusCase{"runtime_folder", "runtime", 0700, 0777, "unix:path=@", true},
        BusCase{"runtime_folder_with_guid", "runtime", 0700, 0777, "unix:path=@,guid=0123abcd",
                true},
        // What dbus-daemon makes in /tmp: a socket all may open in a folder all may enter.
        BusCase{"open_socket_open_folder", "open", 0755, 0777, "unix:path=@", false},
        BusCase{"socket_for_the_group", "open", 0755, 0770, "unix:path=@", false},
        BusCase{"folder_others_may_enter", "entered", 0711, 0777, "unix:path=@", false},
        // The socket itself shut to others.
        BusCase{"own_socket_open_folder", "open", 0755, 0700, "unix:path=@", true},
        BusCase{"kinds_others_reach", "runtime", 0700, 0777, "unix:abstract=/tmp/dbus-x", false},
        BusCase{"tcp", "runtime", 0700, 0777, "tcp:host=127.0.0.1,port=4711", false},
        BusCase{"tmpdir", "runtime", 0700, 0777, "unix:tmpdir=/tmp", false},
        // Two addresses: the other one may be open.
        BusCase{"two_addresses", "runtime", 0700, 0777, "unix:path=@;unix:abstract=/tmp/x", false},
        BusCase{"not_there", "runtime", 0700, 0777, "unix:path=/nonexistent/bus", false},
        BusCase{"broken_escape", "runtime", 0700, 0777, "unix:path=@%4", false},
        BusCase{"unknown_key", "runtime", 0700, 0777, "unix:path=@,noise=1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The escaped form of a path with a space: its socket found as written.
TEST(OwnBus, AnEscapedPathIsTheSocketItNames) {
    testing::TempFolder temp("own-bus");
    const std::filesystem::path socket = temp.path() / "run time" / "bus";
    makeSocket(socket, 0777, 0700);
    std::string escaped = "unix:path=" + (temp.path() / "run%20time" / "bus").string();
    EXPECT_TRUE(busOnlyForUser(escaped, ::getuid()));
    // Not the user's.
    EXPECT_FALSE(busOnlyForUser(escaped, ::getuid() + 1));
}

}  // namespace
}  // namespace marrekstal
