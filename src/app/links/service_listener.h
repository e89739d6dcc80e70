// SPDX-License-Identifier: GPL-3.0-or-later
// The console's events to the control service, whichever transport carries it.
#pragma once

#include <memory>

#include "app/outside_links.h"
#include "service/console_service.h"

namespace marrekstal {

class ServiceListener : public ConsoleEventListener {
  public:
    explicit ServiceListener(std::unique_ptr<ConsoleService> service)
        : service_(std::move(service)) {}
    void alarmStarted(const std::vector<std::string>& codes, const std::string& program) override {
        service_->tellAlarmStarted(codes, program);
    }
    void callSent(const std::string& code) override { service_->tellCallSent(code); }
    void backAtRest() override { service_->tellIdle(); }
    void soundFailed(const std::string& text) override { service_->tellSoundFailed(text); }
    void consoleChanged() override { service_->consoleChanged(); }
    void programEnding() override { service_->leave(); }

  private:
    std::unique_ptr<ConsoleService> service_;
};

// Null when the service could not be offered.
inline std::unique_ptr<ConsoleEventListener> listenerOf(std::unique_ptr<ConsoleService> service) {
    if (!service) {
        return nullptr;
    }
    return std::make_unique<ServiceListener>(std::move(service));
}

}  // namespace marrekstal
