// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/headless_console.h"

#include "script/key_script.h"

namespace marrekstal {

HeadlessConsole::HeadlessConsole() {
    loop.setErrorSink(&errors);
}

HeadlessConsole::~HeadlessConsole() {
    console.reset();
    loop.setErrorSink(nullptr);
}

Tmain& HeadlessConsole::make(SettingsSource settings, const HeadlessExtras& extras) {
    console.reset();
    clips = std::make_unique<VirtualClipPlayer>(loop);
    ConsolePorts ports{loop,        sound,           messages,   std::move(settings),
                       clips.get(), extras.keyboard, extras.http};
    ports.transmitter = extras.transmitter;
    console = std::make_unique<Tmain>(std::move(ports));
    console->setObserver(extras.observer);
    return *console;
}

void HeadlessConsole::create() {
    loop.dispatch([this] { console->FormCreate(); });
}

std::optional<Ticks> HeadlessConsole::play(const std::vector<std::string>& keys) {
    return playKeyScript(*console, loop, keys);
}

bool HeadlessConsole::runToRest(Ticks limit) {
    return marrekstal::runToRest(*console, loop, limit);
}

}  // namespace marrekstal
