// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/sound_card.h"

#include <pthread.h>
#include <sched.h>

namespace marrekstal {

void raiseAudioThread() {
    constexpr int kAudioThreadPriority = 4;
    sched_param param{};
    param.sched_priority = kAudioThreadPriority;
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

}  // namespace marrekstal
