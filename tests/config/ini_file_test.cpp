// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/windows1252.h"
#include "runtime/console_error.h"
#include "runtime/platform.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// A constant besides the macro lets a test branch with a plain if, so that both branches are
// compiled on every platform. Tests that call functions such as mkfifo need the #ifdef instead.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// GoogleTest builds a new fixture for each test, so every test begins with its own temporary
// folder and without a kavtal.ini in it.
class IniFileTest : public ::testing::Test {
  protected:
    void put(const std::string& bytes) { put(path, bytes); }
    // Binary mode keeps CR, LF and odd bytes exactly as given. The stream is a temporary and
    // closes at the end of the statement, so the bytes are in the file before an IniFile looks at
    // it.
    static void put(const std::string& where, const std::string& bytes) {
        std::ofstream(where, std::ios::binary) << bytes;
    }
    // The marker keeps a missing file apart from an empty one, which gives "".
    std::string content() const { return readFile(path).value_or("<missing>"); }
    // The names in the test's folder, by which the tests notice files left behind by a refused
    // write or created by a delete.
    std::vector<std::string> entries() const { return folder.names(); }

    // The three members are initialised in the order they stand here: directory is taken from
    // folder and path from directory, so they must not be reordered.
    testing::TempFolder folder{"ini"};
    const fs::path directory = folder.path();
    const std::string path = (directory / "kavtal.ini").string();
};

// ---- Reading ----------------------------------------------------------------------------

struct ReadCase {
    const char* what;
    std::string file;
    std::string section;
    std::string key;
    std::string expected;  // "<fallback>" for the caller's default
};

TEST_F(IniFileTest, ReadsValuesByTheProfileFileRules) {
    const std::string long_value(3000, 'x');
    // One byte per letter in the file, but two in UTF-8. The 2100 letters are cut to 2047
    // characters, which are 4094 bytes; a limit counted in UTF-8 bytes would stop at about half of
    // that.
    const std::string long_umlauts(2100, '\xFC');
    std::string umlauts_read;
    for (int i = 0; i < 2047; ++i) umlauts_read += "\xC3\xBC";
    const std::vector<ReadCase> cases = {
        {"CR LF lines", "[S]\r\nk=v\r\nl=w\r\n", "S", "l", "w"},
        {"LF lines", "[S]\nk=v\nl=w\n", "S", "k", "v"},
        {"lone CR ends a line too", "[S]\rk=v\rl=w", "S", "k", "v"},
        {"CR before CR LF is no part of the value", "[S]\r\nk=v\r\r\n", "S", "k", "v"},
        {"last line without line end", "[S]\r\nk=v", "S", "k", "v"},
        {"blanks around value and name", "[S]\n  k \t=  v w \t\n", "S", "k", "v w"},
        {"blanks around the section name", "  [ S ]  \nk=v\n", "S", "k", "v"},
        {"text after the first =", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"empty value is a value", "[S]\nk=\n", "S", "k", ""},
        {"double quotes removed", "[S]\nk= \" v \" \n", "S", "k", " v "},
        {"single quotes removed", "[S]\nk='v'\n", "S", "k", "v"},
        {"only one pair removed", "[S]\nk=\"\"v\"\"\n", "S", "k", "\"v\""},
        {"quotes that do not pair stay", "[S]\nk=\"v'\n", "S", "k", "\"v'"},
        {"a lone quote stays", "[S]\nk=\"\n", "S", "k", "\""},
        {"a quote inside stays", "[S]\nk=a\"b\n", "S", "k", "a\"b"},
        {"names without regard to case", "[eInStElLuNg]\nPROBE=1\n", "Einstellung", "probe", "1"},
        {"Windows-1252 letters without regard to case", "[S]\nSCHL\xDCSSEL=1\n", "S",
         "Schl\xC3\xBCssel", "1"},
        {"Windows-1252 capital pairs", "[\xC0\x8A\x8C\x8E\x9F]\nk=v\n",
         "\xC3\xA0\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", "k", "v"},
        {"the UTF-8 spelling is another key", "[S]\nSchl\xC3\xBCssel=1\n", "S", "Schl\xC3\xBCssel",
         "<fallback>"},
        {"value bytes become UTF-8", "[S]\nk=Fw\xFC \x80 \x81\n", "S", "k",
         "Fw\xC3\xBC \xE2\x82\xAC \xC2\x81"},
        {"first of duplicate keys counts", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"a key of a repeated section is found", "[S]\na=1\n[T]\nk=9\n[s]\nk=2\n", "S", "k", "2"},
        {"first duplicate across repeated sections", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "1"},
        {"comment line is no key", "[S]\n;k=1\n", "S", "k", "<fallback>"},
        {"indented comment line is no key", "[S]\n  ;k=1\n", "S", "k", "<fallback>"},
        {"key before any section", "k=1\n[S]\n", "S", "k", "<fallback>"},
        {"key of another section", "[T]\nk=1\n[S]\nl=2\n", "S", "k", "<fallback>"},
        {"missing section", "[T]\nk=1\n", "S", "k", "<fallback>"},
        {"bracket without close opens no section", "[S]\n[T\nk=1\n", "S", "k", "1"},
        {"text after the bracket", "[S] ; note\nk=1\n", "S", "k", "1"},
        {"line without = is no key", "[S]\nk\nk=2\n", "S", "k", "2"},
        {"at most 2047 characters", "[S]\nk=" + long_value + "\n", "S", "k",
         long_value.substr(0, 2047)},
        {"2047 characters, not bytes", "[S]\nk=" + long_umlauts + "\n", "S", "k", umlauts_read},
        {"empty file", "", "S", "k", "<fallback>"},
    };
    // Each case overwrites the file and opens it with a new object, so nothing read for an earlier
    // case can answer for this one.
    for (const ReadCase& c : cases) {
        put(c.file);
        const IniFile ini(path);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<fallback>"), c.expected) << c.what;
    }
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
    // Neither opening nor reading may create the file. The caller's default comes back as it is,
    // even when it is empty.
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Einstellung", "Probe", "0"), "0");
    EXPECT_EQ(ini.ReadString("KavTal", "Klartext1", ""), "");
    EXPECT_FALSE(fs::exists(path));

    // A name that Windows-1252 cannot spell is never found, not even as a "?".
    put("[S]\n?=1\n");
    EXPECT_EQ(IniFile(path).ReadString("S", "\xCE\xA9", "none"), "none");
}

// ---- Writing ----------------------------------------------------------------------------

struct WriteCase {
    const char* what;
    // The file's bytes before the change. In the write test, an empty string means that there is
    // no file.
    std::string before;
    std::string section;
    std::string key;
    // Left empty by the delete cases, which do not use it.
    std::string value;
    std::string after;
};

// A present key has everything behind its = replaced, while the text up to the = stays: "  probe
// \t=  1  " becomes "  probe \t=0". A new key goes directly behind the section's last key, so z=3
// lands between x=1 and "; zu A". New lines take the line end the file already uses.
TEST_F(IniFileTest, WriteChangesOnlyItsOwnLine) {
    // Four lines that hold no key: a comment with an = in it, an empty line, a line of blanks and
    // a line without =. A write has to carry them over untouched.
    const std::string odd = "; Kommentar = alt\r\n\r\n  \r\nkeine Zeile mit Gleich\r\n";
    const std::vector<WriteCase> cases = {
        {"value replaced in its line, all else byte for byte",
         odd + "[Einstellung]\r\n;Probe=9\r\nProbe=1\r\nwirr\xFF\x81\r\n\r\n", "Einstellung",
         "Probe", "0", odd + "[Einstellung]\r\n;Probe=9\r\nProbe=0\r\nwirr\xFF\x81\r\n\r\n"},
        {"the line keeps its own spelling of the name", "[einstellung]\n  probe \t=  1  \n",
         "Einstellung", "Probe", "0", "[einstellung]\n  probe \t=0\n"},
        {"first of duplicate keys replaced", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
        {"last line without line end", "[S]\nk=1", "S", "k", "2", "[S]\nk=2"},
        {"missing key after the section's last key, before blank lines",
         "[A]\r\nx=1\r\n; zu A\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n; zu A\r\n\r\n[B]\r\ny=2\r\n"},
        {"missing key in a section without keys", "[A]\n\n[B]\n", "A", "z", "3",
         "[A]\nz=3\n\n[B]\n"},
        {"missing key at the end of the last line", "[A]\nx=1", "A", "z", "3", "[A]\nx=1\nz=3\n"},
        {"missing section at the end, LF kept", "[A]\nx=1\n\n", "B", "y", "2",
         "[A]\nx=1\n\n[B]\ny=2\n"},
        {"missing section after a last line without line end", ";nur\r\nx", "B", "y", "2",
         ";nur\r\nx\r\n[B]\r\ny=2\r\n"},
        {"new file gets CR LF", "", "Einstellung", "Bayern", "0", "[Einstellung]\r\nBayern=0\r\n"},
        {"Schl\xC3\xBCssel is written with 0xFC; the UTF-8 key is another",
         "[E]\r\nSchl\xC3\xBCssel=0\r\n", "E", "Schl\xC3\xBCssel", "1",
         "[E]\r\nSchl\xC3\xBCssel=0\r\nSchl\xFCssel=1\r\n"},
        {"value in Windows-1252", "[S]\nk=\n", "S", "k", "\xC3\xBC\xE2\x82\xAC",
         "[S]\nk=\xFC\x80\n"},
        {"a character the code page lacks becomes ?", "[S]\nk=\n", "S", "k", "a\xCE\xA9",
         "[S]\nk=a?\n"},
        {"a line break cannot start a new line", "[S]\nk=\n", "S", "k", "a\r\n[T]\nb=1",
         "[S]\nk=a  [T] b=1\n"},
        {"outer blanks quoted", "[S]\n", "S", "k", " a ", "[S]\nk=\" a \"\n"},
        {"enclosing quotes quoted", "[S]\n", "S", "k", "'a'", "[S]\nk=\"'a'\"\n"},
        {"plain value unquoted", "[S]\n", "S", "k", "a \"b\" c", "[S]\nk=a \"b\" c\n"},
    };
    for (const WriteCase& c : cases) {
        // Without a file the writer has no line end to follow and uses CR LF. The file of the
        // previous case must be gone for that, hence the remove.
        if (c.before.empty()) {
            fs::remove(path);
        } else {
            put(c.before);
        }
        IniFile ini(path);
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(content(), c.after) << c.what;
    }
}

// A deleted key takes its whole line with it, and a key not there leaves the file untouched,
// so that a key written and deleted again gives the file back byte for byte.
TEST_F(IniFileTest, DeleteRemovesOnlyTheKeysLine) {
    const std::vector<WriteCase> cases = {
        {"its line and line end go, all else stays", "; a\r\n[E]\r\nx=1\r\nk=2\r\ny=3\r\n", "e",
         "K", "", "; a\r\n[E]\r\nx=1\r\ny=3\r\n"},
        {"the first of duplicates", "[S]\nk=1\nk=2\n", "S", "k", "", "[S]\nk=2\n"},
        {"only in its own section", "[A]\nk=1\n[B]\nk=2\n", "B", "k", "", "[A]\nk=1\n[B]\n"},
        {"the last line without line end", "[S]\nx=1\nk=2", "S", "k", "", "[S]\nx=1\n"},
        {"a missing key", "[S]\nx=1", "S", "k", "", "[S]\nx=1"},
        {"a missing section", "[S]\nk=1\n", "T", "k", "", "[S]\nk=1\n"},
        {"a comment of that name", "[S]\n;k=1\n", "S", "k", "", "[S]\n;k=1\n"},
    };
    for (const WriteCase& c : cases) {
        put(c.before);
        IniFile(path).DeleteKey(c.section, c.key);
        EXPECT_EQ(content(), c.after) << c.what;
    }
    const std::string saved = "[Einstellung]\r\nCCIR=0\r\nZielEditor=1\r\n";
    put(saved);
    IniFile(path).WriteString("Einstellung", "Tonsystem", "EEA");
    IniFile(path).DeleteKey("Einstellung", "Tonsystem");
    EXPECT_EQ(content(), saved) << "written and deleted again";

    // With the file gone, a delete has nothing to remove. It must return without throwing and
    // leave the folder empty.
    fs::remove(path);
    IniFile(path).DeleteKey("Einstellung", "Tonsystem");
    EXPECT_EQ(entries(), std::vector<std::string>{}) << "a delete never creates the file";

    put("[S]\r\nk=1\r\n");
    // The folder stays writable, so putting a new file in place of this one would still be
    // possible. The refusal has to come from the file's own mode.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_THROW(IniFile(path).DeleteKey("S", "k"), ConsoleError);
    EXPECT_EQ(content(), "[S]\r\nk=1\r\n");
}

// Reading trims blanks and removes one pair of enclosing quotes, so writing has to add a pair
// wherever that would change the value. For example, "q" with its quotes is stored with a second
// pair around it, and reading takes off only the outer one. A lone quote is no pair and needs
// nothing.
TEST_F(IniFileTest, WrittenValuesReadBackTheSame) {
    const std::vector<std::string> values = {
        "",
        "0",
        "1",
        " a",
        "a ",
        "\ta\t",
        "\"q\"",
        "'q'",
        "\"",
        "'",
        "\"\"",
        "''",
        "\" ",
        " '",
        "\"a'",
        "a\"b",
        "=;[x]",
        "; x",
        "[S]",
        "  ",
        "\"\"\"",
        "'\"'\"",
        "Fw\xC3\xBC\xE2\x82\xAC\xC5\xA0",
        "\xC2\x81\xC2\x8D",
    };
    IniFile ini(path);
    for (const std::string& value : values) {
        ini.WriteString("S", "k", value);
        // Read twice: the writing object must know its own change at once, and a new object shows
        // that the value also reached the disk.
        EXPECT_EQ(ini.ReadString("S", "k", "<fallback>"), value) << "same object: " << value;
        EXPECT_EQ(IniFile(path).ReadString("S", "k", "<fallback>"), value) << "reread: " << value;
    }
}

// The keys that a first save of the settings dialog and the target key editor write, in their
// order, give a file with the dialog's keys in that order and then the target's three keys.
TEST_F(IniFileTest, FirstSaveOfDialogAndEditorGivesTheirKeysInWritingOrder) {
    // A vector of pairs and not a map, because the order of writing is what the test is about:
    // each new key must land behind the one written before it.
    const std::vector<std::pair<const char*, const char*>> einstellung = {
        {"Bayern", "0"},     {"Probe", "1"},         {"Warnung", "0"},          {"ABC", "0"},
        {"Weckruf", "1"},    {"Warteschleife", "0"}, {"Schl\xC3\xBCssel", "1"}, {"Durchsage", "0"},
        {"Entwarnung", "0"}, {"R7400-200", "0"},     {"Update", "1"},           {"CCIR", "0"},
        {"Vorkennung", "0"}, {"R7400-400", "0"},     {"R7400-100", "0"},        {"ZielEditor", "1"},
    };
    {
        // The dialog's object ends with this block, before the editor's is made, so the editor can
        // build only on what is in the file.
        IniFile ini(path);
        for (const auto& [key, value] : einstellung) {
            ini.WriteString("Einstellung", key, value);
        }
    }
    IniFile editor(path);
    // The section KavTal does not exist yet, so the first of these writes appends its heading at
    // the end of the file. The other two find it there and add their lines below.
    editor.WriteString("KavTal", "Ziel1", "12345");
    editor.WriteString("KavTal", "Klartext1", "FW1");
    editor.WriteString("KavTal", "Doppel1", "1");

    std::string first_save =
        "[Einstellung]\r\nBayern=0\r\nProbe=1\r\nWarnung=0\r\nABC=0\r\nWeckruf=1\r\n"
        "Warteschleife=0\r\nSchl\xFCssel=1\r\nDurchsage=0\r\nEntwarnung=0\r\n"
        "R7400-200=0\r\nUpdate=1\r\nCCIR=0\r\nVorkennung=0\r\nR7400-400=0\r\n"
        "R7400-100=0\r\nZielEditor=1\r\n[KavTal]\r\nZiel1=12345\r\nKlartext1=FW1\r\n"
        "Doppel1=1\r\n";
    EXPECT_EQ(content(), first_save);

    // A second save rewrites the same lines in place.
    editor.WriteString("Einstellung", "Probe", "0");
    editor.WriteString("KavTal", "Klartext1", "FW2");
    // Only these two values change in the expected text. A line that moved, or a key added a
    // second time, would therefore fail the comparison of the whole file.
    first_save.replace(first_save.find("Probe=1"), 7, "Probe=0");
    first_save.replace(first_save.find("FW1"), 3, "FW2");
    EXPECT_EQ(content(), first_save);
}

// Both objects are made while the file holds only a=1. If the first saved what it had read then,
// the b=2 written by the second would be lost. It must take up the file as it is now and change
// only its own line, after which it also knows b.
TEST_F(IniFileTest, EachWriteStartsFromTheFileOnDisk) {
    put("[S]\r\na=1\r\n");
    IniFile first(path);
    IniFile second(path);
    second.WriteString("S", "b", "2");
    first.WriteString("S", "a", "3");
    EXPECT_EQ(content(), "[S]\r\na=3\r\nb=2\r\n");
    EXPECT_EQ(first.ReadString("S", "b", ""), "2");
}

TEST_F(IniFileTest, RefusedWriteThrowsTheExactTextAndLeavesNoFile) {
    // Root may write anywhere it has a directory; under a regular file there is none.
    const std::string parent = (directory / "ordner").string();
    put(parent, "keine Ablage");
    const std::string inside = parent + "/kavtal.ini";
    // Opening a path that cannot exist does not throw; the error comes only with the write.
    IniFile ini(inside);
    try {
        ini.WriteString("Einstellung", "Probe", "1");
        FAIL() << "the write went through";
    } catch (const ConsoleError& e) {
        EXPECT_STREQ(e.what(), ("nach " + inside + " kann nicht geschrieben werden").c_str());
    }
    // The file that stands in the folder's place must keep its content, too.
    EXPECT_EQ(readFile(parent), "keine Ablage");
    EXPECT_EQ(entries(), std::vector<std::string>{"ordner"}) << "no file and no leftovers";
}

TEST_F(IniFileTest, WriteProtectedFileStaysUnwritten) {
    put("[S]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    IniFile ini(path);
    EXPECT_THROW(ini.WriteString("S", "k", "2"), ConsoleError);
    EXPECT_EQ(content(), "[S]\r\nk=1\r\n");
    // A single name also shows that the refused save left no helper file beside the original.
    EXPECT_EQ(entries(), std::vector<std::string>{"kavtal.ini"});
}

TEST_F(IniFileTest, WriteKeepsPermissionsAndGoesThroughALink) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no mode bits, and a save replaces the path, not its links";
#else
    const fs::path elsewhere = directory / "ablage";
    fs::create_directories(elsewhere);
    const std::string target = (elsewhere / "echt.ini").string();
    put(target, "[S]\nk=1\n");
    // The mode is set explicitly, so the check at the end does not depend on the umask. 0640
    // differs from the 0644 that a newly created file commonly gets, so a save that made a new
    // file without taking over the mode would be noticed.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_symlink(target, path);

    IniFile ini(path);
    ini.WriteString("S", "k", "2");
    // A save that put a new file at path itself would turn the link into a regular file and leave
    // the target with k=1.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readFile(target), "[S]\nk=2\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // st_mode also carries the file type. The mask leaves the permission, set-id and sticky bits:
    // 0100640 becomes 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif
}

// What cannot be read as a settings file reads as a missing one, and no write replaces it.
TEST_F(IniFileTest, OnlyARegularFileWithinSixteenMebibytesIsTheSettingsFile) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, /dev and link loops are POSIX's; the Windows side has its own test";
#else
    const std::string refused = "nach " + path + " kann nicht geschrieben werden";
    // Runs one kind of unusable path: clears the place, lets make build it, then expects the
    // default on reading and the refusal on writing. It returns the reading object's explanation
    // for the caller to compare. Afterwards the path is left standing, so the caller can check
    // that the write did not replace it.
    const auto as = [&](const std::string& what, const std::function<void()>& make) {
        SCOPED_TRACE(what);
        // The case before may have left a directory, which a plain remove deletes only when empty.
        // A link is removed itself, not what it points to.
        fs::remove_all(path);
        make();
        const IniFile ini(path);
        EXPECT_EQ(ini.ReadString("S", "k", "<fallback>"), "<fallback>");
        try {
            IniFile(path).WriteString("S", "k", "2");
            ADD_FAILURE() << "the write went through";
        } catch (const ConsoleError& e) {
            EXPECT_EQ(e.text(), refused);
        }
        return ini.readRefusal();
    };
    const std::string not_regular =
        "kavtal.ini ist keine gew\xC3\xB6hnliche Datei und wird nicht gelesen: " + path;
    // Opening a FIFO for reading normally waits for a writer, so the kind of file has to be known
    // before a read could block here. The ASSERT leaves only the inner lambda, which returns
    // nothing as the macro requires; as() still runs on.
    EXPECT_EQ(as("a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }), not_regular);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(as("a directory", [&] { fs::create_directory(path); }), not_regular);
    EXPECT_TRUE(fs::is_empty(path));
    // /dev/zero never comes to an end, so a read up to the end of the file would not finish. The
    // link shows that its target's kind is what counts.
    EXPECT_EQ(as("a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }),
              not_regular);
    EXPECT_EQ(fs::read_symlink(path), "/dev/zero");
    // The link names itself, so there is no file at its end. Reading treats that as a missing file
    // and gives no explanation, unlike the other cases, yet writing is refused all the same.
    EXPECT_EQ(as("a link loop", [&] { fs::create_symlink("kavtal.ini", path); }), "");
    // One byte above the limit. The file begins with a valid k=1, so getting the default shows
    // that it was not read even in part. The expected text is split before "er" because the e
    // would otherwise count as a further digit of the hex escape.
    EXPECT_EQ(as("too large",
                 [&] {
                     put("[S]\nk=1\n");
                     fs::resize_file(path, kMaxReadBytes + 1);
                 }),
              "kavtal.ini ist gr\xC3\xB6\xC3\x9F"
              "er als 16 MiB und wird nicht gelesen: " +
                  path);
    EXPECT_EQ(fs::file_size(path), kMaxReadBytes + 1);
#endif
}

TEST_F(IniFileTest, AWriteThroughADanglingLinkChainCreatesItsEnd) {
    if (kWindows) {
        GTEST_SKIP() << "a save on Windows replaces the path itself, not the end of its links";
    }
    // The links are relative, and each is resolved from the folder it lies in: kavtal.ini leads to
    // b.ini and that to ablage/c.ini. A link can be made before its target exists. The folder
    // ablage is there before the write, so only the last file is missing.
    fs::create_symlink("b.ini", path);
    fs::create_symlink("ablage/c.ini", directory / "b.ini");
    fs::create_directory(directory / "ablage");
    IniFile(path).WriteString("Einstellung", "Probe", "1");
    // Both links must remain: the write belongs at the end of the chain and may not replace a link
    // on the way.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(fs::is_symlink(directory / "b.ini"));
    EXPECT_EQ(readFile((directory / "ablage/c.ini").string()), "[Einstellung]\r\nProbe=1\r\n");
    EXPECT_EQ(IniFile(path).ReadString("Einstellung", "Probe", ""), "1");
}

TEST_F(IniFileTest, WithoutItsFolderNothingIsReadAndEveryWriteRefused) {
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is set back at the end, before the
    // temporary folder goes. An ASSERT in between would return too early and leave later tests in
    // a deleted folder.
    fs::current_path(directory);
    put("[S]\nk=1\n");  // a kavtal.ini in the working directory plays no part
    // An empty path is what settingsPathBeside gives when the program's folder is not known. The
    // error text below can then name only the file.
    IniFile ini("");
    EXPECT_EQ(ini.ReadString("S", "k", "0"), "0");
    try {
        ini.WriteString("S", "k", "2");
        ADD_FAILURE() << "the write went through";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(e.text(), "nach kavtal.ini kann nicht geschrieben werden");
    }
    EXPECT_EQ(content(), "[S]\nk=1\n");
    fs::current_path(before);
}

// Such names would not be found again as written: "a=b" reads back as key a, ";k" as a comment, "
// k" loses its blank, and a line break splits the line. The last key has no spelling in
// Windows-1252. The refusal is an invalid_argument, unlike the ConsoleError of a write that fails
// on the file.
TEST_F(IniFileTest, NamesThatCannotStandInAKeyLineAreRefused) {
    IniFile ini(path);
    for (const auto& [section, key] :
         std::vector<std::pair<std::string, std::string>>{{"S", "a=b"},
                                                          {"S", ""},
                                                          {"S", " k"},
                                                          {"S", ";k"},
                                                          {"S", "[k"},
                                                          {"S", "k\n"},
                                                          {"S]", "k"},
                                                          {"", "k"},
                                                          {"S ", "k"},
                                                          {"S\r", "k"},
                                                          {"S", "\xCE\xA9"}}) {
        EXPECT_THROW(ini.WriteString(section, key, "1"), std::invalid_argument)
            << "[" << section << "] " << key;
    }
    // The names are checked before anything is written, so not even an empty file may appear.
    EXPECT_FALSE(fs::exists(path));
}

// ---- Code page and place ------------------------------------------------------------------

TEST(Windows1252, EveryByteSurvivesTheWayThroughUtf8) {
    // Appending char by char also takes in the zero byte, which would end a string literal. Bytes
    // without a character in the code page, such as 0x81, become the control character of the same
    // number and so find their way back.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string text = windows1252ToUtf8(all);
    EXPECT_EQ(utf8ToWindows1252(text), all);
    EXPECT_EQ(windows1252ToUtf8("\x80\x9F\xFC"), "\xE2\x82\xAC\xC5\xB8\xC3\xBC");
    EXPECT_EQ(utf8ToWindows1252("\xC3"), std::nullopt) << "cut-off sequence";
    EXPECT_EQ(utf8ToWindows1252("\xC0\xBC"), std::nullopt) << "overlong form";
    EXPECT_EQ(utf8ToWindows1252("\xC2\x80"), std::nullopt) << "U+0080 has no byte";
    // The euro sign has its byte 0x80. The valid four-byte character behind it gives a single ?,
    // and the stray 0xFF gives another.
    EXPECT_EQ(utf8ToWindows1252Lossy("a\xE2\x82\xAC\xF0\x9F\x94\xA5\xFF"), "a\x80??");
    EXPECT_EQ(utf8ToWindows1252Lossy("\xC0\xBC|\xED\xA0\x80"), "??|???")
        << "a malformed sequence stands for one character per byte";
}

TEST(Windows1252, LetterCaseFollowsTheCodePage) {
    EXPECT_TRUE(windows1252EqualIgnoringCase("Schl\xFCssel", "SCHL\xDCSSEL"));
    // The pairs do not lie a fixed distance apart: 0xC0 and 0xE0 differ by 0x20, 0x8A and 0x9A by
    // 0x10, 0x9F and 0xFF by 0x60. Flipping one bit is therefore not enough.
    EXPECT_TRUE(
        windows1252EqualIgnoringCase("\xC0\xDE\x8A\x8C\x8E\x9F", "\xE0\xFE\x9A\x9C\x9E\xFF"));
    // 0xD7 and 0xF7 lie 0x20 apart like the letters around them, and so do [ and {, but neither
    // pair is an upper and lower case of one letter.
    EXPECT_FALSE(windows1252EqualIgnoringCase("\xD7", "\xF7")) << "times and divided by";
    EXPECT_FALSE(windows1252EqualIgnoringCase("\xDF", "ss"));
    EXPECT_FALSE(windows1252EqualIgnoringCase("[", "{")) << "not a letter";
    EXPECT_FALSE(windows1252EqualIgnoringCase("k", "k "));
}

TEST(SettingsPath, BesideTheProgramFile) {
    EXPECT_EQ(settingsPathBeside("/opt/marrekstal"), "/opt/marrekstal/kavtal.ini");
    // A folder that already ends in a slash gets no second one. This matters because programFolder
    // gives its result with the slash.
    EXPECT_EQ(settingsPathBeside("/opt/marrekstal/"), "/opt/marrekstal/kavtal.ini");
    EXPECT_EQ(settingsPathBeside(""), "") << "never the working directory";

    // This test program lies in the build's tests folder, whatever the working directory.
    const fs::path tests = fs::path(MARREKSTAL_BINARY_DIR) / "tests";
    const fs::path before = fs::current_path();
    // From the root, a result derived from the working directory would differ from the build's
    // folder. The old directory is restored before the checks, so a failing one cannot leave it
    // changed.
    fs::current_path("/");
    const std::string folder = programFolder();
    fs::current_path(before);
    if (kWindows) {
        // Windows names the folder by its drive, the build by its POSIX path; the C++
        // library's equivalent() cannot tell files apart there.
        EXPECT_TRUE(sameFile(folder, tests.string())) << folder;
        EXPECT_EQ(folder.back(), '/');
    } else {
        // canonical resolves links in the build path, since programFolder is expected to give the
        // real folder, and canonical's result lacks the closing slash.
        EXPECT_EQ(folder, fs::canonical(tests).string() + "/");
    }
}

}  // namespace
}  // namespace marrekstal
