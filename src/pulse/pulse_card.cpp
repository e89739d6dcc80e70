// SPDX-License-Identifier: GPL-3.0-or-later
#include "pulse/pulse_card.h"

#include <array>
#include <cstring>

namespace marrekstal {

namespace {

// Plays the program's sound as one mono 16-bit stream through libpulse. open() builds the threaded
// main loop and the context, connect() adds the stream, and close() takes them down in reverse
// order. The state callbacks wake the waits in connect(), while writable() answers the server's
// requests on the loop's thread with samples from the fill. Both threads work under the loop's
// lock, and lost_ carries a failure out to lost().
constexpr std::size_t kFrameBytes = sizeof(std::int16_t);
constexpr std::size_t kPeriodBytes = PulseCard::kPeriod * kFrameBytes;

// A server that the client library could not reach gives no text of its own.
constexpr const char* kNoServer = "Kein Tonserver erreichbar";

}  // namespace

PulseCard::~PulseCard() {
    close();
}

// Without a context the code counts as a refused connection; kNoServer is used only when the
// context holds no error, code 0.
std::string PulseCard::serverError() const {
    const int code = context_ != nullptr ? pa_context_errno(context_) : PA_ERR_CONNECTIONREFUSED;
    return code != 0 ? pa_strerror(code) : kNoServer;
}

void PulseCard::contextChanged(pa_context* context, void* self) {
    auto* card = static_cast<PulseCard*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        card->lost_ = true;
    }
    // Signalled on good states too: connect() sleeps until a signal and then reads the state
    // again.
    pa_threaded_mainloop_signal(card->loop_, 0);
}

void PulseCard::streamChanged(pa_stream* stream, void* self) {
    auto* card = static_cast<PulseCard*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        // A stream can fail while its context stays good, so it raises the flag itself.
        card->lost_ = true;
    }
    pa_threaded_mainloop_signal(card->loop_, 0);
}

void PulseCard::writable(pa_stream* stream, std::size_t bytes, void* self) {
    auto* card = static_cast<PulseCard*>(self);
    // Whole periods, so that the mixer's clock sees steps of one size; a request of less than a
    // period is answered with one, which the server keeps.
    std::array<std::int16_t, kPeriod> period{};
    // A period is 512 bytes: a request of 1300 gets two periods, and the remaining 276 bytes are
    // not written in this call.
    std::size_t periods = bytes / kPeriodBytes;
    if (periods == 0) {
        periods = 1;
    }
    for (std::size_t i = 0; i < periods; ++i) {
        card->fill_(period.data(), kPeriod);
        // With no free callback given, libpulse copies the samples, so the one buffer can be
        // filled again for the next period.
        if (pa_stream_write(stream, period.data(), kPeriodBytes, nullptr, 0, PA_SEEK_RELATIVE) <
            0) {
            card->lost_ = true;
            return;
        }
    }
}

bool PulseCard::open(int frame_rate, Fill fill, std::string& error) {
    close();
    lost_ = false;
    // Set before the loop's thread starts, so that writable() finds the new fill from its first
    // call.
    fill_ = AudioThreadFill(std::move(fill));
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        error = kNoServer;
        return false;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Marrekstal Simulator");
    if (context_ == nullptr) {
        error = kNoServer;
        close();
        return false;
    }
    pa_context_set_state_callback(context_, &PulseCard::contextChanged, this);
    // Held until connect() is through, so that no state change slips in between its look at the
    // state and its wait.
    pa_threaded_mainloop_lock(loop_);
    bool ready = false;
    // No server is started on the program's behalf: a user without one hears why.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(loop_) < 0) {
        error = serverError();
    } else {
        ready = connect(frame_rate, error);
    }
    // Released before close(), which joins the loop's thread and must not do so under the lock.
    pa_threaded_mainloop_unlock(loop_);
    if (!ready) {
        close();
    }
    return ready;
}

bool PulseCard::connect(int frame_rate, std::string& error) {
    while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            error = serverError();
            return false;
        }
        // The wait gives up the lock while it sleeps and holds it again on return.
        pa_threaded_mainloop_wait(loop_);
    }
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(frame_rate), 1};
    stream_ = pa_stream_new(context_, "Alarmgeber", &spec, nullptr);
    if (stream_ == nullptr) {
        error = serverError();
        return false;
    }
    pa_stream_set_state_callback(stream_, &PulseCard::streamChanged, this);
    pa_stream_set_write_callback(stream_, &PulseCard::writable, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // 768 frames make 1536 bytes, about 34.8 ms at 22050 Hz; the fields set to -1 are left to the
    // server.
    attr.tlength = static_cast<std::uint32_t>(kHeldFrames * kFrameBytes);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(kPeriodBytes);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
        error = serverError();
        return false;
    }
    // The server's first request may call the fill before open() returns.
    while (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
            error = serverError();
            return false;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    return true;
}

void PulseCard::close() {
    if (loop_ == nullptr) {
        return;
    }
    // Disconnecting never waits for the server: one that stands still holds up nothing here.
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
        // The callbacks go first: disconnecting ends the stream's state, and streamChanged() would
        // take an ordinary close for a loss.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    // Ends the loop's thread: no fill runs after this.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    // Lets a second close(), such as the destructor's, return at once.
    loop_ = nullptr;
}

}  // namespace marrekstal
