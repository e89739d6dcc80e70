// SPDX-License-Identifier: GPL-3.0-or-later
// Why the radio could not be opened or keyed, in the operator's words: what was tried (the
// address, the port) and the likely cause, with Hamlib's own text behind it.
#pragma once

#include <string>

#include "signal/transmitter.h"

namespace marrekstal {

// A keying the radio has not confirmed `ms` after it was asked, named as radioFailure does.
std::string radioNotConfirmed(const RadioLine& line, int ms);

// `code`: Hamlib's error number; `hamlib_text`: its own words for it (may be null).
std::string radioFailure(const RadioLine& line, int code, const char* hamlib_text);

}  // namespace marrekstal
