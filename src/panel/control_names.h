// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the panel's single controls, its lamps and their pictures, and the console's two
// output streams, as the device gives them: each stands here once, so that a misspelt name
// fails the build instead of a lookup at run time. The numbered and lettered keys are in
// key_vocabulary.h.
#pragma once

namespace marrekstal {

// The window, its two raised panels and their plates, captions and displays.
namespace controls {
inline constexpr const char* main = "main";
inline constexpr const char* Panel1 = "Panel1";    // the console proper
inline constexpr const char* Panel13 = "Panel13";  // the /400 extension
// The lines, the plates and the captions of the console's panel.
inline constexpr const char* Panel2 = "Panel2";
inline constexpr const char* Panel3 = "Panel3";
inline constexpr const char* Panel4 = "Panel4";
inline constexpr const char* Panel5 = "Panel5";
inline constexpr const char* Panel6 = "Panel6";  // the sunken frame of the displays
inline constexpr const char* Panel7 = "Panel7";  // "Marrekstal Simulator"
inline constexpr const char* Panel8 = "Panel8";  // the model's plate
// The "Sirenenauslösung" bracket over the function keys: its lines and its caption.
inline constexpr const char* Panel9 = "Panel9";
inline constexpr const char* Panel10 = "Panel10";
inline constexpr const char* Panel11 = "Panel11";
inline constexpr const char* Panel12 = "Panel12";
// The lines and the plates of the /400 extension.
inline constexpr const char* Panel14 = "Panel14";
inline constexpr const char* Panel15 = "Panel15";
inline constexpr const char* Panel16 = "Panel16";
inline constexpr const char* Panel17 = "Panel17";
inline constexpr const char* Panel18 = "Panel18";
inline constexpr const char* Panel19 = "Panel19";
inline constexpr const char* Label1 = "Label1";  // "Alarmprogramm"
inline constexpr const char* Label2 = "Label2";  // "Kontrolle" of the console
inline constexpr const char* Label3 = "Label3";  // "Kontrolle" of the extension

// The code display, whose caption is the code typed, and the siren program's letter.
inline constexpr const char* alarmnummer = "alarmnummer";
inline constexpr const char* doppelton_label = "doppelton_label";

// The two Alarm keys of the two-hand release, the speak key and the key switch with its cover.
inline constexpr const char* eGo = "eGo";
inline constexpr const char* eGo2 = "eGo2";
inline constexpr const char* sprechtaste_button = "sprechtaste_button";
inline constexpr const char* schluessel_button = "schluessel_button";
inline constexpr const char* deckel_schluessel = "deckel_schluessel";
// The covers of the /100 over the places of the keypad's missing keys.
inline constexpr const char* blinddeckel1 = "blinddeckel1";
inline constexpr const char* blinddeckel2 = "blinddeckel2";
}  // namespace controls

// A switchable lamp: two pictures at one place, the lit one shown above the dark one.
struct LampPair {
    const char* lit;
    const char* dark;
};

namespace lamps {
inline constexpr LampPair alarmfreigabe{"alarmfreigabean", "alarmfreigabeaus"};
inline constexpr LampPair alarmfreigabe_400{"alarmfreigabean_400", "alarmfreigabeaus_400"};
inline constexpr LampPair empfang{"empfang_an", "empfang_aus"};
inline constexpr LampPair empfang_400{"empfang_an_400", "empfang_aus_400"};
inline constexpr LampPair senden{"sendenan", "sendenaus"};
// The power lamp is always lit: one picture, no pair.
inline constexpr const char* anaus = "anaus";
inline constexpr const char* anaus_400 = "anaus_400";
}  // namespace lamps

// The pictures the lamps and the key switch show, by the names the views draw them under.
namespace pictures {
inline constexpr const char* freigabe_an = "freigabe_an";
inline constexpr const char* freigabe_aus = "freigabe_aus";
inline constexpr const char* empfang_an = "empfang_an";
inline constexpr const char* empfang_aus = "empfang_aus";
inline constexpr const char* senden_an = "senden_an";
inline constexpr const char* senden_aus = "senden_aus";
inline constexpr const char* power = "power";
inline constexpr const char* sch1 = "sch1";  // the key switch locked: a red padlock
inline constexpr const char* sch2 = "sch2";  // open: a grey one
}  // namespace pictures

// The console's two output streams: the five-tone call and the double tone.
namespace streams {
inline constexpr const char* AudioOut1 = "AudioOut1";
inline constexpr const char* Doppelton_Out = "Doppelton_Out";
}  // namespace streams

}  // namespace marrekstal
