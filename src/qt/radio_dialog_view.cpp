// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/radio_dialog_view.h"

#include <iterator>
#include <utility>

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "qt/check_box.h"
#include "qt/radio_ports.h"
#include "qt/typed_field.h"

namespace marrekstal {

namespace {

// The rows of labelled settings, one under the other.
constexpr int kLabelLeft = 16;
constexpr int kFieldLeft = 160;
constexpr int kFirstRow = 54;
constexpr int kRowStep = 26;

QRect labelPlace(int row) {
    return QRect(kLabelLeft, kFirstRow + row * kRowStep + 4, kFieldLeft - kLabelLeft - 4, 13);
}
QRect fieldPlace(int row, int width) {
    return QRect(kFieldLeft, kFirstRow + row * kRowStep, width, 21);
}

}  // namespace

RadioDialogView::RadioDialogView(RadioDialog& model, Scheduler& loop, QWidget* main)
    : DialogWindow(main, QSize(RadioDialog::kWidth, RadioDialog::kHeight),
                   QString::fromUtf8(RadioDialog::kTitle), "funkgeraet"),
      model_(model),
      loop_(loop),
      ptt_box_("ptt_checkbox", "Funkgerät beim Senden tasten (PTT)", DialogPlace{16, 30, 240, 15}) {
    QLabel* heading = addLabel("Label1", QRect(16, 8, 80, 13), QString::fromUtf8("Funkgerät:"));
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);

    ptt_view_ = new CheckBoxView(ptt_box_, loop_, this);
    ptt_box_.onChange([this] { edited(); });

    QLabel* kind_label = addLabel("art_label", labelPlace(0), "Art der Tastung:");
    kind_ = new QComboBox(this);
    kind_->setObjectName("art_liste");
    kind_->setGeometry(fieldPlace(0, 224));
    // Each kind said in words, with the name that kavtal.ini keeps behind it.
    static constexpr std::pair<const char*, const char*> kKindTexts[] = {
        {"RIG", "CAT-Befehl an das Funkgerät (RIG)"},
        {"RTS", "Leitung RTS eines seriellen Anschlusses"},
        {"DTR", "Leitung DTR eines seriellen Anschlusses"},
        {"CM108", "GPIO einer CM108-USB-Soundkarte"},
        {"RIGCTLD", "rigctld im Netz (RIGCTLD)"},
    };
    static_assert(std::size(kKindTexts) == std::size(kRadioKinds));
    for (const auto& [kind, text] : kKindTexts) {
        kind_->addItem(QString::fromUtf8(text), QString::fromUtf8(kind));
    }
    QLabel* model_label = addLabel("modell_label", labelPlace(1), "Modell (bei RIG):");
    model_list_ = new QComboBox(this);
    model_list_->setObjectName("modell_liste");
    model_list_->setGeometry(fieldPlace(1, 224));
    for (const RigChoice& rig : model_.models()) {
        model_list_->addItem(QString::number(rig.number) + " " + QString::fromStdString(rig.name),
                             rig.number);
    }
    // Some 300 models: typing a part of the maker's or the model's name finds it.
    model_list_->setEditable(true);
    model_list_->setInsertPolicy(QComboBox::NoInsert);
    model_list_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    model_list_->completer()->setFilterMode(Qt::MatchContains);
    model_list_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    QLabel* port_label = addLabel("anschluss_label", labelPlace(2), "Anschluss:");
    port_ = new QLineEdit(this);
    port_->setObjectName("anschluss_feld");
    port_->setGeometry(fieldPlace(2, 224));
    port_->setPlaceholderText("/dev/ttyUSB0 oder localhost:4532");
    // The serial and hidraw ports present when the dialog was made, offered as "/" is typed.
    auto* ports = new QCompleter(presentRadioPorts(), port_);
    ports->setFilterMode(Qt::MatchStartsWith);
    port_->setCompleter(ports);
    connect(ports, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& chosen) {
                port_->setText(chosen);
                edited();
            });

    const auto spin = [this](const char* name, const char* caption, int row, int low, int high,
                             const char* unit) {
        QLabel* label =
            addLabel(QString(name) + "_label", labelPlace(row), QString::fromUtf8(caption));
        auto* box = new QSpinBox(this);
        nameField(label, box);
        box->setObjectName(QString(name) + "_feld");
        box->setGeometry(fieldPlace(row, 90));
        box->setRange(low, high);
        ranges_[box] = {low, high};
        box->setSuffix(QString::fromUtf8(unit));
        connect(box, &QSpinBox::valueChanged, this, [this] { edited(); });
        return box;
    };
    lead_ = spin("vorlauf", "Vorlauf:", 3, 0, 2000, " ms");
    tail_ = spin("nachlauf", "Nachlauf:", 4, 0, 2000, " ms");
    limit_ = spin("sendezeit", "Sendezeitbegrenzung:", 5, 5, 600, " s");

    result_ = addLabel("test_ergebnis", QRect(16, 212, 370, 16), "");

    test_button_ = new QPushButton("&Test", this);
    test_button_->setObjectName("test_button");
    test_button_->setGeometry(240, 232, 73, 25);
    test_button_->setAutoDefault(false);
    connect(test_button_, &QPushButton::clicked, this,
            [this] { loop_.dispatch([this] { model_.testClick(); }); });

    close_button_ = new QPushButton(QString::fromUtf8("&Schließ"
                                                      "en"),
                                    this);
    close_button_->setObjectName("schliessen_button");
    close_button_->setGeometry(320, 232, 73, 25);
    close_button_->setAutoDefault(false);
    connect(close_button_, &QPushButton::clicked, this,
            [this] { loop_.dispatch([this] { model_.schliessenClick(); }); });

    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { edited(); });
    connect(model_list_, &QComboBox::currentIndexChanged, this, [this] { edited(); });
    // The file holds the port in Windows-1252: a character it lacks is refused as it is typed,
    // as it would be saved as "?".
    connect(port_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        showKept(*port_, keptTyping(*port_, model_.fields.anschluss, typed, std::string::npos));
        edited();
    });

    // Each label names its field for a reader; Tab goes as the eye does, "Test" before
    // "Schließen".
    nameField(kind_label, kind_);
    nameField(model_label, model_list_);
    nameField(port_label, port_);
    setTabOrder(test_button_, close_button_);
    model_.onChanged([this] { refresh(); });
    model_.onVisible([this](bool on) {
        if (on) {
            present();
        } else {
            hide();
        }
    });
    refresh();
}

RadioDialogView::~RadioDialogView() {
    model_.onChanged(nullptr);
    model_.onVisible(nullptr);
}

void RadioDialogView::refresh() {
    refreshing_ = true;
    const RadioSettings& f = model_.fields;
    ptt_box_.setChecked(f.ptt);
    ptt_view_->refresh();
    const int kind = kind_->findData(QString::fromStdString(f.art));
    if (kind >= 0) {
        kind_->setCurrentIndex(kind);
    } else {
        // A kind the file holds but the list does not: shown, so that it can be mended.
        kind_->setCurrentIndex(-1);
    }
    const int rig = model_list_->findData(f.modell);
    model_list_->setCurrentIndex(rig);
    model_list_->setEnabled(f.art == "RIG");
    if (port_->text().toStdString() != f.anschluss) {
        port_->setText(QString::fromStdString(f.anschluss));
    }
    // A value of the file outside a box's range is shown as it stands, not as the nearest
    // good one: "Schließen" writes what the box shows.
    for (auto [box, value] : {std::pair{lead_, f.vorlauf}, std::pair{tail_, f.nachlauf},
                              std::pair{limit_, f.sendezeitbegrenzung}}) {
        const auto [low, high] = ranges_.at(box);
        box->setRange(std::min(low, value), std::max(high, value));
        box->setValue(value);
    }
    result_->setText(QString::fromStdString(model_.testResult()));
    test_button_->setEnabled(!model_.testing());
    refreshing_ = false;
}

void RadioDialogView::edited() {
    if (refreshing_) {
        return;
    }
    // The operator took the box's value: its range is the good one again.
    for (auto& [box, range] : ranges_) {
        if (box->value() >= range.first && box->value() <= range.second) {
            box->setRange(range.first, range.second);
        }
    }
    RadioSettings& f = model_.fields;
    f.ptt = ptt_box_.checked();
    if (kind_->currentIndex() >= 0) {
        f.art = kind_->currentData().toString().toStdString();
    }
    if (model_list_->currentIndex() >= 0) {
        f.modell = model_list_->currentData().toInt();
    }
    f.anschluss = port_->text().toStdString();
    f.vorlauf = lead_->value();
    f.nachlauf = tail_->value();
    f.sendezeitbegrenzung = limit_->value();
    model_list_->setEnabled(f.art == "RIG");
}

void RadioDialogView::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace marrekstal
