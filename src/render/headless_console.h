// SPDX-License-Identifier: GPL-3.0-or-later
// The console in virtual time, without a window, a sound card or a radio: the loop, the sinks of
// its messages, a virtual sound card, a clip player and a recording radio, as the render tool,
// the fuzz target and the tests all set it up.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/settings_source.h"
#include "console/tmain.h"
#include "runtime/virtual_scheduler.h"
#include "signal/recording_transmitter.h"
#include "signal/virtual_clip_player.h"
#include "signal/virtual_sound_device.h"

namespace marrekstal {

// What a headless console may be given besides its settings; null: none of it.
struct HeadlessExtras {
    KeyState* keyboard = nullptr;        // no key is ever down
    HttpClient* http = nullptr;          // the version check finds nothing
    Transmitter* transmitter = nullptr;  // no radio to key, whatever kavtal.ini says
    ConsoleObserver* observer = nullptr;
};

class HeadlessConsole {
  public:
    HeadlessConsole();
    ~HeadlessConsole();
    HeadlessConsole(const HeadlessConsole&) = delete;
    HeadlessConsole& operator=(const HeadlessConsole&) = delete;

    // Makes the console, with a clip player of its own (a console made before goes first), and
    // then runs its creation handler at the loop's dispatch point, as the program's main block
    // does. Between the two, whoever watches the console may join it.
    Tmain& make(SettingsSource settings, const HeadlessExtras& extras);
    void create();
    Tmain& start(SettingsSource settings, const HeadlessExtras& extras = {}) {
        make(std::move(settings), extras);
        create();
        return *console;
    }

    // The operator's keys, clicked one at a time as the window's dispatch point would; when the
    // first key that sounds was clicked, if one was.
    std::optional<Ticks> play(const std::vector<std::string>& keys);
    // The loop runs until the console is at rest with nothing left due at that instant; false
    // when `limit` came first.
    bool runToRest(Ticks limit);

    VirtualScheduler loop;
    RecordingErrorSink errors;    // unhandled errors (the program's top-level handler)
    RecordingErrorSink messages;  // the operations' own message boxes
    VirtualSoundDeviceFactory sound{loop};
    RecordingTransmitter radio{loop};  // a radio to give as the transmitter, when one is wanted
    std::unique_ptr<VirtualClipPlayer> clips;  // the clips the console last made started
    // Last, so that it goes first: the console lets go of its radio and streams before they go.
    std::unique_ptr<Tmain> console;
};

}  // namespace marrekstal
