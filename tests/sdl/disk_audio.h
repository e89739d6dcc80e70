// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound adapters handed to SDL, read back from SDL's disk driver: each test gets its own
// file, and a check that the file holds silence, then exactly the expected samples, then silence.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "card/card_output.h"
#include "sdl/sdl_card.h"
#include "support/temp_folder.h"

namespace marrekstal::testing {

// The disk driver's pause after each period: close to the period's own length, so that the
// output sees real time.
constexpr int kDiskDelayMs = SdlCard::kPeriod * 1000 / CardOutput::kFrameRate;

// The program's output on an SDL card.
inline std::shared_ptr<CardOutput> sdlOutput() {
    return std::make_shared<CardOutput>(std::make_unique<SdlCard>());
}

class DiskAudioFile {
  public:
    // `delay_ms`: how long the disk driver waits after writing each device period.
    DiskAudioFile(const std::string& tag, int delay_ms) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name() + "-" + tag;
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        path_ = folder_ / (name + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", std::to_string(delay_ms).c_str(), 1);
    }
    DiskAudioFile(const DiskAudioFile&) = delete;
    DiskAudioFile& operator=(const DiskAudioFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::uintmax_t bytes() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        return ec ? 0 : size;
    }

    // The whole file as 16-bit samples (the disk driver writes the device's own format).
    std::vector<std::int16_t> samples() const {
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        std::vector<std::int16_t> out(raw.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<std::int16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                               (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
        }
        return out;
    }

  private:
    TempFolder folder_{"disk-audio"};
    std::filesystem::path path_;
};

inline std::ptrdiff_t firstSound(std::span<const std::int16_t> s, std::size_t from = 0) {
    for (std::size_t i = from; i < s.size(); ++i) {
        if (s[i] != 0)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// `written` from `from` on is silence, then exactly `expected`, then silence to its end. The
// first sample that is not silence lines the two up, so `expected` must hold one.
inline ::testing::AssertionResult silenceThenExactly(std::span<const std::int16_t> written,
                                                     std::span<const std::int16_t> expected,
                                                     std::size_t from = 0) {
    const std::ptrdiff_t k0 = firstSound(expected);
    if (k0 < 0) {
        return ::testing::AssertionFailure() << "the expected signal is all silence";
    }
    const std::ptrdiff_t f0 = firstSound(written, from);
    if (f0 < 0) {
        return ::testing::AssertionFailure() << "nothing but silence was written";
    }
    const std::ptrdiff_t start = f0 - k0;
    if (start < static_cast<std::ptrdiff_t>(from)) {
        return ::testing::AssertionFailure()
               << "the first " << (static_cast<std::ptrdiff_t>(from) - start)
               << " samples are missing";
    }
    const auto begin = static_cast<std::size_t>(start);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (begin + i >= written.size()) {
            return ::testing::AssertionFailure() << "the end is missing: only " << i << " of "
                                                 << expected.size() << " samples were written";
        }
        if (written[begin + i] != expected[i]) {
            return ::testing::AssertionFailure() << "sample " << i << " is " << written[begin + i]
                                                 << ", expected " << expected[i];
        }
    }
    const std::ptrdiff_t after = firstSound(written, begin + expected.size());
    if (after >= 0) {
        return ::testing::AssertionFailure()
               << "sound " << written[static_cast<std::size_t>(after)] << " at " << (after - start)
               << " samples after the start, past the end";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace marrekstal::testing
