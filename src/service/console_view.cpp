// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/console_view.h"

#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"
#include "runtime/utf8.h"
#include "signal/tone_plan.h"

namespace marrekstal {

// Reads the console's panel, state and settings into one map keyed by property name, then can
// re-key that map for State. The table below drives the second step only: stateOf looks each
// property up by its string, so a name spelled differently here and in consoleView would still
// yield an entry, but with an invalid value.
const QList<ViewField> kViewFields = {
    {"Code", "code"},
    {"Letter", "letter"},
    {"ReadinessLamp", "readiness_lamp"},
    {"TransmitLamp", "transmit_lamp"},
    {"ReceiveLamp", "receive_lamp"},
    {"RadioKeyed", "radio_keyed"},
    {"AlarmRunning", "alarm_running"},
    {"AtRest", "at_rest"},
    {"Locked", "locked"},
    {"Targets", "targets"},
    {"Message", "message"},
    {"Variant", "variant"},
    {"ToneSystem", "tone_system"},
    {"ProgrammedTargets", "programmed_targets"},
};

namespace {

bool lampOn(const Tmain& console, const char* lit) {
    return console.panel().at(lit).visible;
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

QVariantMap consoleView(const Tmain& console, const QString& message) {
    const Panel& panel = console.panel();
    QList<int> selected;
    QList<ProgrammedTarget> programmed;
    // Target keys count from 1 and n indexes ziel_code and ziel_art directly, with no shift to
    // zero.
    for (int n = 1; n <= kTargetKeys; ++n) {
        const Control& key = panel.at(targetKey(n));
        // Selection is read off the panel itself: a key counts as selected while its text is red.
        if (key.text == colours::red) {
            selected << n;
        }
        const auto slot = static_cast<std::size_t>(n);
        const std::string& code = console.state().ziel_code[slot];
        // Only a code of length 5 makes the key programmed. With an empty slot the key is left out
        // of this list, yet it can still appear in Targets.
        if (utf8Length(code) == 5) {
            programmed << ProgrammedTarget{n, text(code), console.state().ziel_art[slot],
                                           text(key.caption)};
        }
    }
    // A string_view need not end in a zero byte, so its length is passed along with its data
    // below.
    const std::string_view tone_system = console.settings().tonsystem->name;
    return {
        {"Code", text(console.displayedCode())},
        {"Letter", text(console.displayedProgram())},
        {"ReadinessLamp", lampOn(console, lamps::alarmfreigabe.lit)},
        {"TransmitLamp", lampOn(console, lamps::senden.lit)},
        {"ReceiveLamp", lampOn(console, lamps::empfang.lit)},
        {"RadioKeyed", console.keying().onAir()},
        {"AlarmRunning", console.alarmRuns()},
        {"AtRest", console.atRest()},
        {"Locked", console.state().schluessel_gesperrt >= 1},
        {"Targets", QVariant::fromValue(selected)},
        {"Message", message},
        {"Variant", text(panel.at(controls::Panel8).caption)},
        {"ToneSystem",
         QString::fromUtf8(tone_system.data(), static_cast<qsizetype>(tone_system.size()))},
        {"ProgrammedTargets", QVariant::fromValue(programmed)},
    };
}

QVariantMap stateOf(const QVariantMap& view) {
    QVariantMap state;
    for (const ViewField& field : kViewFields) {
        state.insert(field.state_key, view.value(field.property));
    }
    return state;
}

}  // namespace marrekstal
