// The info dialog: the product's name, its version, the maker's web address as a link and the
// rights notice over the dialogs' picture, and what a click on each of them does.
#pragma once

#include <string>
#include <vector>

namespace marrekstal {

// What the dialog asks of its window.
class InfoDialogHost {
  public:
    virtual ~InfoDialogHost() = default;
    virtual void hideDialog() = 0;
    // Opens the address in the operator's web browser; whether that worked is not looked at.
    virtual void openAddress(const std::string& url) = 0;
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

    Tinfo(InfoDialogHost& host, std::string web_adresse);

    // Fixes the version line; the console has set its version by then.
    void FormCreate(const std::string& version);

    // The controls over the picture, in their order: Label1, Label3, url, Label2 (a size of
    // 0 grows with the text).
    const std::vector<InfoControl>& controls() const { return controls_; }

    void Image1Click() { host_.hideDialog(); }
    void Label1Click() { host_.hideDialog(); }
    void Label2Click() { host_.hideDialog(); }
    void urlClick() { host_.openAddress(web_adresse_); }
    // A click on the control of that name ("Image1" for the picture); the version line does
    // nothing.
    void click(const std::string& name);

  private:
    InfoDialogHost& host_;
    std::string web_adresse_;
    std::vector<InfoControl> controls_;
};

}  // namespace marrekstal
