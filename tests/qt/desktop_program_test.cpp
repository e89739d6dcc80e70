// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator on the desktop, offscreen: its icon at every size, its id, Qt's own texts in
// German, and dialogs and message boxes that belong to the main window.
#include "qt/desktop_program.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "qt/dialog_window.h"
#include "qt/message_box_error_sink.h"
#include "qt_test_support.h"

namespace marrekstal {
namespace {

TEST(DesktopProgram, CarriesItsIconItsIdAndQtsGermanTexts) {
    testing::application();
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    }
    // The red Alarm key fills the lower part of the plate.
    const QImage big = icon.pixmap(QSize(256, 256)).toImage();
    EXPECT_EQ(big.pixelColor(128, 170), QColor(255, 0, 0));

    appearAsDesktopProgram();
    EXPECT_EQ(QGuiApplication::desktopFileName(), "de.marrekstal.Simulator");
    showProgramIcon();
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // The line edits' context menu and the message boxes' buttons.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QString::fromUtf8("&Rückgängig"))
        << "Qt's German translation (qt6-translations-l10n) was not loaded";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
}

TEST(DesktopProgram, DialogsAndMessageBoxesBelongToTheMainWindow) {
    testing::application();
    QWidget main(nullptr, Qt::Window | Qt::FramelessWindowHint);
    main.resize(601, 369);
    main.show();

    DialogWindow dialog(&main, QSize(400, 266), "Einstellungen", "einstellung");
    dialog.present();
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), main.windowHandle());

    QMessageBoxErrorSink sink;
    sink.setWindow(&main);
    QWindow* parent_of_box = nullptr;
    bool box_found = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        box_found = box != nullptr;
        if (box) {
            parent_of_box = box->windowHandle()->transientParent();
            box->accept();
        }
    });
    QTimer::singleShot(5000, [] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            open->close();
        }
    });
    sink.report("nach /usr/bin/kavtal.ini kann nicht geschrieben werden");
    ASSERT_TRUE(box_found);
    EXPECT_EQ(parent_of_box, main.windowHandle());
}

}  // namespace
}  // namespace marrekstal
