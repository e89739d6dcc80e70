// SPDX-License-Identifier: GPL-3.0-or-later
// The target key editor's window offscreen: its controls at their places, the tab order, the
// list, typing that stops at five characters without cutting a longer stored text, the button
// that saves, and a refused save that keeps the window open with its message.
#include "qt/target_key_editor_view.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include "panel/panel.h"
#include "qt/main_window.h"
#include "qt_test_support.h"
#include "runtime/virtual_scheduler.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

// Checks the target key editor by loading a key from a temporary settings file with `showFor`,
// editing through synthetic key, clipboard and drop events, and comparing the widgets, the form's
// text members and the saved bytes. The form and the view share one state: edits in the widgets
// reach `editor`, and its `Button1Click` writes the file and calls the reset callback counted in
// `resets`. Calls on the form are dispatched on the virtual loop, whose sink `messages` collects a
// refused save.
class EditorViewTest : public ::testing::Test {
  protected:
    EditorViewTest() {
        // The form member already exists when this body writes the file, so the tests rely on
        // `showFor` to read the values. Key 5 has ordinary values; key 8 has texts longer than the
        // five characters that can be typed.
        std::ofstream(path, std::ios::binary)
            << "[KavTal]\r\nZiel5=12345\r\nKlartext5=Wehr\r\nDoppel5=2\r\n"
               "Ziel8=abcdefg\r\nKlartext8=LangerText\r\nDoppel8=0\r\n";
        loop.setErrorSink(&messages);
        main.setGeometry(100, 80, 601, 369);
        view = std::make_unique<TargetKeyEditorView>(editor, loop, &main);
    }
    // The view ends while the editor, the loop and the main widget it was built on are still
    // alive. A QWidget deletes its remaining children, so a child held by a unique_ptr must be
    // gone before its parent.
    ~EditorViewTest() override { view.reset(); }

    // Sends one press and one release. Keys such as Backspace work by their code and need no text,
    // which is why the text is empty by default.
    void type(QWidget* widget, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }
    void typeText(QWidget* widget, const QString& text) {
        // Qt's codes for letters are those of the ASCII capitals, so "h" is sent with the code of
        // "H" and the text "h". A character beyond ASCII has no such code here and is carried by
        // its text alone.
        for (const QChar c : text) {
            type(widget,
                 c.unicode() < 128 ? static_cast<int>(c.toUpper().unicode())
                                   : static_cast<int>(Qt::Key_unknown),
                 QString(c));
        }
    }
    // Dereferences the optional result, so it may be called only while the settings file exists.
    std::string file() const { return *readFile(path); }

    QApplication& app = testing::application();  // before any widget
    testing::TempFolder folder{"editor-view"};
    const std::string path = (folder / "kavtal.ini").string();
    VirtualScheduler loop;
    RecordingErrorSink messages;
    int resets = 0;
    Tzielwahl_edit_form editor{path, [this] { ++resets; }};
    QWidget main;
    std::unique_ptr<TargetKeyEditorView> view;
};

TEST_F(EditorViewTest, ControlsAtTheirPlacesInTabOrderOverThePicture) {
    EXPECT_FALSE(view->isVisible()) << "created hidden";
    EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(view->size(), QSize(400, 266));
    struct Place {
        const char* name;
        QRect rect;
    };
    const Place places[] = {
        {"ton1", QRect(32, 80, 41, 21)},
        {"text1", QRect(96, 80, 41, 21)},
        {"ComboBox1", QRect(160, 80, 145, 21)},
        {"Button1", QRect(320, 232, 73, 25)},
    };
    for (const Place& p : places) {
        auto* widget = view->findChild<QWidget*>(p.name);
        ASSERT_NE(widget, nullptr) << p.name;
        EXPECT_EQ(widget->geometry(), p.rect) << p.name;
    }
    // Labels at their places; a text that runs wider in the stand-in face is not cut.
    struct LabelPlace {
        const char* name;
        QPoint at;
        int min_width;
        const char* text;
    };
    const LabelPlace labels[] = {
        {"Label4", QPoint(32, 16), 283, "Zielwahltaste einstellen:"},
        {"Label1", QPoint(32, 64), 28, "5-Ton"},
        {"Label2", QPoint(96, 64), 35, "Klartext"},
        {"Label3", QPoint(160, 64), 104, "Weckton / Doppelton"},
    };
    for (const LabelPlace& l : labels) {
        auto* label = view->findChild<QLabel*>(l.name);
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->pos(), l.at) << l.name;
        EXPECT_GE(label->width(), l.min_width) << l.name;
        // Compares with the text's width in the font actually used, so a label must grow beyond
        // its designed minimum where that font runs wider.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << l.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
    }
    auto* heading = view->findChild<QLabel*>("Label4");
    EXPECT_TRUE(heading->font().bold());
    // At 96 pixels to the inch 18 points are 18 * 96 / 72 = 24 pixels; the 8 points below come to
    // 10.67, rounded to 11.
    EXPECT_EQ(heading->font().pixelSize(), 24) << "18 points";
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(view->ton1()->font().pixelSize(), 11) << "8 points";
    EXPECT_EQ(view->button1()->text(), QString::fromUtf8("&Schließen"));

    EXPECT_EQ(view->ton1()->nextInFocusChain(), view->text1());
    EXPECT_EQ(view->text1()->nextInFocusChain(), view->comboBox1());
    // An editable combo box has child widgets that can stand in the focus chain themselves. They
    // are passed over until the first widget outside the box, which must be the button.
    QWidget* after_combo = view->comboBox1()->nextInFocusChain();
    while (after_combo != nullptr && view->comboBox1()->isAncestorOf(after_combo))
        after_combo = after_combo->nextInFocusChain();
    EXPECT_EQ(after_combo, view->button1());

    // A reader names each field by its column's heading, and the dialog by its own.
    struct Named {
        const char* field;
        const char* heading;
        const char* name;
    };
    for (const Named& n : {Named{"ton1", "Label1", "5-Ton"}, Named{"text1", "Label2", "Klartext"},
                           Named{"ComboBox1", "Label3", "Weckton / Doppelton"}}) {
        auto* widget = view->findChild<QWidget*>(n.field);
        EXPECT_EQ(widget->accessibleName(), QString(n.name)) << n.field;
        // The buddy link is checked besides the accessible name, as it ties the visible heading to
        // its field.
        EXPECT_EQ(view->findChild<QLabel*>(n.heading)->buddy(), widget) << n.field;
    }
    EXPECT_EQ(view->accessibleName(), QString("Zielwahltaste einstellen"));

    // The labels let the picture through: a pixel of a label's empty part is the picture's.
    const QImage shot = view->grab().toImage();
    auto* label3 = view->findChild<QLabel*>("Label3");
    // The label's top right pixel lies beside or above its letters. At the minimum width of 104 it
    // is (263, 64), and since the label sits directly in the dialog the same coordinates fit the
    // picture.
    const QPoint blank = label3->geometry().topLeft() + QPoint(label3->width() - 1, 0);
    EXPECT_EQ(shot.pixel(blank), dialogPicture().pixel(blank));
}

TEST_F(EditorViewTest, ListHoldsItsSevenEntriesAndStartsWithThePrompt) {
    QComboBox* list = view->comboBox1();
    EXPECT_TRUE(list->isEditable());
    ASSERT_EQ(list->count(), 7);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(list->itemText(k), QString::fromUtf8(Tzielwahl_edit_form::kEntries[k]));
    EXPECT_EQ(list->currentText(), QString::fromUtf8("Bitte wählen:"));
    // Entries count from 0, so 5 is the sixth of the seven.
    list->setCurrentIndex(5);
    EXPECT_EQ(editor.combo_text, "ABC-Alarm") << "a choice from the list reaches the model";
}

TEST_F(EditorViewTest, OpensCentredWithTheKeysValuesAndReloadsForAnotherKey) {
    loop.dispatch([&] { editor.showFor(5); });
    ASSERT_TRUE(view->isVisible());
    // The main widget is at (100, 80), and the offsets (601 - 400) / 2 = 100 and (369 - 266) / 2 =
    // 51 put the editor at (200, 131).
    EXPECT_EQ(view->pos(), QPoint(100 + 100, 80 + 51));
    EXPECT_EQ(view->ton1()->text(), "12345");
    EXPECT_EQ(view->text1()->text(), "Wehr");
    EXPECT_EQ(view->comboBox1()->currentText(), "Probealarm");
    // The main widget moves while the editor is open, so a view that was placed again on the
    // second `showFor` would show up as a changed position.
    main.move(300, 200);
    loop.dispatch([&] { editor.showFor(8); });
    EXPECT_EQ(view->pos(), QPoint(100 + 100, 80 + 51)) << "placed only when it opens";
    EXPECT_EQ(view->ton1()->text(), "abcdefg") << "a longer stored address is shown whole";
    // Setting a line edit's text leaves the cursor at the end, which would scroll a long address
    // out of sight at its start; the view has to bring it back to 0.
    EXPECT_EQ(view->ton1()->cursorPosition(), 0) << "from its start";
    EXPECT_EQ(view->comboBox1()->currentText(), "Weckton / Kanalbelegton");
    QCloseEvent close;
    QApplication::sendEvent(view.get(), &close);
    EXPECT_TRUE(view->isVisible()) << "the only way out is the button";
}

TEST_F(EditorViewTest, TypingStopsAtFiveCharactersAndALongerStoredTextIsSavedUnchanged) {
    loop.dispatch([&] { editor.showFor(8); });
    QLineEdit* address = view->ton1();
    // Position 7 is the end of "abcdefg". The field already holds more than five characters, so
    // the typed one is refused and the stored ones stay.
    address->setCursorPosition(7);
    typeText(address, "h");
    EXPECT_EQ(address->text(), "abcdefg") << "no typing beyond five";
    EXPECT_EQ(editor.ton1, "abcdefg");

    // The stored caption, longer than five, stays whole through a save.
    loop.dispatch([&] { editor.Button1Click(); });
    EXPECT_NE(file().find("Klartext8=LangerText\r\n"), std::string::npos);
    EXPECT_NE(file().find("Ziel8=abcdefg\r\n"), std::string::npos);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(view->isVisible());

    loop.dispatch([&] { editor.showFor(5); });
    QLineEdit* caption = view->text1();
    caption->selectAll();
    type(caption, Qt::Key_Backspace);
    // Six characters are typed into the emptied field and the sixth, "!", is refused. "Ü" counts
    // as one although it takes two bytes in the form's text.
    typeText(caption, QString::fromUtf8("Übung!"));
    EXPECT_EQ(caption->text(), QString::fromUtf8("Übung"));
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the "b" of "bung" would become part of the escape.
    EXPECT_EQ(editor.text1,
              "\xC3\x9C"
              "bung");
    type(caption, Qt::Key_Backspace);
    EXPECT_EQ(editor.text1,
              "\xC3\x9C"
              "bun")
        << "deleting always works";
}

// Each edit of a field of key 7 (never programmed, so both fields start as "0"), then the
// bytes the save stores. A paste keeps the first characters that fit, wherever it lands and
// whatever it replaces; what the file cannot hold never enters the field.
TEST_F(EditorViewTest, PastesDropsAndTypingStoreTheFirstCharactersThatFit) {
    // The helpers below return steps that run later in the case loop, so each lambda keeps its own
    // copy of its arguments instead of referring to parameters that are gone by then.
    const auto paste = [](const QString& text) {
        return [text](QLineEdit* field) {
            QApplication::clipboard()->setText(text);
            field->paste();
        };
    };
    const auto select = [](int from, int length) {
        return [from, length](QLineEdit* field) { field->setSelection(from, length); };
    };
    const auto at = [](int position) {
        return [position](QLineEdit* field) { field->setCursorPosition(position); };
    };
    const auto drop = [](int position, const QString& text) {
        return [position, text](QLineEdit* field) {
            QMimeData data;
            data.setText(text);
            // The first point of the field that drops at that position.
            QPoint place(0, field->height() / 2);
            // Walks right one pixel at a time until the field maps the point to the wanted cursor
            // position. The width bounds the search, so it ends even if no pixel matches.
            while (place.x() < field->width() && field->cursorPositionAt(place) != position) {
                place.rx()++;
            }
            // A drag enters the field before anything can be dropped on it.
            QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &enter);
            QDropEvent event(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &event);
        };
    };
    using Step = std::function<void(QLineEdit*)>;
    struct Case {
        const char* what;
        bool caption;       // text1, else ton1
        const char* start;  // typed over the "0" first, unless empty
        std::vector<Step> steps;
        std::string stored;  // Windows-1252 bytes
    };
    // The "e" and the combining accent are two code points that compose to one "é", so the word
    // takes four places and is stored with the single byte E9.
    const QString decomposed = QString::fromUtf8("Cafe\xCC\x81");
    // The room left is five minus what stays. For "12345" with "34" selected three characters
    // stay, so two of "abcdef" fit and give "12ab5"; pasting "abcd" before "123" gives "ab123".
    // Characters the file cannot hold take no room: the omega is dropped, while the euro sign is
    // kept as byte 80.
    const std::vector<Case> cases = {
        {"paste over all", false, "", {select(0, 1), paste("1234567890")}, "12345"},
        {"paste over all ending as the old text",
         false,
         "",
         {select(0, 1), paste("123450")},
         "12345"},
        {"a caption over all", true, "", {select(0, 1), paste("ABCDEFG0")}, "ABCDE"},
        {"paste over part", false, "12345", {select(2, 2), paste("abcdef")}, "12ab5"},
        {"paste at the start", false, "123", {at(0), paste("abcd")}, "ab123"},
        {"paste in the middle", false, "1234", {at(2), paste("xyz")}, "12x34"},
        {"paste at the end", false, "12", {at(2), paste("abcdef")}, "12abc"},
        {"typing over a selection",
         false,
         "12345",
         {select(1, 3), [this](QLineEdit* f) { typeText(f, "x"); }},
         "1x5"},
        {"drag and drop", false, "123", {drop(1, "abcdef")}, "1ab23"},
        {"a decomposed letter", true, "", {select(0, 1), paste(decomposed)}, "Caf\xE9"},
        {"characters the file cannot hold",
         true,
         "",
         {select(0, 1), paste(QString::fromUtf8("A\xCE\xA9"
                                                "B\xE2\x82\xAC"))},
         "AB\x80"},
        {"an accent that composes to nothing",
         true,
         "",
         {select(0, 1), paste(QString::fromUtf8("x\xCC\x81y"))},
         "xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the file key 7 has no stored values in any case, so every round starts from "0"
        // and the text found after the save comes from that round.
        std::filesystem::remove(path);
        loop.dispatch([&] { editor.showFor(7); });
        QLineEdit* field = c.caption ? view->text1() : view->ton1();
        ASSERT_EQ(field->text(), "0");
        // An empty `start` leaves the "0" in place for steps that select and replace it.
        if (*c.start != '\0') {
            field->selectAll();
            typeText(field, c.start);
        }
        for (const Step& step : c.steps) {
            step(field);
        }
        EXPECT_EQ((c.caption ? editor.text1 : editor.ton1), field->text().toStdString())
            << "what is shown is what is stored";
        loop.dispatch([&] { editor.Button1Click(); });
        const std::string key = c.caption ? "Klartext7=" : "Ziel7=";
        // The line ends on both sides pin the match to a whole line, so a stored value that is too
        // long, or a key that merely ends the same way, does not pass.
        EXPECT_NE(file().find("\r\n" + key + c.stored + "\r\n"), std::string::npos) << file();
    }
}

TEST_F(EditorViewTest, ButtonSavesWhatWasTypedOrShowsTheRefusalAndStaysOpen) {
    loop.dispatch([&] { editor.showFor(5); });
    view->ton1()->selectAll();
    typeText(view->ton1(), "54321");
    view->text1()->selectAll();
    typeText(view->text1(), "Neu");
    view->comboBox1()->lineEdit()->selectAll();
    // Typed in lower case into the box's inner line edit, it is still saved as Doppel5=5, the
    // index of "ABC-Alarm" in the list.
    typeText(view->comboBox1()->lineEdit(), "abc-alarm");

    // Taking away the write permission makes the first save fail while the file stays readable; it
    // is given back below so that the same typing can be saved by a second click.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    view->button1()->click();
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"nach " + path + " kann nicht geschrieben werden"}));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(view->ton1()->text(), "54321") << "the typing is kept for another try";

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    view->button1()->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(resets, 1);
    // The whole file is compared, which also shows that the lines of key 8 and the order of the
    // entries are left as they were.
    EXPECT_EQ(file(),
              "[KavTal]\r\nZiel5=54321\r\nKlartext5=Neu\r\nDoppel5=5\r\n"
              "Ziel8=abcdefg\r\nKlartext8=LangerText\r\nDoppel8=0\r\n");
}

// The console's window takes no input while it sends; the editor over it still does, so a save
// during a call is possible.
TEST_F(EditorViewTest, TakesInputWhileTheConsolesWindowIsBlocked) {
    Panel panel;
    MainWindow console_window(panel, panel, loop);
    // The window must be the panel's observer before "main" is disabled, as this is how the change
    // reaches it.
    panel.setObserver(&console_window);
    // Declared after the console window, so it is destroyed first. It works on the fixture's form,
    // which is why the result can be read from `editor`.
    TargetKeyEditorView over_console(editor, loop, &console_window);
    console_window.show();
    panel.setEnabled("main", false);
    // If the console window still took input, the typing below would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(console_window.inputBlocked());
    loop.dispatch([&] { editor.showFor(5); });
    over_console.text1()->selectAll();
    typeText(over_console.text1(), "Neu");
    EXPECT_EQ(editor.text1, "Neu");
    testing::click(over_console.button1());
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(over_console.isVisible());
    EXPECT_NE(file().find("Klartext5=Neu\r\n"), std::string::npos);
}

}  // namespace
}  // namespace marrekstal
