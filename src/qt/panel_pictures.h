// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the panel, drawn once by code: the lamps lit and dark (39 x 39) and the key
// switch's padlock, red when the panel is locked and grey when it is open (20 x 22 on white).
#pragma once

#include <string>

#include <QImage>

namespace marrekstal {

// The picture of that name, one of those in the panel's `pictures`; a null image for any other
// name.
const QImage& panelPicture(const std::string& name);

}  // namespace marrekstal
