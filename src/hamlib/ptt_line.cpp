// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlib/ptt_line.h"

#include <hamlib/rig.h>

namespace marrekstal {

namespace {

const char* hamlibHandshake(const std::string& handshake) {
    return handshake == "KEIN"       ? "None"
           : handshake == "XONXOFF"  ? "XONXOFF"
           : handshake == "HARDWARE" ? "Hardware"
                                     : nullptr;
}

bool serialLine(const std::string& kind) {
    return kind == "RTS" || kind == "DTR";
}

}  // namespace

std::string pttLineKind(const RadioLine& line) {
    if (line.art == "RTS" || line.art == "DTR" || line.art == "CM108") {
        return line.art;
    }
    if (line.art == "RIG" && line.ptt_leitung != "CAT") {
        return line.ptt_leitung;
    }
    return {};
}

HamlibSetup hamlibSetup(const RadioLine& line, int answer_timeout_ms, int retries) {
    HamlibSetup setup;
    auto& conf = setup.conf;
    const std::string kind = pttLineKind(line);
    if (line.art == "RIGCTLD") {
        setup.model = RIG_MODEL_NETRIGCTL;
        // A host alone means rigctld's own port.
        conf.emplace_back("rig_pathname", line.anschluss.find(':') == std::string::npos
                                              ? line.anschluss + ":4532"
                                              : line.anschluss);
    } else if (line.art == "RIG") {
        setup.model = line.modell;
        conf.emplace_back("rig_pathname", line.anschluss);
        if (line.geschwindigkeit > 0) {
            conf.emplace_back("serial_speed", std::to_string(line.geschwindigkeit));
        }
        if (const char* handshake = hamlibHandshake(line.handshake)) {
            conf.emplace_back("serial_handshake", handshake);
        }
        if (!kind.empty()) {
            conf.emplace_back("ptt_type", kind);
            if (!line.ptt_anschluss.empty()) {
                conf.emplace_back("ptt_pathname", line.ptt_anschluss);
            }
        }
        // On the CAT port the other line is the port's own setting, held from the opening on.
        const bool shared = line.ptt_anschluss.empty() || line.ptt_anschluss == line.anschluss;
        if (serialLine(kind) && line.andere_leitung && shared) {
            conf.emplace_back(kind == "RTS" ? "dtr_state" : "rts_state", "ON");
        }
    } else {
        // A line beside no rig: Hamlib's dummy rig holds it.
        setup.model = RIG_MODEL_DUMMY;
        conf.emplace_back("ptt_type", kind);
        conf.emplace_back("ptt_pathname", line.anschluss);
    }
    if (kind == "CM108") {
        // Hamlib counts the bits from 0, the interface's makers the GPIOs from 1.
        conf.emplace_back("ptt_bitnum", std::to_string(line.gpio - 1));
    }
    conf.emplace_back("timeout", std::to_string(answer_timeout_ms));
    conf.emplace_back("retry", std::to_string(retries));
    return setup;
}

std::vector<LineStep> lineSteps(const RadioLine& line, bool keyed, bool port_held) {
    using K = LineStep::Kind;
    const std::string kind = pttLineKind(line);
    if (kind.empty()) {
        return {{K::Ptt, keyed}};
    }
    const bool high = keyed != line.invertiert;
    if (kind == "CM108") {
        return {{K::Ptt, high}};
    }
    std::vector<LineStep> steps;
    if (high) {
        // Hamlib seizes a PTT port of its own here and pulls the other line low with it.
        steps.push_back({K::Ptt, true});
    } else if (!line.invertiert) {
        // Hamlib may free a PTT port of its own at rest (when it is to share it with other
        // programs); the line is low either way.
        return {{K::Ptt, false}};
    } else {
        // Keyed by the low line: Hamlib's own unkey could free the port, the line dropping with
        // it at a moment of its own, so the port is held and the line set directly.
        if (!port_held) {
            steps.push_back({K::Ptt, true});
        }
        steps.push_back({K::Line, false});
    }
    if (line.andere_leitung) {
        steps.push_back({K::Other, true});
    }
    return steps;
}

}  // namespace marrekstal
