// SPDX-License-Identifier: GPL-3.0-or-later
// The console's window: borderless, silver, 369 high and 601 or 1200 wide, centred when first
// shown; it takes no input while the console has it disabled, without greying the keys.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "console/tmain.h"
#include "qt/keyboard_feed.h"
#include "qt/panel_views.h"
#include "qt/window_drag.h"

class QMenu;
class QAction;

namespace marrekstal {

// Follows the panel's every change (PanelObserver), told by whoever owns the panel.
class MainWindow : public QWidget, public PanelObserver {
    Q_OBJECT

  public:
    static constexpr int kHeight = 369;

    // Views of `panel` that forward the mouse to `input` (the console, or the bare panel).
    MainWindow(const Panel& panel, PanelInput& input, Scheduler& loop);
    ~MainWindow() override;

    // The inward way to the console whose panel this is: the popup menu's items run its menu
    // handlers, and closing runs its close handler. Without a console only "Schließen" acts:
    // it closes the window.
    void bindConsole(Tmain& console);

    void controlChanged(const Control& control) override;

    // The window's close handler (the console's FormClose), run once when the window closes.
    void setCloseHandler(std::function<void()> handler) { close_handler_ = std::move(handler); }
    // The keyboard: the key state to keep, and the console's key-down handler (FormKeyDown).
    void attachKeyboard(KeyState& keys, std::function<void(int)> key_down);

    ControlView* view(const std::string& name) const { return views_->view(name); }
    QMenu& popupMenu() const { return *popup_; }
    // The console has the window disabled: mouse and keys do not reach the panel.
    bool inputBlocked() const { return blocked_; }

    // The first showing places the window in the middle of the screen.
    void setVisible(bool visible) override;

  signals:
    // The window has closed; the program ends.
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Tab and Shift+Tab: the next or the previous key that is shown and enabled, in the
    // panel's reading order (panel by panel, row by row, left to right), round the end.
    bool focusNextPrevChild(bool next) override;
    // The Menu key and Shift+F10 open the popup menu at the focused key, as a right click does.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void followWindow(const Control& window);
    bool isOwnWidget(QObject* object) const;
    // Moves the window left as far as needed for its right edge to stay on its screen.
    void keepOnScreen();

    const Panel& panel_;
    Scheduler& loop_;
    Tmain* console_ = nullptr;
    QMenu* popup_;
    WindowDrag drag_{*this};
    std::unique_ptr<PanelViews> views_;
    std::unique_ptr<KeyboardFeed> keyboard_;
    std::function<void()> close_handler_;
    bool blocked_ = false;
    bool placed_ = false;
    bool close_handled_ = false;
};

}  // namespace marrekstal
