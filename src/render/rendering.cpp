// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/rendering.h"

#include <algorithm>

#include "panel/control_names.h"
#include "render/headless_console.h"
#include "runtime/utf8.h"
#include "script/key_script.h"
#include "signal/mixdown.h"
#include "signal/wav.h"

namespace marrekstal {

namespace {

// The longest an alarm may take to come to rest before the render gives up on it.
constexpr int kLongestAlarmMs = 600'000;

// The plain form's keys: a character other than a digit sounds as 0, as the key 0 does.
std::string plainDigits(const std::string& code) {
    std::string digits;
    for (const std::string_view c : utf8Characters(code)) {
        digits += c.size() == 1 && c[0] >= '0' && c[0] <= '9' ? c[0] : '0';
    }
    return digits;
}

}  // namespace

Rendering render(const RenderRequest& request, const SettingsSource& settings) {
    HeadlessConsole headless;
    VirtualScheduler& loop = headless.loop;
    TimelineRecorder recorder(loop);
    headless.sound.setOpenWatcher(&recorder);
    // The radio that kavtal.ini may switch on; its lead holds the call back, as on the air.
    Tmain& console = headless.make(settings, {nullptr, nullptr, &headless.radio, nullptr});
    recorder.attach(console);
    headless.create();
    loop.runUntil(loop.now());

    std::optional<Ticks> released;
    if (request.keys) {
        released = headless.play(*request.keys);
    } else {
        const std::string digits = plainDigits(request.code);
        std::string reason;
        headless.play(parseKeyScript(digits, reason).value_or(std::vector<std::string>{}));
        // A keypad that takes fewer digits (behind a prefix) would send another code: no release.
        if (console.displayedCode() == digits) {
            released = headless.play({controls::eGo, controls::eGo2});
        }
    }
    if (released) {
        headless.runToRest(loop.now() + msToTicks(kLongestAlarmMs));
    }

    // From the release to idle; the plain form ends with the call's last heard buffer.
    const VirtualClipPlayer& clips = *headless.clips;
    const Ticks from = released.value_or(loop.now());
    Ticks until = loop.now();
    if (request.keys && !clips.started().empty()) {
        // The speak key's lamps go out long before its radio sound ends: the clip is heard whole.
        const auto& last = clips.started().back();
        until = std::max(until, last.at + wavDuration(last.image));
    }
    const auto& call = headless.sound.device(streams::AudioOut1)->played();
    const auto& double_tone = headless.sound.device(streams::Doppelton_Out)->played();
    if (!request.keys) {
        until = from;
        for (const PlayedRun& run : call) {
            until = std::max(until, run.end());
        }
    }
    Rendering result;
    result.sounded = !call.empty() || !double_tone.empty() || !clips.started().empty();
    result.track = mixDown({&call, &double_tone}, clips.started(), from, until);
    result.errors = headless.errors.texts;
    result.messages = headless.messages.texts;
    result.timeline = recorder.timeline(headless.sound, clips, from, until);
    result.ptt = headless.radio.changes();
    result.from = from;
    for (std::size_t i = 0; i + 1 < result.ptt.size(); i += 2) {
        result.timeline.addBand(result.ptt[i].at, result.ptt[i + 1].at - result.ptt[i].at,
                                "Funkgerät getastet");
    }
    headless.console.reset();  // before the recorder that watches it
    return result;
}

}  // namespace marrekstal
