// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card as the mixer sees it: one mono 16-bit output that asks for its frames, a period
// at a time, on an audio thread of its own. SDL is one such card, a sound server's own client
// library another; the output (CardOutput) opens, watches and closes it on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace marrekstal {

class SoundCard {
  public:
    // Fills `frames` frames into `out`, on the card's audio thread.
    using Fill = std::function<void(std::int16_t* out, int frames)>;

    virtual ~SoundCard() = default;

    // The frames of each fill: what the card asks for at a time.
    virtual int period() const = 0;
    // How far ahead of what the card has handed out a sound started now can begin: what the
    // server still holds when the card asks for more, at least one period. This is the card's
    // start delay, the wait of a new sound before it reaches the server.
    virtual int leadFrames() const { return period(); }
    // Silence handed over first after each opening, for a server that swallows the first
    // milliseconds of a new stream.
    virtual int preRollFrames() const { return period(); }

    // Opens at `frame_rate` and starts asking `fill`. False, with the sound system's text in
    // `error`, when it cannot. The output's own thread, as are close() and lost().
    virtual bool open(int frame_rate, Fill fill, std::string& error) = 0;
    // Closes the open card; returns once no fill runs any more. May wait for a server that
    // stands still until it moves again or is gone.
    virtual void close() = 0;
    // Whether the open card has lost its sound system (a server that went away).
    virtual bool lost() = 0;
    // The card's name, for what a user or a measurement is told.
    virtual const char* name() const = 0;
};

// The real-time priority of a card's audio thread: below the 5 a PulseAudio server gives its own
// threads by default. On the audio thread, once; a thread that the server's library has already
// given real time (PipeWire's graph thread, where it may) keeps its own.
//
// A thread at the highest nice level still waited up to 30 ms for a processor behind busy
// processes in other sessions (measured), while the server holds only some 25 to 35 ms ahead of
// the card: so a period came late and the server filled the gap with silence. Round-robin real
// time runs it the moment the server asks, at a priority below the sound server's own threads,
// so that it never holds up the server it feeds. Where the system allows no real time for this
// user, the thread's own priority stays.
void raiseAudioThread();

// A card's fill as its server's library calls it: the first call raises the audio thread
// (raiseAudioThread), every call fills. One for each opening of a card, whose library starts an
// audio thread of its own each time.
class AudioThreadFill {
  public:
    AudioThreadFill() = default;
    explicit AudioThreadFill(SoundCard::Fill fill) : fill_(std::move(fill)) {}

    void operator()(std::int16_t* out, int frames);

  private:
    SoundCard::Fill fill_;
    bool raised_ = false;
};

}  // namespace marrekstal
