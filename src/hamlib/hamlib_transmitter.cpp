#include "hamlib/hamlib_transmitter.h"

#include <hamlib/rig.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdarg>
#include <mutex>

namespace marrekstal {

namespace {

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

std::string hamlibText(int code) {
    const char* text = rigerror2(code);
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) {
        s.pop_back();
    }
    return s.empty() ? "Fehler " + std::to_string(code) : s;
}

// The kinds that key a line beside Hamlib's dummy rig, by Hamlib's own name of the line.
const char* pttLineOf(const std::string& art) {
    if (art == "RTS" || art == "DTR" || art == "CM108") {
        return art.c_str();
    }
    return nullptr;
}

}  // namespace

struct HamlibTransmitter::Rig {
    RIG* handle = nullptr;
    bool keyed = false;
    bool opened_before = false;  // kept open since an earlier keying
    ~Rig() {
        if (handle != nullptr) {
            std::lock_guard hamlib(hamlibLock());
            rig_close(handle);
            rig_cleanup(handle);
        }
    }
};

namespace {

bool setConf(RIG* rig, const char* name, const std::string& value, std::string& error) {
    const int code = rig_set_conf(rig, rig_token_lookup(rig, name), value.c_str());
    if (code != RIG_OK) {
        error = hamlibText(code);
        return false;
    }
    return true;
}

}  // namespace

HamlibTransmitter::HamlibTransmitter(Scheduler& loop) : loop_(loop) {
    // Hamlib switches the C library's number format to "C" around each opening and back to the
    // name it saved before, which the switch has freed unless it was "C" itself (a desktop's
    // locale is not): so the number format is "C" from now on, as Qt advises for a program
    // that calls such libraries. Qt's own number texts follow QLocale, not this.
    std::setlocale(LC_NUMERIC, "C");
    silenceHamlib();
    thread_ = std::thread([this] { run(); });
}

HamlibTransmitter::~HamlibTransmitter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Only once the radio's thread has ended: it reads this token for every answer it posts, up
    // to its last, and the posted answers run on this thread, so none can run before the reset.
    alive_.reset();
}

void HamlibTransmitter::setLine(const RadioLine& line) {
    {
        std::lock_guard lock(mutex_);
        if (line == line_) {
            return;
        }
        line_ = line;
        ++line_generation_;
    }
    wake_.notify_all();
}

void HamlibTransmitter::key(bool on) {
    {
        std::lock_guard lock(mutex_);
        wanted_on_ = on;
        ++wanted_generation_;
    }
    wake_.notify_all();
}

void HamlibTransmitter::test(const RadioLine& line, int ms,
                             std::function<void(const std::string&)> done) {
    {
        std::lock_guard lock(mutex_);
        test_ = Test{line, ms, std::move(done)};
    }
    wake_.notify_all();
}

void HamlibTransmitter::tell(std::function<void()> on_console_thread) {
    loop_.post([alive = std::weak_ptr<int>(alive_), task = std::move(on_console_thread)] {
        if (!alive.expired()) {
            task();
        }
    });
}

namespace {

// Opens the rig or the PTT line; null and Hamlib's text when it cannot.
RIG* openRig(const RadioLine& line, std::string& error) {
    std::lock_guard hamlib(hamlibLock());
    const char* ptt_line = pttLineOf(line.art);
    const rig_model_t model = line.art == "RIG"       ? line.modell
                              : line.art == "RIGCTLD" ? RIG_MODEL_NETRIGCTL
                                                      : RIG_MODEL_DUMMY;
    RIG* rig = rig_init(model);
    if (rig == nullptr) {
        error = "Hamlib kennt das Modell " + std::to_string(line.modell) + " nicht";
        return nullptr;
    }
    const bool configured = ptt_line != nullptr
                                ? setConf(rig, "ptt_type", ptt_line, error) &&
                                      setConf(rig, "ptt_pathname", line.anschluss, error)
                                : setConf(rig, "rig_pathname", line.anschluss, error);
    if (!configured) {
        rig_cleanup(rig);
        return nullptr;
    }
    const int code = rig_open(rig);
    if (code != RIG_OK) {
        error = hamlibText(code);
        rig_cleanup(rig);
        return nullptr;
    }
    return rig;
}

}  // namespace

bool HamlibTransmitter::apply(Rig& rig, bool on, std::string& error) {
    std::lock_guard hamlib(hamlibLock());
    const int code = rig_set_ptt(rig.handle, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
    if (code != RIG_OK) {
        error = hamlibText(code);
        return false;
    }
    rig.keyed = on;
    return true;
}

std::string HamlibTransmitter::runTest(const Test& test) {
    std::string error;
    Rig rig;
    rig.handle = openRig(test.line, error);
    if (rig.handle == nullptr) {
        return error;
    }
    if (!apply(rig, true, error)) {
        return error;
    }
    {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(test.ms), [this] { return stop_; });
    }
    if (!apply(rig, false, error)) {
        return error;
    }
    return "";
}

void HamlibTransmitter::run() {
    // A rigctld that went away must end in an error, not in the signal of a broken pipe.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    std::unique_ptr<Rig> rig;
    std::uint64_t seen_line = 0;
    std::uint64_t seen_wanted = 0;
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] {
            return stop_ || test_ || line_generation_ != seen_line ||
                   wanted_generation_ != seen_wanted;
        });
        if (stop_) {
            break;
        }
        const RadioLine line = line_;
        const std::uint64_t line_generation = line_generation_;
        const bool wanted = wanted_on_;
        const std::uint64_t wanted_generation = wanted_generation_;
        std::optional<Test> test = std::move(test_);
        test_.reset();
        lock.unlock();

        std::string error;
        if (line_generation != seen_line) {
            seen_line = line_generation;
            if (rig && rig->keyed) {
                apply(*rig, false, error);
            }
            rig.reset();
            // Opened ahead, so that the first transmission keys as fast as the others; a radio
            // not there yet is told at the first keying, which tries again.
            if (!line.art.empty() && !wanted) {
                rig = std::make_unique<Rig>();
                rig->handle = openRig(line, error);
                if (rig->handle == nullptr) {
                    rig.reset();
                }
            }
        }
        if (test) {
            std::string text;
            if (rig && rig->keyed) {
                text = "Das Funkger\xC3\xA4t sendet gerade.";
            } else {
                // The console's own opening would hold the port the test needs.
                rig.reset();
                text = runTest(*test);
            }
            tell([done = std::move(test->done), text] { done(text); });
        }
        if (wanted_generation == seen_wanted) {
            continue;
        }
        seen_wanted = wanted_generation;
        if (!rig) {
            if (!wanted) {
                continue;
            }
            rig = std::make_unique<Rig>();
            rig->handle = openRig(line, error);
            if (rig->handle == nullptr) {
                rig.reset();
                tell([this, error] {
                    if (failure_) {
                        failure_(error);
                    }
                });
                continue;
            }
        }
        if (rig->keyed == wanted) {
            continue;
        }
        bool done = apply(*rig, wanted, error);
        if (!done && rig->opened_before) {
            // A link kept open since an earlier keying may have gone stale (rigctld restarted,
            // the adapter plugged again): the radio is opened once more before it counts.
            rig = std::make_unique<Rig>();
            rig->handle = openRig(line, error);
            done = rig->handle != nullptr && apply(*rig, wanted, error);
            if (rig->handle == nullptr) {
                rig.reset();
            }
        }
        if (rig) {
            rig->opened_before = true;
        }
        if (!done) {
            // Opened anew at the next keying: a rigctld restarted or a cable put back works.
            rig.reset();
            tell([this, error] {
                if (failure_) {
                    failure_(error);
                }
            });
        }
    }
    if (rig && rig->keyed) {
        std::string error;
        apply(*rig, false, error);
    }
}

std::vector<RigModel> hamlibRigModels() {
    silenceHamlib();
    std::lock_guard hamlib(hamlibLock());
    rig_load_all_backends();
    std::vector<RigModel> models;
    rig_list_foreach(
        [](const struct rig_caps* caps, rig_ptr_t data) {
            auto& list = *static_cast<std::vector<RigModel>*>(data);
            list.push_back(RigModel{static_cast<int>(caps->rig_model),
                                    std::string(caps->mfg_name ? caps->mfg_name : "") + " " +
                                        (caps->model_name ? caps->model_name : "")});
            return 1;
        },
        &models);
    std::sort(models.begin(), models.end(),
              [](const RigModel& a, const RigModel& b) { return a.number < b.number; });
    return models;
}

}  // namespace marrekstal
