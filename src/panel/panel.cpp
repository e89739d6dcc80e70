// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panel.h"

#include "panel/control_names.h"
#include "runtime/console_error.h"

namespace marrekstal {

// The members are already initialised here and `add` sends no notice, so the layout is built
// before an observer can hear of it.
Panel::Panel() {
    buildLayout(*this);
}

// Each control has its own allocation, so the pointers in `by_name_` stay valid while the vector
// grows. Names must be unique: a second control of the same name would take over the lookup while
// the first stayed in the list.
void Panel::add(Control control) {
    auto owned = std::make_unique<Control>(std::move(control));
    by_name_[owned->name] = owned.get();
    controls_.push_back(std::move(owned));
}

const Control& Panel::at(const std::string& name) const {
    const auto it = by_name_.find(name);
    if (it == by_name_.end()) {
        throw ConsoleError("Komponente '" + name + "' nicht gefunden");
    }
    return *it->second;
}

// The cast is sound because `controls_` owns the controls as non-const objects. An unknown name
// throws, as in `at`.
Control& Panel::get(const std::string& name) {
    return const_cast<Control&>(at(name));
}

const Control* Panel::find(const std::string& name) const {
    const auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

// A later handler for the same key replaces the earlier one.
void Panel::onClick(const std::string& name, std::function<void()> handler) {
    at(name);  // the name must exist
    click_handlers_[name] = std::move(handler);
}

void Panel::changed(const Control& control) {
    if (observer_ != nullptr) {
        observer_->controlChanged(control);
    }
}

// Like the other setters, it tells the observer only when the value really differs, so repeating a
// call costs no repaint.
void Panel::setCaption(const std::string& name, const std::string& caption) {
    Control& c = get(name);
    if (c.caption != caption) {
        c.caption = caption;
        changed(c);
    }
}

void Panel::setVisible(const std::string& name, bool visible) {
    Control& c = get(name);
    if (c.visible != visible) {
        c.visible = visible;
        // Hiding a held key forgets its press, so the release that follows finds nothing and fires
        // no click.
        if (!visible) {
            presses_.erase(name);
        }
        changed(c);
    }
}

void Panel::setEnabled(const std::string& name, bool enabled) {
    Control& c = get(name);
    if (c.enabled == enabled) {
        return;
    }
    c.enabled = enabled;
    if (!enabled) {
        presses_.erase(name);
    }
    // Reached only on a real change of `enabled`. A grouped key keeps its position, so a chosen
    // function key stays down while disabled.
    if (c.kind == ControlKind::LatchingKey && !c.grouped) {
        c.down = false;
    }
    changed(c);
}

// Each key released here is reported before the caller puts the new one down, so the observer
// never sees two keys of a group down.
void Panel::releaseGroupOthers(const Control& key) {
    if (!key.grouped) {
        return;
    }
    for (const auto& other : controls_) {
        if (other.get() != &key && other->kind == ControlKind::LatchingKey && other->grouped &&
            other->group_index == key.group_index && other->parent == key.parent && other->down) {
            other->down = false;
            changed(*other);
        }
    }
}

void Panel::setDown(const std::string& name, bool down) {
    Control& c = get(name);
    if (c.kind != ControlKind::LatchingKey) {
        return;
    }
    if (down) {
        releaseGroupOthers(c);
    }
    if (c.down != down) {
        c.down = down;
        changed(c);
    }
}

void Panel::setFace(const std::string& name, Colour face) {
    Control& c = get(name);
    if (c.face != face) {
        c.face = face;
        changed(c);
    }
}

void Panel::setTextColour(const std::string& name, Colour text) {
    Control& c = get(name);
    if (c.text != text) {
        c.text = text;
        changed(c);
    }
}

void Panel::setBold(const std::string& name, bool bold) {
    Control& c = get(name);
    if (c.font.bold != bold) {
        c.font.bold = bold;
        changed(c);
    }
}

void Panel::setPicture(const std::string& name, const std::string& picture) {
    Control& c = get(name);
    if (c.picture != picture) {
        c.picture = picture;
        changed(c);
    }
}

void Panel::setLeft(const std::string& name, int left) {
    Control& c = get(name);
    if (c.left != left) {
        c.left = left;
        changed(c);
    }
}

void Panel::setWidth(const std::string& name, int width) {
    Control& c = get(name);
    if (c.width != width) {
        c.width = width;
        changed(c);
    }
}

// Sets both pictures whatever they were, which also settles a pair that starts with both visible.
void Panel::setLamp(const LampPair& lamp, bool on) {
    setVisible(lamp.lit, on);
    setVisible(lamp.dark, !on);
}

// Only the press asks for the window. A press accepted before the window was disabled can still be
// completed by its release.
void Panel::mousePress(const std::string& name) {
    if (!at(controls::main).enabled) {
        return;
    }
    programPress(name);
}

void Panel::programPress(const std::string& name) {
    Control& c = get(name);
    if (!c.enabled || !c.visible) {
        return;
    }
    // Must be stored before the key goes down, as the release decides by it. A grouped key that
    // was up stores false and stays down; one that was down stores true and comes up.
    presses_[name] = c.down;
    if (c.kind == ControlKind::LatchingKey) {
        releaseGroupOthers(c);
        c.down = true;
    }
    changed(c);
}

void Panel::mouseRelease(const std::string& name, bool inside) {
    Control& c = get(name);
    const auto press = presses_.find(name);
    // No press is on record if it was refused, or if the key was hidden or disabled meanwhile.
    // Then nothing happens.
    if (press == presses_.end()) {
        return;
    }
    const bool was_down_at_press = press->second;
    presses_.erase(press);
    if (!c.enabled || !c.visible) {
        changed(c);
        return;
    }
    if (c.kind == ControlKind::LatchingKey) {
        // The device's key: a key that is not grouped always springs back; a grouped key with
        // all-up allowed toggles. The click runs wherever the pointer is.
        if (c.down && (!c.grouped || (c.allow_all_up && was_down_at_press))) {
            c.down = false;
        }
        // The key has its final position, and the view knows it, before the handler runs.
        changed(c);
        runClick(name);
        return;
    }
    changed(c);
    if (inside) {
        runClick(name);
    }
}

void Panel::runClick(const std::string& name) {
    const auto it = click_handlers_.find(name);
    if (it != click_handlers_.end() && it->second) {
        // A copy: the handler may replace itself.
        const std::function<void()> handler = it->second;
        handler();
    }
}

}  // namespace marrekstal
