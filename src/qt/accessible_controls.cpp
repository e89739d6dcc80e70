// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/accessible_controls.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>

#include "panel/spoken_panel.h"
#include "qt/check_box.h"
#include "qt/control_view.h"
#include "qt/info_dialog_view.h"
#include "qt/key_view.h"
#include "qt/main_window.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

namespace {

// Shows the panel and the dialogs to screen readers through Qt's accessibility interfaces.
// accessibleControl(), installed as a factory, picks the interface for a widget; those of the
// panel ask speak() afresh at each query and keep no copy of the state. A reader's press or toggle
// is handed to the view or dialog through clickLater(). AccessibleNotices keeps the last reading
// of each followed view, takes a new one through the same interfaces after a change, and sends
// events for what differs.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

QAccessible::Role roleOf(SpokenRole role) {
    switch (role) {
        case SpokenRole::Panel:
            return QAccessible::Pane;
        case SpokenRole::Group:
            return QAccessible::Grouping;
        // Both kinds of key read as a button; what sets a toggle key apart is the checkable flag
        // that state() adds.
        case SpokenRole::Button:
        case SpokenRole::ToggleButton:
            return QAccessible::Button;
        case SpokenRole::Label:
            return QAccessible::StaticText;
        case SpokenRole::Indicator:
            // A lamp is a picture; the platforms read an indicator poorly.
            return QAccessible::Graphic;
        case SpokenRole::Separator:
            return QAccessible::Separator;
    }
    return QAccessible::Client;
}

// Every control of the panel: role, name, description and state as the panel model reads.
class ControlAccessible : public QAccessibleWidget {
  public:
    // Speaks from the parameter and not through spoken(), because view_ is not yet set while the
    // base class is being constructed.
    explicit ControlAccessible(ControlView* view)
        : QAccessibleWidget(view, roleOf(speak(view->context().panel, view->control()).role)),
          view_(view) {}

    // Worked out at each query, so the role given to the base at construction does not bind it.
    QAccessible::Role role() const override { return roleOf(spoken().role); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return fromUtf8(spoken().name);
            case QAccessible::Description:
                return fromUtf8(spoken().description);
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        // Qt's own flags, such as focus, are the starting point; the lines below overwrite only
        // what the panel model knows better.
        QAccessible::State s = QAccessibleWidget::state();
        const SpokenControl now = spoken();
        // A lamp carries its state in the same flag as a toggle key, so a change of it reaches the
        // reader as a change of checked.
        if (now.role == SpokenRole::ToggleButton || now.role == SpokenRole::Indicator) {
            s.checkable = true;
            s.checked = now.checked;
        }
        if (now.role == SpokenRole::Button || now.role == SpokenRole::ToggleButton) {
            // For keys the model's takes_press decides, in place of whatever Qt reads from the
            // widget; other roles keep Qt's answer.
            s.disabled = !now.takes_press;
        }
        // The second panel of a narrow window lies beyond its edge: nobody sees it.
        if (!view_->withinWindow()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

  protected:
    SpokenControl spoken() const { return speak(view_->context().panel, view_->control()); }
    ControlView* view() const { return view_; }

  private:
    ControlView* view_;
};

// A key: pressed by its action as the mouse clicks it, press and release over the key, through
// the console's own input and its rules (a disabled key, a window that takes no input).
class KeyAccessible : public ControlAccessible {
  public:
    explicit KeyAccessible(KeyView* key) : ControlAccessible(key), key_(key) {}

    QStringList actionNames() const override {
        // Press comes first, ahead of the actions Qt offers for a widget, such as taking the
        // focus.
        return QStringList{QAccessibleActionInterface::pressAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::pressAction()) {
            key_->clickLater();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == QAccessibleActionInterface::pressAction()) {
            return {QStringLiteral("Space")};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    KeyView* key_;
};

// A label or a display: its text is what it shows, so a reader can speak the code.
class LabelAccessible : public ControlAccessible, public QAccessibleTextInterface {
  public:
    using ControlAccessible::ControlAccessible;

    // Qt finds the text interface through this cast. The pointer leaves as void*, so it must first
    // be turned into the text base: with two base classes that part of the object need not lie at
    // the address of this.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return ControlAccessible::interface_cast(t);
    }

    QString shown() const { return fromUtf8(spoken().text); }

    // The text can only be read: there is no selection, so both ends are 0 and the setters do
    // nothing.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Out-of-range positions are clamped, and a negative end means the end of the text, which
    // hear() relies on. With "4711", (0, -1) gives all of it, (2, 9) gives "11", and (3, 1) gives
    // nothing because the end is raised to the start.
    QString text(int start, int end) const override {
        const QString all = shown();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = end < 0 ? static_cast<int>(all.size())
                      : std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    // Declaring text(int, int) hides the inherited text(QAccessible::Text) by name; this override
    // keeps both callable on this class.
    QString text(QAccessible::Text t) const override { return ControlAccessible::text(t); }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int offset) const override {
        const QString all = shown();
        // The position just past the last character is valid for a cursor but has no character, so
        // it gets an empty rectangle too.
        if (offset < 0 || offset >= all.size()) {
            return {};
        }
        // In the face the label paints with.
        const QFontMetrics metrics(panelFont(view()->control().font));
        // Each character ends where the next begins.
        const int left = metrics.horizontalAdvance(all.left(offset));
        // For offset 2, left is the width of the first two characters and right that of the first
        // three; measuring whole beginnings counts the kerning between neighbours.
        const int right = metrics.horizontalAdvance(all.left(offset + 1));
        const QRect at(left, 0, right - left, view()->height());
        // Qt expects screen coordinates here, not the view's own.
        return QRect(view()->mapToGlobal(at.topLeft()), at.size());
    }
    // Tells the reader that no character is known for a point.
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run without attributes, so a reader that walks run by run is through
    // after one step.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// The main window: a frame named by its caption, as the task bar shows it.
class WindowAccessible : public QAccessibleWidget {
  public:
    // No name is overridden: the base takes the widget's accessible name and, failing that, the
    // window's title.
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// A dialog: named by its title, or by what it says it is when it has none.
class DialogAccessible : public QAccessibleWidget {
  public:
    explicit DialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}
};

// A line of the info dialog; the web address is a link, opened through its action as by a
// click. Asked while the line is still being made, so it tells which it is when read.
class InfoLineAccessible : public QAccessibleWidget {
  public:
    InfoLineAccessible(QLabel* label, InfoDialogView* dialog)
        : QAccessibleWidget(label, QAccessible::StaticText), label_(label), dialog_(dialog) {}

    QAccessible::Role role() const override {
        return dialog_->isLink(label_) ? QAccessible::Link : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return label_->text();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        // A plain line offers no press, only what Qt gives any widget.
        if (!dialog_->isLink(label_)) {
            return QAccessibleWidget::actionNames();
        }
        return QStringList{QAccessibleActionInterface::pressAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Asked again here, since a reader may name an action that the line never offered; on a
        // plain line it falls through to the base.
        if (action == QAccessibleActionInterface::pressAction() && dialog_->isLink(label_)) {
            // The object name is what tells the dialog which line was meant.
            dialog_->clickLater(label_->objectName().toStdString());
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    QLabel* label_;
    InfoDialogView* dialog_;
};

// A check box of a dialog: ticked through its action as the mouse ticks it.
class CheckBoxAccessible : public QAccessibleWidget {
  public:
    explicit CheckBoxAccessible(CheckBoxView* box)
        : QAccessibleWidget(box, QAccessible::CheckBox), box_(box) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return fromUtf8(box_->box().caption());
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Ticked and enabled come from the box's model and not from the widget's flags, so the
        // reader hears what the model holds.
        s.checked = box_->box().checked();
        s.disabled = !box_->box().enabled();
        return s;
    }
    QStringList actionNames() const override {
        // Toggle and not press, the action readers expect of a check box.
        return QStringList{QAccessibleActionInterface::toggleAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::toggleAction()) {
            box_->clickLater();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == QAccessibleActionInterface::toggleAction()) {
            return {QStringLiteral("Space")};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    CheckBoxView* box_;
};

// Null hands the object on, so that Qt tries its other factories and its own interfaces. An
// interface returned from here passes to Qt, which keeps it for the widget and deletes it.
QAccessibleInterface* accessibleControl(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (auto* box = dynamic_cast<CheckBoxView*>(object)) {
        return new CheckBoxAccessible(box);
    }
    if (auto* window = qobject_cast<MainWindow*>(object)) {
        return new WindowAccessible(window);
    }
    if (auto* dialog = qobject_cast<DialogWindow*>(object)) {
        return new DialogAccessible(dialog);
    }
    if (auto* label = qobject_cast<QLabel*>(object)) {
        if (auto* info = qobject_cast<InfoDialogView*>(label->parentWidget())) {
            return new InfoLineAccessible(label, info);
        }
        // A label outside the info dialog is left to Qt's own interface.
        return nullptr;
    }
    auto* view = dynamic_cast<ControlView*>(object);
    if (view == nullptr) {
        return nullptr;
    }
    // A key is a ControlView as well, so it is tested before the general cases; otherwise it would
    // lose its press action.
    if (auto* key = dynamic_cast<KeyView*>(view)) {
        return new KeyAccessible(key);
    }
    // A label gets the text interface even while it is empty, and so does a raised control without
    // a caption. The choice is made once for a widget, because Qt keeps the interface.
    if (view->control().kind == ControlKind::Label || !view->control().caption.empty() ||
        view->control().bevel == Bevel::Raised) {
        return new LabelAccessible(view);
    }
    return new ControlAccessible(view);
}

}  // namespace

void installAccessibleControls() {
    // The static's initialiser runs on the first call only, which keeps the factory from being
    // installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

AccessibleNotices::AccessibleNotices() {
    QAccessible::installActivationObserver(this);
}

// Qt holds a bare pointer to the observer, so it has to be taken off before the object is gone.
AccessibleNotices::~AccessibleNotices() {
    QAccessible::removeActivationObserver(this);
}

// Without a reader an empty entry is enough, as accessibilityActiveChanged() fills it when one
// comes. The pointer stays in the map, so a view must live as long as changes are reported here;
// following it again only renews its entry.
void AccessibleNotices::follow(ControlView* view) {
    heard_[view] = QAccessible::isActive() ? hear(view) : Heard{};
}

void AccessibleNotices::accessibilityActiveChanged(bool active) {
    // When the reader leaves, the entries simply grow old: controlChanged() stops comparing, and
    // the next arrival rewrites them all first.
    if (!active) {
        return;
    }
    for (auto& [view, heard] : heard_) {
        heard = hear(view);
    }
}

AccessibleNotices::Heard AccessibleNotices::hear(ControlView* view) {
    Heard h;
    // Read through the interface the reader itself uses, so that a comparison covers exactly what
    // it would hear.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    if (iface == nullptr) {
        return h;
    }
    h.name = iface->text(QAccessible::Name);
    h.description = iface->text(QAccessible::Description);
    // Of the panel's interfaces only LabelAccessible offers text; for the others it stays empty
    // and never counts as changed.
    if (QAccessibleTextInterface* text = iface->textInterface()) {
        h.text = text->text(0, -1);
    }
    h.state = iface->state();
    return h;
}

// Whose reading a change may touch besides its own: a lamp's pair, a key's cover and the
// cover's key, a model plate's panel; the window's input and width touch every control.
bool AccessibleNotices::mayFollow(const Control& changed, const Control& other) {
    // A yes too many costs only another reading, since tell() sends nothing where nothing differs;
    // a pair left out would leave the reader with an old state.
    switch (changed.kind) {
        case ControlKind::Window:
            return true;
        case ControlKind::Lamp:
            return other.kind == ControlKind::Lamp;
        case ControlKind::Plate:
            return other.kind == ControlKind::Panel || other.kind == ControlKind::LatchingKey ||
                   other.kind == ControlKind::GlyphKey;
        case ControlKind::LatchingKey:
            return other.kind == ControlKind::Plate && other.bevel == Bevel::Raised;
        default:
            return false;
    }
}

void AccessibleNotices::controlChanged(const Control& control) {
    if (!QAccessible::isActive()) {
        return;
    }
    for (auto& [view, before] : heard_) {
        // Compared by address: the caller must pass the very Control that the view refers to, as a
        // copy would match no view.
        if (&view->control() == &control || mayFollow(control, view->control())) {
            tell(view, before);
        }
    }
}

void AccessibleNotices::tell(ControlView* view, Heard& before) {
    const Heard now = hear(view);
    if (now.text != before.text) {
        // Three cases: text that empties is a removal, text that grows at its end an insertion,
        // anything else a replacement. "47" to "471" inserts "1" at position 2, while "471" to
        // "47" replaces the whole. A first digit counts as an insertion at 0, since every text
        // starts with the empty one.
        if (!before.text.isEmpty() && now.text.isEmpty()) {
            QAccessibleTextRemoveEvent removed(view, 0, before.text);
            QAccessible::updateAccessibility(&removed);
        } else if (now.text.startsWith(before.text)) {
            // A digit typed: the display grows at its end.
            QAccessibleTextInsertEvent added(view, static_cast<int>(before.text.size()),
                                             now.text.mid(before.text.size()));
            QAccessible::updateAccessibility(&added);
        } else {
            QAccessibleTextUpdateEvent replaced(view, 0, before.text, now.text);
            QAccessible::updateAccessibility(&replaced);
        }
    }
    if (now.name != before.name) {
        // Carries no words: the reader asks the interface for the new name.
        QAccessibleEvent renamed(view, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    if (now.description != before.description) {
        QAccessibleEvent described(view, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
    // These flags mark what has changed, not the new value: disabled is set both when a key goes
    // dead and when it comes back. Other flags, such as focus, are not compared here.
    QAccessible::State changed;
    changed.checked = now.state.checked != before.state.checked;
    changed.disabled = now.state.disabled != before.state.disabled;
    changed.invisible = now.state.invisible != before.state.invisible;
    if (changed.checked || changed.disabled || changed.invisible) {
        QAccessibleStateChangeEvent state(view, changed);
        QAccessible::updateAccessibility(&state);
    }
    // Without this the same difference would be told again at the next change.
    before = now;
}

}  // namespace marrekstal
