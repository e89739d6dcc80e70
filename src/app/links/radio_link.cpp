// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's PTT line through Hamlib.
#include "app/outside_links.h"
#include "hamlib/hamlib_transmitter.h"

namespace marrekstal {

const char* const kWithoutRadio = "";

RadioLink makeRadioLink(Scheduler& loop) {
    RadioLink link;
    auto radio = std::make_unique<HamlibTransmitter>(loop);
    // Taken before the move below leaves `radio` null. Moving the unique_ptr hands over ownership
    // without relocating the object, so the tester's pointer stays valid as long as the
    // transmitter in the link lives; the tester must not be called after that.
    HamlibTransmitter* keyed = radio.get();
    link.models = [] {
        std::vector<RigChoice> models;
        for (const RigModel& rig : hamlibRigModels()) {
            models.push_back(RigChoice{rig.number, rig.name});
        }
        return models;
    };
    link.tester = [keyed](const RadioSettings& s, int ms,
                          std::function<void(const std::string&)> done) {
        keyed->test(radioLine(s), ms, std::move(done));
    };
    link.transmitter = std::move(radio);
    return link;
}

}  // namespace marrekstal
