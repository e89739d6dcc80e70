// SPDX-License-Identifier: GPL-3.0-or-later
// The console itself, the main window object `main`: the console state, the panel, the two
// output streams and the five timers, and every operation of the device. No toolkit: the
// window, the sound card and the clock come in through the ports.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/settings_source.h"
#include "config/version_check.h"
#include "console/console_observer.h"
#include "console/key_state.h"
#include "console/transmit_keying.h"
#include "panel/key_vocabulary.h"
#include "panel/panel.h"
#include "runtime/scheduler.h"
#include "signal/clip_player.h"
#include "signal/output_stream.h"
#include "signal/tone_plan.h"
#include "signal/transmitter.h"

namespace marrekstal {

// The record of the console's variables, in the order the device declares them.
struct ConsoleState {
    std::array<std::int32_t, kToneSlots> tonfolge{};
    std::array<std::int32_t, 5> ziffern{};
    std::array<std::string, kFunctionKeys.size()> funktionstaste{};
    std::int32_t bayern = 0;
    std::int32_t schluessel_gesperrt = 0;
    std::int32_t zieleditor = 0;
    std::int32_t variante_100 = 0;
    std::array<std::int32_t, 9> doppelton_f1{};
    std::array<std::int32_t, 9> doppelton_f2{};
    std::int32_t doppelton_programm = 0;
    std::int32_t ziel_sendung_laeuft = 0;
    std::int32_t ohne_weckruf = 0;
    std::int32_t durchsage = 0;
    std::array<std::string, kTargetKeys + 1> ziel_code{};  // 1..kTargetKeys
    std::array<std::int32_t, kTargetKeys + 1> ziel_art{};  // 1..kTargetKeys
    std::int32_t ziele_gewaehlt = 0;
    std::string version;
};

// The five program-wide settings; only the settings loader writes them. Five-digit entry and
// ZVEI hold from the start, as a missing file gives, so that no kavtal.ini, however odd, can
// leave a keypad that takes no digit.
struct ProgramSettings {
    std::string update_aktiv;
    const ToneSystem* tonsystem = &kZvei;  // never null
    std::string warteschleife;
    std::int32_t eingabe_laenge = 5;
    std::string kennung;
};

struct ConsolePorts {
    Scheduler& loop;
    SoundDeviceFactory& sound;
    ErrorSink& messages;      // the operations' own message boxes
    SettingsSource settings;  // kavtal.ini beside the program, or one held in memory
    ClipPlayer* clips = nullptr;
    KeyState* keyboard = nullptr;  // null: no key is ever down
    HttpClient* http = nullptr;    // null: the version check finds nothing
    std::string update_adresse = configuredUpdateAddress();
    Transmitter* transmitter = nullptr;  // null: no radio to key, whatever kavtal.ini says
};

class Tmain : public PanelInput {
  public:
    static constexpr const char* kApplicationTitle = "Marrekstal Simulator";
    // The program's version (the build reads it from here too).
    static constexpr const char* kVersion = "2.7";

    // Creates the window's controls, streams and timers in their state at creation. The
    // creation handler FormCreate is a separate step, so that its errors reach the caller's
    // dispatch point with the object whole.
    explicit Tmain(ConsolePorts ports);
    ~Tmain() override;

    // Start-up and console state.
    // Start-up and console state: the creation and close handlers of the window, and the
    // power-on reset that a dialog's closing runs after its save.
    void FormCreate();
    void FormClose();
    void grundstellung();
    std::string effectiveCode() const;
    // What the displays show: the code typed (or a target's), and the siren program's letter.
    const std::string& displayedCode() const { return panel_.at(controls::alarmnummer).caption; }
    const std::string& displayedProgram() const {
        return panel_.at(controls::doppelton_label).caption;
    }
    // The console has come to rest: the window takes input again, both streams are closed, no
    // timer of the alarm sequence or of the speak key runs and the radio is not keyed.
    bool atRest() const;
    // An alarm is under way: from the release (the main window disabled, or the serial alarm
    // started) until its last `ruhezustand`. The speak key alone is no alarm.
    bool alarmRuns() const;

    // Keyboard input: the window's key-down handler.
    void FormKeyDown(int key);

    // The popup menu `einstellungsmenue`: they ask the window for a dialog or for closing.
    void Einstellungen1Click();
    void Funkgeraet1Click();
    void Info1Click();
    void Schlieen1Click();
    // The observer the console tells every change of its controls and event of its own, and
    // asks for its dialogs and for closing; it joins after the console is made, before its
    // creation handler. Null: there is none, and the menu items do nothing.
    void setObserver(ConsoleObserver* observer);

    // The operator's mouse on a key, as the window forwards it: the key acts as its kind does,
    // and its click handler runs on the release.
    void mousePress(const std::string& key) override { panel_.mousePress(key); }
    void mouseRelease(const std::string& key, bool inside) override {
        panel_.mouseRelease(key, inside);
    }
    // A click on a key as the operator makes it, press and release over the key: for the render
    // tool, key scripts and anything else that presses keys from outside.
    void click(const std::string& key) { panel_.click(key); }

    // Read-only views for the window, the tools and the tests; the console changes only
    // through its operations.
    const ConsoleState& state() const { return state_; }
    const ProgramSettings& settings() const { return settings_; }
    const Panel& panel() const { return panel_; }
    // Null once the window has closed.
    const OutputStream* audioOut1() const { return AudioOut1_.get(); }
    const OutputStream& doppeltonOut() const { return *Doppelton_Out_; }
    const Timer& warteTimer() const { return *warte_timer_; }
    const Timer& doppeltonTimer() const { return *doppelton_timer_; }
    const Timer& weckrufTimer() const { return *weckruf_timer_; }
    const Timer& zielalarmTimer() const { return *zielalarm_timer_; }
    const Timer& durchsageTimer() const { return *durchsagetimer_; }
    const TransmitKeying& keying() const { return keying_; }

    // The wait of `warte_timer` from a call's last tone to its after-call phase.
    static constexpr int kWaitMs = 600;
    // How long a double tone that will not start is retried before the console gives up.
    static constexpr int kDoubleToneRetryMs = 5000;
    // Why a wake call or hold did not sound, after "Audio Out failed because: ".
    static constexpr const char* kClipNotPlayed = "Die Tonausgabe spielt den Weckruf nicht.";

  private:
    // Sets what no operation and no kavtal.ini reaches, for the console tests alone.
    friend struct TmainTestSeam;

    // The device's own operations and handlers: the panel's clicks, the timers' ticks and the
    // streams' notices reach them through the bindings, never from outside.
    void ruhezustand();
    void ausgabe_stoppen();
    void nach_update_suchen();

    // Settings applied to the console.
    void einstellungen_laden();

    // Code entry, function keys and alarm readiness.
    void ziffer_eingeben(int z);
    void Button11Click();
    void funktion_waehlen(int programm, const std::string& taste);
    void freigabe_pruefen(const std::string& quelle);

    // The alarm sequence.
    void eGoClick();
    void eGo2Click();
    void alarm_ausloesen();
    void warte_timerTimer();
    void Doppelton_OutStart();
    void doppelton_timerTimer();
    void Doppelton_OutStop();
    void weckruf_timerTimer();
    bool Doppelton_OutFillBuffer(std::int16_t* buffer, int& size);
    void weckruf_abspielen();

    // Target keys and the serial target alarm.
    void zieltaste(int n);
    void ziel_umschalten(int n);
    void zielalarm_timerTimer();

    // The five-tone call.
    void fuenfton_senden();
    void setTransmitLamp(bool sending);
    bool AudioOut1FillBuffer(std::int16_t* buffer, int& size);
    void AudioOut1Start();
    void AudioOut1Stop();

    // The key switch and the speak key.
    void schluessel_buttonClick();
    void sprechtaste_buttonClick();
    void durchsagetimerTimer();

    // The two readings of the key state, and a function key pressed by its letter.
    int erste_gedrueckte_taste() const;
    bool taste_unten(int vk) const;
    void taste_betaetigen(const std::string& taste);

    void bindPanel();
    void bindSequence();
    void bindKeySwitch();
    void bindSpeakKey();
    void bindTargets();
    void twoHandRelease(const std::string& own, const std::string& other);
    // Tells the observer when the console has come back to rest; it runs after every event of
    // the loop, whoever handled it (a key, a timer, a stream's notice, a dialog's save).
    void tellRest();
    void setWindowEnabled(bool enabled);
    std::string functionKey(std::size_t i) const {
        return functionKeyName(state_.funktionstaste[i]);
    }
    // "Audio Out failed because: " with the sound system's text, once per alarm.
    void reportSoundFailure(const std::string& text);
    // The five-tone call's stream starts, once the radio is up.
    void startCallStream();
    // The speak key's lamps and clip, once the radio is up.
    void startSpeakKeyClip();
    // Whether the call's end is the end of the transmission: no double tone, wake call or
    // hold follows.
    bool nothingFollowsTheCall() const;
    // The outputs run out and the after-call timers stop, while the transmission goes on.
    void stopOutputs();
    // The radio's settings from kavtal.ini; a bad value is told and leaves the radio unkeyed.
    void loadRadioSettings();

    ConsolePorts ports_;
    ConsoleObserver* observer_ = nullptr;
    TransmitKeying keying_;
    bool senden_lampe_ = false;  // the transmit lamp as the device alone would light it
    ConsoleState state_;
    ProgramSettings settings_;
    Panel panel_;
    std::unique_ptr<OutputStream> AudioOut1_;
    std::unique_ptr<OutputStream> Doppelton_Out_;
    std::unique_ptr<Timer> warte_timer_;
    std::unique_ptr<Timer> doppelton_timer_;
    std::unique_ptr<Timer> weckruf_timer_;
    std::unique_ptr<Timer> zielalarm_timer_;
    std::unique_ptr<Timer> durchsagetimer_;
    // When the double tone first failed to start in this after-call phase (negative: it has not).
    Ticks double_tone_first_failure_ = -1;
    // Whether this alarm's failure of the sound output has been shown.
    bool sound_failure_told_ = false;
    // Whether the window was last told of rest, or has not heard of anything since the start.
    bool told_at_rest_ = true;
    // A release by hand is under way: its call starts the alarm.
    bool manual_release_ = false;
    // The alarm a release has begun, told once its first call goes on air (the stream's start),
    // never for a release whose sound does not start.
    struct ReleasedAlarm {
        std::vector<std::string> codes;
        std::string program;
    };
    std::optional<ReleasedAlarm> released_alarm_;
    // The code of the call sent last, for the window when its last tone has sounded.
    std::string sending_code_;
    // Last, so that it goes first: no event's end looks at a console half torn down.
    Scheduler::AfterDispatch rest_watch_;
};

}  // namespace marrekstal
