// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/sound_card.h"

#include <pthread.h>
#include <sched.h>

namespace marrekstal {

// Moves a card's audio thread to round-robin real time on the first fill that passes through
// AudioThreadFill.
void raiseAudioThread() {
    constexpr int kAudioThreadPriority = 4;
    int policy = SCHED_OTHER;
    sched_param param{};
    // A thread already under another policy, or whose policy cannot be read, is left as it is.
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0 || policy != SCHED_OTHER) {
        return;
    }
    param.sched_priority = kAudioThreadPriority;
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

void AudioThreadFill::operator()(std::int16_t* out, int frames) {
    if (!raised_) {
        // Set before the attempt, so a refused raise is not tried again every period.
        raised_ = true;
        raiseAudioThread();
    }
    fill_(out, frames);
}

}  // namespace marrekstal
