// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/xdg_folder.h"

namespace marrekstal {

namespace {

bool absolute(const char* folder) {
    return folder != nullptr && folder[0] == '/';
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace

std::string xdgConfigFolder(const char* xdg_config_home, const char* home) {
    // A relative or empty XDG_CONFIG_HOME counts as unset and falls through to HOME: "cfg" with
    // HOME "/home/u" gives "/home/u/.config/". withSeparator keeps a slash already there, so "/"
    // does not become "//".
    if (absolute(xdg_config_home)) {
        return withSeparator(xdg_config_home);
    }
    if (absolute(home)) {
        return withSeparator(home) + ".config/";
    }
    return "";
}

}  // namespace marrekstal
