// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' frame offscreen: the picture itself, its size and stretch, the place over the
// main window at each showing, closing that only hides, and clicks on picture and labels.
#include "qt/dialog_window.h"

#include <gtest/gtest.h>

#include <memory>

#include <QCloseEvent>
#include <QLabel>

#include "qt_test_support.h"

namespace marrekstal {
namespace {

using testing::click;

int grey(QRgb pixel) {
    return qGray(pixel);
}

// Mean grey of an area of the picture.
int meanGrey(const QImage& image, const QRect& area) {
    long sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += grey(image.pixel(x, y));
        }
    }
    return static_cast<int>(sum / (area.width() * area.height()));
}

TEST(DialogPicture, IsAGreySkyWithTheSirenAtTheLowerRightInADarkFrame) {
    testing::application();
    const QImage& picture = dialogPicture();
    ASSERT_FALSE(picture.isNull()) << "the JPEG reader of Qt is missing";
    EXPECT_EQ(picture.size(), QSize(400, 266));
    EXPECT_TRUE(picture.isGrayscale());

    const int sky = meanGrey(picture, QRect(40, 30, 200, 100));
    EXPECT_GT(sky, 150);
    // The frame: the outermost pixels all round are dark.
    for (const QPoint at : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 265), QPoint(399, 265),
                            QPoint(200, 1), QPoint(1, 133), QPoint(398, 133), QPoint(200, 264)}) {
        EXPECT_LT(grey(picture.pixel(at)), 80) << at.x() << "," << at.y();
    }
    // Mast and mushroom roof stand dark against the sky; the left half is open sky.
    EXPECT_LT(meanGrey(picture, QRect(327, 200, 6, 60)), sky - 60);
    EXPECT_LT(meanGrey(picture, QRect(300, 130, 60, 15)), sky - 60);
    EXPECT_GT(meanGrey(picture, QRect(20, 150, 150, 100)), sky - 40);
}

class RecordingDialog : public DialogWindow {
  public:
    using DialogWindow::DialogWindow;
    int appeared = 0;

  protected:
    void aboutToAppear() override { ++appeared; }
};

class DialogWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::application();
        main_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        main_window->setGeometry(100, 80, 601, 369);
        main_window->show();
    }
    std::unique_ptr<QWidget> main_window;
};

TEST_F(DialogWindowTest, ShowsFramelessAtItsSizeInTheMiddleOfTheMainWindowEachTime) {
    RecordingDialog dialog(main_window.get(), QSize(400, 266), "Titel", "zielwahl_edit_form");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.isWindow());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowTitle(), "Titel");

    dialog.present();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.appeared, 1);
    EXPECT_EQ(dialog.geometry(), QRect(100 + 100, 80 + 51, 400, 266));

    // Moved while open, shown again: it stays where it is and only comes to the front.
    dialog.move(5, 6);
    dialog.present();
    EXPECT_EQ(dialog.pos(), QPoint(5, 6));
    EXPECT_EQ(dialog.appeared, 1);

    // Closed, the main window moved, shown again: the same object, centred anew.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    main_window->move(300, 200);
    dialog.present();
    EXPECT_EQ(dialog.appeared, 2);
    EXPECT_EQ(dialog.geometry(), QRect(300 + 100, 200 + 51, 400, 266));
}

TEST_F(DialogWindowTest, ClosingIsRefusedAndOnlyHides) {
    DialogWindow dialog(main_window.get(), QSize(400, 266), "Titel", "einstellung");
    dialog.present();
    QCloseEvent event;
    QApplication::sendEvent(&dialog, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogWindowTest, PaintsThePictureAtItsSizeAndStretchedOverAnother) {
    const QImage& picture = dialogPicture();
    DialogWindow same(main_window.get(), QSize(400, 266), "a", "a");
    same.present();
    const QImage drawn = same.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), QSize(400, 266));
    for (const QPoint at : {QPoint(0, 0), QPoint(50, 40), QPoint(330, 140), QPoint(330, 230)}) {
        EXPECT_EQ(drawn.pixel(at), picture.convertToFormat(QImage::Format_RGB32).pixel(at));
    }

    // The info dialog's 417 x 281: the dark frame lies on its edges, the siren still at the
    // lower right, scaled.
    DialogWindow wider(main_window.get(), QSize(417, 281), "b", "b");
    wider.present();
    const QImage stretched = wider.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stretched.size(), QSize(417, 281));
    for (const QPoint at : {QPoint(0, 0), QPoint(416, 0), QPoint(0, 280), QPoint(416, 280),
                            QPoint(208, 0), QPoint(416, 140)}) {
        EXPECT_LT(grey(stretched.pixel(at)), 90) << at.x() << "," << at.y();
    }
    EXPECT_LT(meanGrey(stretched, QRect(330 * 417 / 400 + 1, 210 * 281 / 266, 4, 50)),
              meanGrey(stretched, QRect(40, 30, 200, 100)) - 60);
}

TEST_F(DialogWindowTest, AClickOnThePictureIsTheDialogsAndOneOnALabelIsTheLabels) {
    DialogWindow dialog(main_window.get(), QSize(417, 281), "Info", "info");
    QLabel* label = dialog.addLabel("Label3", QRect(16, 48, 80, 13), "Version: 2.7");
    int picture_clicks = 0;
    QObject::connect(&dialog, &DialogWindow::pictureClicked, [&] { ++picture_clicks; });
    dialog.present();

    EXPECT_EQ(label->geometry(), QRect(16, 48, 80, 13));
    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_EQ(label->font().pixelSize(), 11);
    click(label);
    EXPECT_EQ(picture_clicks, 0);
    click(&dialog);
    EXPECT_EQ(picture_clicks, 1);
    // Pressed on the picture and let go outside the dialog: no click.
    testing::clickReleasingAt(&dialog, QPoint(500, 10));
    EXPECT_EQ(picture_clicks, 1);
}

}  // namespace
}  // namespace marrekstal
