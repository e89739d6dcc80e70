// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlib/hamlib_transmitter.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "hamlib/ptt_line.h"
#include "hamlib/radio_failure.h"
#include "runtime/platform.h"

// Hamlib's own calls on a serial port's lines, which its public header leaves out.
extern "C" {
int ser_set_rts(hamlib_port_t* port, int state);
int ser_set_dtr(hamlib_port_t* port, int state);
}

namespace marrekstal {

namespace {

using Clock = std::chrono::steady_clock;

// Hamlib writes its diagnostics to stderr unless told otherwise; the console keeps quiet and
// tells the operator in its own words.
int silent(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) {
    return 0;
}

// Hamlib keeps state of its own for the whole process (its backends, the text of the last
// message), so it is entered by one thread at a time.
std::mutex& hamlibLock() {
    static std::mutex lock;
    return lock;
}

void silenceHamlib() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::lock_guard hamlib(hamlibLock());
        rig_set_debug(RIG_DEBUG_NONE);
        rig_set_debug_callback(silent, nullptr);
    });
}

bool setConf(RIG* rig, const std::string& name, const std::string& value, int& code) {
    code = rig_set_conf(rig, rig_token_lookup(rig, name.c_str()), value.c_str());
    return code == RIG_OK;
}

// Carries out the steps that key the PTT line or put it at rest; Hamlib's lock held.
int stepLine(RIG* rig, const RadioLine& line, bool on) {
    hamlib_port_t* port = &rig->state.pttport;
    const bool rts = pttLineKind(line) == "RTS";
    for (const LineStep& step : lineSteps(line, on, port->fd >= 0)) {
        int code = RIG_OK;
        switch (step.kind) {
            case LineStep::Kind::Ptt:
                code = rig_set_ptt(rig, RIG_VFO_CURR, step.high ? RIG_PTT_ON : RIG_PTT_OFF);
                break;
            case LineStep::Kind::Line:
                code = rts ? ser_set_rts(port, step.high) : ser_set_dtr(port, step.high);
                break;
            case LineStep::Kind::Other:
                code = rts ? ser_set_dtr(port, step.high) : ser_set_rts(port, step.high);
                break;
        }
        if (code != RIG_OK) {
            return code;
        }
    }
    return RIG_OK;
}

// Opens the rig or the PTT line, with a bound on every answer, so that no call waits long for
// a radio that does not answer; null and why, in German, when it cannot. The one opening.
RIG* openRig(const RadioLine& line, std::string& error) {
    std::lock_guard hamlib(hamlibLock());
    const HamlibSetup setup =
        hamlibSetup(line, HamlibTransmitter::kAnswerTimeoutMs, HamlibTransmitter::kRetries);
    RIG* rig = rig_init(setup.model);
    if (rig == nullptr) {
        error = "Hamlib kennt das Modell " + std::to_string(line.modell) + " nicht.";
        return nullptr;
    }
    int code = RIG_OK;
    for (const auto& [name, value] : setup.conf) {
        if (!setConf(rig, name, value, code)) {
            break;
        }
    }
    if (code == RIG_OK) {
        code = rig_open(rig);
        // Hamlib opens a serial line low; an inverted one is keyed so, and is put at rest.
        if (code == RIG_OK && line.invertiert && !pttLineKind(line).empty()) {
            code = stepLine(rig, line, false);
            if (code != RIG_OK) {
                rig_close(rig);
            }
        }
    }
    if (code != RIG_OK) {
        error = radioFailure(line, code, rigerror2(code));
        rig_cleanup(rig);
        return nullptr;
    }
    return rig;
}

void closeRig(RIG*& rig) {
    if (rig != nullptr) {
        std::lock_guard hamlib(hamlibLock());
        rig_close(rig);
        rig_cleanup(rig);
        rig = nullptr;
    }
}

// Keys or unkeys an open rig; empty, or why not.
std::string keyRig(RIG* rig, const RadioLine& line, bool on) {
    std::lock_guard hamlib(hamlibLock());
    const int code = stepLine(rig, line, on);
    return code == RIG_OK ? std::string() : radioFailure(line, code, rigerror2(code));
}

// Every radio not yet ended, for an exit that skips the destructors.
struct Registry {
    std::mutex mutex;
    std::vector<HamlibTransmitter*> radios;
};
Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: an exit handler reads it
    return *r;
}

}  // namespace

struct HamlibTransmitter::Shared {
    struct Test {
        RadioLine line;
        int ms;
        std::function<void(const std::string&)> done;
    };

    std::mutex mutex;
    std::condition_variable wake;   // a change for the radio's thread
    std::condition_variable ended;  // the radio's thread has ended
    // Null once the transmitter has gone: a thread left behind posts nothing.
    Scheduler* loop;
    HamlibTransmitter* owner;
    std::optional<LifetimeToken::Watch> alive;

    RadioLine line;
    std::uint64_t line_generation = 0;
    bool wanted_on = false;
    Clock::time_point wanted_at{};
    std::uint64_t wanted_generation = 0;  // one per key(), so each change is carried out
    bool keyed = false;                   // as the radio last confirmed
    std::optional<Test> test;
    bool stop = false;
    bool done = false;
    std::thread thread;

    // With the lock held: runs `task` on the console thread while the transmitter lives.
    void tell(std::function<void(HamlibTransmitter&)> task) {
        if (loop == nullptr) {
            return;
        }
        loop->post([alive = *alive, owner = owner, task = std::move(task)] {
            if (!alive.ended()) {
                task(*owner);
            }
        });
    }
};

// The radio's thread: it waits for the next change, carries it out through Hamlib and confirms
// it. Each step says which lock it holds: the shared one only to read or note a change, never
// across a call into Hamlib, which takes Hamlib's own lock.
class HamlibTransmitter::Worker {
  public:
    explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void run();

  private:
    struct Request {
        bool stop = false;
        std::optional<RadioLine> line;
        std::optional<Shared::Test> test;
        bool key = false;
        bool on = false;
        std::uint64_t generation = 0;
    };

    Request awaitRequest();                                // shared lock
    void followLine(const RadioLine& line);                // no lock but Hamlib's
    void runTest(Shared::Test test);                       // no lock but Hamlib's
    std::string keyFor(const RadioLine& line, int ms);     // no lock but Hamlib's, and a wait
    void followKeying(bool on, std::uint64_t generation);  // no lock but Hamlib's
    bool openLink(std::string& error);                     // no lock but Hamlib's
    void closeLink();                                      // no lock but Hamlib's
    void confirm(bool on);                                 // shared lock
    void tellFailure(const std::string& text, std::uint64_t generation);  // shared lock
    void finish();  // Hamlib's, then the shared lock

    std::shared_ptr<Shared> shared_;
    RIG* rig_ = nullptr;
    bool keyed_ = false;
    bool opened_before_ = false;  // kept open since an earlier keying
    bool unsure_ = false;         // a key-up failed: the radio may have followed it
    RadioLine line_;
    std::uint64_t seen_line_ = 0;
    std::uint64_t seen_wanted_ = 0;
};

void HamlibTransmitter::Worker::run() {
    // A rigctld that went away must end in an error, not in the signal of a broken pipe.
    blockBrokenPipeOnThisThread();
    // Before any opening can hold Hamlib's lock for long: the window's list then never waits.
    hamlibRigModels();
    for (;;) {
        Request request = awaitRequest();
        if (request.stop) {
            break;
        }
        if (request.line) {
            followLine(*request.line);
        }
        if (request.test) {
            runTest(std::move(*request.test));
        }
        if (request.key) {
            followKeying(request.on, request.generation);
        }
    }
    finish();
}

HamlibTransmitter::Worker::Request HamlibTransmitter::Worker::awaitRequest() {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    for (;;) {
        Request r;
        if (s.stop) {
            r.stop = true;
            return r;
        }
        if (s.line_generation != seen_line_) {
            seen_line_ = s.line_generation;
            r.line = s.line;
        }
        if (s.test) {
            r.test = std::move(s.test);
            s.test.reset();
        }
        const bool waiting = s.wanted_generation != seen_wanted_;
        if (waiting && Clock::now() >= s.wanted_at) {
            seen_wanted_ = s.wanted_generation;
            r.key = true;
            r.on = s.wanted_on;
            r.generation = s.wanted_generation;
        }
        if (r.line || r.test || r.key) {
            return r;
        }
        if (waiting) {
            s.wake.wait_until(lock, s.wanted_at);
        } else {
            s.wake.wait(lock);
        }
    }
}

void HamlibTransmitter::Worker::followLine(const RadioLine& line) {
    if ((keyed_ || unsure_) && rig_ != nullptr) {
        keyRig(rig_, line_, false);
        keyed_ = false;
        confirm(false);
    }
    unsure_ = false;
    closeLink();
    line_ = line;
    // Opened ahead, so that the first transmission keys as fast as the others; a radio not
    // there yet is told at the first keying, which tries again.
    std::string ignored;
    openLink(ignored);
}

void HamlibTransmitter::Worker::runTest(Shared::Test test) {
    std::string text;
    if (keyed_) {
        text = "Das Funkgerät sendet gerade.";
    } else {
        // The console's own opening would hold the port the test needs; it is opened again
        // ahead afterwards, so that the next alarm does not spend its lead on it.
        closeLink();
        text = keyFor(test.line, test.ms);
        std::string ignored;
        openLink(ignored);
    }
    std::lock_guard lock(shared_->mutex);
    shared_->tell([done = std::move(test.done), text](HamlibTransmitter&) { done(text); });
}

std::string HamlibTransmitter::Worker::keyFor(const RadioLine& line, int ms) {
    std::string error;
    RIG* rig = openRig(line, error);
    if (rig == nullptr) {
        return error;
    }
    error = keyRig(rig, line, true);
    if (error.empty()) {
        {
            std::unique_lock lock(shared_->mutex);
            shared_->wake.wait_for(lock, std::chrono::milliseconds(ms),
                                   [this] { return shared_->stop; });
        }
        error = keyRig(rig, line, false);
    }
    closeRig(rig);
    return error;
}

void HamlibTransmitter::Worker::followKeying(bool on, std::uint64_t generation) {
    std::string error;
    // A key-up that failed may have reached the radio all the same (its answer lost or late), so
    // its key-down is sent whatever the radio last confirmed.
    const bool unsure = !on && unsure_;
    if (rig_ == nullptr) {
        if (!on && !unsure) {
            confirm(false);
            return;
        }
        if (!openLink(error)) {
            if (on) {
                tellFailure(error, generation);
            }
            return;
        }
    }
    if (keyed_ == on && !unsure) {
        confirm(on);
        return;
    }
    error = keyRig(rig_, line_, on);
    if (!error.empty() && opened_before_) {
        // A link kept open since an earlier keying may have gone stale (rigctld restarted, the
        // adapter plugged again): the radio is opened once more before it counts.
        closeLink();
        if (openLink(error)) {
            error = keyRig(rig_, line_, on);
        }
    }
    if (error.empty()) {
        keyed_ = on;
        unsure_ = false;
        opened_before_ = true;
        confirm(on);
        return;
    }
    unsure_ = unsure_ || on;
    tellFailure(error, generation);
    // Opened anew ahead: a rigctld restarted or a cable put back keys at the next alarm without
    // spending its lead on the opening.
    closeLink();
    std::string ignored;
    openLink(ignored);
}

bool HamlibTransmitter::Worker::openLink(std::string& error) {
    if (line_.art.empty()) {
        return false;
    }
    rig_ = openRig(line_, error);
    keyed_ = false;
    opened_before_ = false;
    return rig_ != nullptr;
}

void HamlibTransmitter::Worker::closeLink() {
    closeRig(rig_);
    keyed_ = false;
    // A radio no longer held is not said to be on the air; a failure has told the operator.
    confirm(false);
}

void HamlibTransmitter::Worker::confirm(bool on) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->keyed == on) {
        return;
    }
    shared_->keyed = on;
    shared_->tell([on](HamlibTransmitter& radio) {
        if (radio.keyed_handler_) {
            radio.keyed_handler_(on);
        }
    });
}

void HamlibTransmitter::Worker::tellFailure(const std::string& text, std::uint64_t generation) {
    std::lock_guard lock(shared_->mutex);
    // A failure that a later change has overtaken belongs to a transmission already over.
    if (generation != shared_->wanted_generation) {
        return;
    }
    shared_->tell([text](HamlibTransmitter& radio) {
        if (radio.failure_) {
            radio.failure_(text);
        }
    });
}

void HamlibTransmitter::Worker::finish() {
    std::string ignored;
    if (unsure_ && rig_ == nullptr) {
        openLink(ignored);
    }
    if ((keyed_ || unsure_) && rig_ != nullptr) {
        keyRig(rig_, line_, false);
        keyed_ = false;
    }
    closeLink();
    std::lock_guard lock(shared_->mutex);
    shared_->keyed = false;
    shared_->done = true;
    shared_->ended.notify_all();
}

HamlibTransmitter::HamlibTransmitter(Scheduler& loop)
    : loop_(loop), shared_(std::make_shared<Shared>()) {
    // Hamlib switches the C library's number format to "C" around each opening and back to the
    // name it saved before, which the switch has freed unless it was "C" itself (a desktop's
    // locale is not): so the number format is "C" from now on, as Qt advises for a program
    // that calls such libraries. Qt's own number texts follow QLocale, not this.
    std::setlocale(LC_NUMERIC, "C");
    silenceHamlib();
    shared_->loop = &loop_;
    shared_->owner = this;
    shared_->alive = alive_.watch();
    static std::once_flag at_exit;
    std::call_once(at_exit, [] { std::atexit(letEveryRadioGo); });
    {
        std::lock_guard lock(registry().mutex);
        registry().radios.push_back(this);
    }
    shared_->thread = std::thread([worker = std::make_shared<Worker>(shared_)] { worker->run(); });
}

HamlibTransmitter::~HamlibTransmitter() {
    {
        std::lock_guard lock(registry().mutex);
        std::erase(registry().radios, this);
    }
    letGo();
    // Only once the radio's thread has ended, or posts nothing more: it reads this token for
    // every answer it posts, and the posted answers run on this thread.
    alive_.end();
}

void HamlibTransmitter::letGo() {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (!s.thread.joinable()) {
        return;
    }
    s.stop = true;
    s.wake.notify_all();
    const bool ended = s.ended.wait_for(lock, kEndLimit, [&] { return s.done; });
    s.loop = nullptr;
    std::thread thread = std::move(s.thread);
    lock.unlock();
    if (ended) {
        thread.join();
    } else {
        // A radio that hangs in Hamlib is left behind; it unkeys should it ever come back.
        thread.detach();
    }
}

void HamlibTransmitter::letEveryRadioGo() {
    std::vector<HamlibTransmitter*> radios;
    {
        std::lock_guard lock(registry().mutex);
        radios = registry().radios;
    }
    for (HamlibTransmitter* radio : radios) {
        radio->letGo();
    }
}

void HamlibTransmitter::setLine(const RadioLine& line) {
    {
        std::lock_guard lock(shared_->mutex);
        if (line == shared_->line) {
            return;
        }
        shared_->line = line;
        ++shared_->line_generation;
    }
    shared_->wake.notify_all();
}

void HamlibTransmitter::key(bool on, int after_ms) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->wanted_on = on;
        shared_->wanted_at = Clock::now() + std::chrono::milliseconds(std::max(after_ms, 0));
        ++shared_->wanted_generation;
    }
    shared_->wake.notify_all();
}

std::string HamlibTransmitter::notConfirmed(int ms) const {
    std::lock_guard lock(shared_->mutex);
    return radioNotConfirmed(shared_->line, ms);
}

bool HamlibTransmitter::following() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->keyed == shared_->wanted_on || Clock::now() < shared_->wanted_at;
}

void HamlibTransmitter::test(const RadioLine& line, int ms,
                             std::function<void(const std::string&)> done) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->test = Shared::Test{line, ms, std::move(done)};
    }
    shared_->wake.notify_all();
}

const std::vector<RigModel>& hamlibRigModels() {
    static const std::vector<RigModel> models = [] {
        silenceHamlib();
        std::lock_guard hamlib(hamlibLock());
        rig_load_all_backends();
        std::vector<RigModel> list;
        rig_list_foreach(
            [](const struct rig_caps* caps, rig_ptr_t data) {
                auto& all = *static_cast<std::vector<RigModel>*>(data);
                all.push_back(RigModel{static_cast<int>(caps->rig_model),
                                       std::string(caps->mfg_name ? caps->mfg_name : "") + " " +
                                           (caps->model_name ? caps->model_name : "")});
                return 1;
            },
            &list);
        std::sort(list.begin(), list.end(),
                  [](const RigModel& a, const RigModel& b) { return a.number < b.number; });
        return list;
    }();
    return models;
}

}  // namespace marrekstal
