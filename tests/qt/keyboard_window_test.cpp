// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard and the mouse on the real window offscreen: key events as virtual-key codes into
// the key state and the console's handler, which keys reach the console, Tab and Space on the
// keys, and the window dragged from the controls that carry it.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

#include "qt/main_window.h"
#include "qt/window_system_keys.h"
#include "qt_test_support.h"
#include "runtime/virtual_scheduler.h"

namespace marrekstal {
namespace {

// Drives a MainWindow with synthetic Qt events and checks what comes out at three places: the key
// state, the handler given to attachKeyboard, and the window's focus or position. The fixture
// builds the window over a panel and shows it, and its handler logs each code together with the
// key state at that moment. Key helpers send to the native window handle, so events take the
// window's own route; mouse events go to the handle or straight to one control's view. Sending is
// synchronous, so results can be checked on the next line. Focus and held keys carry over between
// steps, so tests release keys or reset the focus where that matters.
class KeyboardWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application object has to exist before a widget is built, so this comes ahead of the
        // window.
        testing::application();
        // An exception thrown by the key handler is expected to end up in this sink, where a test
        // can read its text.
        loop.setErrorSink(&errors);
        window = std::make_unique<MainWindow>(panel, panel, loop);
        panel.setObserver(window.get());
        // Both lists grow in the same call, so entry i of down_at_event belongs to entry i of
        // seen. The state is read inside the handler because a later look could not tell whether
        // the key was marked down before or after the call.
        window->attachKeyboard(keys, [this](int code) {
            seen.push_back(code);
            down_at_event.push_back(keys.down(code));
        });
        window->show();
        window->activateWindow();
        // Focus checks depend on an active window, and activation arrives through the event loop.
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(testing::runLoopUntil([this] { return window->isActiveWindow(); }));
    }

    // The native handle is null until the window has been created, which show() in SetUp sees to.
    QWindow* handle() const { return window->windowHandle(); }
    // A key event as the window system delivers it: to the window, which passes it on.
    static void key(QObject* to, QEvent::Type type, int qt_key, Qt::KeyboardModifiers mods = {},
                    quint32 scan = 0, quint32 sym = 0, bool repeat = false) {
        // The scan code and keysym go in as the native codes, with no native modifiers and no
        // text. A helper call that leaves them out sends 0 for both.
        QKeyEvent event(type, qt_key, mods, scan, sym, 0, QString(), repeat);
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        QApplication::sendEvent(to, &event);
    }
    void press(int qt_key, Qt::KeyboardModifiers mods = {}, quint32 scan = 0, quint32 sym = 0) {
        key(handle(), QEvent::KeyPress, qt_key, mods, scan, sym);
    }
    void release(int qt_key, Qt::KeyboardModifiers mods = {}, quint32 scan = 0, quint32 sym = 0) {
        key(handle(), QEvent::KeyRelease, qt_key, mods, scan, sym);
    }
    // The local position is always (5, 5) and just the global one varies, so a drag has to be
    // worked out from global positions.
    static void mouse(QObject* to, QEvent::Type type, Qt::MouseButton button, QPoint global) {
        // Qt reports the buttons still held after the event: none once the button is up, the
        // button itself during a press or a move.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        // A move has no button that caused it, so it names NoButton and shows the dragging button
        // among the held ones.
        QMouseEvent event(type, QPointF(5, 5), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    // Starts from wherever the focus is and notes the name after each step, so the starting key
    // itself is not in the list. The Tab presses are not released, so Tab stays down in the key
    // state afterwards.
    std::vector<std::string> tabOrder(int steps, bool forward) {
        std::vector<std::string> order;
        for (int i = 0; i < steps; ++i) {
            press(forward ? Qt::Key_Tab : Qt::Key_Backtab);
            QWidget* focus = window->focusWidget();
            // The window itself is written as "main", which shows that no key has the focus.
            order.push_back(focus == window.get() ? "main" : focus->objectName().toStdString());
        }
        return order;
    }

    // The window works on the objects declared before it, so this order matters: members are
    // destroyed in reverse, and the window goes before the panel, the key state and the scheduler.
    VirtualScheduler loop;
    RecordingErrorSink errors;
    Panel panel;
    KeyState keys;
    std::unique_ptr<MainWindow> window;
    std::vector<int> seen;            // the codes the console's handler got
    std::vector<bool> down_at_event;  // whether that code was down as the handler ran
};

TEST_F(KeyboardWindowTest, KeyEventsReachTheConsoleAsVirtualKeyCodes) {
    // One key as Qt reports it, and the code the console must get. The keypad modifier, scan code
    // and keysym are part of it because the Qt key alone is not enough: Key_5 is 101 on the keypad
    // (96 + 5) but 53 in the top row.
    struct Case {
        const char* name;
        int qt_key;
        Qt::KeyboardModifiers mods;
        quint32 scan, sym;
        int code;
    };
    // Several rows differ in a single input to pin down what decides the code. Ctrl, for example,
    // gives 163 from its keysym alone or its scan code alone, and the sideless 17 when both are 0.
    const Case cases[] = {
        {"keypad 5 with NumLock", Qt::Key_5, Qt::KeypadModifier, 84, 0xffb5, 101},
        {"keypad 0", Qt::Key_0, Qt::KeypadModifier, 90, 0xffb0, 96},
        {"top-row 5", Qt::Key_5, {}, 14, 0x35, 53},
        {"letter f", Qt::Key_F, {}, 41, 0x66, 70},
        {"capital F with Shift", Qt::Key_F, Qt::ShiftModifier, 41, 0x46, 70},
        {"Shift", Qt::Key_Shift, {}, 50, 0xffe1, 16},
        {"Alt", Qt::Key_Alt, {}, 64, 0xffe9, 18},
        {"Esc", Qt::Key_Escape, {}, 9, 0xff1b, 27},
        {"left Ctrl by keysym", Qt::Key_Control, {}, 0, 0xffe3, 162},
        {"right Ctrl by keysym", Qt::Key_Control, {}, 0, 0xffe4, 163},
        {"right Ctrl by scan code", Qt::Key_Control, {}, 105, 0, 163},
        {"Ctrl of no known side", Qt::Key_Control, {}, 0, 0, 17},
        {"Backspace", Qt::Key_Backspace, {}, 22, 0xff08, 8},
        {"Tab", Qt::Key_Tab, {}, 23, 0xff09, 9},
        {"Shift-Tab", Qt::Key_Backtab, Qt::ShiftModifier, 23, 0xfe20, 9},
        {"keypad 5 without NumLock", Qt::Key_Clear, Qt::KeypadModifier, 84, 0xff9d, 12},
        {"Enter", Qt::Key_Return, {}, 36, 0xff0d, 13},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 104, 0xff8d, 13},
        {"Pause", Qt::Key_Pause, {}, 127, 0xff13, 19},
        {"CapsLock", Qt::Key_CapsLock, {}, 66, 0xffe5, 20},
        {"Space", Qt::Key_Space, {}, 65, 0x20, 32},
        {"Page Up", Qt::Key_PageUp, {}, 112, 0xff55, 33},
        {"Page Down", Qt::Key_PageDown, {}, 117, 0xff56, 34},
        {"End", Qt::Key_End, {}, 115, 0xff57, 35},
        {"Home", Qt::Key_Home, {}, 110, 0xff50, 36},
        {"Left", Qt::Key_Left, {}, 113, 0xff51, 37},
        {"Up", Qt::Key_Up, {}, 111, 0xff52, 38},
        {"Right", Qt::Key_Right, {}, 114, 0xff53, 39},
        {"Down", Qt::Key_Down, {}, 116, 0xff54, 40},
        {"keypad 8 without NumLock", Qt::Key_Up, Qt::KeypadModifier, 80, 0xff97, 38},
        {"Print", Qt::Key_Print, {}, 107, 0xff61, 44},
        {"Insert", Qt::Key_Insert, {}, 118, 0xff63, 45},
        {"Delete", Qt::Key_Delete, {}, 119, 0xffff, 46},
        {"left Windows key", Qt::Key_Meta, {}, 133, 0xffeb, 91},
        {"Menu", Qt::Key_Menu, {}, 135, 0xff67, 93},
        {"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, 63, 0xffaa, 106},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, 86, 0xffab, 107},
        {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, 82, 0xffad, 109},
        {"keypad comma with NumLock", Qt::Key_Comma, Qt::KeypadModifier, 91, 0xffac, 110},
        {"keypad /", Qt::Key_Slash, Qt::KeypadModifier, 106, 0xffaf, 111},
        {"F1", Qt::Key_F1, {}, 67, 0xffbe, 112},
        {"F12", Qt::Key_F12, {}, 96, 0xffc9, 123},
        {"NumLock", Qt::Key_NumLock, {}, 77, 0xff7f, 144},
        {"ScrollLock", Qt::Key_ScrollLock, {}, 78, 0xff14, 145},
        {"\xC3\xBC", Qt::Key_Udiaeresis, {}, 34, 0xfc, 186},
        {"plus", Qt::Key_Plus, {}, 35, 0x2b, 187},
        {"comma", Qt::Key_Comma, {}, 59, 0x2c, 188},
        {"minus", Qt::Key_Minus, {}, 61, 0x2d, 189},
        {"full stop", Qt::Key_Period, {}, 60, 0x2e, 190},
        {"\xC3\xB6", Qt::Key_Odiaeresis, {}, 47, 0xf6, 192},
        {"\xC3\x9F", Qt::Key_ssharp, {}, 20, 0xdf, 219},
        {"\xC3\xA4", Qt::Key_Adiaeresis, {}, 48, 0xe4, 222},
        {"less than", Qt::Key_Less, {}, 94, 0x3c, 226},
        {"exclamation mark with Shift", Qt::Key_Exclam, Qt::ShiftModifier, 10, 0x21, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        down_at_event.clear();
        press(c.qt_key, c.mods, c.scan, c.sym);
        // Exactly one call per press. It is an ASSERT because the next check reads
        // down_at_event[0], which must exist.
        ASSERT_EQ(seen, std::vector<int>{c.code});
        EXPECT_EQ(down_at_event[0], c.code != 0) << "the state as at the event";
        // A Ctrl key of known side also counts as the plain Ctrl, so two codes are down at once
        // here.
        if (c.code == 162 || c.code == 163) {
            EXPECT_TRUE(keys.down(vk::control));
        }
        release(c.qt_key, c.mods, c.scan, c.sym);
        // -1 means that no key is down. After a sided Ctrl this also proves that the release
        // cleared the plain code along with the sided one.
        EXPECT_EQ(keys.lowestDown(), -1);
        // A popup left open would keep the following rows' keys from the console.
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menu->close();  // the Menu key's
        }
        // The Tab rows move the focus onto a key; putting it back on the window gives each row the
        // same start.
        window->setFocus();
    }
}

// Any key held with a lower code hides the keypad's digits and Esc, whatever the key.
TEST_F(KeyboardWindowTest, EveryHeldKeyCountsForTheLowestKeyDown) {
    // Name, Qt key, scan code and expected code. No keysym is passed for these keys, so their
    // codes must come out without one.
    const std::vector<std::tuple<const char*, int, quint32, int>> held = {
        {"Space", Qt::Key_Space, 65, 32},        {"Enter", Qt::Key_Return, 36, 13},
        {"Backspace", Qt::Key_Backspace, 22, 8}, {"Tab", Qt::Key_Tab, 23, 9},
        {"Left", Qt::Key_Left, 113, 37},         {"Up", Qt::Key_Up, 111, 38},
        {"Right", Qt::Key_Right, 114, 39},       {"Down", Qt::Key_Down, 116, 40},
    };
    for (const auto& [name, qt_key, scan, code] : held) {
        SCOPED_TRACE(name);
        press(qt_key, {}, scan);
        press(Qt::Key_5, Qt::KeypadModifier, 84, 0xffb5);
        // The keypad's 5 is code 101, above all the codes in the table, so the held key stays the
        // lowest.
        EXPECT_EQ(keys.lowestDown(), code);
        press(Qt::Key_Escape, {}, 9, 0xff1b);
        // Esc is 27, so the answer depends on the held key: with Enter (13) it stays 13, with
        // Space (32) it drops to 27.
        EXPECT_EQ(keys.lowestDown(), code < vk::escape ? code : vk::escape);
        release(Qt::Key_Escape, {}, 9, 0xff1b);
        release(Qt::Key_5, Qt::KeypadModifier, 84, 0xffb5);
        release(qt_key, {}, scan);
        EXPECT_EQ(keys.lowestDown(), -1);
        // The Tab row has moved the focus, so it is put back for the next key.
        window->setFocus();
    }
}

TEST_F(KeyboardWindowTest, AutoRepeatHoldsTheKeyAndAKeyComesUpAsWhatItWentDownAs) {
    press(Qt::Key_7, Qt::KeypadModifier, 79, 0xffb7);
    for (int i = 0; i < 3; ++i) {
        // While a key is held, auto-repeat arrives as release and press pairs marked as repeats.
        // Taking such a release at its word would make the held key flicker up.
        key(handle(), QEvent::KeyRelease, Qt::Key_7, Qt::KeypadModifier, 79, 0xffb7, true);
        EXPECT_TRUE(keys.down(103)) << "a synthetic release";
        key(handle(), QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, 79, 0xffb7, true);
    }
    // One real press and three repeated ones make four calls, each with 103 (96 + 7); the repeated
    // releases add none.
    EXPECT_EQ(seen, (std::vector<int>{103, 103, 103, 103}));
    // NumLock went off while the key was held: it comes up as Home, but it is the same key.
    release(Qt::Key_Home, Qt::KeypadModifier, 79, 0xff95);
    // The release shares the scan code 79 with the press but has another Qt key and keysym.
    // Translated afresh it would clear Home (36) and leave 103 down for good.
    EXPECT_FALSE(keys.down(103));
    EXPECT_EQ(keys.lowestDown(), -1);
}

TEST_F(KeyboardWindowTest, TheKeyStateFollowsEveryEventButOnlyTheWindowsKeysReachTheConsole) {
    QWidget dialog;  // another window of the program, as the target key editor
    dialog.resize(100, 50);
    dialog.show();
    // The handle exists once the dialog is shown, and the next lines send to it.
    ASSERT_NE(dialog.windowHandle(), nullptr);
    key(dialog.windowHandle(), QEvent::KeyPress, Qt::Key_F, {}, 41, 0x66);
    EXPECT_TRUE(seen.empty()) << "typing F into a dialog presses no F key";
    // 'F' is 70, the code of the letter key whatever its case. The state changes although the
    // event went to another window, so it is followed beyond the main window.
    EXPECT_TRUE(keys.down('F'));
    key(dialog.windowHandle(), QEvent::KeyRelease, Qt::Key_F, {}, 41, 0x66);
    EXPECT_FALSE(keys.down('F'));

    // With "main" disabled the handler must stay quiet while the key state still follows both
    // press and release.
    panel.setEnabled("main", false);  // the console sends
    press(Qt::Key_Escape, {}, 9, 0xff1b);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(keys.down(vk::escape));
    release(Qt::Key_Escape, {}, 9, 0xff1b);
    EXPECT_FALSE(keys.down(vk::escape));
    panel.setEnabled("main", true);

    window->popupMenu().popup(window->mapToGlobal(QPoint(300, 20)));
    // The popup has to be visible before the key is sent, or the check would test the plain
    // window.
    ASSERT_TRUE(testing::runLoopUntil([this] { return window->popupMenu().isVisible(); }));
    // The key is still sent to the main window's handle, so the open popup, not the event's
    // target, has to hold it back from the console.
    press(Qt::Key_F, {}, 41, 0x66);
    EXPECT_TRUE(seen.empty()) << "the open menu has the keys";
    window->popupMenu().hide();
    release(Qt::Key_F, {}, 41, 0x66);

    QWidget message;  // a message box waiting for its answer
    // Modality has to be set before show(), as a change has no effect on a visible window.
    message.setWindowModality(Qt::ApplicationModal);
    message.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &message);
    press(Qt::Key_F, {}, 41, 0x66);
    EXPECT_TRUE(seen.empty()) << "the message box has the keys";
    release(Qt::Key_F, {}, 41, 0x66);
    message.hide();

    // The counter-check: with menu and message box gone the same key gets through, so the silence
    // above was due to them.
    press(Qt::Key_F, {}, 41, 0x66);
    EXPECT_EQ(seen, std::vector<int>{'F'});
    release(Qt::Key_F, {}, 41, 0x66);
}

TEST_F(KeyboardWindowTest, AnErrorOfTheKeyHandlerIsShownAndTheNextKeyStillArrives) {
    int calls = 0;
    // From here on this handler gets the codes; it fails on its first call and merely counts the
    // later ones.
    window->attachKeyboard(keys, [&](int) {
        if (++calls == 1) {
            throw ConsoleError("Fehler bei der Taste");
        }
    });
    press(Qt::Key_Escape, {}, 9, 0xff1b);
    release(Qt::Key_Escape, {}, 9, 0xff1b);
    EXPECT_EQ(errors.texts, std::vector<std::string>{"Fehler bei der Taste"});
    // The release after the failed call still clears the key, so an error in the handler leaves no
    // key stuck down.
    EXPECT_EQ(keys.lowestDown(), -1);
    press(Qt::Key_Escape, {}, 9, 0xff1b);
    EXPECT_EQ(calls, 2);
}

TEST(WindowSystemKeyStateTest, WithoutX11ThePhysicalStateIsTheStateOfTheEvents) {
    testing::application();
    WindowSystemKeyState keys;
    // The checks below hold just when the state comes from events, so the test stops here if a
    // window system could be asked.
    ASSERT_FALSE(keys.asksWindowSystem()) << "offscreen has no X server to ask";
    keys.press(vk::right_control);
    EXPECT_TRUE(keys.physicallyDown(vk::right_control));
    // The two Ctrl keys are kept apart: pressing the right one must not show up as the left one.
    EXPECT_FALSE(keys.physicallyDown(vk::left_control));
}

TEST_F(KeyboardWindowTest, MouseButtonsAreKeysAndTheStateClearsWhenTheWindowLosesTheFocus) {
    const QPoint at = window->mapToGlobal(QPoint(300, 10));
    // Left, right and middle share the key state's numbering as codes 1, 2 and 4.
    for (const auto& [button, code] : std::vector<std::pair<Qt::MouseButton, int>>{
             {Qt::LeftButton, 1}, {Qt::RightButton, 2}, {Qt::MiddleButton, 4}}) {
        mouse(handle(), QEvent::MouseButtonPress, button, at);
        EXPECT_EQ(keys.lowestDown(), code);
        mouse(handle(), QEvent::MouseButtonRelease, button, at);
        EXPECT_EQ(keys.lowestDown(), -1);
    }

    // Shift (16) and the left button (1) are both held when the focus goes, so -1 below needs both
    // of them cleared.
    press(Qt::Key_Shift, {}, 50, 0xffe1);
    mouse(handle(), QEvent::MouseButtonPress, Qt::LeftButton, at);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(handle(), &away);
    EXPECT_EQ(keys.lowestDown(), -1) << "let go in another program, never reported";
}

TEST_F(KeyboardWindowTest, TabMovesThroughTheShownEnabledKeysInThePanelsReadingOrder) {
    using Order = std::vector<std::string>;
    // Puts the focus on a named key directly, so a stretch of the order can be tested without
    // tabbing there from the start.
    const auto focus = [&](const char* key) { window->view(key)->setFocus(Qt::TabFocusReason); };
    // Row by row, left to right: the key switch above the grid, the keypad's first row with
    // the speak key at its end, then the keypad's second row and the target keys beside it.
    EXPECT_EQ(tabOrder(9, true),
              (Order{"schluessel_button", "Button1", "Button2", "Button3", "sprechtaste_button",
                     "Button4", "Button5", "Button6", "zielbutton_5"}));
    // Round the end both ways: the last key is the second panel's last target key.
    window->setFocus();
    // Going backwards from the window itself enters at the last key, just as going forwards enters
    // at the first.
    EXPECT_EQ(tabOrder(2, false), (Order{"zielbutton_50", "zielbutton_49"}));
    // The bottom row: the disabled Alarm and function keys are passed over, an enabled one is
    // reached; then the second panel.
    focus("Button10");
    EXPECT_EQ(tabOrder(2, true), (Order{"Button11", "zielbutton_21"}));
    // The same stretch as before, now with both keys enabled: they appear between Button11 and
    // zielbutton_21, where they were passed over a moment ago.
    panel.setEnabled("eGo2", true);
    panel.setEnabled("button_f", true);
    focus("Button11");
    EXPECT_EQ(tabOrder(3, true), (Order{"button_f", "eGo2", "zielbutton_21"}));
    // The focus still stands on zielbutton_21 from the last run. The next key is disabled and the
    // one after it hidden, so a single Tab must land on zielbutton_24.
    panel.setEnabled("zielbutton_22", false);
    panel.setVisible("zielbutton_23", false);
    EXPECT_EQ(tabOrder(1, true), (Order{"zielbutton_24"}));

    // Variant /100: the eight target keys in the keypad's place take its turn in the order.
    for (const int n : {1, 2, 3, 4, 11, 12, 13, 14}) {
        panel.setVisible("zielbutton_" + std::to_string(n), true);
    }
    // Hides the keys of all ten digits, so the newly shown target keys follow the speak key
    // directly.
    for (int d = 0; d <= 9; ++d) {
        panel.setVisible(keypadKey(d), false);
    }
    focus("sprechtaste_button");
    EXPECT_EQ(tabOrder(6, true), (Order{"zielbutton_1", "zielbutton_2", "zielbutton_3",
                                        "zielbutton_4", "zielbutton_5", "zielbutton_6"}));

    // A focused key that goes away hands the focus on.
    focus("zielbutton_12");
    panel.setVisible("zielbutton_12", false);
    // No Tab is pressed here: hiding the key alone must move the focus, and on to the next key in
    // the order.
    EXPECT_EQ(window->focusWidget()->objectName(), QString("zielbutton_13"));

    // The narrow window ends at the first panel; with no key to take it, the window keeps it.
    panel.setWidth("main", 601);
    focus("eGo2");
    EXPECT_EQ(tabOrder(1, true), (Order{"schluessel_button"}));
    // Disables each control that can take a Tab stop, which leaves the order empty.
    for (const auto& control : panel.controls()) {
        if (control->tab_stop) {
            panel.setEnabled(control->name, false);
        }
    }
    window->setFocus();
    EXPECT_EQ(tabOrder(2, true), (Order{"main", "main"}));
    // The tabOrder calls add up to 9 + 2 + 2 + 3 + 1 + 6 + 1 + 2 = 26. The two Tabs that found no
    // key to go to are counted as well.
    EXPECT_EQ(seen.size(), 26u) << "the console saw every Tab";
}

TEST_F(KeyboardWindowTest, AFocusedKeyShowsItsFrameAndSpaceClicksItAfterTheConsoleSawTheKey) {
    // The key handler and the click write into one list, so it shows which of them came first.
    std::vector<std::string> order;
    window->attachKeyboard(keys, [&](int code) { order.push_back("key " + std::to_string(code)); });
    panel.onClick("schluessel_button", [&] { order.push_back("click"); });
    ControlView* target = window->view("schluessel_button");
    // The frame's top edge, three pixels inside the key: a dot on every other pixel.
    const auto frame_top = [&] {
        // Renders the control as it looks now into an image whose pixels can be read.
        const QImage key = target->grab().toImage();
        std::string dots;
        // Eight pixels, x from 3 to 10. With the frame shown, the odd ones are black, which gives
        // "*.*.*.*.".
        for (int x = 3; x <= 10; ++x) {
            dots += QColor(key.pixel(x, 3)) == QColor(0, 0, 0) ? '*' : '.';
        }
        return dots;
    };
    EXPECT_EQ(frame_top(), "........");
    // With no key focused yet, the first Tab goes to the first key in the order, which is the one
    // under test.
    press(Qt::Key_Tab);
    ASSERT_TRUE(target->hasFocus());
    EXPECT_EQ(frame_top(), "*.*.*.*.");

    key(handle(), QEvent::KeyPress, Qt::Key_Space, {}, 65, 0x20);
    key(handle(), QEvent::KeyPress, Qt::Key_Space, {}, 65, 0x20, true);  // auto-repeat
    // The key stays pressed through the repeat and has not clicked yet; the click comes with the
    // release.
    EXPECT_TRUE(panel.isPressed("schluessel_button"));
    key(handle(), QEvent::KeyRelease, Qt::Key_Space, {}, 65, 0x20);
    // 9 is the Tab from above. Both Space presses reach the console, the repeat included, yet
    // there is a single click, after them.
    EXPECT_EQ(order, (std::vector<std::string>{"key 9", "key 32", "key 32", "click"}));
    EXPECT_FALSE(panel.isPressed("schluessel_button"));

    // Space held as the focus moves on clicks nothing.
    order.clear();
    // Space goes down on one key and comes up after Tab has moved the focus. The key left behind
    // must come up without its click.
    key(handle(), QEvent::KeyPress, Qt::Key_Space, {}, 65, 0x20);
    press(Qt::Key_Tab);
    key(handle(), QEvent::KeyRelease, Qt::Key_Space, {}, 65, 0x20);
    EXPECT_EQ(order, (std::vector<std::string>{"key 32", "key 9"}));
    EXPECT_FALSE(panel.isPressed("schluessel_button"));
}

TEST_F(KeyboardWindowTest, TheWindowIsDraggedFromExactlyTheControlsThatCarryIt) {
    // A control, the button pressed on it, and whether the window must follow.
    struct Case {
        const char* control;
        Qt::MouseButton button;
        bool drags;
    };
    const Case cases[] = {
        {"Panel1", Qt::LeftButton, true},
        {"Panel13", Qt::LeftButton, true},
        {"Panel1", Qt::MiddleButton, true},
        {"Panel1", Qt::RightButton, false},  // the popup menu's button
        {"Label1", Qt::LeftButton, true},
        {"Label2", Qt::LeftButton, true},
        {"Label3", Qt::LeftButton, true},
        {"alarmfreigabeaus", Qt::LeftButton, true},
        {"alarmfreigabeaus_400", Qt::LeftButton, true},
        {"empfang_aus", Qt::LeftButton, true},
        {"empfang_aus_400", Qt::LeftButton, true},
        {"anaus", Qt::LeftButton, true},
        {"anaus_400", Qt::LeftButton, true},
        {"sendenaus", Qt::LeftButton, true},
        {"Panel6", Qt::LeftButton, true},
        {"alarmnummer", Qt::MiddleButton, true},
        {"doppelton_label", Qt::LeftButton, true},
        {"Panel7", Qt::LeftButton, true},
        {"Panel8", Qt::LeftButton, true},
        {"Panel18", Qt::LeftButton, true},
        {"Panel19", Qt::LeftButton, true},
        {"alarmnummer", Qt::RightButton, false},
        {"alarmfreigabean", Qt::LeftButton, false},  // a lit lamp
        {"empfang_an", Qt::LeftButton, false},
        {"sendenan", Qt::LeftButton, false},
        {"Panel3", Qt::LeftButton, false},  // a line
        {"Panel9", Qt::LeftButton, false},
        {"Panel10", Qt::LeftButton, false},  // the bracket's caption
        {"deckel_f", Qt::LeftButton, false},
        {"Button1", Qt::LeftButton, false},
        {"zielbutton_21", Qt::LeftButton, false},
        {"button_f", Qt::LeftButton, false},
        {"schluessel_button", Qt::LeftButton, false},
        {"sprechtaste_button", Qt::LeftButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " button " + std::to_string(c.button));
        // Each case starts at the same place, so a drag in one row cannot shift the result of the
        // next.
        window->move(100, 100);
        QWidget* view = window->view(c.control);
        ASSERT_NE(view, nullptr);
        // A global point. It need not lie on the control, because the events are sent straight to
        // the control's view.
        const QPoint grip(400, 300);
        mouse(view, QEvent::MouseButtonPress, c.button, grip);
        mouse(view, QEvent::MouseMove, c.button, grip + QPoint(30, 10));
        mouse(view, QEvent::MouseMove, c.button, grip + QPoint(-20, 45));
        mouse(view, QEvent::MouseButtonRelease, c.button, grip + QPoint(-25, 40));
        // The release is at (-25, 40) from the grip, so the window must be at (100 - 25, 100 + 40)
        // = (75, 140). The last move alone would leave it at (80, 145), so the release position
        // counts too, and offsets are measured from the grip, not added up.
        EXPECT_EQ(window->pos(), c.drags ? QPoint(75, 140) : QPoint(100, 100));
        // After the button came up the window stays.
        mouse(view, QEvent::MouseMove, Qt::NoButton, grip + QPoint(90, 90));
        // The move just sent has no button held; a drag that had not ended would have carried the
        // window to (190, 190).
        EXPECT_EQ(window->pos(), c.drags ? QPoint(75, 140) : QPoint(100, 100));
    }
}

}  // namespace
}  // namespace marrekstal
