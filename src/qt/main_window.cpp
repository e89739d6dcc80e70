// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/main_window.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include "panel/control_names.h"
#include "qt/accessible_controls.h"
#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

namespace {

// The popup menu's items, in their order; a separator stands before "Schließen", which alone
// acts without a console: it closes the window.
struct MenuItem {
    const char* name;
    const char* caption;
    void (*handler)(Tmain& console);
    bool closes;
};
constexpr MenuItem kMenuItems[] = {
    {"Einstellungen1", "&Einstellungen", [](Tmain& c) { c.Einstellungen1Click(); }, false},
    {"Funkgeraet1", "&Funkgerät", [](Tmain& c) { c.Funkgeraet1Click(); }, false},
    {"Info1", "&Info", [](Tmain& c) { c.Info1Click(); }, false},
    {"Schlieen1", "&Schließen", [](Tmain& c) { c.Schlieen1Click(); }, true},
};

}  // namespace

MainWindow::MainWindow(const Panel& panel, PanelInput& input, Scheduler& loop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      panel_(panel),
      loop_(loop),
      popup_(new QMenu(this)) {
    setObjectName(controls::main);
    setFocusPolicy(Qt::StrongFocus);
    installAccessibleControls();

    popup_->setObjectName("einstellungsmenue");
    popup_->setFont(panelFont(Font{}));
    for (const MenuItem& item : kMenuItems) {
        if (item.closes) {
            popup_->addSeparator()->setObjectName("N1");
        }
        QAction* action = popup_->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(item.name);
        connect(action, &QAction::triggered, this, [this, item] {
            if (console_ != nullptr) {
                Tmain& console = *console_;
                loop_.dispatch([&console, item] { item.handler(console); });
            } else if (item.closes) {
                close();
            }
        });
    }

    views_ = std::make_unique<PanelViews>(ViewContext{panel_, input, loop_, popup_, &drag_}, *this);
    views_->onWindowChanged([this](const Control& window) { followWindow(window); });
    followWindow(panel_.at(controls::main));

    // The window itself holds the focus until Tab moves it to a key.
    setFocus(Qt::OtherFocusReason);

    qApp->installEventFilter(this);
}

void MainWindow::attachKeyboard(KeyState& keys, std::function<void(int)> key_down) {
    // Installed after the input block, so it runs before it and the key state follows every
    // event, also those the block keeps from the panel.
    keyboard_ = std::make_unique<KeyboardFeed>(*this, keys, loop_, std::move(key_down));
    // The handler goes through keyboard_, so the feed has to exist before a window move can start.
    drag_.onSystemMove([this](Qt::MouseButton button) { keyboard_->buttonTaken(button); });
}

bool MainWindow::focusNextPrevChild(bool next) {
    // Every tab stop in the panel's reading order, and whether it can take the focus now.
    std::vector<std::pair<ControlView*, bool>> stops;
    for (const auto& control : panel_.controls()) {
        ControlView* key = control->tab_stop ? view(control->name) : nullptr;
        if (key == nullptr) {
            continue;
        }
        // A key beyond the window's edge (the second panel of a narrow window) is not shown.
        stops.emplace_back(key, control->visible && control->enabled && key->withinWindow());
    }
    const auto reading = [](const auto& a, const auto& b) {
        const ControlView* x = a.first;
        const ControlView* y = b.first;
        return std::tuple(x->parentWidget()->x(), x->y(), x->x()) <
               std::tuple(y->parentWidget()->x(), y->y(), y->x());
    };
    std::stable_sort(stops.begin(), stops.end(), reading);
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t from = next ? -1 : n;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (stops[static_cast<std::size_t>(i)].first == focusWidget()) {
            from = i;
        }
    }
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        const std::ptrdiff_t at = ((from + (next ? step : -step)) % n + n) % n;
        if (stops[static_cast<std::size_t>(at)].second) {
            stops[static_cast<std::size_t>(at)].first->setFocus(reason);
            return true;
        }
    }
    // No key can take it: the window keeps the focus itself.
    setFocus(reason);
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const bool menu_key = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shift_f10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!menu_key && !shift_f10) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const QWidget* at = focusWidget() != nullptr ? focusWidget() : this;
    popup_->popup(at->mapToGlobal(at->rect().center()));
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

// Keeps a pointer and a captured reference, not ownership: the console must live as long as the
// menu or a close can still reach it. This replaces a close handler set earlier.
void MainWindow::bindConsole(Tmain& console) {
    console_ = &console;
    setCloseHandler([&console] { console.FormClose(); });
}

void MainWindow::controlChanged(const Control& control) {
    views_->controlChanged(control);
}

void MainWindow::followWindow(const Control& window) {
    const QSize size(window.width, kHeight);
    if (this->size() != size || minimumSize() != size || maximumSize() != size) {
        // Resizing keeps the top-left corner: the window grows or shrinks on its right, and
        // moves left as far as its screen's free area asks, so that none of it ends past the
        // edge (the /400 panel doubles the width).
        setFixedSize(size);
        if (placed_) {
            keepOnScreen();
        }
    }
    const QString caption = QString::fromStdString(window.caption);
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
    const bool blocked = !window.enabled;
    if (blocked != blocked_) {
        blocked_ = blocked;
        if (blocked_) {
            views_->cancelPresses();
        }
    }
}

// Centres on the first showing only, so a later hide and show leaves the window where it was
// moved. On a 1920 x 1080 screen at the origin, a 601 x 369 window goes to (659, 355).
void MainWindow::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->geometry();
            move(area.left() + (area.width() - width()) / 2,
                 area.top() + (area.height() - height()) / 2);
        }
    }
    QWidget::setVisible(visible);
}

void MainWindow::keepOnScreen() {
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const int overflow = x() + width() - (area.left() + area.width());
    if (overflow > 0) {
        move(std::max(area.left(), x() - overflow), y());
    }
}

bool MainWindow::isOwnWidget(QObject* object) const {
    if (object == nullptr || !object->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<QWidget*>(object);
    // isAncestorOf counts only widgets within the same window, so the popup menu and dialogs
    // parented here are not blocked.
    return widget == this || isAncestorOf(widget);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!blocked_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return isOwnWidget(watched);
        default:
            return false;
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!close_handled_) {
        // Set before the dispatch, so a close that the handler itself causes does not run it
        // again; closed() is still emitted for each close event.
        close_handled_ = true;
        if (close_handler_) {
            loop_.dispatch(close_handler_);
        }
    }
    event->accept();
    emit closed();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), toQcolor(panel_.at(controls::main).face));
}

}  // namespace marrekstal
