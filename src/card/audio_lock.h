// SPDX-License-Identifier: GPL-3.0-or-later
// The lock that a card's audio thread shares with ordinary threads (the console's, the output's
// own). The audio thread runs in real time; an ordinary thread that holds the lock may be put
// aside for a busy process for a whole time slice, and the audio thread would wait behind it
// while the server runs dry (measured under load: the audio thread waited 1.5 ms for the lock,
// where PipeWire's cycle leaves it 5 ms). A lock that lends its holder the priority of the
// thread waiting for it lets the holder finish at once.
#pragma once

#include <mutex>

namespace marrekstal {

// Makes `mutex`, unlocked and not yet used, lend its holder the priority of a thread that waits
// for it, where the system can; elsewhere it stays as it is.
void lendPriorityToHolder(std::mutex& mutex);

}  // namespace marrekstal
