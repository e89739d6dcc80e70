// SPDX-License-Identifier: GPL-3.0-or-later
// The info dialog: the product's name, its version, the maker's web address as a link, the
// rights notice and the program's licence over the dialogs' picture, and what a click on each
// of them does.
#pragma once

#include <string>
#include <vector>

#include "runtime/console_error.h"

namespace marrekstal {

// What the dialog asks of its window.
class InfoDialogHost {
  public:
    virtual ~InfoDialogHost() = default;
    virtual void hideDialog() = 0;
    // Opens the address in the operator's web browser; false when no browser took it.
    virtual bool openAddress(const std::string& url) = 0;
};

struct InfoControl {
    std::string name;
    int left, top, width, height;
    std::string caption;
};

class Tinfo {
  public:
    static constexpr int kWidth = 417;
    static constexpr int kHeight = 281;
    static constexpr const char* kTitle = "Marrekstal Simulator - Info";
    static constexpr const char* kRightsNotice = "Alle Rechte vorbehalten © Marrekstal";
    // The program's own licence, on the line below the device's notice: the program is free
    // software, whatever the device's maker reserved.
    static constexpr const char* kLicence =
        "Freie Software unter der GNU GPL, Version 3 oder später";

    // What the operator is told when no browser opens the address.
    static std::string noBrowserText(const std::string& url) {
        return "Die Adresse " + url +
               " lässt sich nicht öffnen: es ist kein Webbrowser eingerichtet.";
    }

    // `notices` tells the operator when the address cannot be opened.
    Tinfo(InfoDialogHost& host, std::string web_adresse, ErrorSink& notices);

    // Fixes the version line; the console has set its version by then.
    void FormCreate(const std::string& version);

    // The controls over the picture, in their order: Label1, Label3, url, Label2, licence (a
    // size of 0 grows with the text).
    const std::vector<InfoControl>& controls() const { return controls_; }

    void Image1Click() { host_.hideDialog(); }
    void Label1Click() { host_.hideDialog(); }
    void Label2Click() { host_.hideDialog(); }
    void licenceClick() { host_.hideDialog(); }
    // A click that opens nothing visible says so: the dialog stays open either way.
    void urlClick() {
        if (!host_.openAddress(web_adresse_)) {
            notices_.report(noBrowserText(web_adresse_));
        }
    }
    // A click on the control of that name ("Image1" for the picture); the version line does
    // nothing.
    void click(const std::string& name);

  private:
    InfoDialogHost& host_;
    std::string web_adresse_;
    ErrorSink& notices_;
    std::vector<InfoControl> controls_;
};

}  // namespace marrekstal
