// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's PTT line through Hamlib: by CAT command, the RTS or DTR line of a serial port, a
// CM108 sound interface's GPIO or rigctld, opened ahead on a thread of its own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/lifetime_token.h"
#include "runtime/scheduler.h"
#include "signal/transmitter.h"

namespace marrekstal {

// The console never waits for the radio: each Hamlib call runs on the radio's thread, bounded by
// the timeout and retries set at each opening, and the end waits a bounded time only.
class HamlibTransmitter : public Transmitter {
  public:
    // How long Hamlib waits for one answer of the radio, and how often it asks again.
    static constexpr int kAnswerTimeoutMs = 1000;
    static constexpr int kRetries = 0;
    // How long the end waits for the radio's thread, which unkeys first; a radio that hangs
    // longer is left behind, as the process ends anyway.
    static constexpr std::chrono::milliseconds kEndLimit{1500};

    // Failures reach the console through `loop`. Silences Hamlib's own output, has its thread
    // read Hamlib's model list first, and sets the C library's number format to "C" for the whole
    // process (Hamlib relies on it). Main thread, before any other thread uses the C library's
    // locale.
    explicit HamlibTransmitter(Scheduler& loop);
    // Unkeys and closes the radio, waiting at most kEndLimit for the line to follow.
    ~HamlibTransmitter() override;
    HamlibTransmitter(const HamlibTransmitter&) = delete;
    HamlibTransmitter& operator=(const HamlibTransmitter&) = delete;

    // Console thread, all of them; each returns at once. A new line is opened ahead, untold
    // when it fails; the keying that finds it closed opens it again and tells its failure.
    void setLine(const RadioLine& line) override;
    void key(bool on, int after_ms) override;
    bool following() const override;
    void setFailureHandler(FailureHandler handler) override { failure_ = std::move(handler); }
    void setKeyedHandler(KeyedHandler handler) override { keyed_handler_ = std::move(handler); }
    std::string notConfirmed(int ms) const override;
    // Keys `line` for `ms` and unkeys it, then tells `done` the empty text, or why it could not
    // (on the console thread). Refused while the console keys the radio.
    void test(const RadioLine& line, int ms, std::function<void(const std::string&)> done);

    // Unkeys every radio still open and waits for each at most kEndLimit: for an end of the
    // process that skips the destructors (exit() from within the window system). Any thread.
    static void letEveryRadioGo();

  private:
    struct Shared;
    class Worker;
    void letGo();

    Scheduler& loop_;
    FailureHandler failure_;
    KeyedHandler keyed_handler_;
    LifetimeToken alive_;
    // What the console and the radio's thread share; the thread holds it too, so that a thread
    // left behind at the end never touches what has gone.
    std::shared_ptr<Shared> shared_;
};

// A rig model of Hamlib's own list.
struct RigModel {
    int number;
    std::string name;  // maker and model
};
// Every model Hamlib knows, by number: read once, and never waiting for a radio's opening.
const std::vector<RigModel>& hamlibRigModels();

}  // namespace marrekstal
