// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's window offscreen: every control where the layout puts it, input reaching the
// model through the views, the keys' looks by pixels, the disabled window, the popup menu, and
// pictures of both panels as artifacts.
#include "panel/control_names.h"
#include "qt/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "qt/latching_key_view.h"
#include "qt/panel_colours.h"
#include "qt_test_support.h"
#include "runtime/virtual_scheduler.h"

namespace marrekstal {
namespace {

using testing::click;
using testing::clickReleasingAt;

// Runs a MainWindow on a Panel with no console behind it. Changes go from the panel to the window,
// which is registered as its observer, and the tests see them in the views at once, without
// running an event loop. Input goes the other way: a mouse event sent to a view changes the panel
// and runs the handler set with onClick. What a handler throws ends in the recording sink attached
// to the loop. Looks are checked on grabbed pictures, by single pixels or by counting a colour.
class PanelWindowTest : public ::testing::Test {
  protected:
    // The application must exist before any widget is built. The panel is passed twice, the second
    // time where the variants test passes its console. The observer is set before the tests start,
    // since changes made earlier would not be announced to the window.
    void SetUp() override {
        testing::application();
        loop.setErrorSink(&errors);
        window = std::make_unique<MainWindow>(panel, panel, loop);
        panel.setObserver(window.get());
        window->show();
    }

    // An unknown name is reported as a failure, but the null pointer is still returned; a caller
    // that loops over many names asserts on it before use.
    ControlView* view(const std::string& name) const {
        ControlView* v = window->view(name);
        EXPECT_NE(v, nullptr) << name;
        return v;
    }
    // grab() draws the view into an image even when the view is hidden, which the lamp test relies
    // on. The common format makes two pictures comparable as a whole.
    QImage picture(const std::string& name) const {
        return view(name)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Counts the clicks of that key in `clicked`.
    void countClicks(const std::string& name) {
        // The name is captured by value, since the handler runs long after this call has returned.
        panel.onClick(name, [this, name] { ++clicked[name]; });
    }

    // Members are destroyed from the last to the first, so the window goes before the panel, the
    // sink and the loop that it was built with.
    VirtualScheduler loop;
    RecordingErrorSink errors;
    Panel panel;
    std::unique_ptr<MainWindow> window;
    std::map<std::string, int> clicked;
};

QColor at(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// How many pixels of the rectangle have exactly that colour.
int count(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside, hence <=. A rectangle (10,
    // 10, 30, 30) covers 10 to 39 each way.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += QColor(image.pixel(x, y)) == colour;
        }
    }
    return n;
}

struct Place {
    const char* name;
    int left, top, width, height;  // in the window
};

TEST_F(PanelWindowTest, ControlsSitWhereTheLayoutPutsThem) {
    // The two panels overlap: Panel1 covers columns 0 to 600 and Panel13 starts at 599, so columns
    // 599 and 600 belong to both.
    const std::vector<Place> places = {
        {"Panel1", 0, 0, 601, 369},
        {"Panel13", 599, 0, 601, 369},
        {"alarmfreigabeaus", 104, 32, 39, 39},
        {"empfang_aus", 144, 32, 39, 39},
        {"anaus", 184, 32, 39, 39},
        {"sendenaus", 224, 32, 39, 39},
        {"Panel6", 312, 56, 177, 41},
        {"alarmnummer", 322, 58, 100, 37},
        {"doppelton_label", 458, 57, 20, 37},
        {"schluessel_button", 528, 32, 50, 50},
        {"Button1", 24, 88, 50, 50},
        {"Button9", 136, 200, 50, 50},
        {"Button10", 80, 256, 50, 50},
        {"Button11", 136, 256, 50, 50},
        {"sprechtaste_button", 528, 88, 50, 50},
        {"zielbutton_5", 248, 144, 50, 50},
        {"zielbutton_20", 528, 200, 50, 50},
        {"eGo", 24, 256, 50, 50},
        {"button_f", 248, 256, 50, 50},
        {"button_e", 472, 256, 50, 50},
        {"eGo2", 528, 256, 50, 50},
        {"Panel9", 248, 237, 273, 1},
        {"Panel12", 520, 237, 1, 15},
        {"Panel10", 314, 225, 139, 25},
        {"Panel3", 26, 24, 551, 1},
        {"Panel4", 26, 353, 551, 1},
        {"Panel7", 41, 336, 177, 25},
        {"Panel8", 385, 336, 177, 25},
        {"anaus_400", 815, 32, 39, 39},
        {"zielbutton_21", 623, 144, 50, 50},
        {"zielbutton_50", 1127, 256, 50, 50},
        {"Panel19", 984, 336, 177, 25},
        {"Panel14", 622, 24, 554, 1},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        ControlView* v = view(p.name);
        ASSERT_NE(v, nullptr);
        // pos() is relative to the parent widget, so the view's origin is mapped to the window
        // before it is compared.
        EXPECT_EQ(QRect(v->mapTo(window.get(), QPoint(0, 0)), v->size()),
                  QRect(p.left, p.top, p.width, p.height));
    }
}

TEST_F(PanelWindowTest, EveryViewFollowsItsModelControl) {
    for (const auto& control : panel.controls()) {
        // The window itself is a control of the model too, but it has no view of its own.
        if (control->kind == ControlKind::Window) {
            continue;
        }
        SCOPED_TRACE(control->name);
        ControlView* v = view(control->name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->pos(), QPoint(control->left, control->top));
        // A control without a size in the model gets its size from its view, as the labels do.
        if (control->width > 0 && control->height > 0) {
            EXPECT_EQ(v->size(), QSize(control->width, control->height));
        }
        // isVisibleTo asks for the view's own state below its parent, whether or not the parent is
        // on the screen.
        EXPECT_EQ(v->isVisibleTo(v->parentWidget()), control->visible);
    }

    // Changes arrive through the model's notices.
    panel.setVisible("deckel_f", true);
    panel.setVisible("button_f", false);
    // Moving and widening touch only those two values: the top of 336 and the height of 25 must
    // stay in the geometry below.
    panel.setLeft("Panel8", 336);
    panel.setWidth("Panel8", 225);
    EXPECT_TRUE(view("deckel_f")->isVisibleTo(window.get()));
    EXPECT_FALSE(view("button_f")->isVisibleTo(window.get()));
    EXPECT_EQ(view("Panel8")->geometry(), QRect(336, 336, 225, 25));
}

TEST_F(PanelWindowTest, LaterControlsLieAboveEarlierOnes) {
    // Column 599 lies in both panels, so the answer shows which one is on top.
    EXPECT_EQ(window->childAt(599, 100), view("Panel13"));
    EXPECT_EQ(window->childAt(160, 50), view("empfang_aus"));
    // childAt passes over hidden widgets. With the dark lamp gone, the lit one at the same place
    // is found.
    panel.setVisible("empfang_aus", false);
    EXPECT_EQ(window->childAt(160, 50), view("empfang_an"));
    panel.setVisible("deckel_f", true);
    EXPECT_EQ(window->childAt(270, 280), view("deckel_f"));
}

TEST_F(PanelWindowTest, LabelsSizeThemselvesToTheirText) {
    ControlView* label = view("Label1");
    // Limits rather than exact sizes, because the width of a text depends on the font in use.
    EXPECT_GT(label->width(), 60);
    EXPECT_GE(label->height(), 13);
    const int width = label->width();
    panel.setCaption("Label1", "Alarmprogramm und mehr");
    EXPECT_GT(view("Label1")->width(), width);
}

// One press and release on a key and its outcome. Ordinary keys click only when released inside,
// as the two Button1 rows show.
struct ClickCase {
    const char* key;
    bool enable;          // enable the key first (the latching keys start disabled)
    bool release_inside;  // where the pointer is when the button is let go
    int clicks;
    bool down_after;
};

TEST_F(PanelWindowTest, AClickOnAViewReachesTheModel) {
    const std::vector<ClickCase> cases = {
        {"Button1", false, true, 1, false},
        {"Button1", false, false, 0, false},
        {"zielbutton_5", false, true, 1, false},
        {"sprechtaste_button", false, false, 0, false},
        {"schluessel_button", false, true, 1, false},
        // The device's latching keys click on the release wherever the pointer is.
        {"eGo", true, false, 1, false},
        {"button_f", true, false, 1, true},
        {"button_p", false, true, 0, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.release_inside ? " inside" : " outside"));
        // All cases share one window and one panel, so counter, down state and enabled state are
        // set anew before each click.
        clicked.clear();
        panel.setDown(c.key, false);
        // Ordinary keys are always enabled here; a latching key only when the case asks for it.
        // The button_p row leaves its key disabled and so expects no click, although the release
        // is inside.
        panel.setEnabled(c.key, c.enable || panel.at(c.key).kind != ControlKind::LatchingKey);
        countClicks(c.key);
        ControlView* v = view(c.key);
        // The keys are 50 by 50, so (-30, 80) is outside on both axes.
        clickReleasingAt(v, c.release_inside ? v->rect().center() : QPoint(-30, 80));
        EXPECT_EQ(clicked[c.key], c.clicks);
        EXPECT_EQ(panel.at(c.key).down, c.down_after);
        // Holds after a release outside too: no key may stay pressed in the model once the button
        // is up.
        EXPECT_FALSE(panel.isPressed(c.key));
    }
}

TEST_F(PanelWindowTest, ALatchingKeyIsDownWhileHeldAndAGroupedOneToggles) {
    panel.setEnabled("eGo", true);
    ControlView* alarm = view("eGo");
    // Press and release are sent apart here, so that the state in between can be checked.
    testing::sendMouse(alarm, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_TRUE(panel.at("eGo").down);
    testing::sendMouse(alarm, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_FALSE(panel.at("eGo").down);

    panel.setEnabled("button_f", true);
    panel.setEnabled("button_p", true);
    click(view("button_f"));
    EXPECT_TRUE(panel.at("button_f").down);
    // button_f and button_p share a group: pressing one lifts the other. Clicking the key that is
    // down lifts it as well, so a group can end with no key down.
    click(view("button_p"));
    EXPECT_FALSE(panel.at("button_f").down);
    EXPECT_TRUE(panel.at("button_p").down);
    click(view("button_p"));
    EXPECT_FALSE(panel.at("button_p").down);
}

TEST_F(PanelWindowTest, AnErrorOfAClickReachesTheErrorSink) {
    // The error has to be caught before it leaves the view's event handling, because Qt does not
    // support exceptions thrown through its event delivery.
    panel.onClick("Button1", [] { throw ConsoleError("Fehler beim Klick"); });
    click(view("Button1"));
    EXPECT_EQ(errors.texts, std::vector<std::string>{"Fehler beim Klick"});
}

// The rings of a latching key, at the middle of each side: outer and inner ring.
struct RingCase {
    bool down;
    QColor top_outer, top_inner, bottom_outer, bottom_inner, left_outer, right_outer;
};

TEST_F(PanelWindowTest, ALatchingKeyDrawsItsRingsUpAndDown) {
    const QColor blue(0, 0, 255);
    // Lighter goes half the way to white and darker half the way to black: from (0, 0, 255) to
    // (128, 128, 255) and (0, 0, 128).
    const QColor light = LatchingKeyView::lighter(blue);
    const QColor dark = LatchingKeyView::darker(blue);
    const QColor black(0, 0, 0);
    EXPECT_EQ(light, QColor(128, 128, 255));
    EXPECT_EQ(dark, QColor(0, 0, 128));
    // Pressing swaps the sides: light at the top and left while up, at the bottom and right while
    // down. The inner ring at the top is light while up but dark while down, and the bottom one
    // the reverse.
    const std::vector<RingCase> cases = {
        {false, light, light, black, dark, light, black},
        {true, black, dark, light, light, black, light},
    };
    panel.setEnabled("button_f", true);
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.down ? "down" : "up");
        panel.setDown("button_f", c.down);
        const QImage key = picture("button_f");
        EXPECT_EQ(at(key, 25, 0), c.top_outer);
        EXPECT_EQ(at(key, 25, 1), c.top_inner);
        EXPECT_EQ(at(key, 25, 49), c.bottom_outer);
        EXPECT_EQ(at(key, 25, 48), c.bottom_inner);
        EXPECT_EQ(at(key, 0, 25), c.left_outer);
        EXPECT_EQ(at(key, 49, 25), c.right_outer);
        // Row 6 lies between the rings and the caption, so the plain face must show in both
        // states.
        EXPECT_EQ(at(key, 25, 6), blue);
    }
}

// The first row below the top rings where the caption leaves the face.
int captionTop(const QImage& key, const QColor& face) {
    // The margin of 3 keeps the rings out of the search, as their colours differ from the face.
    // The result is -1 if no pixel differs.
    for (int y = 3; y < key.height() - 3; ++y) {
        for (int x = 3; x < key.width() - 3; ++x) {
            if (QColor(key.pixel(x, y)) != face) {
                return y;
            }
        }
    }
    return -1;
}

TEST_F(PanelWindowTest, ADownLatchingKeyMovesItsCaptionOnePixelDown) {
    panel.setEnabled("button_f", true);
    const int up = captionTop(picture("button_f"), QColor(0, 0, 255));
    panel.setDown("button_f", true);
    const int down = captionTop(picture("button_f"), QColor(0, 0, 255));
    // Rules out -1, which would mean that no caption was found, before the two rows are compared.
    ASSERT_GT(up, 0);
    EXPECT_EQ(down, up + 1);
}

TEST_F(PanelWindowTest, ADisabledLatchingKeyKeepsItsFaceAndGreysItsCaption) {
    const QRect caption(10, 10, 30, 30);
    const QColor white(255, 255, 255);
    const QColor grey = system_colours::gray_text;
    // The test relies on the key being disabled from the start; it does not disable it itself.
    ASSERT_FALSE(panel.at("button_f").enabled);
    QImage key = picture("button_f");
    EXPECT_EQ(at(key, 25, 6), QColor(0, 0, 255));
    EXPECT_EQ(at(key, 6, 25), QColor(0, 0, 255));
    // Only pixels of exactly this colour count, so softened letter edges drop out and the limit
    // stays well below the area of the text. The opposite colour must be missing altogether.
    EXPECT_GT(count(key, caption, grey), 10);
    EXPECT_EQ(count(key, caption, white), 0);

    panel.setEnabled("button_f", true);
    // A grabbed picture is a snapshot, so it has to be taken again after the change.
    key = picture("button_f");
    EXPECT_EQ(at(key, 25, 6), QColor(0, 0, 255));
    EXPECT_GT(count(key, caption, white), 10);
    EXPECT_EQ(count(key, caption, grey), 0);

    // The Alarm key likewise: red face, grey caption while disabled.
    key = picture("eGo");
    EXPECT_EQ(at(key, 25, 6), QColor(255, 0, 0));
    // The area covers columns 3 to 46 and rows 15 to 34, inside the rings and across the middle of
    // the key.
    EXPECT_GT(count(key, QRect(3, 15, 44, 20), grey), 5);
}

// A lamp is two controls, one for each state, of which only one shows at a time.
struct LampCase {
    const char* lit;
    const char* dark;
    QColor fill;
};

TEST_F(PanelWindowTest, ALitLampShowsItsColourAndADarkOneSilver) {
    const QColor silver(192, 192, 192);
    const std::vector<LampCase> cases = {
        {"alarmfreigabean", "alarmfreigabeaus", QColor(255, 0, 0)},
        {"alarmfreigabean_400", "alarmfreigabeaus_400", QColor(255, 0, 0)},
        {"empfang_an", "empfang_aus", QColor(0, 128, 0)},
        {"sendenan", "sendenaus", QColor(255, 0, 0)},
    };
    for (const LampCase& c : cases) {
        SCOPED_TRACE(c.lit);
        panel.setLamp({c.lit, c.dark}, true);
        EXPECT_TRUE(view(c.lit)->isVisibleTo(window.get()));
        EXPECT_FALSE(view(c.dark)->isVisibleTo(window.get()));
        const QImage lit = picture(c.lit);
        // The dark view is hidden at this moment, but grab() draws it all the same, so one pass
        // checks both pictures.
        const QImage dark = picture(c.dark);
        for (const QPoint p : {QPoint(3, 3), QPoint(35, 35), QPoint(3, 35)}) {
            EXPECT_EQ(at(lit, p.x(), p.y()), c.fill);
            EXPECT_EQ(at(dark, p.x(), p.y()), silver);
        }
        EXPECT_EQ(at(lit, 0, 0), QColor(0, 0, 0));
        EXPECT_EQ(at(dark, 38, 38), QColor(0, 0, 0));
        panel.setLamp({c.lit, c.dark}, false);
        EXPECT_FALSE(view(c.lit)->isVisibleTo(window.get()));
        EXPECT_TRUE(view(c.dark)->isVisibleTo(window.get()));
    }
    // The power lamp has no dark partner, so it is checked outside the table.
    const QImage power = picture("anaus");
    EXPECT_EQ(at(power, 35, 35), QColor(210, 210, 0));
    EXPECT_EQ(at(power, 3, 3), QColor(210, 210, 0));
}

TEST_F(PanelWindowTest, TheKeySwitchShowsItsPadlockOnTheKeyFace) {
    // The picture is centred: its pixel (x, y) lies at (15 + x, 14 + y) on the key.
    QImage key = picture("schluessel_button");
    EXPECT_EQ(at(key, 15 + 4, 14 + 15), QColor(128, 128, 128));        // body
    EXPECT_EQ(at(key, 15 + 9, 14 + 15), system_colours::button_face);  // keyhole
    // This pixel is white in the picture itself; on the key it is transparent and shows the face.
    EXPECT_EQ(at(key, 15 + 0, 14 + 21), system_colours::button_face);  // the white around
    // A new picture name in the model must redraw the key: the same body pixel turns from grey to
    // red.
    panel.setPicture("schluessel_button", "sch1");
    key = picture("schluessel_button");
    EXPECT_EQ(at(key, 15 + 4, 14 + 15), QColor(255, 0, 0));
}

TEST_F(PanelWindowTest, TheDisabledWindowTakesNoInputAndTheKeysKeepTheirLook) {
    countClicks("Button1");
    countClicks("eGo");
    // The Alarm key starts disabled. Without this line it would give no click anyway, and the
    // check further down would prove nothing about the window.
    panel.setEnabled("eGo", true);
    const QImage alarm_before = picture("eGo");
    const QImage digit_before = picture("Button1");

    panel.setEnabled("main", false);
    EXPECT_TRUE(window->inputBlocked());
    click(view("Button1"));
    click(view("eGo"));
    EXPECT_EQ(clicked["Button1"], 0);
    EXPECT_EQ(clicked["eGo"], 0);
    EXPECT_FALSE(panel.at("eGo").down);
    // Qt's own enabled state stays true for window and keys, since a disabled widget passes that
    // state on to its children and is commonly drawn greyed. The block is a separate state of the
    // window.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(view("eGo")->isEnabled());
    EXPECT_EQ(picture("eGo"), alarm_before);
    EXPECT_EQ(picture("Button1"), digit_before);

    panel.setEnabled("main", true);
    EXPECT_FALSE(window->inputBlocked());
    click(view("Button1"));
    // Exactly one click: the one made while the window was blocked is dropped, not delivered
    // later.
    EXPECT_EQ(clicked["Button1"], 1);
}

TEST_F(PanelWindowTest, TheWindowTakesWidthAndCaptionFromTheModel) {
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->size(), QSize(1200, 369));
    // Moved away from its first position, so that the check after the change of width shows that
    // the window stays put.
    window->move(100, 60);
    panel.setWidth("main", 601);
    EXPECT_EQ(window->size(), QSize(601, 369));
    EXPECT_EQ(window->pos(), QPoint(100, 60));
    panel.setCaption("main", "Marrekstal Simulator - v2.7");
    EXPECT_EQ(window->windowTitle(), QString("Marrekstal Simulator - v2.7"));
}

// A window on the screen that grows on its right moves left as far as the screen's free area
// asks, never past its left edge.
TEST_F(PanelWindowTest, AWiderWindowStaysOnItsScreen) {
    window->show();
    const QRect area = window->screen()->availableGeometry();
    struct Case {
        const char* what;
        int left, width, expected_left;
    };
    // QRect's right() is the last column inside, hence the + 1. On a free area of columns 0 to
    // 1919 the second case starts at 1269 and would end at 1969, so the window moves to 1920 - 700
    // = 1220.
    const std::vector<Case> cases = {
        {"fits where it is", area.left() + 10, 601, area.left() + 10},
        {"its right edge past the screen's", area.right() - 650, 700, area.right() + 1 - 700},
        {"wider than the screen", area.left() + 50, area.width() + 100, area.left()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Narrowed first, so that the width set after the move is a growth in each case.
        panel.setWidth("main", 500);
        window->move(c.left, area.top() + 20);
        panel.setWidth("main", c.width);
        EXPECT_EQ(window->pos(), QPoint(c.expected_left, area.top() + 20));
    }
}

// Sends the context menu event straight to the widget, with the centre in both local and global
// coordinates. sendEvent delivers at once and takes no ownership, so the event may live on the
// stack.
void rightClick(QWidget* widget) {
    const QPoint p = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, p, widget->mapToGlobal(p));
    QApplication::sendEvent(widget, &event);
}

TEST_F(PanelWindowTest, ARightClickBesideTheKeysOpensThePopupMenu) {
    QMenu& menu = window->popupMenu();
    QStringList items;
    for (QAction* action : menu.actions()) {
        // Separators are written as "-", so that their position is checked together with the
        // texts.
        items << (action->isSeparator() ? QString("-") : action->text());
    }
    EXPECT_EQ(items, QStringList({"&Einstellungen", QString::fromUtf8("&Funkgerät"), "&Info", "-",
                                  QString::fromUtf8("&Schließen")}));

    struct Target {
        const char* name;
        bool opens;
    };
    for (const Target t : std::vector<Target>{{"Panel1", true},
                                              {"Panel13", true},
                                              {"anaus", true},
                                              {"alarmnummer", true},
                                              {"Label3", true},
                                              {"Button1", false},
                                              {"zielbutton_30", false},
                                              {"button_f", false}}) {
        SCOPED_TRACE(t.name);
        rightClick(view(t.name));
        // Checked right after the event, so the menu must open without blocking until it is
        // closed.
        EXPECT_EQ(menu.isVisible(), t.opens);
        // Closed after each target; otherwise a menu left open would spoil the next row that
        // expects none.
        menu.hide();
    }

    panel.setEnabled("main", false);
    rightClick(view("Panel1"));
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(PanelWindowTest, WithoutAConsoleThePopupMenuOnlyClosesTheWindow) {
    int closings = 0;
    int closed_signals = 0;
    // The handler and the closed signal are counted apart, as both must come exactly once.
    window->setCloseHandler([&] { ++closings; });
    QObject::connect(window.get(), &MainWindow::closed, [&] { ++closed_signals; });
    const auto item = [this](const char* name) {
        return window->popupMenu().findChild<QAction*>(name);
    };
    // The first three items have no console to turn to here: triggering them must neither fail nor
    // close the window.
    item("Einstellungen1")->trigger();
    item("Funkgeraet1")->trigger();
    item("Info1")->trigger();
    EXPECT_EQ(closings, 0);
    EXPECT_TRUE(window->isVisible());

    item("Schlieen1")->trigger();
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(closed_signals, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PanelWindowTest, ClosingTheWindowAnyWayRunsTheCloseHandler) {
    int closings = 0;
    window->setCloseHandler([&] { ++closings; });
    // Closes the window directly, without the menu, and must still reach the handler.
    window->close();
    EXPECT_EQ(closings, 1);
}

// Creates the folder if needed; one that exists already is no error. Qt picks the image format
// from the suffix of the name.
void saveArtifact(const QImage& image, const char* name) {
    const std::filesystem::path folder = std::filesystem::path(MARREKSTAL_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(image.save(QString::fromStdString((folder / name).string())));
}

TEST_F(PanelWindowTest, PicturesOfBothPanels) {
    // These settings put a renamed, a coloured and bold, a pressed and two lit controls into the
    // pictures, on both panels.
    panel.setCaption("zielbutton_5", "FW Nord");
    panel.setCaption("zielbutton_6", "Wache 2");
    panel.setCaption("zielbutton_21", "Gemeinde");
    panel.setTextColour("zielbutton_6", colours::red);
    panel.setBold("zielbutton_6", true);
    panel.setEnabled("button_f", true);
    panel.setDown("button_f", true);
    panel.setLamp(lamps::alarmfreigabe, true);
    panel.setLamp(lamps::alarmfreigabe_400, true);

    panel.setWidth("main", 601);
    const QImage front = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(front.size(), QSize(601, 369));
    // The last two columns show the left edge of Panel13: its raised and its lowered bevel.
    EXPECT_EQ(at(front, 599, 180), QColor(255, 255, 255));
    // Column 600 is the last one of the narrow window, so the second bevel of Panel13 just fits
    // in.
    EXPECT_EQ(at(front, 600, 180), QColor(128, 128, 128));
    EXPECT_EQ(at(front, 10, 180), QColor(192, 192, 192));
    saveArtifact(front, "panel_300.png");

    // The same window is widened, so the second picture shows all the changes made above on both
    // panels.
    panel.setWidth("main", 1200);
    const QImage both = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(both.size(), QSize(1200, 369));
    EXPECT_EQ(at(both, 599, 180), QColor(255, 255, 255));
    // Panel13 starts at 599 and is 601 wide, so 1199 is its last column and shows its right bevel.
    EXPECT_EQ(at(both, 1199, 180), QColor(128, 128, 128));
    saveArtifact(both, "panel_400.png");
}

}  // namespace
}  // namespace marrekstal
