// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's push-to-talk line as a port: the console keys the transmitter for each
// transmission and unkeys it after; the radio tells back when it could not follow.
#pragma once

#include <functional>
#include <string>

namespace marrekstal {

// How the PTT line is reached: the kind ("RIG" by CAT command, "RTS" or "DTR" of a serial
// port, "CM108" by a sound interface's GPIO, "RIGCTLD" over the network), the rig model for
// CAT, and the device path or host:port; for CAT the serial speed and handshake, and the line
// that keys a rig whose PTT is not its CAT command, on the CAT port or a port of its own.
struct RadioLine {
    std::string art;
    int modell = 0;
    std::string anschluss;
    int geschwindigkeit = 0;             // baud; 0: the model's own
    std::string handshake = "STANDARD";  // STANDARD (the model's own), KEIN, XONXOFF, HARDWARE
    std::string ptt_leitung = "CAT";     // for RIG: CAT, RTS, DTR or CM108
    std::string ptt_anschluss = {};      // for RIG: the PTT line's port; empty: the CAT port
    bool invertiert = false;             // the line is low while keyed
    bool andere_leitung = false;         // beside RTS or DTR, the other line held high
    int gpio = 3;                        // the CM108's GPIO that keys, 1 to 8
    bool operator==(const RadioLine&) const = default;
};

class Transmitter {
  public:
    virtual ~Transmitter() = default;

    // The line to key from now on; an empty one (no kind) lets the radio go. Console thread.
    virtual void setLine(const RadioLine& line) = 0;

    // Keys (true) or unkeys (false) the transmitter `after_ms` from now and returns at once. The
    // wait runs on the radio's own time, so that a console held up meanwhile (the pause before a
    // target) does not hold the radio up with it; a change still waiting is replaced by the next.
    // A radio on a slow line follows on its own time. Console thread.
    virtual void key(bool on, int after_ms) = 0;

    // Whether the radio has carried out the last change asked of it, once that change's time has
    // come: a keying not confirmed when the lead is over goes out unheard. Never waits for the
    // radio. Console thread.
    virtual bool following() const { return true; }

    // Receives the radio's own text when it could not be opened or keyed, for the last change
    // asked of it only: a failure that a later change has overtaken is not told. Called on the
    // console thread (an adapter with a thread of its own posts it there).
    using FailureHandler = std::function<void(const std::string& text)>;
    virtual void setFailureHandler(FailureHandler handler) = 0;

    // Receives the radio's own word that it is keyed (true) or not, each change once as the radio
    // confirms it, so that the console can show the operator when it is on the air. Console
    // thread. A radio that confirms nothing (a recording) tells nothing.
    using KeyedHandler = std::function<void(bool keyed)>;
    // What the operator is told of a keying the radio has not confirmed `ms` after it was asked:
    // the radio named as it was tried, where the adapter knows it.
    virtual std::string notConfirmed(int ms) const {
        return "Es hat die Tastung nach " + std::to_string(ms) + " ms noch nicht bestätigt.";
    }
    virtual void setKeyedHandler(KeyedHandler handler) { (void)handler; }
};

}  // namespace marrekstal
