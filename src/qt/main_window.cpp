#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

MainWindow::MainWindow(Panel& panel, Scheduler& loop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      panel_(panel),
      loop_(loop),
      popup_(new QMenu(this)) {
    setObjectName("main");
    setFocusPolicy(Qt::StrongFocus);

    popup_->setObjectName("einstellungsmenue");
    popup_->setFont(panel_font(Font{}));
    QAction* settings = popup_->addAction(QString::fromUtf8("&Einstellungen"));
    settings->setObjectName("Einstellungen1");
    QAction* info = popup_->addAction(QString::fromUtf8("&Info"));
    info->setObjectName("Info1");
    popup_->addSeparator()->setObjectName("N1");
    QAction* close_item = popup_->addAction(QString::fromUtf8("&Schließen"));
    close_item->setObjectName("Schlieen1");
    connect(settings, &QAction::triggered, this, [this] {
        if (console_ != nullptr) {
            loop_.dispatch([this] { console_->Einstellungen1Click(); });
        }
    });
    connect(info, &QAction::triggered, this, [this] {
        if (console_ != nullptr) {
            loop_.dispatch([this] { console_->Info1Click(); });
        }
    });
    connect(close_item, &QAction::triggered, this, [this] {
        if (console_ != nullptr) {
            loop_.dispatch([this] { console_->Schlieen1Click(); });
        } else {
            close();
        }
    });

    views_ = std::make_unique<PanelViews>(ViewContext{panel_, loop_, popup_}, *this);
    views_->onWindowChanged([this](const Control& window) { followWindow(window); });
    panel_.setObserver(views_.get());
    followWindow(panel_.at("main"));

    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    panel_.setObserver(nullptr);
    if (console_ != nullptr) {
        console_->setWindow(nullptr);
    }
}

void MainWindow::bindConsole(Tmain& console) {
    console_ = &console;
    console.setWindow(this);
    setCloseHandler([&console] { console.FormClose(); });
}

void MainWindow::showSettingsDialog() {
    if (dialogs_.einstellung) {
        dialogs_.einstellung();
    }
}

void MainWindow::showInfoDialog() {
    if (dialogs_.info) {
        dialogs_.info();
    }
}

void MainWindow::showTargetEditor(int ziel_nummer) {
    if (dialogs_.zielwahl_edit_form) {
        dialogs_.zielwahl_edit_form(ziel_nummer);
    }
}

void MainWindow::followWindow(const Control& window) {
    const QSize size(window.width, kHeight);
    if (this->size() != size || minimumSize() != size || maximumSize() != size) {
        // Resizing keeps the top-left corner: the window grows or shrinks on its right.
        setFixedSize(size);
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

bool MainWindow::isOwnWidget(QObject* object) const {
    if (object == nullptr || !object->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<QWidget*>(object);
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
    p.fillRect(rect(), to_qcolor(panel_.at("main").face));
}

}  // namespace marrekstal
