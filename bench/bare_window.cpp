// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison for the simulator's start: a bare Qt 6 frameless window of the console's size,
// its title and its grey, and nothing else. What the simulator takes beyond this to its first
// frame is its own. With --caption the window also shows one line of text, as every panel with
// a caption must: the least a window that shows text takes, the system's fonts read first.
// Usage: bare_window [--caption]
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
    const bool caption = argc > 1 && std::strcmp(argv[1], "--caption") == 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Marrekstal Simulator");
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle("Marrekstal Simulator - v2.7");
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(601, 369);
    if (caption) {
        auto* label = new QLabel("Alarmgeber R 7400", &window);
        label->move(20, 20);
    }
    window.show();
    return QApplication::exec();
}
