#include "qt/qt_console_host.h"

#include "qt/main_window.h"

namespace marrekstal {

void QtConsoleHost::closeWindow() {
    if (window_ != nullptr) {
        window_->close();
    }
}

}  // namespace marrekstal
