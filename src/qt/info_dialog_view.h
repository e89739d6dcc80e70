// SPDX-License-Identifier: GPL-3.0-or-later
// The info dialog's window: the shared picture stretched over 417 x 281, the product's name,
// version, web address and rights notice drawn over it; a click on the address opens it.
#pragma once

#include <map>
#include <string>

#include "config/info_dialog.h"
#include "qt/dialog_window.h"

class QLabel;

namespace marrekstal {

class InfoDialogView : public DialogWindow, private InfoDialogHost {
    Q_OBJECT

  public:
    // Created hidden, with its version line fixed (FormCreate); `notices` tells the operator
    // what a click could not do.
    InfoDialogView(QWidget* main, const std::string& version, const std::string& web_adresse,
                   ErrorSink& notices);

    Tinfo& model() { return model_; }
    QLabel* label(const std::string& name) const;
    // The web address, which a reader announces as a link.
    bool isLink(const QLabel* candidate) const { return candidate == label("url"); }
    // A click on a label from outside the mouse (a screen reader's press action), after the
    // current handler.
    void clickLater(const std::string& name);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void hideDialog() override;
    bool openAddress(const std::string& url) override;

    Tinfo model_;
    std::map<std::string, QLabel*> labels_;
    QObject* pressed_ = nullptr;
};

}  // namespace marrekstal
