// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as kavtal.ini: read, written into and loaded by the console's power-on reset.
// Besides the sanitizers' findings, it stops on a broken promise of the settings file: a
// written value that reads back otherwise, a write that changes another key, or a reset that
// leaves the console anywhere but idle.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/ini_file.h"
#include "config/windows1252.h"
#include "console/tmain.h"
#include "render/headless_console.h"
#include "runtime/console_error.h"

using namespace marrekstal;

namespace {

void broken(const char* promise) {
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

// A folder of its own for the run, removed at the end. Kept on the heap for good, so that the
// exit handler still finds it when the statics are gone.
const std::string& settingsPath() {
    static const std::string* path = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        static const std::string* directory =
            new std::string((base / ("marrekstal-fuzz-" + std::to_string(::getpid()))).string());
        std::filesystem::create_directories(*directory);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*directory, ignored);
        });
        return new std::string(*directory + "/kavtal.ini");
    }();
    return *path;
}

// What a reader gets back from a written value.
std::string asReadBack(const std::string& value) {
    std::string bytes = utf8ToWindows1252Lossy(value);
    for (char& c : bytes) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return windows1252ToUtf8(bytes.substr(0, IniFile::kMaxValueLength));
}

// Keys of the console's own sections, to see that a write leaves them alone.
const std::vector<std::pair<std::string, std::string>>& probeKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = [] {
        std::vector<std::pair<std::string, std::string>> k;
        for (const char* key :
             {"Bayern", "Probe", "Warnung", "ABC", "Weckruf", "Warteschleife", "Schlüssel",
              "Durchsage", "Entwarnung", "R7400-200", "Update", "CCIR", "Tonsystem", "Vorkennung",
              "Kennung", "R7400-400", "R7400-100", "ZielEditor"}) {
            k.emplace_back("Einstellung", key);
        }
        for (const char* key : {"Ziel1", "Doppel1", "Klartext1", "Doppel3", "Ziel50"}) {
            k.emplace_back("KavTal", key);
        }
        return k;
    }();
    return keys;
}

bool sameName(const std::string& a, const std::string& b) {
    const auto x = utf8ToWindows1252(a);
    const auto y = utf8ToWindows1252(b);
    return x && y && windows1252EqualIgnoringCase(*x, *y);
}

// Whatever the file holds, the load ends with an idle console that takes five or three digits;
// an error's text is whole, a NUL byte in the value included.
void loadIntoConsole(bool create) {
    HeadlessConsole headless;
    Tmain& main = headless.make(settingsPath(), {});
    if (create) {
        headless.create();
    }
    headless.loop.dispatch([&] { main.grundstellung(); });
    for (const std::string& text : headless.errors.texts) {
        if (!text.starts_with('\'') || !text.ends_with("' ist kein gültiger Integerwert")) {
            std::fprintf(stderr, "unexpected error: %s\n", text.c_str());
            broken("only a bad kind of signal is an error of the load");
        }
    }
    if (!main.panel().at(controls::main).enabled || main.state().ziele_gewaehlt != 0) {
        broken("the reset ends idle");
    }
    if (main.settings().eingabe_laenge != 5 && main.settings().eingabe_laenge != 3) {
        broken("the keypad takes five or three digits");
    }
    const int width = main.panel().at(controls::main).width;
    if (width != 601 && width != 1200) {
        broken("the window is 601 or 1200 wide");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(3000);
    const std::string file = input.ConsumeRemainingBytesAsString();

    const std::string& path = settingsPath();
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << file;

    loadIntoConsole(true);

    const IniFile before(path);
    before.ReadString(section, key, "");
    std::vector<std::string> kept;
    for (const auto& [s, k] : probeKeys()) {
        kept.push_back(before.ReadString(s, k, "<missing>"));
    }

    IniFile ini(path);
    try {
        ini.WriteString(section, key, value);
    } catch (const std::invalid_argument&) {
        return 0;  // a name no key line can hold
    } catch (const ConsoleError&) {
        broken("a write into a writable folder goes through");
    }

    const IniFile after(path);
    const std::string expected = asReadBack(value);
    if (after.ReadString(section, key, "<missing>") != expected ||
        ini.ReadString(section, key, "<missing>") != expected) {
        broken("a written value reads back the same");
    }
    for (std::size_t i = 0; i < probeKeys().size(); ++i) {
        const auto& [s, k] = probeKeys()[i];
        if (sameName(s, section) && sameName(k, key))
            continue;
        if (after.ReadString(s, k, "<missing>") != kept[i]) {
            broken("a write changes no other key");
        }
    }

    loadIntoConsole(false);
    return 0;
}
