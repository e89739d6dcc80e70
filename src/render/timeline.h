// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of an alarm as data: every tone the console sent as a bar at its frequency, the
// pause, the wait, the clips and the targets of a serial alarm as labelled stretches of time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console_observer.h"
#include "panel/key_vocabulary.h"
#include "panel/panel.h"
#include "runtime/scheduler.h"
#include "runtime/ticks.h"
#include "signal/tone_plan.h"
#include "signal/virtual_clip_player.h"
#include "signal/virtual_sound_device.h"

namespace marrekstal {

class Tmain;

// A tone at one frequency: one slot of a call, or one of the double tone's two frequencies.
struct TimelineBar {
    enum class Kind { Tone, RepeatTone, DoubleTone };
    Kind kind;
    Ticks start;
    Ticks length;
    int frequency;
    std::string label;  // the digit, "W" for the repeat tone, or the frequency in Hz
};

// Where a stretch without a frequency is drawn: in the call (pause, wait, double tone), above
// the tones (the code sent and its tone set), in the lane of the clips, in the lane of the
// targets, or as a band over the whole picture.
enum class TimelineLane { Call, Code, Clip, Target, Band };

struct TimelineSpan {
    TimelineLane lane;
    Ticks start;
    Ticks length;
    std::string label;
};

// Times are virtual; `origin` is the picture's time 0, the first sample of the render.
struct Timeline {
    Ticks origin = 0;
    Ticks end = 0;
    std::vector<TimelineBar> bars;
    std::vector<TimelineSpan> spans;

    // A band over the whole height, e.g. while something outside the console was keyed.
    void addBand(Ticks start, Ticks length, std::string label) {
        spans.push_back({TimelineLane::Band, start, length, std::move(label)});
    }
};

// Notes what the console meant to send each time one of its streams opens: the tone plan and
// the target of a call, the frequencies of a double tone. Set it as the watcher of the virtual
// sound card before the console is made, then attach the console: it becomes the console's
// window, which watches the panel for the target key that a serial alarm marks as sent just
// before its call, and has no dialog to show and nothing to close.
class TimelineRecorder : public StreamOpenWatcher, public ConsoleObserver {
  public:
    explicit TimelineRecorder(const Scheduler& loop) : loop_(loop) {}
    void attach(Tmain& console);
    void streamOpened(const std::string& stream_name) override;
    void controlChanged(const Control& control) override;
    void showSettingsDialog() override {}
    void showInfoDialog() override {}
    void showTargetEditor(int) override {}
    void closeWindow() override {}
    // A mark whose call never opened names no later call.
    void backAtRest() override { marked_sent_ = 0; }

    // The picture from `origin` to `end`, laid over what the card and the clip player played.
    Timeline timeline(const VirtualSoundDeviceFactory& sound, const VirtualClipPlayer& clips,
                      Ticks origin, Ticks end) const;

  private:
    struct Call {
        Ticks opened;
        const ToneSystem* system;
        std::array<std::int32_t, kToneSlots> plan;
        std::array<std::int32_t, 5> ziffern;
        std::string code;
        std::string target;  // the caption of the target key sent, empty for a manual call
    };
    struct DoubleTone {
        Ticks opened;
        int f1;
        int f2;
        std::string letter;
    };

    // The steps of the picture: each double tone as heard, then each call with its pause, its
    // wait and its target, laid against what followed it.
    std::vector<std::optional<TimelineSpan>> drawDoubleTones(
        Timeline& picture, const VirtualSoundDeviceFactory& sound) const;
    void drawCalls(Timeline& picture, const VirtualSoundDeviceFactory& sound,
                   const std::vector<TimelineSpan>& clips_heard,
                   const std::vector<std::optional<TimelineSpan>>& tones_heard) const;

    const Scheduler& loop_;
    const Tmain* console_ = nullptr;
    std::vector<Call> calls_;
    std::vector<DoubleTone> double_tones_;
    std::array<bool, kTargetKeys + 1> selected_{};  // 1..kTargetKeys: the keys shown selected
    int marked_sent_ = 0;  // the key a serial alarm marked last, until its call
};

// The picture as an SVG document: a time axis in seconds, a frequency axis in Hz, and each
// bar with its start and length in seconds and its frequency as attributes.
std::string timelineSvg(const Timeline& timeline);

}  // namespace marrekstal
