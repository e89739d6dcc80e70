// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's message box as the version check's notice uses it: titled with the
// application's name, its lines broken, and text from a server shown as text, never as markup.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "qt/message_box_error_sink.h"
#include "qt_test_support.h"

namespace marrekstal {
namespace {

TEST(MessageBox, ShowsServerTextPlainUnderTheApplicationsTitle) {
    testing::application();
    QApplication::setApplicationName("Marrekstal Simulator");
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
    // Reads the box while it is open, then confirms it as the operator would.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    // Should no box be found, nothing may hang the run.
    QTimer::singleShot(5000, [] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            open->close();
        }
    });
    QMessageBoxErrorSink notices(QMessageBox::NoIcon);
    notices.report(
        "Neue Version \"<b>2.8</b>\" verf\xC3\xBCgbar!\n\rDownload unter: http://x.invalid/");
    EXPECT_EQ(title, "Marrekstal Simulator");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, QString::fromUtf8("Neue Version \"<b>2.8</b>\" verfügbar!\nDownload unter: "
                                      "http://x.invalid/"));
    EXPECT_EQ(buttons, 1);
}

}  // namespace
}  // namespace marrekstal
