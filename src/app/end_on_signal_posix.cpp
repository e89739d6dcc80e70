// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>

#include "app/end_on_signal.h"

namespace marrekstal {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler only writes the signal's number, the loop reads it.
int signal_pipe[2] = {-1, -1};
// 0 until a signal is read from the pipe, then the number of the first one. The loop sets it, not
// the handler.
std::atomic<int> caught{0};
std::function<void()>& firstOnSignal() {
    static std::function<void()> first;
    return first;
}

// Restricted to write(), which is allowed in a signal handler. errno is restored because the
// interrupted code may be about to read it.
void onSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(signal_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void endLoopOnSignal() {
    // Non-blocking on both ends: the handler cannot hang on a full pipe, and the read loop below
    // stops once it is empty. On failure no handler is installed.
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier =
        new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char byte = 0;
        while (read(signal_pipe[0], &byte, 1) == 1) {
            // Only the first signal acts; later ones are drained. SIGTERM, 15, ends the loop with
            // 143.
            if (caught.load() == 0) {
                caught = byte;
                if (firstOnSignal()) {
                    firstOnSignal()();
                }
                // Every loop ends, a message box's own included.
                QCoreApplication::exit(128 + byte);
            }
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kEndingSignals) {
        sigaction(number, &action, nullptr);
    }
}

void whenEndedBySignal(std::function<void()> first) {
    firstOnSignal() = std::move(first);
}

void dieOfCaughtSignal() {
    const int number = caught.load();
    if (number == 0) {
        return;
    }
    // The default action must be back first, or raise() would merely run onSignal again and
    // return.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

}  // namespace marrekstal
