// SPDX-License-Identifier: GPL-3.0-or-later
// The controls that carry the window: a press on one of them moves the borderless window, as
// its title bar would. Not the keys, the covers, the lines, the bracket or a lit lamp.
#pragma once

#include <string>

namespace marrekstal {

bool dragsWindow(const std::string& control_name);

}  // namespace marrekstal
