// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison for the simulator's start: a bare Qt 6 frameless window of the console's size,
// its title and its grey, and nothing else. What the simulator takes beyond this to its first
// frame is its own.
#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Marrekstal Simulator");
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle("Marrekstal Simulator - v2.7");
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(601, 369);
    window.show();
    return QApplication::exec();
}
