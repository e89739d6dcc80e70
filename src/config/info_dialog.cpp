// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/info_dialog.h"

namespace marrekstal {

// Lays out the dialog's controls and passes a click, by the control's name, to its handler. The
// url caption reads the member web_adresse_, which is declared before controls_, because the
// parameter has been moved from by then.
Tinfo::Tinfo(InfoDialogHost& host, std::string web_adresse, ErrorSink& notices)
    : host_(host),
      web_adresse_(std::move(web_adresse)),
      notices_(notices),
      controls_{
          {"Label1", 16, 16, 261, 29, "Marrekstal Simulator"},
          {"Label3", 16, 48, 0, 0, "Version:"},
          {"url", 16, 232, 106, 13, web_adresse_},
          {"Label2", 16, 248, 201, 13, kRightsNotice},
          {"licence", 16, 264, 0, 13, kLicence},
      } {}

void Tinfo::FormCreate(const std::string& version) {
    // Index 1 is Label3 in the constructor's list, so that order must hold.
    controls_[1].caption = "Version: " + version;
}

// A name without a branch, Label3 included, falls through with no effect.
void Tinfo::click(const std::string& name) {
    if (name == "Image1") {
        Image1Click();
    } else if (name == "Label1") {
        Label1Click();
    } else if (name == "Label2") {
        Label2Click();
    } else if (name == "licence") {
        licenceClick();
    } else if (name == "url") {
        urlClick();
    }
}

}  // namespace marrekstal
