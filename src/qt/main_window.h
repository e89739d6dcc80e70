// The console's window: borderless, silver, 369 high and 601 or 1200 wide, centred when first
// shown; it takes no input while the console has it disabled, without greying the keys.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "console/tmain.h"
#include "qt/panel_views.h"

class QMenu;
class QAction;

namespace marrekstal {

class MainWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 369;

    // Observes the panel for its whole life. `host` receives the popup menu's dialogs.
    MainWindow(Panel& panel, Scheduler& loop, ConsoleHost* host = nullptr);
    ~MainWindow() override;

    // The window's close handler (the console's FormClose), run once when the window closes.
    void setCloseHandler(std::function<void()> handler) { close_handler_ = std::move(handler); }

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

  private:
    void followWindow(const Control& window);
    bool isOwnWidget(QObject* object) const;

    Panel& panel_;
    Scheduler& loop_;
    ConsoleHost* host_;
    QMenu* popup_;
    std::unique_ptr<PanelViews> views_;
    std::function<void()> close_handler_;
    bool blocked_ = false;
    bool placed_ = false;
    bool close_handled_ = false;
};

}  // namespace marrekstal
