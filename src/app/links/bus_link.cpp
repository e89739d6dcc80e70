// SPDX-License-Identifier: GPL-3.0-or-later
// The control service on the session bus, and the --press client that reaches it.
#include "app/outside_links.h"
#include "dbus/console_service.h"
#include "dbus/press_client.h"

namespace marrekstal {

const char* const kWithoutBus = "";

namespace {

class BusListener : public ConsoleEventListener {
  public:
    explicit BusListener(std::unique_ptr<ConsoleService> service) : service_(std::move(service)) {}
    void alarmStarted(const std::vector<std::string>& codes, const std::string& program) override {
        service_->tellAlarmStarted(codes, program);
    }
    void callSent(const std::string& code) override { service_->tellCallSent(code); }
    void backAtRest() override { service_->tellIdle(); }
    void soundFailed(const std::string& text) override { service_->tellSoundFailed(text); }
    void consoleChanged() override { service_->consoleChanged(); }
    void programEnding() override { service_->leaveBus(); }

  private:
    std::unique_ptr<ConsoleService> service_;
};

}  // namespace

std::unique_ptr<ConsoleEventListener> offerControlService(Tmain& console, Scheduler& loop,
                                                          std::function<void()> raise) {
    std::unique_ptr<ConsoleService> service = offerConsoleService(console, loop, std::move(raise));
    if (!service) {
        return nullptr;
    }
    return std::make_unique<BusListener>(std::move(service));
}

int pressKeysInRunningSimulator(int argc, char** argv, const std::string& keys, bool wait) {
    return pressKeys(argc, argv, keys, wait);
}

}  // namespace marrekstal
