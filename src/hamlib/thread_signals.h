// SPDX-License-Identifier: GPL-3.0-or-later
// The signals a radio's thread must not take: a peer that went away ends a write in an error,
// not in the signal of a broken pipe that would end the program.
#pragma once

namespace marrekstal {

// On the calling thread, for good.
void blockBrokenPipeOnThisThread();

}  // namespace marrekstal
