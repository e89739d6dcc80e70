// SPDX-License-Identifier: GPL-3.0-or-later
// The radio line in Hamlib's terms: each kind's settings, taken by Hamlib's own rig as they
// stand, the steps on a serial line of either polarity, and a PTT port that is not there.
#include "hamlib/ptt_line.h"

#include <gtest/gtest.h>
#include <hamlib/rig.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hamlib/hamlib_transmitter.h"
#include "runtime/virtual_scheduler.h"

namespace marrekstal {
namespace {

using Conf = std::vector<std::pair<std::string, std::string>>;

RadioLine rig(const std::string& ptt_leitung = "CAT") {
    RadioLine line{"RIG", 3073, "/dev/ttyUSB0"};
    line.ptt_leitung = ptt_leitung;
    return line;
}

// Each kind's settings, in Hamlib's names and values; Hamlib's rig of that model takes every
// one of them and reads it back as set.
TEST(PttLine, EachKindIsSetUpInHamlibsOwnTerms) {
    RadioLine serial = rig("RTS");
    serial.geschwindigkeit = 19200;
    serial.handshake = "KEIN";
    serial.andere_leitung = true;
    RadioLine apart = rig("DTR");
    apart.ptt_anschluss = "/dev/ttyUSB1";
    apart.andere_leitung = true;  // held at each keying, the port being Hamlib's own then
    apart.handshake = "XONXOFF";
    RadioLine gpio = rig("CM108");
    gpio.ptt_anschluss = "/dev/hidraw2";
    gpio.gpio = 1;
    gpio.handshake = "HARDWARE";
    RadioLine cm108{"CM108", 1, "/dev/hidraw0"};
    const struct {
        const char* name;
        RadioLine line;
        int model;
        Conf conf;
    } cases[] = {
        {"rigctld, a host alone",
         RadioLine{"RIGCTLD", 1, "funk.local"},
         RIG_MODEL_NETRIGCTL,
         {{"rig_pathname", "funk.local:4532"}}},
        {"CAT as the model has it", rig(), 3073, {{"rig_pathname", "/dev/ttyUSB0"}}},
        {"CAT at 19200 without handshake, PTT by RTS, DTR held up",
         serial,
         3073,
         {{"rig_pathname", "/dev/ttyUSB0"},
          {"serial_speed", "19200"},
          {"serial_handshake", "None"},
          {"ptt_type", "RTS"},
          {"dtr_state", "ON"}}},
        {"PTT by DTR on a port of its own",
         apart,
         3073,
         {{"rig_pathname", "/dev/ttyUSB0"},
          {"serial_handshake", "XONXOFF"},
          {"ptt_type", "DTR"},
          {"ptt_pathname", "/dev/ttyUSB1"}}},
        {"PTT by a CM108's GPIO 1",
         gpio,
         3073,
         {{"rig_pathname", "/dev/ttyUSB0"},
          {"serial_handshake", "Hardware"},
          {"ptt_type", "CM108"},
          {"ptt_pathname", "/dev/hidraw2"},
          {"ptt_bitnum", "0"}}},
        {"a CM108 alone, GPIO 3",
         cm108,
         RIG_MODEL_DUMMY,
         {{"ptt_type", "CM108"}, {"ptt_pathname", "/dev/hidraw0"}, {"ptt_bitnum", "2"}}},
        {"RTS alone",
         RadioLine{"RTS", 1, "/dev/ttyS0"},
         RIG_MODEL_DUMMY,
         {{"ptt_type", "RTS"}, {"ptt_pathname", "/dev/ttyS0"}}},
    };
    rig_set_debug(RIG_DEBUG_NONE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HamlibSetup setup = hamlibSetup(c.line, 1000, 0);
        Conf expected = c.conf;
        expected.emplace_back("timeout", "1000");
        expected.emplace_back("retry", "0");
        EXPECT_EQ(setup.model, c.model);
        EXPECT_EQ(setup.conf, expected);
        RIG* hamlib = rig_init(setup.model);
        ASSERT_NE(hamlib, nullptr);
        for (const auto& [name, value] : setup.conf) {
            SCOPED_TRACE(name);
            const token_t token = rig_token_lookup(hamlib, name.c_str());
            ASSERT_NE(token, RIG_CONF_END);
            EXPECT_EQ(rig_set_conf(hamlib, token, value.c_str()), RIG_OK);
            char back[256] = {};
            EXPECT_EQ(rig_get_conf(hamlib, token, back), RIG_OK);
            EXPECT_EQ(std::string(back), value);
        }
        rig_cleanup(hamlib);
    }
}

// Hamlib opens a serial PTT port of its own at the first keying, pulling the other line low, and
// may free it at rest, which drops its lines: an inverted line, keyed when low, is therefore set
// directly on a port held open, and the other line is raised after every step that Hamlib pulls
// it low in.
TEST(PttLine, TheStepsKeyEitherPolarityAndHoldTheOtherLineUp) {
    using K = LineStep::Kind;
    using Steps = std::vector<LineStep>;
    RadioLine rts{"RTS", 1, "/dev/ttyUSB0"};
    RadioLine inverted = rts;
    inverted.invertiert = true;
    RadioLine powered = rts;
    powered.andere_leitung = true;
    RadioLine both = inverted;
    both.andere_leitung = true;
    RadioLine gpio{"CM108", 1, "/dev/hidraw0"};
    gpio.invertiert = true;
    RadioLine cat = rig();
    cat.invertiert = true;  // means nothing to a CAT command
    const struct {
        const char* name;
        RadioLine line;
        bool keyed;
        bool port_held;
        Steps steps;
    } cases[] = {
        {"RTS keyed", rts, true, false, {{K::Ptt, true}}},
        {"RTS at rest", rts, false, true, {{K::Ptt, false}}},
        {"inverted, keyed on its held port", inverted, true, true, {{K::Line, false}}},
        {"inverted, keyed on a port freed",
         inverted,
         true,
         false,
         {{K::Ptt, true}, {K::Line, false}}},
        {"inverted at rest", inverted, false, false, {{K::Ptt, true}}},
        {"DTR up, keyed", powered, true, false, {{K::Ptt, true}, {K::Other, true}}},
        {"DTR up, at rest", powered, false, true, {{K::Ptt, false}}},
        {"inverted with DTR up, keyed", both, true, true, {{K::Line, false}, {K::Other, true}}},
        {"inverted with DTR up, at rest", both, false, true, {{K::Ptt, true}, {K::Other, true}}},
        {"CM108 inverted, keyed", gpio, true, true, {{K::Ptt, false}}},
        {"CM108 inverted, at rest", gpio, false, true, {{K::Ptt, true}}},
        {"CAT keyed", cat, true, true, {{K::Ptt, true}}},
        {"CAT at rest", cat, false, true, {{K::Ptt, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineSteps(c.line, c.keyed, c.port_held), c.steps);
    }
}

// A PTT port that is not there is told, naming the CAT radio, its PTT line and that port.
TEST(PttLine, AMissingPttPortIsToldByItsName) {
    VirtualScheduler loop;
    std::vector<std::string> failures;
    HamlibTransmitter radio(loop);
    radio.setFailureHandler([&](const std::string& t) { failures.push_back(t); });
    RadioLine line{"RIG", 1, ""};
    line.ptt_leitung = "DTR";
    line.ptt_anschluss = "/dev/kein-ptt-anschluss";
    radio.setLine(line);
    radio.key(true, 0);
    for (int i = 0; i < 500 && failures.empty(); ++i) {
        loop.runFor(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("Das Funkger\xC3\xA4t (Hamlib-Modell 1) an  mit PTT \xC3\xBC"
                                "ber DTR an /dev/kein-ptt-anschluss l\xC3\xA4sst sich nicht "
                                "\xC3\xB6"
                                "ffnen.",
                                0),
              0u)
        << failures[0];
    EXPECT_FALSE(radio.following());
}

}  // namespace
}  // namespace marrekstal
