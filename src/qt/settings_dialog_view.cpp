// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/settings_dialog_view.h"

#include <algorithm>

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "qt/check_box.h"

namespace marrekstal {

namespace {

// Keeps the dialog's widgets and its model in step. The constructor builds the widgets from the
// model's names, places and captions; from then on the button's click and the field's typing reach
// the model through the loop's dispatch, and the model's observer calls write back into the
// widgets. Model and loop are held by reference, so both must outlive the view.
QRect rectOf(const DialogPlace& at) {
    return QRect(at.left, at.top, at.width, at.height);
}

// Typing into the prefix field goes only as far as the model allows.
class FieldValidator : public QValidator {
  public:
    FieldValidator(const Teinstellung& model, QObject* parent)
        : QValidator(parent), model_(model) {}
    // Invalid, unlike Intermediate, makes the line edit refuse the keystroke at once, so a refused
    // text never reaches textEdited.
    State validate(QString& input, int&) const override {
        return model_.fieldAccepts(input.toStdString()) ? Acceptable : Invalid;
    }

  private:
    const Teinstellung& model_;
};

}  // namespace

SettingsDialogView::SettingsDialogView(Teinstellung& model, Scheduler& loop, QWidget* main)
    : DialogWindow(main, QSize(Teinstellung::kWidth, Teinstellung::kHeight),
                   QString::fromUtf8(Teinstellung::kTitle), "einstellung"),
      model_(model),
      loop_(loop) {
    for (const DialogLabel& heading : model_.labels()) {
        QLabel* label = addLabel(QString::fromStdString(heading.name), rectOf(heading.place),
                                 QString::fromStdString(heading.caption));
        QFont underlined = label->font();
        underlined.setUnderline(true);
        label->setFont(underlined);
        // Measured after the underlined font is set; the label may grow past its place but never
        // shrinks below it.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }

    close_button_ = new QPushButton(QString::fromUtf8(Teinstellung::kSchliessenCaption), this);
    close_button_->setObjectName("schliessen_button");
    close_button_->setGeometry(rectOf(Teinstellung::kSchliessenPlace));
    close_button_->setAutoDefault(false);
    connect(close_button_, &QPushButton::clicked, this,
            [this] { loop_.dispatch([this] { model_.schliessen_buttonClick(); }); });

    field_ = new QLineEdit(this);
    field_->setObjectName(QString::fromStdString(model_.vorkennung_feld.name));
    field_->setGeometry(rectOf(model_.vorkennung_feld.place));
    field_->setValidator(new FieldValidator(model_, field_));
    field_->setTextMargins(0, 0, 0, 0);
    // The box beside it names it: what the field holds is the prefix.
    field_->setAccessibleName(
        QString::fromStdString(model_.vorkennung_checkbox.caption()).remove(QChar(':')));
    // textEdited comes only from the operator's edits, not from setText, so what fieldChanged
    // writes does not return to the model.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        loop_.dispatch([this, text] { model_.typeInField(text.toStdString()); });
    });

    QWidget* previous = close_button_;
    setTabOrder(close_button_, field_);
    previous = field_;
    for (CheckBox* box : model_.boxes()) {
        auto* view = new CheckBoxView(*box, loop_, this);
        boxes_[box->name()] = view;
        setTabOrder(previous, view);
        previous = view;
    }
    // The field's first content is fetched by hand, and the observer is set last, when every
    // widget its calls touch exists.
    fieldChanged(model_.vorkennung_feld);
    model_.setObserver(this);
}

SettingsDialogView::~SettingsDialogView() {
    model_.setObserver(nullptr);
}

CheckBoxView* SettingsDialogView::boxView(const std::string& name) const {
    const auto it = boxes_.find(name);
    return it == boxes_.end() ? nullptr : it->second;
}

void SettingsDialogView::boxChanged(const CheckBox& box) {
    if (CheckBoxView* view = boxView(box.name())) {
        view->refresh();
    }
}

void SettingsDialogView::fieldChanged(const EditField& field) {
    const QString text = QString::fromStdString(field.text);
    // setText puts the cursor at the end. With "13" made "123" by typing 2 in the middle, an equal
    // text coming back from the model must leave the cursor after the 2.
    if (field_->text() != text) {
        field_->setText(text);
    }
    field_->setEnabled(field.enabled);
}

void SettingsDialogView::shown() {
    present();
}

void SettingsDialogView::hidden() {
    hide();
}

void SettingsDialogView::closeEvent(QCloseEvent* event) {
    // hide() sends no close event, so hidden() still takes the window away.
    event->ignore();
}

}  // namespace marrekstal
