// SPDX-License-Identifier: GPL-3.0-or-later
// A loadable module with thread-local storage of its own: the C library allocates the block on
// the first use in each thread, with malloc, wherever the heap has room.
#include <cstddef>
#include <cstdlib>

namespace {
thread_local void* held = nullptr;
}

// Keeps a fresh heap block reachable only through this module's thread-local storage, and
// answers where that storage lies.
extern "C" void* holdInThreadStorage(std::size_t bytes) {
    held = std::malloc(bytes);
    return &held;
}
