// The key switch, which locks and opens the panel's keys, and the speak key, which keys the
// radio for a spoken message: transmit and receive lamps on for a while and a stored clip.
#include <string>

#include "console/tmain.h"
#include "signal/wav.h"

namespace marrekstal {

namespace {

// How long the clip sounds, to the whole millisecond after its last sample.
int clip_length_ms(std::span<const std::uint8_t> image) {
    const auto wave = parse_wav(image);
    if (!wave || wave->rate <= 0 || wave->channels <= 0) {
        return 0;
    }
    const auto frames = static_cast<std::int64_t>(wave->samples.size()) / wave->channels;
    return static_cast<int>((frames * 1000 + wave->rate - 1) / wave->rate);
}

}  // namespace

void Tmain::bindKeySwitch() {
    panel_.onClick("schluessel_button", [this] { schluessel_buttonClick(); });
    panel_.onClick("sprechtaste_button", [this] { sprechtaste_buttonClick(); });
    durchsagetimer_->onTick([this] { durchsagetimerTimer(); });
}

void Tmain::schluessel_buttonClick() {
    if (state_.schluessel_gesperrt >= 1) {
        panel_.setPicture("schluessel_button", "sch2");
        state_.schluessel_gesperrt = 0;
        bool selected = false;
        for (int n = 1; n <= 50; ++n) {
            const std::string key = "zielbutton_" + std::to_string(n);
            panel_.setEnabled(key, true);
            if (panel_.at(key).text == colours::red) {
                selected = true;
            }
        }
        for (int k = 1; k <= 11; ++k) {
            panel_.setEnabled("Button" + std::to_string(k), true);
        }
        freigabe_pruefen(selected ? "zielwahl" : "hand");
        // Both Alarm keys take a press again, whether the code is complete or not.
        panel_.setEnabled("eGo", true);
        panel_.setEnabled("eGo2", true);
        panel_.setEnabled("sprechtaste_button", true);
        return;
    }

    panel_.setPicture("schluessel_button", "sch1");
    state_.schluessel_gesperrt = 1;
    for (int n = 1; n <= 50; ++n) {
        panel_.setEnabled("zielbutton_" + std::to_string(n), false);
    }
    for (int k = 1; k <= 11; ++k) {
        panel_.setEnabled("Button" + std::to_string(k), false);
    }
    // The chosen siren program stays chosen: the function keys keep their down state.
    for (int i = 0; i < 5; ++i) {
        panel_.setEnabled(functionKey(i), false);
    }
    // Disabling releases a latched Alarm key, so a half-made two-hand release is forgotten.
    panel_.setEnabled("eGo", false);
    panel_.setEnabled("eGo2", false);
    panel_.setEnabled("sprechtaste_button", false);
}

void Tmain::sprechtaste_buttonClick() {
    keying_.newRelease();
    keying_.begin(TransmitKeying::Reason::Speech, [this] { sprechtaste_senden(); });
}

void Tmain::sprechtaste_senden() {
    // The receive lamp's twin on the second panel belongs to the alarm, not to the speak key.
    panel_.setLamp("sendenan", "sendenaus", true);
    panel_.setLamp("empfang_an", "empfang_aus", true);

    const bool ansage = state_.durchsage == 1;
    const char* name = ansage ? "eins" : "funk";
    const auto clip = find_clip(name);
    if (!clip) {
        keying_.end(TransmitKeying::Reason::Speech);
        return;
    }
    durchsagetimer_->setInterval(ansage ? 7800 : 500);
    const bool playing = ports_.clips != nullptr && ports_.clips->play(*clip);
    // A second click while the lamps are lit replays the clip; the timer, already on with the
    // same interval, keeps its count, so the lamps go out when the first click's time is up.
    durchsagetimer_->setEnabled(true);
    if (playing) {
        keying_.endAfter(TransmitKeying::Reason::Speech, clip_length_ms(*clip));
    } else {
        // The lamps still go out on time; the operator hears nothing and is told so.
        keying_.end(TransmitKeying::Reason::Speech);
        ports_.messages.report(std::string("Der Klang \"") + name +
                               "\" kann nicht abgespielt werden.");
    }
}

void Tmain::durchsagetimerTimer() {
    panel_.setLamp("sendenan", "sendenaus", false);
    panel_.setLamp("empfang_an", "empfang_aus", false);
    durchsagetimer_->setEnabled(false);
}

}  // namespace marrekstal
