// SPDX-License-Identifier: GPL-3.0-or-later
// Reading only regular files within the limit, following link chains to their end, and
// writes that land there whole or not at all.
#include "runtime/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "support/temp_folder.h"

namespace marrekstal {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, in which `at` turns a bare name into a path,
// `put` lays down exact bytes and `chain` builds links. Names repeat from test to test without
// clashing because nothing is shared between the folders.
class WholeFileTest : public ::testing::Test {
  protected:
    std::string at(const std::string& name) const { return (directory / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(at(name), std::ios::binary) << bytes;
    }
    // Hands the text's bytes over unchanged and passes on the writer's answer; `reason` is the
    // caller's, so a test can compare it after a refusal.
    static bool write(const std::string& path, const std::string& text, std::string& reason) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
        return writeFileWhole(path, std::span<const std::uint8_t>(data, text.size()), reason);
    }
    // A chain of `count` links from `name`0 to `name``count`, which is `end`.
    void chain(const std::string& name, int count, const std::string& end) const {
        // With `name` "a", a count of 3 and the end "ende" this makes a0 -> a1, a1 -> a2 and a2 ->
        // ende. The targets are bare names, which resolve in the link's own folder, and the end
        // itself is not created, so the chain dangles unless a test puts a file there.
        for (int i = 0; i < count; ++i) {
            const std::string next = i + 1 == count ? end : name + std::to_string(i + 1);
            fs::create_symlink(next, at(name + std::to_string(i)));
        }
    }

    // Must stay declared before `directory`, which is initialised from it.
    testing::TempFolder folder{"file"};
    const fs::path directory = folder.path();
};

TEST_F(WholeFileTest, OnlyARegularFileWithinTheLimitIsRead) {
    using Status = FileContent::Status;
    put("klein.ini", "[S]\nk=1\n");
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);
    fs::create_directory(at("ordner"));
    // The link is called "null" but leads to /dev/zero, which never reports an end: a reader that
    // did not look at the kind of file first would find no place to stop.
    fs::create_symlink("/dev/zero", at("null"));
    fs::create_symlink("fehlt", at("haengt"));
    // Sparse files: the limit is checked before a byte is read.
    for (const auto& [name, size] :
         {std::pair{"genau", kMaxReadBytes}, std::pair{"zu_gross", kMaxReadBytes + 1}}) {
        // The unnamed stream creates an empty file and closes it at once; the resize then needs an
        // existing file to stretch.
        std::ofstream(at(name));
        fs::resize_file(at(name), size);
    }
    fs::create_symlink("zu_gross", at("zu_gross_link"));

    struct Row {
        const char* name;
        Status status;
        std::size_t size;
        std::string reason;
    };
    // The limit is inclusive: exactly kMaxReadBytes is read, one byte more is not. The text for
    // TooLarge is split into two literals because the "e" that follows \x9F is a hex digit and
    // would be taken into the escape.
    for (const Row& row :
         {Row{"klein.ini", Status::Read, 8, ""}, Row{"genau", Status::Read, kMaxReadBytes, ""},
          Row{"fehlt", Status::Missing, 0, std::strerror(ENOENT)},
          Row{"haengt", Status::Missing, 0, std::strerror(ENOENT)},
          Row{"fifo", Status::NotRegular, 0, "keine gew\xC3\xB6hnliche Datei"},
          Row{"ordner", Status::NotRegular, 0, "keine gew\xC3\xB6hnliche Datei"},
          Row{"null", Status::NotRegular, 0, "keine gew\xC3\xB6hnliche Datei"},
          Row{"zu_gross", Status::TooLarge, 0,
              "gr\xC3\xB6\xC3\x9F"
              "er als 16 MiB"},
          Row{"zu_gross_link", Status::TooLarge, 0,
              "gr\xC3\xB6\xC3\x9F"
              "er als 16 MiB"}}) {
        const FileContent content = readRegularFile(at(row.name));
        EXPECT_EQ(content.status, row.status) << row.name;
        EXPECT_EQ(content.bytes.size(), row.size) << row.name;
        EXPECT_EQ(content.reason(), row.reason) << row.name;
    }
    EXPECT_EQ(readFile(at("klein.ini")), "[S]\nk=1\n");
    EXPECT_EQ(readFile(at("fifo")), std::nullopt);

    // A file that grows past the limit while it is read, as a kernel file of size 0 may.
    EXPECT_EQ(readRegularFile("/proc/self/maps", 16).status, Status::TooLarge);
    // The same file under the default limit is read, so it was the 16 bytes that refused it above
    // and not its kind.
    EXPECT_TRUE(readRegularFile("/proc/self/maps").read());
}

TEST_F(WholeFileTest, LinkChainsAreFollowedToTheirEnd) {
    chain("a", 3, "ende");
    chain("lang", kMaxLinks, "ziel");
    // One link more than the limit, next to "lang" with exactly the limit, pins the border from
    // both sides.
    chain("zu_lang", kMaxLinks + 1, "ziel");
    fs::create_symlink("schleife_b", at("schleife_a"));
    fs::create_symlink("schleife_a", at("schleife_b"));
    fs::create_directory(at("ordner"));
    // A relative target counts from the link's folder, not the working directory, and the result
    // is joined without being tidied: "ordner/../ende" below.
    fs::create_symlink("../ende", at("ordner/hoch"));
    fs::create_symlink(at("ende"), at("absolut"));

    int error = 0;
    EXPECT_EQ(linkTarget(at("a0"), error), at("ende"));
    EXPECT_EQ(linkTarget(at("lang0"), error), at("ziel"));
    EXPECT_EQ(linkTarget(at("ordner/hoch"), error), at("ordner/../ende"));
    EXPECT_EQ(linkTarget(at("absolut"), error), at("ende"));
    EXPECT_EQ(linkTarget(at("kein_link"), error), at("kein_link"));
    for (const char* refused : {"zu_lang0", "schleife_a"}) {
        // Cleared for each name, or the ELOOP of the first would satisfy the check of the second.
        error = 0;
        EXPECT_EQ(linkTarget(at(refused), error), std::nullopt) << refused;
        EXPECT_EQ(error, ELOOP) << refused;
    }
}

TEST_F(WholeFileTest, AWriteThroughADanglingChainCreatesItsEndAndKeepsTheLinks) {
    chain("a", 2, "c");
    std::string reason;
    ASSERT_TRUE(write(at("a0"), "neu", reason)) << reason;
    // A writer that renamed its new file onto the path as given would turn a0 into a regular file;
    // the links survive only if the chain is resolved first.
    EXPECT_TRUE(fs::is_symlink(at("a0")));
    EXPECT_TRUE(fs::is_symlink(at("a1")));
    EXPECT_EQ(readFile(at("c")), "neu");
    EXPECT_EQ(readFile(at("a0")), "neu");
}

TEST_F(WholeFileTest, RefusedWritesSayWhyAndLeaveEverythingAsItWas) {
    fs::create_symlink("schleife_b", at("schleife_a"));
    fs::create_symlink("schleife_a", at("schleife_b"));
    chain("zu_lang", kMaxLinks + 1, "ziel");
    fs::create_directory(at("ordner"));
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);
    put("datei", "x");
    put("geschuetzt", "alt");
    // A rename asks for write permission on the folder, not on the file replaced, so this file's
    // own mode has to be respected separately.
    ASSERT_EQ(::chmod(at("geschuetzt").c_str(), 0444), 0);
    fs::create_symlink("/dev/full", at("voll"));

    struct Row {
        std::string path;
        std::string reason;
    };
    const std::string not_regular = "keine gew\xC3\xB6hnliche Datei";
    for (const Row& row :
         {Row{at("schleife_a"), std::strerror(ELOOP)}, Row{at("zu_lang0"), std::strerror(ELOOP)},
          Row{at("ordner"), not_regular}, Row{at("fifo"), not_regular},
          Row{"/dev/full", not_regular}, Row{at("voll"), not_regular},
          Row{at("datei/unter"), std::strerror(ENOTDIR)},
          Row{at("fehlt/unter"), std::strerror(ENOENT)},
          Row{at("geschuetzt"), std::strerror(EACCES)}}) {
        std::string reason;
        EXPECT_FALSE(write(row.path, "neu", reason)) << row.path;
        EXPECT_EQ(reason, row.reason) << row.path;
    }
    EXPECT_TRUE(fs::is_symlink(at("schleife_a")));
    EXPECT_TRUE(fs::is_symlink(at("schleife_b")));
    EXPECT_FALSE(fs::exists(at("ziel")));
    EXPECT_EQ(readFile(at("geschuetzt")), "alt");
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(directory)) {
        // None of the names made by this test has a dot, so one with a dot can only be a leftover.
        EXPECT_EQ(entry.path().filename().string().find('.'), std::string::npos)
            << "a temporary file was left: " << entry.path();
        ++entries;
    }
    // Two links of the loop, kMaxLinks + 1 of the chain, and five more: ordner, fifo, datei,
    // geschuetzt and voll.
    EXPECT_EQ(entries, 2u + (kMaxLinks + 1) + 5u);
}

}  // namespace
}  // namespace marrekstal
