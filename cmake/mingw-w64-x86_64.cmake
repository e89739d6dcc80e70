# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's mingw-w64 in its posix-threads variant (the
# C++ standard library's threads and mutexes need it). The same file builds Qt and SDL2 into the
# Windows cache (tools/windows-deps.sh), and the simulator on top of them and Hamlib.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# The Windows libraries come from the mingw-w64 sysroot and the cache of cross-built
# dependencies, never from the build machine; its programs (Qt's moc, rcc, uic) do.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
# Hamlib has a cache folder of its own (tools/windows-deps.sh --hamlib).
foreach(prefix MARREKSTAL_WINDOWS_PREFIX MARREKSTAL_WINDOWS_HAMLIB)
    if(DEFINED ENV{${prefix}})
        list(APPEND CMAKE_FIND_ROOT_PATH $ENV{${prefix}})
    endif()
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs run under 64-bit Wine, each in a prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_run.sh)
