// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader reaches it through Qt's accessibility interfaces, offscreen:
// each view's role, name and state, the press action going the mouse's way, and the keys that
// open the popup menu and click the focused key. (Offscreen has no reader to tell changes to;
// the end-to-end test hears them through AT-SPI.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAccessible>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

#include "qt/main_window.h"
#include "qt_test_support.h"
#include "runtime/virtual_scheduler.h"

namespace marrekstal {
namespace {

// Shows a MainWindow over a Panel and looks at it the way assistive software does. Tests change
// the panel, whose observer is the window, and compare what reader() then finds on a view. In the
// other direction press() and key() act on the window and end in the handlers set with
// panel.onClick. A press action is carried out only when the VirtualScheduler runs, so
// loop.runFor(0) has to follow press(), while clicks made by key() have happened when it returns.
class AccessiblePanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is made.
        testing::application();
        loop.setErrorSink(&errors);
        window = std::make_unique<MainWindow>(panel, panel, loop);
        panel.setObserver(window.get());
        window->show();
        window->activateWindow();
        // A window becomes active only while the event loop runs, and keyboard focus set on a view
        // takes hold only in an active window.
        ASSERT_TRUE(testing::runLoopUntil([this] { return window->isActiveWindow(); }));
    }

    // Qt keeps the interface in its own cache and owns it, so callers must not delete it.
    QAccessibleInterface* reader(const char* name) const {
        return QAccessible::queryAccessibleInterface(window->view(name));
    }
    void press(const char* name) {
        reader(name)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    void key(int qt_key, Qt::KeyboardModifiers mods = {}) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qt_key, mods);
            // Sent to the native window rather than to a view, so Qt itself passes the key on to
            // whichever view has the focus. Delivery is complete when sendEvent returns.
            QApplication::sendEvent(window->windowHandle(), &event);
        }
    }

    VirtualScheduler loop;
    RecordingErrorSink errors;
    Panel panel;
    // Declared last and so destroyed first, while the panel and the scheduler it was given still
    // exist.
    std::unique_ptr<MainWindow> window;
};

TEST_F(AccessiblePanelTest, EachViewIsReadWithTheRoleNameAndStateOfItsKind) {
    panel.setCaption("alarmnummer", "12345");
    panel.setEnabled("button_f", true);
    panel.setDown("button_f", true);
    panel.setTextColour("zielbutton_5", colours::red);
    struct Case {
        const char* control;
        QAccessible::Role role;
        const char* name;
        // Keys that take no press, such as eGo, are expected as disabled; labels, lamps and groups
        // are not, though they take no press either.
        bool checked, disabled, invisible;
    };
    const Case cases[] = {
        {"Button1", QAccessible::Button, "1", false, false, false},
        {"button_f", QAccessible::Button, "F \xE2\x80\x93 Feueralarm", true, false, false},
        {"eGo", QAccessible::Button, "Alarm", false, true, false},
        {"zielbutton_5", QAccessible::Button, "EEEEE \xE2\x80\x93 Zieltaste 5", true, false, false},
        {"zielbutton_1", QAccessible::Button, "EEEEE \xE2\x80\x93 Zieltaste 1", true, true, true},
        {"schluessel_button", QAccessible::Button, "Schl\xC3\xBCsselschalter", false, false, false},
        {"alarmnummer", QAccessible::StaticText, "12345", false, false, false},
        {"sendenaus", QAccessible::Graphic, "Senden: aus", false, false, false},
        {"Panel3", QAccessible::Separator, "", false, false, false},
        {"Panel6", QAccessible::Grouping, "Anzeige", false, false, false},
        {"Panel1", QAccessible::Pane, "Alarmgeber R 7400/300", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QAccessibleInterface* iface = reader(c.control);
        // Stops here on a missing interface, which the lines below would otherwise dereference.
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(iface->state().checked, c.checked);
        EXPECT_EQ(iface->state().disabled, c.disabled);
        EXPECT_EQ(iface->state().invisible, c.invisible);
    }
    QAccessibleTextInterface* display = reader("alarmnummer")->textInterface();
    EXPECT_EQ(display->text(0, -1), QString("12345"));
    // The end position is not included: 1 to 3 gives the characters at 1 and 2, "23".
    EXPECT_EQ(display->text(1, 3), QString("23"));
    // Where a magnifier finds each digit: side by side, inside the display.
    const QRect shown(window->view("alarmnummer")->mapToGlobal(QPoint(0, 0)),
                      window->view("alarmnummer")->size());
    const QRect first = display->characterRect(0);
    const QRect last = display->characterRect(4);
    EXPECT_TRUE(shown.contains(first) && shown.contains(last));
    for (int i = 1; i < 5; ++i) {
        // QRect::right() is the last column inside, so the next digit starts one further: a digit
        // 8 wide at 10 ends at 17 and its neighbour begins at 18.
        EXPECT_EQ(display->characterRect(i).left(), display->characterRect(i - 1).right() + 1);
    }
    // Five digits have the positions 0 to 4; 5 is already past the end.
    EXPECT_TRUE(display->characterRect(5).isNull());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get())->role(), QAccessible::Window);

    // The second panel of a narrow window lies beyond its edge.
    EXPECT_FALSE(reader("zielbutton_21")->state().invisible);
    // Only the window's width changes, not the key's own visibility.
    panel.setWidth("main", 601);
    EXPECT_TRUE(reader("zielbutton_21")->state().invisible);
    EXPECT_TRUE(reader("zielbutton_21")->state().offscreen);
}

TEST_F(AccessiblePanelTest, ThePressActionClicksAsTheMouseDoesOnceTheCurrentHandlerIsDone) {
    std::vector<std::string> clicks;
    for (const char* key : {"Button1", "eGo", "eGo2", "zielbutton_5"}) {
        // The key's name is captured by value, because the loop variable is gone by the time the
        // handler runs.
        panel.onClick(key, [&clicks, key] { clicks.push_back(key); });
    }
    // Both Alarm keys start disabled and would ignore the press.
    panel.setEnabled("eGo", true);
    panel.setEnabled("eGo2", true);
    press("Button1");
    EXPECT_TRUE(clicks.empty()) << "the reader's call returns first";
    // Lets what is due now run; the click happens here and not inside press().
    loop.runFor(0);
    EXPECT_EQ(clicks, std::vector<std::string>{"Button1"});

    // A latching key springs back as after a click; a disabled key takes nothing, and nothing
    // takes a press while the window takes no input.
    clicks.clear();
    press("eGo");
    panel.setEnabled("eGo2", false);
    press("eGo2");
    loop.runFor(0);
    EXPECT_EQ(clicks, std::vector<std::string>{"eGo"});
    EXPECT_FALSE(panel.at("eGo").down);
    panel.setEnabled("main", false);
    press("zielbutton_5");
    loop.runFor(0);
    // The list was not cleared since the eGo press, so the same single entry means that nothing
    // was added.
    EXPECT_EQ(clicks, std::vector<std::string>{"eGo"});
    EXPECT_FALSE(panel.isPressed("zielbutton_5"));
}

TEST_F(AccessiblePanelTest, TheMenuKeyAndShiftF10OpenThePopupMenuAndEnterClicksTheFocusedKey) {
    for (const auto& [qt_key, mods] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}}) {
        // Set anew in each round, since the popup of the round before had the keyboard.
        window->view("Button2")->setFocus(Qt::TabFocusReason);
        key(qt_key, mods);
        ASSERT_TRUE(testing::runLoopUntil([&] { return window->popupMenu().isVisible(); }));
        // Closed again, or the next round would find it visible without its key having done
        // anything.
        window->popupMenu().close();
    }
    key(Qt::Key_F10);
    EXPECT_FALSE(window->popupMenu().isVisible()) << "F10 alone";

    std::vector<std::string> clicks;
    panel.onClick("Button2", [&] { clicks.push_back("Button2"); });
    window->activateWindow();
    window->view("Button2")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    // Return and the keypad's Enter are different key codes in Qt; two entries in the list show
    // that both click.
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Button2", "Button2"}));
}

}  // namespace
}  // namespace marrekstal
