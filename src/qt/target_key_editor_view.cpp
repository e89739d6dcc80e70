// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/target_key_editor_view.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/settings_schema.h"
#include "qt/panel_fonts.h"
#include "qt/typed_field.h"
#include "runtime/utf8.h"

namespace marrekstal {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// "MS Sans Serif" at 8 points: 11 pixels at 96 dpi.
Font dialogFont(int pixels = 11, bool bold = false) {
    Font f;
    f.family = "MS Sans Serif";
    f.pixels = pixels;
    f.bold = bold;
    return f;
}

}  // namespace

TargetKeyEditorView::TargetKeyEditorView(Tzielwahl_edit_form& editor, Scheduler& loop,
                                         QWidget* main_window)
    : DialogWindow(main_window, QSize(kWidth, kHeight), QString(), "zielwahl_edit_form"),
      editor_(editor),
      loop_(loop) {
    // 18 points bold: 24 pixels.
    QLabel* heading = addSizedLabel("Label4", QString::fromUtf8("Zielwahltaste einstellen:"),
                                    QRect(32, 16, 283, 29), dialogFont(24, true));
    QPalette maroon = heading->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    heading->setPalette(maroon);
    QLabel* ton_heading = addSizedLabel("Label1", "5-Ton", QRect(32, 64, 28, 13), dialogFont());
    // The caption's column is headed with its key's name.
    QLabel* text_heading = addSizedLabel("Label2", targetSettingKey(TargetField::Klartext).prefix,
                                         QRect(96, 64, 35, 13), dialogFont());
    QLabel* kind_heading =
        addSizedLabel("Label3", "Weckton / Doppelton", QRect(160, 64, 104, 13), dialogFont());
    // The dialog has no title of its own: a reader names it by its heading.
    setAccessibleName(heading->text().remove(QChar(':')));

    ton1_ = addField("ton1", 32, &Tzielwahl_edit_form::ton1);
    text1_ = addField("text1", 96, &Tzielwahl_edit_form::text1);

    combo_ = new QComboBox(this);
    combo_->setObjectName("ComboBox1");
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setGeometry(160, 80, 145, 21);
    for (const char* entry : Tzielwahl_edit_form::kEntries) {
        combo_->addItem(QString::fromUtf8(entry));
    }
    combo_->setCurrentIndex(-1);
    connect(combo_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!following_) {
            editor_.combo_text = text.toStdString();
        }
    });

    button_ = new QPushButton(QString::fromUtf8("&Schließen"), this);
    button_->setObjectName("Button1");
    button_->setGeometry(320, 232, 73, 25);
    connect(button_, &QPushButton::clicked, this,
            [this] { loop_.dispatch([this] { editor_.Button1Click(); }); });

    // Each column's heading names its field for a reader.
    nameField(ton_heading, ton1_);
    nameField(text_heading, text1_);
    nameField(kind_heading, combo_);

    setTabOrder(ton1_, text1_);
    setTabOrder(text1_, combo_);
    setTabOrder(combo_, button_);

    editor_.onChanged([this] { follow(); });
    follow();
}

TargetKeyEditorView::~TargetKeyEditorView() {
    editor_.onChanged(nullptr);
}

// The device's labels size themselves to their text; the places are those of its own face, so
// a label whose text runs wider in the stand-in face grows to the right instead of cutting it.
QLabel* TargetKeyEditorView::addSizedLabel(const char* name, const QString& caption, QRect place,
                                           const Font& font) {
    QLabel* label = addLabel(name, place, caption);
    label->setFont(panelFont(font));
    const int needed = label->fontMetrics().horizontalAdvance(caption) + 1;
    if (needed > place.width()) {
        label->resize(needed, place.height());
    }
    return label;
}

QLineEdit* TargetKeyEditorView::addField(const char* name, int left,
                                         std::string Tzielwahl_edit_form::*field) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(left, 80, 41, 21);
    // Typing stops at five characters; a longer stored text is shown whole, so the field has no
    // maximum length of its own (that would cut the stored text). The edit is read off where
    // the cursor stands after it, which a paste or a drop leaves at the end of what it put in.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString& typed) {
        const TypedText kept =
            keptTyping(*edit, editor_.*field, typed, Tzielwahl_edit_form::kTypedLimit);
        editor_.*field = kept.text;
        following_ = true;
        showKept(*edit, kept);
        following_ = false;
    });
    return edit;
}

void TargetKeyEditorView::follow() {
    following_ = true;
    // A text put there by the program shows from its start, as a loaded field does.
    for (auto [edit, text] : {std::pair{ton1_, &editor_.ton1}, std::pair{text1_, &editor_.text1}}) {
        if (edit->text().toStdString() != *text) {
            edit->setText(qt(*text));
            edit->setCursorPosition(0);
        }
    }
    if (combo_->currentText().toStdString() != editor_.combo_text) {
        const int index = combo_->findText(qt(editor_.combo_text), Qt::MatchExactly);
        combo_->setCurrentIndex(index);
        combo_->setEditText(qt(editor_.combo_text));
        combo_->lineEdit()->setCursorPosition(0);
    }
    following_ = false;

    if (editor_.visible()) {
        const bool opening = !isVisible();
        present();
        if (opening) {
            ton1_->setFocus();
        }
    } else {
        hide();
    }
}

void TargetKeyEditorView::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace marrekstal
