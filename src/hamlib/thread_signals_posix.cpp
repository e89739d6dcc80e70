// SPDX-License-Identifier: GPL-3.0-or-later
#include <pthread.h>

#include <csignal>

#include "hamlib/thread_signals.h"

namespace marrekstal {

void blockBrokenPipeOnThisThread() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // SIG_BLOCK adds to the mask, so signals already blocked stay so; threads started later
    // inherit it.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace marrekstal
