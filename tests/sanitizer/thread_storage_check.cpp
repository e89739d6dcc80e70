// SPDX-License-Identifier: GPL-3.0-or-later
// The leak checker of the sanitizer build, tried on a dynamic thread-local block that begins
// 16 bytes past a page: there the runtime of Debian 12's compiler takes the block for an old C
// library's and reads a header that is not there, and its scan of that garbage range ends the
// program at exit, unless the test preset's ASAN_OPTIONS keep it from tracking such blocks.
// Usage: thread_storage_check MODULE [leak]
//   exit 0 and no report: the block is scanned, and what only it holds is not taken for a leak
//   leak: also loses blocks, which the checker must still report
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kPastPage = 16;
constexpr std::size_t kSteps = 100000;
// Blocks of one size come one after the other from the allocator, and the module's block (one
// pointer) is of this size.
constexpr std::size_t kBlockBytes = sizeof(void*);
void* kept[kSteps];

[[gnu::noinline]] void loseBlocks() {
    for (int i = 0; i < 100; ++i) {
        void* volatile lost = std::malloc(64);
        (void)lost;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: thread_storage_check MODULE [leak]\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    if (module == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto* hold = reinterpret_cast<void* (*)(std::size_t)>(dlsym(module, "holdInThreadStorage"));
    if (hold == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    // Steer the heap so that the next block of this size begins 16 bytes past a page.
    kept[0] = std::malloc(kBlockBytes);
    kept[1] = std::malloc(kBlockBytes);
    const auto stride =
        reinterpret_cast<std::uintptr_t>(kept[1]) - reinterpret_cast<std::uintptr_t>(kept[0]);
    std::size_t n = 2;
    while (n < kSteps &&
           (reinterpret_cast<std::uintptr_t>(kept[n - 1]) + stride) % kPage != kPastPage) {
        kept[n++] = std::malloc(kBlockBytes);
    }
    const auto block = reinterpret_cast<std::uintptr_t>(hold(256));
    if (block % kPage != kPastPage) {
        std::fprintf(stderr, "the thread-local block lies at %#zx, not %zu bytes past a page\n",
                     static_cast<std::size_t>(block), static_cast<std::size_t>(kPastPage));
        return 2;
    }
    if (argc > 2 && std::strcmp(argv[2], "leak") == 0) {
        loseBlocks();
    }
    return 0;
}
