// SPDX-License-Identifier: GPL-3.0-or-later
// The control service on a named pipe of the user's session (Windows has no session bus):
// the same calls, answers, refusals and events as on the bus, in the pipe's language
// (pipe_protocol.h), served on a thread of its own, so that no caller holds the console's.
// Only this user reaches it: the pipe's security descriptor names the user alone, and each
// connection's process is asked for its user too.
#pragma once

#include <functional>
#include <memory>

#include "pipe/pipe_protocol.h"
#include "service/console_service.h"

namespace marrekstal {

// The transport alone, on the pipe of that name; null when it cannot be made.
std::unique_ptr<ControlTransport> openPipeTransport(ConsoleSide side,
                                                    const QString& name = controlPipeName());

// Null, without a word, when the pipe cannot be made (another instance holds it): the program
// runs on without it.
std::unique_ptr<ConsoleService> offerPipeService(Tmain& console, Scheduler& loop,
                                                 std::function<void()> raise);

// A second launch: asks the instance on the pipe to bring its window forward. True when it did.
bool activateInstanceOnPipe();

}  // namespace marrekstal
