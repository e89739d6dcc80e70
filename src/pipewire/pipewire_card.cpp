// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipewire/pipewire_card.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace marrekstal {

namespace {

// Plays 16-bit mono sound through a PipeWire stream, asking a fill function for each buffer.
// open() starts a loop thread, connects the stream and waits under the loop's lock until the graph
// has taken it in or failed. State changes arrive through changed(), which wakes that wait, while
// process() fills buffers as the graph asks for them. close() takes everything down in the reverse
// order and also serves the failing paths of open().
constexpr const char* kNoServer = "Kein PipeWire-Server erreichbar";

void onStateChanged(void* self, pw_stream_state /*old*/, pw_stream_state state, const char* error) {
    static_cast<PipeWireCard*>(self)->changed(static_cast<int>(state), error);
}

void onProcess(void* self) {
    static_cast<PipeWireCard*>(self)->process();
}

// Kept for the whole run of the program, because the stream holds a pointer to this table and not
// a copy.
const pw_stream_events kEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = &onStateChanged;
    events.process = &onProcess;
    return events;
}();

}  // namespace

PipeWireCard::~PipeWireCard() {
    close();
}

bool PipeWireCard::serverRuns() {
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
        return false;
    }
    std::error_code ignored;
    // Asks only whether the socket's file exists: with XDG_RUNTIME_DIR at /run/user/1000 and no
    // remote set, that is /run/user/1000/pipewire-0. The error code keeps a failed lookup from
    // throwing; it counts as false.
    return std::filesystem::exists(
        std::filesystem::path(runtime) / (remote != nullptr ? remote : "pipewire-0"), ignored);
}

void PipeWireCard::changed(int state, const char* error) {
    state_ = state;
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
        if (error != nullptr) {
            error_ = error;
        }
        lost_ = true;
    }
    // Wakes open(), which waits on this loop for the state to move on.
    pw_thread_loop_signal(loop_, false);
}

void PipeWireCard::process() {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
    if (buffer == nullptr) {
        return;
    }
    spa_data& data = buffer->buffer->datas[0];
    if (data.data == nullptr) {
        // A dequeued buffer goes back even when it cannot be filled, or the stream would run out
        // of them.
        pw_stream_queue_buffer(stream_, buffer);
        return;
    }
    // One mono frame is one 16-bit sample, so 4096 bytes hold 2048 frames. If the graph asks for
    // 480, 480 are filled and the chunk's size is 960 bytes; if it names no number, kPeriod stands
    // in.
    const auto room = static_cast<std::uint64_t>(data.maxsize / sizeof(std::int16_t));
    const std::uint64_t asked = buffer->requested != 0 ? buffer->requested : kPeriod;
    const auto frames = static_cast<int>(std::min(room, asked));
    fill_(static_cast<std::int16_t*>(data.data), frames);
    data.chunk->offset = 0;
    data.chunk->stride = sizeof(std::int16_t);
    data.chunk->size = static_cast<std::uint32_t>(frames * sizeof(std::int16_t));
    pw_stream_queue_buffer(stream_, buffer);
}

bool PipeWireCard::open(int frame_rate, Fill fill, std::string& error) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { pw_init(nullptr, nullptr); });
    // Before the fields are reset, so that a state reported while an old stream ends cannot mark
    // the new one as lost.
    close();
    lost_ = false;
    state_ = PW_STREAM_STATE_CONNECTING;
    error_.clear();
    fill_ = AudioThreadFill(std::move(fill));
    loop_ = pw_thread_loop_new("marrekstal-card", nullptr);
    if (loop_ == nullptr) {
        error = kNoServer;
        return false;
    }
    // Held during the set-up, so that the loop's callbacks wait until open() gives up the lock in
    // its timed wait.
    pw_thread_loop_lock(loop_);
    if (pw_thread_loop_start(loop_) < 0) {
        pw_thread_loop_unlock(loop_);
        error = kNoServer;
        close();
        return false;
    }
    const std::string latency = std::to_string(kPeriod) + "/" + std::to_string(frame_rate);
    pw_properties* props =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_MEDIA_ROLE, "Notification", PW_KEY_APP_NAME,
                          "Marrekstal Simulator", PW_KEY_NODE_LATENCY, latency.c_str(), nullptr);
    // The stream takes over the properties, so they are not freed here.
    stream_ =
        pw_stream_new_simple(pw_thread_loop_get_loop(loop_), "Alarmgeber", props, &kEvents, this);
    bool ready = false;
    if (stream_ != nullptr) {
        std::uint8_t storage[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_S16;
        info.rate = static_cast<std::uint32_t>(frame_rate);
        info.channels = 1;
        info.position[0] = SPA_AUDIO_CHANNEL_MONO;
        const spa_pod* params[1] = {
            spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        // Mapped buffers give process() memory to write to. With RT_PROCESS it runs on the graph's
        // realtime thread, outside the loop's lock, so the fill function must not block.
        const auto flags = static_cast<pw_stream_flags>(
            PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        if (pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) == 0) {
            // Ready once the graph has taken the stream in (paused until its first cycle).
            while (state_ == PW_STREAM_STATE_CONNECTING) {
                // Gives up the lock while waiting and takes it again after. Each wake-up looks at
                // the state once more; 5 seconds without one end the wait, and the stream counts
                // as not ready.
                if (pw_thread_loop_timed_wait(loop_, 5) != 0) {
                    break;
                }
            }
            ready = state_ == PW_STREAM_STATE_PAUSED || state_ == PW_STREAM_STATE_STREAMING;
        }
    }
    if (!ready) {
        error = error_.empty() ? kNoServer : error_;
    }
    // Released before close(), which stops the loop: stopping joins its thread, and that must not
    // happen with the lock held.
    pw_thread_loop_unlock(loop_);
    if (!ready) {
        close();
    }
    return ready;
}

void PipeWireCard::close() {
    // Without a loop there is nothing to take down, so a second call does nothing.
    if (loop_ == nullptr) {
        return;
    }
    pw_thread_loop_lock(loop_);
    if (stream_ != nullptr) {
        // Ends the graph's calls of process() before it returns.
        pw_stream_destroy(stream_);
        stream_ = nullptr;
    }
    pw_thread_loop_unlock(loop_);
    pw_thread_loop_stop(loop_);
    pw_thread_loop_destroy(loop_);
    loop_ = nullptr;
}

}  // namespace marrekstal
