// The radio's PTT line through Hamlib: by CAT command, the RTS or DTR line of a serial port, a
// CM108 sound interface's GPIO or rigctld, opened ahead on a thread of its own.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/scheduler.h"
#include "signal/transmitter.h"

namespace marrekstal {

class HamlibTransmitter : public Transmitter {
  public:
    // Failures reach the console through `loop`. Silences Hamlib's own output and sets the C
    // library's number format to "C" for the whole process (Hamlib relies on it). Main thread,
    // before any other thread uses the C library's locale.
    explicit HamlibTransmitter(Scheduler& loop);
    // Unkeys and closes the radio, waiting for the line to follow.
    ~HamlibTransmitter() override;
    HamlibTransmitter(const HamlibTransmitter&) = delete;
    HamlibTransmitter& operator=(const HamlibTransmitter&) = delete;

    // Console thread, all four; each returns at once. A new line is opened ahead, untold when
    // it fails; the keying that finds it closed opens it again and tells its failure.
    void setLine(const RadioLine& line) override;
    void key(bool on) override;
    void setFailureHandler(FailureHandler handler) override { failure_ = std::move(handler); }
    // Keys `line` for `ms` and unkeys it, then tells `done` the empty text, or Hamlib's text
    // when it could not (on the console thread). Refused while the console keys the radio.
    void test(const RadioLine& line, int ms, std::function<void(const std::string&)> done);

  private:
    struct Rig;
    struct Test {
        RadioLine line;
        int ms;
        std::function<void(const std::string&)> done;
    };

    void run();
    // On the radio's thread: true when the line follows, else Hamlib's text in `error`.
    bool apply(Rig& rig, bool on, std::string& error);
    std::string runTest(const Test& test);
    void tell(std::function<void()> on_console_thread);

    Scheduler& loop_;
    FailureHandler failure_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::mutex mutex_;
    std::condition_variable wake_;
    RadioLine line_;
    std::uint64_t line_generation_ = 0;
    bool wanted_on_ = false;
    std::uint64_t wanted_generation_ = 0;  // one per key(), so each change is carried out
    std::optional<Test> test_;
    bool stop_ = false;
    std::thread thread_;
};

// A rig model of Hamlib's own list.
struct RigModel {
    int number;
    std::string name;  // maker and model
};
// Every model Hamlib knows, by number.
std::vector<RigModel> hamlibRigModels();

}  // namespace marrekstal
