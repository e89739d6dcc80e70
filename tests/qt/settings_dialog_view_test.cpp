// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog offscreen: its window and controls at their places, the check box's
// square, tick and greying by pixels, clicks reaching the model, the prefix field's typing
// limit and the tab order; a picture of it as an artifact.
#include "qt/settings_dialog_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "qt/check_box.h"
#include "qt_test_support.h"
#include "runtime/virtual_scheduler.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

namespace fs = std::filesystem;
using testing::sendMouse;

// Checks the settings dialog by building a model and a view over a settings file in a temporary
// folder, then acting on the widgets with synthetic events and reading the outcome from the model,
// the pixels or the file. A test calls `make` first, since the model, main widget and view are
// empty until then. Work on the model goes through the virtual loop, which runs a dispatched
// function before returning and puts a failure into `errors`. `resets` counts the model's
// callback, which tells a completed save from a refused one.
class SettingsDialogViewTest : public ::testing::Test {
  protected:
    SettingsDialogViewTest() {
        testing::application();
        loop.setErrorSink(&errors);
    }

    // With an empty `file` nothing is written and the model starts without a settings file.
    // Otherwise the temporary stream closes at the end of its statement, so the content is on disk
    // before FormCreate runs.
    void make(const std::string& file = "") {
        if (!file.empty()) {
            std::ofstream(path, std::ios::binary) << file;
        }
        model = std::make_unique<Teinstellung>(
            Teinstellung::Ports{path, messages, [this] { ++resets; }});
        main = std::make_unique<QWidget>();
        main->setGeometry(200, 150, 601, 369);
        view = std::make_unique<SettingsDialogView>(*model, loop, main.get());
        loop.dispatch([this] { model->FormCreate(); });
    }
    // An unknown name is reported with the name as message, but null is still returned, so callers
    // that use the result directly must pass the name of an existing box.
    CheckBoxView* box(const std::string& name) const {
        CheckBoxView* b = view->boxView(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    static QImage picture(QWidget* w) {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The point (6, 7) is the centre of the square in a box 15 px high: the square covers columns
    // 0 to 12 and rows 1 to 13.
    static void press(QWidget* w) { sendMouse(w, QEvent::MouseButtonPress, QPoint(6, 7)); }
    static void release(QWidget* w) { sendMouse(w, QEvent::MouseButtonRelease, QPoint(6, 7)); }
    // The key code is 0 and the character travels in the event's text, which is what a line edit
    // inserts. One press and release go out per UTF-16 unit.
    static void type(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &down);
            QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &up);
        }
    }

    testing::TempFolder directory{"dialog-view"};
    // Built from `directory`, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    std::string path = (directory / "kavtal.ini").string();
    VirtualScheduler loop;
    RecordingErrorSink errors;
    RecordingErrorSink messages;
    int resets = 0;
    std::unique_ptr<Teinstellung> model;
    std::unique_ptr<QWidget> main;
    // Declared after the model and the main widget it is built on. Members are destroyed in
    // reverse order, so the view goes while both still exist.
    std::unique_ptr<SettingsDialogView> view;
};

// A QColor made from a pixel value ignores the alpha byte and is opaque, so it compares equal to
// the plain RGB colours in the checks.
QColor at(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

TEST_F(SettingsDialogViewTest, FramelessWindowWithEveryControlAtItsPlace) {
    make();
    EXPECT_EQ(view->size(), QSize(400, 266));
    EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("Marrekstal Simulator - Einstellungen"));
    EXPECT_FALSE(view->isVisible()) << "created hidden";

    for (const CheckBox* b : model->boxes()) {
        const CheckBoxView* v = box(b->name());
        const DialogPlace& p = b->place();
        EXPECT_EQ(v->geometry().topLeft(), QPoint(p.left, p.top)) << b->name();
        EXPECT_EQ(v->height(), p.height) << b->name();
        // The designed width is a lower bound, because a caption may run wider in the font at
        // hand. In the next check 17 is the 13 px square plus the 4 px gap before the caption.
        EXPECT_GE(v->width(), p.width) << b->name();
        // The caption is never cut off.
        EXPECT_GE(v->width(),
                  17 + v->fontMetrics().horizontalAdvance(QString::fromStdString(b->caption())))
            << b->name();
    }
    EXPECT_EQ(view->field()->geometry(), QRect(104, 233, 19, 21));
    EXPECT_EQ(view->closeButton()->geometry(), QRect(320, 232, 73, 25));
    EXPECT_EQ(view->closeButton()->text(), QString::fromUtf8("&Schließen"));
    for (const char* name : {"Label1", "Label2", "Label3"}) {
        const auto* label = view->findChild<QLabel*>(name);
        // Stops the test here if the label is missing, since the next line reads its font through
        // the pointer.
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(label->font().underline()) << name;
    }
    EXPECT_EQ(view->findChild<QLabel*>("Label1")->geometry().topLeft(), QPoint(16, 8));
    // "MS Sans Serif" 8 points: the panel's face at 11 pixels.
    EXPECT_EQ(box("probe_checkbox")->font().pixelSize(), 11);

    // Tab order: "Schließen" first, the prefix field second.
    EXPECT_EQ(view->closeButton()->nextInFocusChain(), view->field());
}

// The file's two entries supply the states to compare: Bayern gives a ticked, enabled box and at
// the same time greys the ticked Warnung, while r7400_100 is not in the file and serves as the
// clear one.
TEST_F(SettingsDialogViewTest, CheckBoxLookBySquareTickCaptionAndGreying) {
    make("[Einstellung]\nBayern=1\nWarnung=1\n");
    // Over a red ground, so that what the box leaves undrawn shows.
    const auto drawn = [&](const char* name) {
        CheckBoxView* v = box(name);
        QImage image(v->size(), QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        QPainter p(&image);
        // DrawChildren alone leaves out the window background that render() would draw by default.
        // Without this the red ground would be covered and the checks for undrawn places could not
        // work.
        v->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage ticked = drawn("bayern_checkbox");
    // The square is 13 px high and centred in a box of 15, so it starts at row 1 and ends at row
    // 13.
    const int top = (15 - 13) / 2;
    EXPECT_EQ(at(ticked, 0, top), QColor(128, 128, 128)) << "the square's outer edge";
    // The far corner, column 12 and row 13, is white while the near one is grey, which gives the
    // square its sunken look.
    EXPECT_EQ(at(ticked, 12, top + 12), QColor(255, 255, 255));
    EXPECT_EQ(at(ticked, 1, top + 1), QColor(0, 0, 0)) << "its inner edge";
    EXPECT_EQ(at(ticked, 2, top + 2), QColor(255, 255, 255)) << "white inside";
    EXPECT_EQ(at(ticked, 5, top + 7), QColor(0, 0, 0)) << "the tick";
    EXPECT_EQ(at(ticked, 14, 7), QColor(255, 0, 0))
        << "the ground shows between square and caption";
    EXPECT_EQ(at(ticked, 0, 14), QColor(255, 0, 0)) << "and below the square";
    // Captions are drawn smoothed: count the pixels near each ink.
    const auto inked = [](const QImage& image, int from, int to, auto is_ink) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.height(); ++y) n += is_ink(at(image, x, y));
        return n;
    };
    const auto black = [](QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };
    const auto blue = [](QColor c) { return c.blue() > 160 && c.red() < 90 && c.green() < 90; };
    // Grey means channels less than 24 apart and a red value from 97 to 169. The caption's 128
    // passes, while the red ground fails on the distance between its channels, and white and the
    // button face's 192 are too light.
    const auto grey = [](QColor c) {
        return std::abs(c.red() - c.green()) < 24 && std::abs(c.green() - c.blue()) < 24 &&
               c.red() > 96 && c.red() < 170;
    };
    // Columns 13 to 16 are the gap; the caption's first letter must then leave ink in columns 17
    // to 23.
    EXPECT_EQ(inked(ticked, 13, 17, black), 0) << "the caption starts 4 px right of the square";
    EXPECT_GT(inked(ticked, 17, 24, black), 4) << "with the first letter there";

    const QImage clear = drawn("r7400_100_checkbox");
    EXPECT_EQ(at(clear, 5, top + 7), QColor(255, 255, 255)) << "no tick";

    // Disabled (the warning while Bavarian): button face inside, the tick in grey, the caption
    // grey and embossed, the blue caption gone.
    const QImage greyed = drawn("warnung_checkbox");
    EXPECT_EQ(at(greyed, 2, top + 2), QColor(192, 192, 192));
    EXPECT_EQ(at(greyed, 5, top + 7), QColor(128, 128, 128));
    EXPECT_EQ(inked(greyed, 17, greyed.width(), blue), 0);
    EXPECT_EQ(inked(greyed, 17, greyed.width(), black), 0);
    EXPECT_GT(inked(greyed, 17, greyed.width(), grey), 30);
    const QImage blue_caption = drawn("probe_checkbox");
    EXPECT_GT(inked(blue_caption, 17, blue_caption.width(), blue), 30)
        << "the four siren programs' boxes have blue captions";
    EXPECT_EQ(inked(ticked, 17, ticked.width(), blue), 0);
}

// A press on a clear box ticks it and the release that follows must leave the tick alone, whereas
// on a box already ticked the press changes nothing and the release clears it. The release
// therefore depends on what the box was before the press.
TEST_F(SettingsDialogViewTest, PressTicksAtOnceReleaseClearsAndDisabledIgnoresTheMouse) {
    make();
    CheckBoxView* probe = box("probe_checkbox");
    press(probe);
    EXPECT_TRUE(model->probe_checkbox.checked()) << "ticked as the button goes down";
    release(probe);
    EXPECT_TRUE(model->probe_checkbox.checked());
    press(probe);
    EXPECT_TRUE(model->probe_checkbox.checked());
    release(probe);
    EXPECT_FALSE(model->probe_checkbox.checked()) << "cleared as it comes up";

    press(box("pause_checkbox"));
    release(box("pause_checkbox"));
    // The clicks below prove something only if ticking pause has disabled this box. On an enabled,
    // ticked box the same press and release would clear the tick.
    ASSERT_FALSE(model->weckruf_checkbox.enabled());
    press(box("weckruf_checkbox"));
    release(box("weckruf_checkbox"));
    EXPECT_TRUE(model->weckruf_checkbox.checked()) << "a disabled box ignores the mouse";
    EXPECT_EQ(box("weckruf_checkbox")->focusPolicy(), Qt::NoFocus);

    // The space bar works a focused box as the mouse does.
    CheckBoxView* abc = box("abc_checkbox");
    // Press and release are sent apart so that the state can be read between them: the tick comes
    // with the press and survives the release, as in the first mouse click above.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(abc, &down);
    EXPECT_TRUE(model->abc_checkbox.checked());
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(abc, &up);
    EXPECT_TRUE(model->abc_checkbox.checked());
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(SettingsDialogViewTest, AReaderTicksABoxThroughItsActionAsTheMouseDoesAndNamesTheField) {
    make();
    // Qt's accessibility cache owns the returned interface, so the test must not delete it.
    QAccessibleInterface* probe = QAccessible::queryAccessibleInterface(box("probe_checkbox"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->role(), QAccessible::CheckBox);
    EXPECT_EQ(probe->text(QAccessible::Name), QString("Probealarm"));
    EXPECT_FALSE(probe->state().checked);
    probe->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(model->probe_checkbox.checked()) << "the reader's call returns first";
    // The action is queued on the loop, not carried out inside the reader's call. Running for zero
    // time carries out the waiting work without moving the virtual clock.
    loop.runFor(0);
    EXPECT_TRUE(model->probe_checkbox.checked());
    EXPECT_TRUE(probe->state().checked);

    // A disabled box says so and takes nothing.
    press(box("pause_checkbox"));
    release(box("pause_checkbox"));
    QAccessibleInterface* weckruf = QAccessible::queryAccessibleInterface(box("weckruf_checkbox"));
    EXPECT_TRUE(weckruf->state().disabled);
    // The state is remembered before the action and compared afterwards, so the check holds
    // whether pause left this box ticked or clear.
    const bool ticked = model->weckruf_checkbox.checked();
    weckruf->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    loop.runFor(0);
    EXPECT_EQ(model->weckruf_checkbox.checked(), ticked);

    EXPECT_EQ(QAccessible::queryAccessibleInterface(view->field())->text(QAccessible::Name),
              QString("Vorkennung"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view.get())->role(), QAccessible::Dialog);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(SettingsDialogViewTest, PrefixFieldTakesTwoTypedCharactersButShowsALongerOneWhole) {
    // The stored prefix is one character longer than typing allows, and without a tick in the
    // vorkennung box the field starts disabled.
    make("[Einstellung]\nKennung=123\n");
    EXPECT_EQ(view->field()->text(), "123");
    EXPECT_FALSE(view->field()->isEnabled());
    press(box("vorkennung_checkbox"));
    release(box("vorkennung_checkbox"));
    EXPECT_TRUE(view->field()->isEnabled());

    // With everything selected the first typed character replaces all of "123", which brings the
    // field from three characters down to one and makes room for a second.
    view->field()->selectAll();
    type(view->field(), "4");
    EXPECT_EQ(model->vorkennung_feld.text, "4");
    // The limit counts characters, not bytes: "4ü" is two characters but three bytes in the
    // model's UTF-8 text, and the 9 comes when the field is full.
    type(view->field(), QString::fromUtf8("ü9"));
    EXPECT_EQ(view->field()->text(), QString::fromUtf8("4ü")) << "the third character is refused";
    EXPECT_EQ(model->vorkennung_feld.text, "4ü");
}

TEST_F(SettingsDialogViewTest, SchliessenSavesHidesAndTheNextShowingIsCentredOnTheMainWindow) {
    make();
    loop.dispatch([this] { model->show(); });
    ASSERT_TRUE(view->isVisible());
    const QRect over = main->geometry();
    // The offsets are 100 and 51, so with the main widget at (200, 150) the dialog opens at (300,
    // 201).
    EXPECT_EQ(view->pos(), over.topLeft() + QPoint((601 - 400) / 2, (369 - 266) / 2));
    press(box("ccir_checkbox"));
    release(box("ccir_checkbox"));

    view->closeButton()->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(resets, 1);
    // A file that cannot be read becomes an empty string, so the search fails as an ordinary
    // expectation. The match includes the CR LF that ends the line.
    EXPECT_NE(readFile(path).value_or("").find("CCIR=1\r\n"), std::string::npos);

    // Closing by the window system does not leave without saving.
    loop.dispatch([this] { model->show(); });
    view->close();
    EXPECT_TRUE(view->isVisible());

    // Shown again while visible: it stays, comes to the front, and reads nothing.
    main->move(300, 200);
    loop.dispatch([this] { model->show(); });
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(model->ccir_checkbox.checked());

    const char* artifacts = std::getenv("MARREKSTAL_ARTIFACTS");
    // The environment variable takes precedence over the build folder. The macro has to be a
    // string literal, because the compiler joins it to "/artifacts".
    const fs::path folder = artifacts != nullptr ? artifacts : MARREKSTAL_BINARY_DIR "/artifacts";
    fs::create_directories(folder);
    EXPECT_TRUE(
        view->grab().save(QString::fromStdString((folder / "settings_dialog.png").string())));
}

TEST_F(SettingsDialogViewTest, RefusedSaveShowsItsMessageAndTheDialogStaysOpen) {
    make();
    // Nowhere to write: the settings file's folder is a regular file.
    const fs::path blocked = directory / "ordner";
    // A path below a regular file cannot be opened, so the save fails whatever the permissions
    // are.
    std::ofstream(blocked) << "keine Ablage";
    // The old view was built on the old model, so it has to go before the assignment below
    // destroys that model.
    view.reset();
    model = std::make_unique<Teinstellung>(
        Teinstellung::Ports{(blocked / "kavtal.ini").string(), messages, [this] { ++resets; }});
    view = std::make_unique<SettingsDialogView>(*model, loop, main.get());
    loop.dispatch([this] { model->FormCreate(); });
    loop.dispatch([this] { model->show(); });
    view->closeButton()->click();
    // The refusal arrives through the loop's error sink, not through the `messages` port handed to
    // the model. The count is asserted first because the next line reads element 0.
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0],
              "nach " + (blocked / "kavtal.ini").string() + " kann nicht geschrieben werden");
    EXPECT_TRUE(view->isVisible());
    // A refused save ends before the reset callback, so nothing is told to take up settings that
    // were not stored.
    EXPECT_EQ(resets, 0);
    // Still usable: a box takes a click.
    press(box("probe_checkbox"));
    EXPECT_TRUE(model->probe_checkbox.checked());
}

}  // namespace
}  // namespace marrekstal
