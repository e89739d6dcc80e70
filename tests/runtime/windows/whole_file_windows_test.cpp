// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of whole files keeps the guarantees of the POSIX side: a save replaces the
// file whole, the save lock holds off a second program, a folder or a device is never read or
// written, and paths carry umlauts.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>

#include "runtime/platform.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

namespace fs = std::filesystem;

// Yields UTF-8 with forward slashes. The copy is needed because std::u8string is a type of its own
// and does not convert to std::string.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

bool save(const std::string& path, const std::string& text, std::string& reason) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return writeFileWhole(path, std::span<const std::uint8_t>(data, text.size()), reason);
}

class WindowsWholeFileTest : public ::testing::Test {
  protected:
    testing::TempFolder folder{"windows"};
    // A folder named as a trainer would name it.
    const fs::path exercises = folder.path() / fs::path(u8"Übungen");
    // The member above only names the folder; it has to exist on disk before a test writes into
    // it.
    void SetUp() override { fs::create_directory(exercises); }
};

TEST_F(WindowsWholeFileTest, ASaveReplacesTheFileWholeUnderAPathWithUmlauts) {
    const std::string path = utf8(exercises / u8"kavtal.ini");
    std::string reason;
    ASSERT_TRUE(save(path, "[Einstellung]\r\nProbe=1\r\n", reason)) << reason;
    // The first save creates the file, this one meets an existing file, which is the case of
    // replacing.
    ASSERT_TRUE(save(path, "[Einstellung]\r\nProbe=0\r\nWarnung=1\r\n", reason)) << reason;
    EXPECT_EQ(readFile(path), "[Einstellung]\r\nProbe=0\r\nWarnung=1\r\n");
    // Neither the temporary file nor the lock's file stays behind.
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(exercises)) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left, std::vector<fs::path>{fs::path(u8"kavtal.ini")});
}

TEST_F(WindowsWholeFileTest, AFolderADeviceAndAWriteProtectedFileAreRefused) {
    const std::string protected_file = utf8(exercises / "geschuetzt.ini");
    std::ofstream(exercises / "geschuetzt.ini") << "alt";
    // Set only after the stream above has closed, as the file could not be opened for writing
    // afterwards. The attribute forbids writing but not reading, hence Read together with false in
    // its row.
    SetFileAttributesW((exercises / "geschuetzt.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    struct Row {
        std::string path;
        FileContent::Status read;
        bool written;
    };
    // NUL is a device name that Windows knows without any folder. The missing file is read before
    // it is saved, so it is Missing first and then created by the save.
    for (const Row& row : {Row{utf8(exercises), FileContent::Status::NotRegular, false},
                           Row{"NUL", FileContent::Status::NotRegular, false},
                           Row{utf8(exercises / "fehlt.ini"), FileContent::Status::Missing, true},
                           Row{protected_file, FileContent::Status::Read, false}}) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(readRegularFile(row.path).status, row.read);
        std::string reason;
        EXPECT_EQ(save(row.path, "neu", reason), row.written) << reason;
        if (!row.written) {
            EXPECT_FALSE(reason.empty());
        }
    }
    EXPECT_EQ(readRegularFile(utf8(exercises)).reason(), kNotRegular);
    EXPECT_EQ(readFile(protected_file), "alt");
    // Windows' plain delete call refuses a read-only file, so the attribute is taken off before
    // the folder is cleared away.
    SetFileAttributesW((exercises / "geschuetzt.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsWholeFileTest, FilesAreToldApartByTheirIdentity) {
    std::ofstream(exercises / "a.ini") << "a";
    std::ofstream(exercises / "b.ini") << "b";
    const std::string a = utf8(exercises / "a.ini");
    EXPECT_TRUE(sameFile(a, a));
    // The two paths differ as text and still name one file, so comparing strings would not pass
    // here.
    EXPECT_TRUE(sameFile(a, utf8(exercises / "." / "a.ini")));
    EXPECT_FALSE(sameFile(a, utf8(exercises / "b.ini")));
    EXPECT_FALSE(sameFile(a, utf8(exercises / "fehlt.ini")));
}

// Starts this same test program a second time to hold the lock, and signals through two files: the
// child writes "gehalten" once it has the lock and "freigegeben" just before letting go. If the
// second file exists when this side gets the lock, it really waited.
TEST_F(WindowsWholeFileTest, TheSaveLockHoldsOffASecondProgram) {
    const std::string path = utf8(exercises / "kavtal.ini");
    const fs::path held = exercises / "gehalten";
    const fs::path released = exercises / "freigegeben";
    wchar_t program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    std::wstring command =
        L"\"" + std::wstring(program) + L"\" --gtest_filter=WindowsSaveLockChild.HoldsTheLock";
    // The child inherits the environment as it is at its creation, so the variable is set before
    // and removed right after; left in place, it would make HoldsTheLock run in this process too
    // instead of being skipped.
    ASSERT_TRUE(SetEnvironmentVariableW(L"MARREKSTAL_LOCK_CHILD", exercises.c_str()));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &start, &child));
    SetEnvironmentVariableW(L"MARREKSTAL_LOCK_CHILD", nullptr);
    // Looks again every 10 ms and also stops when the child has ended, so a child that fails early
    // cannot keep this test waiting forever.
    while (!fs::exists(held) && WaitForSingleObject(child.hProcess, 10) == WAIT_TIMEOUT) {
    }
    ASSERT_TRUE(fs::exists(held)) << "the second program never held the lock";
    {
        const SaveLock lock(path);
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(fs::exists(released)) << "the lock was had while the other held it";
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    // Starts as a failure, so a call that could not fetch the exit code does not pass for success.
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(fs::exists(exercises / ".kavtal.ini.lock")) << "the lock's file stayed";
}

// Runs only as the second program of the test above.
TEST(WindowsSaveLockChild, HoldsTheLock) {
    wchar_t folder[MAX_PATH];
    if (GetEnvironmentVariableW(L"MARREKSTAL_LOCK_CHILD", folder, MAX_PATH) == 0) {
        GTEST_SKIP() << "only started by TheSaveLockHoldsOffASecondProgram";
    }
    const fs::path exercises(folder);
    const SaveLock lock(utf8(exercises / "kavtal.ini"));
    // On failure the test ends before "gehalten" is written, and the parent sees the child exit
    // without it.
    ASSERT_TRUE(lock.held());
    std::ofstream(exercises / "gehalten") << "1";
    // Long against the parent's 10 ms polling, so the parent asks for the lock while it is still
    // held. `lock` is released only at the end of the body, after "freigegeben" is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::ofstream(exercises / "freigegeben") << "1";
}

}  // namespace
}  // namespace marrekstal
