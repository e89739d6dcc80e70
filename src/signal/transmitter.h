// The radio's push-to-talk line as a port: the console keys the transmitter for each
// transmission and unkeys it after; the radio tells back when it could not follow.
#pragma once

#include <functional>
#include <string>

namespace marrekstal {

// How the PTT line is reached: the kind ("RIG" by CAT command, "RTS" or "DTR" of a serial
// port, "CM108" by a sound interface's GPIO, "RIGCTLD" over the network), the rig model for
// CAT, and the device path or host:port.
struct RadioLine {
    std::string art;
    int modell = 0;
    std::string anschluss;
    bool operator==(const RadioLine&) const = default;
};

class Transmitter {
  public:
    virtual ~Transmitter() = default;

    // The line to key from now on; an empty one (no kind) lets the radio go. Console thread.
    virtual void setLine(const RadioLine& line) = 0;

    // Keys (true) or unkeys (false) the transmitter and returns at once; a radio on a slow
    // line follows on its own time. Console thread.
    virtual void key(bool on) = 0;

    // Receives the radio's own text when it could not be opened or keyed. Called on the
    // console thread (an adapter with a thread of its own posts it there).
    using FailureHandler = std::function<void(const std::string& text)>;
    virtual void setFailureHandler(FailureHandler handler) = 0;
};

}  // namespace marrekstal
