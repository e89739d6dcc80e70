// SPDX-License-Identifier: GPL-3.0-or-later
// The panel and the dialogs' check boxes for a screen reader: each control with its role, German
// name and state, keys pressed through their action as a click presses them, and every change
// of the panel told as the reader needs it. AT-SPI and UI Automation read the same interfaces.
#pragma once

#include <map>
#include <string>

#include <QAccessible>
#include <QString>

namespace marrekstal {

class ControlView;
struct Control;

// Makes Qt ask this program first for the interfaces of its own widgets. Once is enough; a
// second call changes nothing.
void installAccessibleControls();

// What a reader last heard of each view; told of a change of the panel, it sends the events
// for whatever now reads differently (a change of one control may change another's reading: a
// lamp's pair, a key's cover, the window taking input).
class AccessibleNotices : public QAccessible::ActivationObserver {
  public:
    AccessibleNotices();
    ~AccessibleNotices() override;

    void follow(ControlView* view);
    // `control` has changed; the views whose reading may follow it are heard again.
    void controlChanged(const Control& control);

    // A reader has come: what it hears from now on is measured against the panel as it is.
    void accessibilityActiveChanged(bool active) override;

  private:
    struct Heard {
        QString name;
        QString description;
        QString text;
        QAccessible::State state;
    };
    static Heard hear(ControlView* view);
    static bool mayFollow(const Control& changed, const Control& other);
    void tell(ControlView* view, Heard& before);

    std::map<ControlView*, Heard> heard_;
};

}  // namespace marrekstal
