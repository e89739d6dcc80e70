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
        if (marked_sent_ != 0 && state.ziele_gewaehlt > 0) {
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

Timeline TimelineRecorder::timeline(const VirtualSoundDeviceFactory& sound,
                                    const VirtualClipPlayer& clips, Ticks origin, Ticks end) const {
    Timeline picture;
    picture.origin = origin;
    picture.end = end;
    const Ticks never = std::numeric_limits<Ticks>::max();

    // Each clip from its start until its end or the next one's start.
    struct ClipPlayed {
        Ticks start;
        Ticks end;
        std::string label;
    };
    std::vector<ClipPlayed> clips_played;
    const auto& started = clips.started();
    for (std::size_t i = 0; i < started.size(); ++i) {
        const auto samples = clipAtTrackRate(started[i].image);
        Ticks until =
            started[i].at + samplesToTicks(samples ? static_cast<Ticks>(samples->size()) : 0,
                                           SoundDevice::kFrameRate);
        if (i + 1 < started.size()) {
            until = std::min(until, started[i + 1].at);
        }
        clips_played.push_back({started[i].at, std::min(until, end), clipLabel(started[i].image)});
    }
    for (const ClipPlayed& clip : clips_played) {
        if (clip.end > clip.start) {
            picture.spans.push_back(
                {TimelineLane::Clip, clip.start, clip.end - clip.start, clip.label});
        }
    }

    std::vector<Sounded> double_tones_sounded(double_tones_.size());
    std::vector<bool> double_tone_sounded(double_tones_.size());
    for (std::size_t i = 0; i < double_tones_.size(); ++i) {
        const Ticks next = i + 1 < double_tones_.size() ? double_tones_[i + 1].opened : never;
        const auto played =
            soundedBetween(sound.device(streams::Doppelton_Out), double_tones_[i].opened, next);
        if (!played) {
            continue;
        }
        double_tone_sounded[i] = true;
        double_tones_sounded[i] = *played;
        const DoubleTone& tone = double_tones_[i];
        const Ticks length = played->end - played->start;
        for (const int f : {tone.f1, tone.f2}) {
            picture.bars.push_back(
                {TimelineBar::Kind::DoubleTone, played->start, length, f, hertz(f)});
        }
        picture.spans.push_back({TimelineLane::Call, played->start, length,
                                 "Doppelton" + (tone.letter.empty() ? "" : " " + tone.letter)});
    }

    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const Call& call = calls_[i];
        const Ticks next = i + 1 < calls_.size() ? calls_[i + 1].opened : never;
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

        // The wait runs from the call's last sound to what follows it in this alarm, or for the
        // wait timer's time when nothing follows.
        Ticks after = never;
        Ticks sequence_end = played->end;
        for (std::size_t d = 0; d < double_tones_.size(); ++d) {
            const Sounded& tone = double_tones_sounded[d];
            if (double_tone_sounded[d] && tone.start >= played->end && tone.start < next) {
                after = std::min(after, tone.start);
                sequence_end = std::max(sequence_end, tone.end);
            }
        }
        for (const ClipPlayed& clip : clips_played) {
            if (clip.start >= played->end && clip.start < next) {
                after = std::min(after, clip.start);
                sequence_end = std::max(sequence_end, clip.end);
            }
        }
        if (after == never) {
            after = std::min(played->end + msToTicks(Tmain::kWaitMs), end);
        }
        sequence_end = std::max(sequence_end, after);
        const Ticks wait = after - played->end;
        if (wait > 0) {
            picture.spans.push_back(
                {TimelineLane::Call, played->end, wait,
                 "Wartezeit " + std::to_string((wait + kTicksPerMs / 2) / kTicksPerMs) + " ms"});
        }
        if (!call.target.empty()) {
            picture.spans.push_back(
                {TimelineLane::Target, played->start, sequence_end - played->start, call.target});
        }
    }
    return picture;
}

}  // namespace marrekstal
