// SPDX-License-Identifier: GPL-3.0-or-later
// The five-tone systems the console can send: the device's own ZVEI and CCIR, chosen by the
// settings file's CCIR key, and six more that pagers and decoders on a radio bench listen for.
// One row each; everything that sends, draws, reads or names a call takes it from here.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace marrekstal {

struct ToneSystem {
    std::string_view name;     // in kavtal.ini, on the command line, on the bus, in the timeline
    std::string_view caption;  // the settings dialog's box
    // Indexed by the tone index of a code character: the digits 0 to 9, then the repeat tone.
    std::array<std::int32_t, 11> tones;
    std::int32_t group_tone;  // the tone that calls every pager in its place; 0 where none is named
    int tone_ms;              // the length of one tone, and of each of the pause's slots
    bool device;              // one of the two the device itself sends
};

// Where each row comes from. Where the published tables disagree, the row follows the decoder
// of multimon-ng, the independent check the tests read every call with.
inline constexpr std::array<ToneSystem, 8> kToneSystems = {{
    // The device's ZVEI: its own table. The same tones, group tone and 70 ms stand in the
    // published ZVEI 1 tables (selcall tables of SvxLink's encoder, of the UK selcall overview
    // by A. Fletcher, of Zetron's five-tone reference) and in multimon-ng's ZVEI1 decoder.
    {"ZVEI1",
     "ZVEI I - 5-Ton",
     {2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2600},
     2800,
     70,
     true},
    // The device's CCIR: its own table, 100 ms. The same in the CCIR tables of SvxLink's
    // encoder, A. Fletcher's overview and Zetron's reference, and in multimon-ng's CCIR decoder.
    {"CCIR",
     "CCIR - 5-Ton",
     {1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860, 2110},
     2400,
     100,
     true},
    // ZVEI 2: the digits of ZVEI 1, the repeat tone 970 Hz, 70 ms (SvxLink's encoder table;
    // multimon-ng's ZVEI2 decoder has the same tones).
    {"ZVEI2",
     "ZVEI II - 5-Ton",
     {2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 970},
     0,
     70,
     false},
    // ZVEI 3: the digits of ZVEI 1 and the repeat tone 970 Hz, as multimon-ng's ZVEI3 decoder
    // reads them (SvxLink's encoder lists the depressed digits of DZVEI under this name); 70 ms.
    {"ZVEI3",
     "ZVEI III - 5-Ton",
     {2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 970},
     0,
     70,
     false},
    // Depressed ZVEI, kept below the 2600 to 2900 Hz that voting systems use: the digits 2200,
    // 970 to 2000 Hz (A. Fletcher's overview, SvxLink, multimon-ng), the repeat tone 2400 Hz
    // (SvxLink and multimon-ng; the overview gives 810 Hz), 70 ms (SvxLink).
    {"DZVEI",
     "DZVEI - 5-Ton",
     {2200, 970, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2400},
     0,
     70,
     false},
    // PZVEI: the digits and the repeat tone 2600 Hz of ZVEI 1 at 100 ms a tone (SvxLink's
    // encoder). multimon-ng's PZVEI decoder has the same digits but lists 2400 Hz twice, as 0
    // and as its repeat tone, and so reads neither; its ZVEI1 decoder reads the whole call.
    {"PZVEI",
     "PZVEI - 5-Ton",
     {2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2600},
     0,
     100,
     false},
    // EEA: the tones of CCIR at 40 ms, the group tone 1055 Hz (the EEA table of ZS2BRC's tone
    // call notes, A. Fletcher's overview, Zetron's reference, SvxLink, multimon-ng's EEA decoder).
    {"EEA",
     "EEA - 5-Ton",
     {1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860, 2110},
     1055,
     40,
     false},
    // EIA: 600 to 1869 Hz in steps of 141 Hz, the repeat tone 459 Hz, 33 ms (Zetron's
    // reference, SvxLink, multimon-ng's EIA decoder).
    {"EIA",
     "EIA - 5-Ton",
     {600, 741, 882, 1023, 1164, 1305, 1446, 1587, 1728, 1869, 459},
     0,
     33,
     false},
}};

// The device's two: ZVEI when the CCIR key is 0 or missing, CCIR when it is 1.
inline constexpr const ToneSystem& kZvei = kToneSystems[0];
inline constexpr const ToneSystem& kCcir = kToneSystems[1];

// The row of that name, without regard to case; null for a name no row has.
const ToneSystem* findToneSystem(std::string_view name);
// "ZVEI1, CCIR, ... oder EIA": the names for a message.
std::string_view toneSystemNames();

// The slot length in samples: frame_rate / 1000 x tone_ms, to the nearest with halves to even
// (1544 for 70 ms at 22050 Hz, 2205 for 100 ms).
int slotLength(const ToneSystem& system, int frame_rate);

inline std::ostream& operator<<(std::ostream& out, const ToneSystem& system) {
    return out << system.name;
}

}  // namespace marrekstal
