// SPDX-License-Identifier: GPL-3.0-or-later
// The info dialog's window offscreen: its size and title over the console, the picture
// stretched, the labels' looks, and each click doing what it should.
#include "qt/info_dialog_view.h"

#include <gtest/gtest.h>

#include <memory>

#include <QAccessible>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

#include "qt/panel_fonts.h"
#include "qt_test_support.h"

// Receives the addresses the dialog asks the desktop to open, instead of a browser.
class OpenedAddresses : public QObject {
    Q_OBJECT
  public:
    QStringList urls;
  public slots:
    // Qt calls this slot by its name, given as "open" to setUrlHandler. That takes Q_OBJECT in the
    // class and the moc file included at the end, and the QUrl parameter has to stay.
    void open(const QUrl& url) { urls << url.toString(); }
};

namespace marrekstal {
namespace {

using testing::click;

// Each test gets a main window at a fixed place, an info dialog over it, and a handler that
// catches the http addresses it opens. Members are destroyed in reverse order, so the dialog goes
// before the main window and the notices it was given.
class InfoDialogViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::application();
        main_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        // A fixed place and size, from which the dialog's centred position is worked out below.
        main_window->setGeometry(40, 30, 601, 369);
        main_window->show();
        info = std::make_unique<InfoDialogView>(main_window.get(), "2.7",
                                                "http://www.example.invalid/", notices);
        QDesktopServices::setUrlHandler("http", &opened, "open");
    }
    // The handler is registered for the whole process, not for one test, and its receiver ends
    // with the fixture.
    void TearDown() override { QDesktopServices::unsetUrlHandler("http"); }

    RecordingErrorSink notices;
    std::unique_ptr<QWidget> main_window;
    std::unique_ptr<InfoDialogView> info;
    OpenedAddresses opened;
};

TEST_F(InfoDialogViewTest, AFramelessWindowOverTheConsoleWithThePictureAndTheFourLines) {
    EXPECT_FALSE(info->isVisible());
    EXPECT_EQ(info->objectName(), "info");
    EXPECT_EQ(info->windowTitle(), "Marrekstal Simulator - Info");
    EXPECT_TRUE(info->windowFlags() & Qt::FramelessWindowHint);
    info->present();
    // Centred over the main window: (601 - 417) / 2 = 92 and (369 - 281) / 2 = 44, so the dialog
    // stands at 132, 74.
    EXPECT_EQ(info->geometry(), QRect(40 + (601 - 417) / 2, 30 + (369 - 281) / 2, 417, 281));

    QLabel* name = info->label("Label1");
    QLabel* version = info->label("Label3");
    QLabel* url = info->label("url");
    QLabel* notice = info->label("Label2");
    QLabel* licence = info->label("licence");
    EXPECT_EQ(name->text(), "Marrekstal Simulator");
    EXPECT_EQ(version->text(), "Version: 2.7");
    EXPECT_EQ(url->text(), "http://www.example.invalid/");
    EXPECT_EQ(notice->text(), QString::fromUtf8(Tinfo::kRightsNotice));

    // Places from the table; every text whole on one line within the window.
    EXPECT_EQ(name->geometry().topLeft(), QPoint(16, 16));
    EXPECT_EQ(version->geometry().topLeft(), QPoint(16, 48));
    EXPECT_EQ(url->geometry().topLeft(), QPoint(16, 232));
    EXPECT_EQ(notice->geometry().topLeft(), QPoint(16, 248));
    EXPECT_EQ(licence->geometry().topLeft(), QPoint(16, 264));
    EXPECT_EQ(licence->text(), QString::fromUtf8(Tinfo::kLicence));
    EXPECT_GE(name->width(), 261);
    EXPECT_GE(url->width(), 106);
    EXPECT_EQ(notice->size(), QSize(201, 13)) << "the notice fits its place";
    for (QLabel* label : {name, version, url, notice, licence}) {
        // The size hint is the room the text needs in the label's own font, so a label at least
        // that wide cuts nothing off.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        // right() and bottom() name the last pixel inside: a window of 417 x 281 ends at column
        // 416 and row 280.
        EXPECT_LE(label->geometry().right(), 416);
        EXPECT_LE(label->geometry().bottom(), 280);
        EXPECT_FALSE(label->wordWrap());
    }

    EXPECT_EQ(version->font().pixelSize(), 11);
    EXPECT_FALSE(version->font().bold());
    EXPECT_EQ(name->font().pixelSize(), 24);
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(name->font().family(), panelFontFamily("MS Sans Serif"));
    EXPECT_TRUE(url->font().underline());
    EXPECT_EQ(url->cursor().shape(), Qt::PointingHandCursor);

    // Drawn: green letters of the name and navy ones of the address over the grey picture,
    // whose dark frame runs round the stretched window.
    const QImage drawn = info->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto has = [&](const QRect& area, QRgb colour) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // Compares exactly, so one pixel fully covered by a letter is enough, while
                // blended edges do not count. RGB32 keeps the alpha byte at 0xff, as qRgb does, so
                // the two values can be equal.
                if (drawn.pixel(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(has(name->geometry(), qRgb(0, 128, 0)));
    EXPECT_TRUE(has(url->geometry(), qRgb(0, 0, 128)));
    EXPECT_LT(qGray(drawn.pixel(416, 280)), 90);
    // A point of the sky to the right, bright against the dark corner checked before it.
    EXPECT_GT(qGray(drawn.pixel(300, 40)), 150);
}

TEST_F(InfoDialogViewTest, TheLinkOpensTheAddressAndEveryOtherLineButTheVersionCloses) {
    info->present();
    click(info->label("url"));
    EXPECT_EQ(opened.urls, QStringList{"http://www.example.invalid/"});
    EXPECT_TRUE(info->isVisible()) << "the dialog stays open";

    click(info->label("Label3"));
    EXPECT_TRUE(info->isVisible());

    // The empty name stands for the picture itself, which has no label to look up.
    for (const char* closer : {"Label1", "Label2", "licence", ""}) {
        // Shown again in each round, because the click of the round before has closed it.
        info->present();
        ASSERT_TRUE(info->isVisible());
        // The cast gives both branches of the conditional a common type, QWidget pointer.
        QWidget* target = *closer ? static_cast<QWidget*>(info->label(closer)) : info.get();
        if (*closer) {
            click(target);
        } else {
            // Pressed and let go at the same point, between the version line at the top and the
            // address at the bottom, where no label takes the click.
            testing::sendMouse(info.get(), QEvent::MouseButtonPress, QPoint(300, 120));
            testing::sendMouse(info.get(), QEvent::MouseButtonRelease, QPoint(300, 120));
        }
        EXPECT_FALSE(info->isVisible()) << (*closer ? closer : "the picture");
    }
    // Still the one address from the first click: none of the other lines opened it again.
    EXPECT_EQ(opened.urls.size(), 1);
    EXPECT_TRUE(notices.texts.empty());
}

// Where no browser takes the address, the operator is told, and the dialog stays.
TEST_F(InfoDialogViewTest, ALinkThatNoBrowserOpensSaysSo) {
    info->present();
    QLabel* url = info->label("url");
    // No handler, and no xdg-open on the path to hand the address to a browser.
    QDesktopServices::unsetUrlHandler("http");
    // PATH belongs to the whole process, so it is saved here and put back right after the click,
    // before anything else can need it.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent-marrekstal-folder");
    click(url);
    qputenv("PATH", path);
    // Exactly one notice, and it names the address that could not be opened.
    EXPECT_EQ(notices.texts,
              std::vector<std::string>{Tinfo::noBrowserText("http://www.example.invalid/")});
    EXPECT_TRUE(info->isVisible());
}

TEST_F(InfoDialogViewTest, AReaderOpensTheLinkByItsActionAndTheKeyboardByEnter) {
    info->present();
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(info->label("url"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), QString("http://www.example.invalid/"));
    // The counterpart: a line that is no link keeps the plain role of a text.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(info->label("Label2"))->role(),
              QAccessible::StaticText);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The action opens the address only once the loop runs, so the test waits; after the Enter key
    // below it is there at once.
    ASSERT_TRUE(testing::runLoopUntil([&] { return opened.urls.size() == 1; }));

    // Only the press is sent, without a release, and it goes straight to the label, so the label
    // needs no focus for it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(info->label("url"), &enter);
    // One address from the action and one from the key.
    EXPECT_EQ(opened.urls.size(), 2);
    // Tab reaches the link, but a mouse click does not move the focus to it.
    EXPECT_EQ(info->label("url")->focusPolicy(), Qt::TabFocus);
}

}  // namespace
}  // namespace marrekstal

#include "info_dialog_view_test.moc"
