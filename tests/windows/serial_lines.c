// SPDX-License-Identifier: GPL-3.0-or-later
// The modem lines a pseudo-terminal lacks, for a serial PTT test under Wine: Linux's ptys take
// no TIOCMGET, TIOCMSET, TIOCMBIS or TIOCMBIC (ENOTTY), so a COM port that Wine maps to one has
// no RTS to read on the other side. Preloaded into Wine, this keeps RTS and DTR for the pty
// named by SERIAL_LINES_TTY and notes each change of RTS in SERIAL_LINES_LOG as "state
// monotonic-time", the first line the state before the first change; every other descriptor
// and request goes to the C library as before.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static int lines;
static int noted = -1;

static int is_the_tty(int fd) {
    const char* tty = getenv("SERIAL_LINES_TTY");
    char link[64];
    char path[PATH_MAX];
    if (tty == NULL) {
        return 0;
    }
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, path, sizeof path - 1);
    if (size <= 0) {
        return 0;
    }
    path[size] = '\0';
    return strcmp(path, tty) == 0;
}

static void note(void) {
    const int rts = (lines & TIOCM_RTS) != 0;
    const char* log = getenv("SERIAL_LINES_LOG");
    if (rts == noted || log == NULL) {
        return;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int file = open(log, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (file < 0) {
        return;
    }
    char line[64];
    if (noted < 0 && rts) {
        // The line was low until now.
        const int length = snprintf(line, sizeof line, "0 %ld.%09ld\n", (long)now.tv_sec,
                                    now.tv_nsec);
        (void)!write(file, line, (size_t)length);
    }
    const int length = snprintf(line, sizeof line, "%d %ld.%09ld\n", rts, (long)now.tv_sec,
                                now.tv_nsec);
    (void)!write(file, line, (size_t)length);
    close(file);
    noted = rts;
}

int ioctl(int fd, unsigned long request, ...) {
    static int (*real)(int, unsigned long, ...);
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (real == NULL) {
        real = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    }
    if ((request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS ||
         request == TIOCMBIC) &&
        is_the_tty(fd)) {
        int* bits = argument;
        if (request == TIOCMGET) {
            *bits = lines;
            return 0;
        }
        if (request == TIOCMSET) {
            lines = *bits;
        } else if (request == TIOCMBIS) {
            lines |= *bits;
        } else {
            lines &= ~*bits;
        }
        note();
        return 0;
    }
    return real(fd, request, argument);
}
