// Where the program file lies: the settings file belongs beside it, wherever the program was
// started from.
#include <filesystem>
#include <system_error>

#include "config/ini_file.h"

namespace marrekstal {

std::string executable_directory() {
    std::error_code error;
    // The kernel's link names the program file itself, links to it already resolved.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute()) {
        return "";
    }
    std::string directory = program.parent_path().string();
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

}  // namespace marrekstal
