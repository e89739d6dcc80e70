// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file applied to the console: the target keys, the console's options, and the
// device variant the panel shows.
#include <initializer_list>
#include <string>
#include <vector>

#include "config/settings_schema.h"
#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"
#include "runtime/console_error.h"

namespace marrekstal {

namespace {

// Sets `field` to `off` or `on`; any other value leaves it.
template <typename T>
void choose(OnOff value, T& field, const T& off, const T& on) {
    if (value == OnOff::Off) {
        field = off;
    } else if (value == OnOff::On) {
        field = on;
    }
}

// A fitted key shows, its cover plate hides; or the other way round.
void fit(Panel& panel, const std::string& key, const std::string& cover, bool fitted) {
    panel.setVisible(key, fitted);
    panel.setVisible(cover, !fitted);
}

void showTargets(Panel& panel, std::initializer_list<int> numbers, bool visible) {
    for (int n : numbers) {
        panel.setVisible(targetKey(n), visible);
    }
}

void showMiddleTargets(Panel& panel, bool visible) {
    showTargets(panel, {5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20}, visible);
}

void setModel(Panel& panel, const char* caption) {
    panel.setCaption(controls::Panel8, caption);
}

// For each target key: code, kind and caption. A kind that is no whole number stops the load
// there, the code of that entry already taken.
void loadTargets(const std::vector<TargetSettings>& targets, ConsoleState& state, Panel& panel) {
    int n = 0;
    for (const TargetSettings& target : targets) {
        ++n;
        state.ziel_code[static_cast<std::size_t>(n)] = target.code;
        if (!target.kind_error.empty()) {
            throw ConsoleError(target.kind_error);
        }
        state.ziel_art[static_cast<std::size_t>(n)] = target.kind;
        panel.setCaption(targetKey(n), target.caption);
    }
}

// The console's own options: editing mode, update check, tone system, hold clip, wake call,
// announcement and the prefix.
void applyOptions(const OptionSettings& file, ConsoleState& state, ProgramSettings& settings) {
    choose(file.option(Setting::ZielEditor), state.zieleditor, 0, 1);
    choose(file.option(Setting::Update), settings.update_aktiv, std::string("0"), std::string("1"));
    if (const ToneSystemChoice tones = file.toneSystem(); tones.system != nullptr) {
        settings.tonsystem = tones.system;
    }
    choose(file.option(Setting::Warteschleife), settings.warteschleife, std::string("0"),
           std::string("1"));
    choose(file.option(Setting::Weckruf), state.ohne_weckruf, 1, 0);
    choose(file.option(Setting::Durchsage), state.durchsage, 0, 1);
    switch (file.option(Setting::Vorkennung)) {
        case OnOff::Off:
            settings.eingabe_laenge = 5;
            break;
        case OnOff::On:
            settings.eingabe_laenge = 3;
            settings.kennung = file.text(Setting::Kennung);
            break;
        case OnOff::Other:
            break;
    }
}

// The function keys that an option fits, and the key switch, fitted or covered.
void fitKeys(const OptionSettings& file, Panel& panel) {
    const auto fit_by = [&](Setting setting, const std::string& key, const std::string& cover) {
        if (const OnOff value = file.option(setting); value != OnOff::Other) {
            fit(panel, key, cover, value == OnOff::On);
        }
    };
    for (const FunctionKey& key : kFunctionKeys) {
        if (key.fitted_by) {
            fit_by(*key.fitted_by, key.name(), key.cover());
        }
    }
    fit_by(Setting::Schluessel, controls::schluessel_button, controls::deckel_schluessel);
}

void showBracket(Panel& panel, bool visible) {
    for (const char* plate :
         {controls::Panel11, controls::Panel9, controls::Panel12, controls::Panel10}) {
        panel.setVisible(plate, visible);
    }
}

// The W key, the middle targets and the "Sirenenauslösung" bracket of the standard or
// the Bavarian look, then the /200 model when not Bavarian.
void applyBavaria(const OptionSettings& file, ConsoleState& state, Panel& panel) {
    switch (file.option(Setting::Bayern)) {
        case OnOff::Off:
            panel.setCaption(kWarningKey.name(), kWarningKey.caption);
            panel.setFace(kWarningKey.name(), colours::blue);
            panel.setTextColour(kWarningKey.name(), colours::white);
            state.bayern = 0;
            showMiddleTargets(panel, true);
            showBracket(panel, false);
            break;
        case OnOff::On:
            panel.setCaption(kWarningKey.name(), kWarningKey.bavarian_caption);
            panel.setFace(kWarningKey.name(), colours::yellow);
            panel.setTextColour(kWarningKey.name(), colours::grey);
            state.bayern = 1;
            fit(panel, kWarningKey.name(), kWarningKey.cover(), true);
            showMiddleTargets(panel, false);
            setModel(panel, "Alarmgeber R 7400/200/B4/H");
            panel.setWidth(controls::Panel8, 225);
            panel.setLeft(controls::Panel8, 336);
            showBracket(panel, true);
            return;  // the /200 model is not read at all
        case OnOff::Other:
            return;
    }
    switch (file.option(Setting::R7400_200)) {
        case OnOff::Off:
            showMiddleTargets(panel, true);
            break;
        case OnOff::On:
            setModel(panel, "Alarmgeber R 7400/200");
            showMiddleTargets(panel, false);
            break;
        case OnOff::Other:
            break;
    }
}

// The /400 extension widens the window; /100 trades the keypad for target keys.
void applyExtensions(const OptionSettings& file, ConsoleState& state, Panel& panel) {
    switch (file.option(Setting::R7400_400)) {
        case OnOff::Off:
            panel.setWidth(controls::main, 601);
            break;
        case OnOff::On:
            panel.setWidth(controls::main, 1200);
            break;
        case OnOff::Other:
            break;
    }
    const OnOff variant_100 = file.option(Setting::R7400_100);
    if (variant_100 == OnOff::Other) {
        return;
    }
    const bool on = variant_100 == OnOff::On;
    showTargets(panel, {1, 2, 3, 4, 11, 12, 13, 14}, on);
    for (int d = 0; d <= 9; ++d) {
        panel.setVisible(keypadKey(d), !on);
    }
    state.variante_100 = on ? 1 : 0;
    if (on) {
        setModel(panel, "Alarmgeber R 7400/100");
    }
    panel.setVisible(controls::blinddeckel1, on);
    panel.setVisible(controls::blinddeckel2, on);
}

}  // namespace

void Tmain::einstellungen_laden() {
    setModel(panel_, kModel300Plate.caption);
    panel_.setWidth(controls::Panel8, kModel300Plate.width);
    panel_.setLeft(controls::Panel8, kModel300Plate.left);

    const IniFile ini = ports_.settings.open();
    if (std::string refusal = ini.readRefusal(); !refusal.empty()) {
        // Shown once the load is done: a message box must not open in the middle of it.
        ErrorSink& messages = ports_.messages;
        ports_.loop.post([&messages, refusal = std::move(refusal)] { messages.report(refusal); });
    }
    const ConsoleSettings file = readConsoleSettings(ini, kTargetKeys);
    if (const ToneSystemChoice tones = file.options.toneSystem(); !tones.unknown.empty()) {
        ErrorSink& messages = ports_.messages;
        ports_.loop.post(
            [&messages, text = unknownToneSystemMessage(tones.unknown)] { messages.report(text); });
    }
    loadTargets(file.targets, state_, panel_);
    applyOptions(file.options, state_, settings_);
    fitKeys(file.options, panel_);
    applyBavaria(file.options, state_, panel_);
    applyExtensions(file.options, state_, panel_);
}

}  // namespace marrekstal
