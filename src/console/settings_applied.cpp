// The settings file applied to the console: the fifty target keys, the options of the
// section "Einstellung", and the device variant the panel shows.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/ini_file.h"
#include "console/tmain.h"
#include "runtime/console_error.h"

namespace marrekstal {

namespace {

// A whole number is an optional sign and decimal digits within 32 bits.
std::int32_t to_integer(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    bool digits = i < text.size();
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') {
            digits = false;
        }
    }
    if (digits) {
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        if (errno == 0 && value >= INT32_MIN && value <= INT32_MAX) {
            return static_cast<std::int32_t>(value);
        }
    }
    throw ConsoleError("'" + text + "' ist kein gültiger Integerwert");
}

std::string target(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

}  // namespace

void Tmain::einstellungen_laden() {
    panel_.setCaption("Panel8", "Alarmgeber R 7400/300");
    panel_.setWidth("Panel8", 177);
    panel_.setLeft("Panel8", 385);

    const IniFile ini(ports_.settings_path);
    const auto read = [&ini](const char* section, const std::string& key, const char* fallback) {
        return ini.ReadString(section, key, fallback);
    };

    for (int n = 1; n <= 50; ++n) {
        state_.ziel_code[n] = read("KavTal", target("Ziel", n), "0");
        state_.ziel_art[n] = to_integer(read("KavTal", target("Doppel", n), "0"));
        panel_.setCaption(target("zielbutton_", n), read("KavTal", target("Klartext", n), ""));
    }

    // Each on/off key: "1" and "0" (or missing) act, any other value leaves things as they were.
    const auto apply = [&read](const char* key, auto on_zero, auto on_one) {
        const std::string value = read("Einstellung", key, "0");
        if (value == "0") {
            on_zero();
        } else if (value == "1") {
            on_one();
        }
        return value;
    };
    const auto fit_key = [this, &apply](const char* key, const std::string& letter) {
        apply(
            key,
            [&] {
                panel_.setVisible("button_" + letter, false);
                panel_.setVisible("deckel_" + letter, true);
            },
            [&] {
                panel_.setVisible("button_" + letter, true);
                panel_.setVisible("deckel_" + letter, false);
            });
    };
    const auto show_middle_targets = [this](bool visible) {
        for (int n : {5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20}) {
            panel_.setVisible(target("zielbutton_", n), visible);
        }
    };

    apply(
        "ZielEditor", [&] { state_.zieleditor = 0; }, [&] { state_.zieleditor = 1; });
    apply(
        "Update", [&] { settings_.update_aktiv = "0"; }, [&] { settings_.update_aktiv = "1"; });
    apply(
        "CCIR", [&] { settings_.tonsystem = "0"; }, [&] { settings_.tonsystem = "1"; });
    apply(
        "Warteschleife", [&] { settings_.warteschleife = "0"; },
        [&] { settings_.warteschleife = "1"; });
    fit_key("Probe", "p");
    fit_key("Warnung", "w");
    fit_key("ABC", "a");
    apply(
        "Weckruf", [&] { state_.ohne_weckruf = 1; }, [&] { state_.ohne_weckruf = 0; });
    apply(
        "Schl\xC3\xBC"
        "ssel",
        [&] {
            panel_.setVisible("schluessel_button", false);
            panel_.setVisible("deckel_schluessel", true);
        },
        [&] {
            panel_.setVisible("schluessel_button", true);
            panel_.setVisible("deckel_schluessel", false);
        });
    apply(
        "Durchsage", [&] { state_.durchsage = 0; }, [&] { state_.durchsage = 1; });
    fit_key("Entwarnung", "e");

    const auto bracket = [this](bool visible) {
        for (const char* plate : {"Panel11", "Panel9", "Panel12", "Panel10"}) {
            panel_.setVisible(plate, visible);
        }
    };
    const std::string bayern = apply(
        "Bayern",
        [&] {
            panel_.setCaption("button_w", "W");
            panel_.setFace("button_w", colours::blue);
            panel_.setTextColour("button_w", colours::white);
            state_.bayern = 0;
            show_middle_targets(true);
            bracket(false);
        },
        [&] {
            panel_.setCaption("button_w", "K");
            panel_.setFace("button_w", colours::yellow);
            panel_.setTextColour("button_w", colours::grey);
            state_.bayern = 1;
            panel_.setVisible("button_w", true);
            panel_.setVisible("deckel_w", false);
            show_middle_targets(false);
            panel_.setCaption("Panel8", "Alarmgeber R 7400/200/B4/H");
            panel_.setWidth("Panel8", 225);
            panel_.setLeft("Panel8", 336);
            bracket(true);
        });
    if (bayern == "0") {
        apply(
            "R7400-200", [&] { show_middle_targets(true); },
            [&] {
                panel_.setCaption("Panel8", "Alarmgeber R 7400/200");
                show_middle_targets(false);
            });
    }

    apply(
        "Vorkennung", [&] { settings_.eingabe_laenge = 5; },
        [&] {
            settings_.eingabe_laenge = 3;
            settings_.kennung = read("Einstellung", "Kennung", "0");
        });
    apply(
        "R7400-400", [&] { panel_.setWidth("main", 601); }, [&] { panel_.setWidth("main", 1200); });

    const auto keypad_targets = [this](bool visible) {
        for (int n : {1, 2, 3, 4, 11, 12, 13, 14}) {
            panel_.setVisible(target("zielbutton_", n), visible);
        }
    };
    apply(
        "R7400-100",
        [&] {
            keypad_targets(false);
            for (int k = 1; k <= 10; ++k) {
                panel_.setVisible(target("Button", k), true);
            }
            state_.variante_100 = 0;
            panel_.setVisible("blinddeckel1", false);
            panel_.setVisible("blinddeckel2", false);
        },
        [&] {
            keypad_targets(true);
            for (int k = 1; k <= 10; ++k) {
                panel_.setVisible(target("Button", k), false);
            }
            state_.variante_100 = 1;
            panel_.setCaption("Panel8", "Alarmgeber R 7400/100");
            panel_.setVisible("blinddeckel1", true);
            panel_.setVisible("blinddeckel2", true);
        });
}

}  // namespace marrekstal
