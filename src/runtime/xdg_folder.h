// SPDX-License-Identifier: GPL-3.0-or-later
// The user's configuration folder by the XDG base directory rules.
#pragma once

#include <string>

namespace marrekstal {

// XDG_CONFIG_HOME when it is absolute, else HOME/.config when HOME is; ending in '/'. Empty
// when neither gives an absolute folder. Null stands for an unset variable.
std::string xdgConfigFolder(const char* xdg_config_home, const char* home);

}  // namespace marrekstal
