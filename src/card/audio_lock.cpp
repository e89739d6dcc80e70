// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/audio_lock.h"

#include <pthread.h>
#include <unistd.h>

namespace marrekstal {

void lendPriorityToHolder(std::mutex& mutex) {
#if defined(_POSIX_THREAD_PRIO_INHERIT) && _POSIX_THREAD_PRIO_INHERIT > 0
    // std::mutex is a POSIX mutex here; std::condition_variable waits on it as on any other.
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) {
        return;
    }
    if (pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT) == 0) {
        pthread_mutex_t* native = mutex.native_handle();
        pthread_mutex_destroy(native);
        pthread_mutex_init(native, &attr);
    }
    pthread_mutexattr_destroy(&attr);
#else
    (void)mutex;
#endif
}

}  // namespace marrekstal
