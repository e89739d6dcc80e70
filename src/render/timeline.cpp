// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/timeline.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "config/settings_schema.h"
#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"
#include "signal/mixdown.h"

namespace marrekstal {

namespace {

// What one stream played after it opened at `opened` and before `next`: its first sound and
// the end of its last.
struct Sounded {
    Ticks start;
    Ticks end;
};
std::optional<Sounded> soundedBetween(const VirtualSoundDevice* device, Ticks opened, Ticks next) {
    if (device == nullptr) {
        return std::nullopt;
    }
    std::optional<Sounded> found;
    for (const PlayedRun& run : device->played()) {
        if (run.start < opened || run.start >= next || run.samples.empty()) {
            continue;
        }
        if (!found) {
            found = Sounded{run.start, run.end()};
        }
        found->end = std::max(found->end, run.end());
    }
    return found;
}

std::string hertz(int frequency) {
    return std::to_string(frequency) + " Hz";
}

// The clips by the name the console plays them under, with what an operator calls them: the
// option that switches a clip on names it.
struct ClipName {
    const char* name;
    const char* label;
};

std::string clipLabel(std::span<const std::uint8_t> image) {
    const ClipName clip_names[] = {
        {"weck", settingKey(Setting::Weckruf).name},
        {"stille", settingKey(Setting::Warteschleife).name},
        {"eins", settingKey(Setting::Durchsage).name},
        {"funk", "Funk"},
    };
    for (const ClipName& clip : clip_names) {
        const auto stored = findClip(clip.name);
        if (stored && stored->data() == image.data()) {
            return std::string(clip.label) + " „" + clip.name + "“";
        }
    }
    return "Klang";
}

}  // namespace

void TimelineRecorder::attach(Tmain& console) {
    console_ = &console;
    console.setObserver(this);
}

void TimelineRecorder::controlChanged(const Control& control) {
    const int n = targetKeyNumber(control.name);
    if (n == 0 || console_ == nullptr) {
        return;
    }
    const bool selected = control.text == colours::red;
    const auto slot = static_cast<std::size_t>(n);
    // A selected key that turns black with its code taken away has just been sent.
    if (selected_[slot] && !selected && console_->state().ziel_code[slot] == "0") {
        marked_sent_ = n;
    }
    selected_[slot] = selected;
}

void TimelineRecorder::streamOpened(const std::string& stream_name) {
    if (console_ == nullptr) {
        return;
    }
    const ConsoleState& state = console_->state();
    if (stream_name == streams::AudioOut1) {
        Call call{loop_.now(),   console_->settings().tonsystem, state.tonfolge,
                  state.ziffern, console_->effectiveCode(),      {}};
        // With a radio lead the call opens a lead's time after its key was marked, when the
        // last target may already be counted off: the mark alone names the target.
        if (marked_sent_ != 0) {
            const std::string key = targetKey(marked_sent_);
            call.target = console_->panel().at(key).caption;
            if (call.target.find_first_not_of(" \t\r\n") == std::string::npos) {
                call.target = "Zielwahltaste " + std::to_string(marked_sent_);
            }
        }
        marked_sent_ = 0;
        calls_.push_back(std::move(call));
    } else if (stream_name == streams::Doppelton_Out) {
        const auto p = static_cast<std::size_t>(state.doppelton_programm);
        const bool known = p < state.doppelton_f1.size();
        double_tones_.push_back(DoubleTone{loop_.now(), known ? state.doppelton_f1[p] : 0,
                                           known ? state.doppelton_f2[p] : 0,
                                           console_->displayedProgram()});
    }
}

namespace {

// Each clip as heard: from its start until its end or the next one's start, at most to `end`.
// A clip cut off before it sounded keeps its place, with no length.
std::vector<TimelineSpan> clipsHeard(const VirtualClipPlayer& clips, Ticks end) {
    std::vector<TimelineSpan> heard;
    const auto& started = clips.started();
    for (std::size_t i = 0; i < started.size(); ++i) {
        const auto samples = clipAtTrackRate(started[i].image);
        Ticks until =
            started[i].at + samplesToTicks(samples ? static_cast<Ticks>(samples->size()) : 0,
                                           SoundDevice::kFrameRate);
        if (i + 1 < started.size()) {
            until = std::min(until, started[i + 1].at);
        }
        heard.push_back({TimelineLane::Clip, started[i].at, std::min(until, end) - started[i].at,
                         clipLabel(started[i].image)});
    }
    return heard;
}

constexpr Ticks kNever = std::numeric_limits<Ticks>::max();

}  // namespace

Timeline TimelineRecorder::timeline(const VirtualSoundDeviceFactory& sound,
                                    const VirtualClipPlayer& clips, Ticks origin, Ticks end) const {
    Timeline picture;
    picture.origin = origin;
    picture.end = end;
    const std::vector<TimelineSpan> clips_heard = clipsHeard(clips, end);
    for (const TimelineSpan& clip : clips_heard) {
        if (clip.length > 0) {
            picture.spans.push_back(clip);
        }
    }
    const std::vector<std::optional<TimelineSpan>> tones_heard = drawDoubleTones(picture, sound);
    drawCalls(picture, sound, clips_heard, tones_heard);
    return picture;
}

std::vector<std::optional<TimelineSpan>> TimelineRecorder::drawDoubleTones(
    Timeline& picture, const VirtualSoundDeviceFactory& sound) const {
    std::vector<std::optional<TimelineSpan>> heard(double_tones_.size());
    for (std::size_t i = 0; i < double_tones_.size(); ++i) {
        const Ticks next = i + 1 < double_tones_.size() ? double_tones_[i + 1].opened : kNever;
        const auto played =
            soundedBetween(sound.device(streams::Doppelton_Out), double_tones_[i].opened, next);
        if (!played) {
            continue;
        }
        const DoubleTone& tone = double_tones_[i];
        const Ticks length = played->end - played->start;
        for (const int f : {tone.f1, tone.f2}) {
            picture.bars.push_back(
                {TimelineBar::Kind::DoubleTone, played->start, length, f, hertz(f)});
        }
        heard[i] = TimelineSpan{TimelineLane::Call, played->start, length,
                                "Doppelton" + (tone.letter.empty() ? "" : " " + tone.letter)};
        picture.spans.push_back(*heard[i]);
    }
    return heard;
}

void TimelineRecorder::drawCalls(
    Timeline& picture, const VirtualSoundDeviceFactory& sound,
    const std::vector<TimelineSpan>& clips_heard,
    const std::vector<std::optional<TimelineSpan>>& tones_heard) const {
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const Call& call = calls_[i];
        const Ticks next = i + 1 < calls_.size() ? calls_[i + 1].opened : kNever;
        const auto played = soundedBetween(sound.device(streams::AudioOut1), call.opened, next);
        if (!played) {
            continue;
        }
        const Ticks slot = samplesToTicks(slotLength(*call.system, SoundDevice::kFrameRate),
                                          SoundDevice::kFrameRate);
        for (int s = 0; s < kToneSlots; ++s) {
            if (!slotSounds(s)) {
                continue;
            }
            const std::int32_t index = call.ziffern[static_cast<std::size_t>(s % kSecondCallSlot)];
            const bool repeat = index == kRepeatTone;
            picture.bars.push_back(
                {repeat ? TimelineBar::Kind::RepeatTone : TimelineBar::Kind::Tone,
                 played->start + s * slot, slot, call.plan[static_cast<std::size_t>(s)],
                 repeat ? "W" : std::to_string(index)});
        }
        picture.spans.push_back({TimelineLane::Code, played->start, played->end - played->start,
                                 call.code + " " + std::string(call.system->name)});
        picture.spans.push_back(
            {TimelineLane::Call, played->start + 5 * slot, (kSecondCallSlot - 5) * slot, "Pause"});

        // The wait as the air hears it: from the call's last tone, through the silence that ends
        // its last buffer, to what follows it in this alarm, or for the wait timer's time after
        // the stream's end when nothing follows.
        const Ticks last_tone = std::min(played->start + (kSecondCallSlot + 5) * slot, played->end);
        Ticks after = kNever;
        Ticks sequence_end = played->end;
        const auto follows = [&](const TimelineSpan& heard) {
            if (heard.start >= played->end && heard.start < next) {
                after = std::min(after, heard.start);
                sequence_end = std::max(sequence_end, heard.start + heard.length);
            }
        };
        for (const std::optional<TimelineSpan>& tone : tones_heard) {
            if (tone) {
                follows(*tone);
            }
        }
        for (const TimelineSpan& clip : clips_heard) {
            follows(clip);
        }
        if (after == kNever) {
            after = std::min(played->end + msToTicks(Tmain::kWaitMs), picture.end);
        }
        sequence_end = std::max(sequence_end, after);
        const Ticks wait = after - last_tone;
        if (wait > 0) {
            picture.spans.push_back(
                {TimelineLane::Call, last_tone, wait,
                 "Wartezeit " + std::to_string((wait + kTicksPerMs / 2) / kTicksPerMs) + " ms"});
        }
        if (!call.target.empty()) {
            picture.spans.push_back(
                {TimelineLane::Target, played->start, sequence_end - played->start, call.target});
        }
    }
}

}  // namespace marrekstal
