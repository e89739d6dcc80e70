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

// A label 13 pixels high sits 4 below the top of its 21 pixel field, which centres it: row 3 has
// its field at 132 and its label at 136. The width of 140 leaves a gap of 4 before the field.
QRect labelPlace(int row) {
    return QRect(kLabelLeft, kFirstRow + row * kRowStep + 4, kFieldLeft - kLabelLeft - 4, 13);
}
QRect fieldPlace(int row, int width) {
    return QRect(kFieldLeft, kFirstRow + row * kRowStep, width, 21);
}
// Centred on the row like a label: 3 pixels above and below a box 15 high make up the 21 of a
// field.
DialogPlace checkPlace(int row) {
    return DialogPlace{kLabelLeft, kFirstRow + row * kRowStep + 3, 370, 15};
}

// The fields below the rows.
constexpr int kResultTop = kFirstRow + 13 * kRowStep;
// Rows 0 to 12 are in use, so the result line starts at 54 + 13 * 26 = 392 and the buttons at 414.
// A further row has to raise the 13.
constexpr int kButtonTop = kResultTop + 22;

}  // namespace

// Makes the widgets, connects them to edited() and only then fills them from the model with
// refresh(). Until that last call nothing may trigger edited(), since it reads every field and
// some do not exist yet.
RadioDialogView::RadioDialogView(RadioDialog& model, Scheduler& loop, QWidget* main)
    : DialogWindow(main, QSize(RadioDialog::kWidth, RadioDialog::kHeight),
                   QString::fromUtf8(RadioDialog::kTitle), "funkgeraet"),
      model_(model),
      loop_(loop),
      ptt_box_("ptt_checkbox", "Funkgerät beim Senden tasten (PTT)", DialogPlace{16, 30, 240, 15}),
      inverted_box_("invertiert_checkbox", "Leitung invertiert: getastet ist sie aus",
                    checkPlace(8)),
      other_line_box_("andere_leitung_checkbox",
                      "Die andere Leitung (DTR bei RTS, RTS bei DTR) einschalten", checkPlace(9)) {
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
    // Compares only the number of entries; a renamed kind has to be changed in both tables by
    // hand.
    static_assert(std::size(kKindTexts) == std::size(kRadioKinds));
    for (const auto& [kind, text] : kKindTexts) {
        // The second value is the item's data: refresh() finds the entry by it and edited() writes
        // it back, so the German text can change freely.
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
    // Otherwise Enter would add the typed text as a new item without a number, and edited() would
    // store its missing data as model 0.
    model_list_->setInsertPolicy(QComboBox::NoInsert);
    // An uneditable combo box has no completer, so these calls must follow setEditable(true).
    model_list_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    model_list_->completer()->setFilterMode(Qt::MatchContains);
    model_list_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // The serial and hidraw ports present when the dialog was made, offered as "/" is typed.
    const QStringList ports_present = presentRadioPorts();
    // Holding the list by reference is sound because this lambda runs only inside the constructor;
    // each completer keeps a copy of its own.
    const auto portField = [this, &ports_present](const char* name, int row, const char* caption,
                                                  const char* hint) {
        QLabel* label =
            addLabel(QString(name) + "_label", labelPlace(row), QString::fromUtf8(caption));
        auto* field = new QLineEdit(this);
        field->setObjectName(QString(name) + "_feld");
        field->setGeometry(fieldPlace(row, 224));
        field->setPlaceholderText(QString::fromUtf8(hint));
        nameField(label, field);
        auto* ports = new QCompleter(ports_present, field);
        ports->setFilterMode(Qt::MatchStartsWith);
        field->setCompleter(ports);
        // A chosen completion is not typing and setText() does not emit textEdited, so edited() is
        // called by hand. The text is set first, so that edited() reads the chosen port and not
        // the typed beginning.
        connect(ports, qOverload<const QString&>(&QCompleter::activated), this,
                [this, field](const QString& chosen) {
                    field->setText(chosen);
                    edited();
                });
        return field;
    };
    port_ = portField("anschluss", 2, "Anschluss:", "/dev/ttyUSB0 oder localhost:4532");

    // Speed 0 in the settings selects this first entry, which leaves the speed to the model.
    std::vector<std::pair<QString, QVariant>> speeds{{QString::fromUtf8("wie das Modell"), 0}};
    for (const int baud : kSerialSpeeds) {
        speeds.emplace_back(QString::number(baud) + " Baud", baud);
    }
    speed_ = addChoices("geschwindigkeit", 3, "Geschwindigkeit (bei RIG):", speeds);
    handshake_ = addChoices("handshake", 4, "Handshake (bei RIG):",
                            {{QString::fromUtf8("wie das Modell"), "STANDARD"},
                             {QString::fromUtf8("keiner"), "KEIN"},
                             {QString::fromUtf8("XON/XOFF"), "XONXOFF"},
                             {QString::fromUtf8("Hardware (RTS/CTS)"), "HARDWARE"}});
    ptt_line_ = addChoices("ptt_leitung", 5, "PTT (bei RIG):",
                           {{QString::fromUtf8("CAT-Befehl an das Funkgerät"), "CAT"},
                            {QString::fromUtf8("Leitung RTS"), "RTS"},
                            {QString::fromUtf8("Leitung DTR"), "DTR"},
                            {QString::fromUtf8("GPIO einer CM108-USB-Soundkarte"), "CM108"}});
    // A value added to either array has to get an entry in the list above, or the build stops
    // here.
    static_assert(std::size(kHandshakes) == 4 && std::size(kPttLines) == 4);
    ptt_port_ = portField("ptt_anschluss", 6, "PTT-Anschluss (bei RIG):", "leer: der Anschluss");
    // The order counts: while keptTyping() runs, the model still holds the text from before this
    // keystroke. The field is put right first, and edited() then copies the result to the model.
    // setText() in refresh() does not come through here, as textEdited follows the user's edits
    // only.
    connect(ptt_port_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        showKept(*ptt_port_,
                 keptTyping(*ptt_port_, model_.fields.ptt_anschluss, typed, std::string::npos));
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
        // Kept apart from the box because refresh() may widen the box's own range; edited() goes
        // back to this one.
        ranges_[box] = {low, high};
        box->setSuffix(QString::fromUtf8(unit));
        // Connected after setRange(), which lifts a new box's 0 to its lower end, 5 for the
        // transmit limit. Connected earlier, that change would run edited() in the middle of
        // construction.
        connect(box, &QSpinBox::valueChanged, this, [this] { edited(); });
        return box;
    };
    gpio_ = spin("gpio", "CM108-GPIO:", 7, 1, 8, "");
    inverted_view_ = new CheckBoxView(inverted_box_, loop_, this);
    inverted_box_.onChange([this] { edited(); });
    other_line_view_ = new CheckBoxView(other_line_box_, loop_, this);
    other_line_box_.onChange([this] { edited(); });
    lead_ = spin("vorlauf", "Vorlauf:", 10, 0, 2000, " ms");
    tail_ = spin("nachlauf", "Nachlauf:", 11, 0, 2000, " ms");
    limit_ = spin("sendezeit", "Sendezeitbegrenzung:", 12, 5, 600, " s");

    result_ = addLabel("test_ergebnis", QRect(16, kResultTop, 370, 16), "");

    test_button_ = new QPushButton("&Test", this);
    test_button_->setObjectName("test_button");
    test_button_->setGeometry(240, kButtonTop, 73, 25);
    // In a Qt dialog, Enter typed in a field clicks an auto-default button; this is turned off for
    // both buttons.
    test_button_->setAutoDefault(false);
    // Runs through the scheduler's dispatch, as ticks and posted tasks do, so an error in the
    // model's handler reaches the error sink instead of Qt's event loop.
    connect(test_button_, &QPushButton::clicked, this,
            [this] { loop_.dispatch([this] { model_.testClick(); }); });

    close_button_ = new QPushButton(QString::fromUtf8("&Schließ"
                                                      "en"),
                                    this);
    close_button_->setObjectName("schliessen_button");
    close_button_->setGeometry(320, kButtonTop, 73, 25);
    close_button_->setAutoDefault(false);
    connect(close_button_, &QPushButton::clicked, this,
            [this] { loop_.dispatch([this] { model_.schliessenClick(); }); });

    // These two lists are connected long after they were filled, because the first item added to
    // an empty list becomes the current one and emits this signal.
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
    setTabOrder(test_button_, close_button_);
    // Both callbacks hold `this`; the destructor takes them back.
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

// Makes a labelled list whose items carry the settings value as data, and returns it already
// connected to edited(). The caller keeps the pointer, since refresh() and edited() go through it.
QComboBox* RadioDialogView::addChoices(const char* name, int row, const char* caption,
                                       const std::vector<std::pair<QString, QVariant>>& choices) {
    QLabel* label = addLabel(QString(name) + "_label", labelPlace(row), QString::fromUtf8(caption));
    auto* list = new QComboBox(this);
    list->setObjectName(QString(name) + "_liste");
    list->setGeometry(fieldPlace(row, 224));
    for (const auto& [text, value] : choices) {
        list->addItem(text, value);
    }
    nameField(label, list);
    // Must stay below the loop: adding the first item changes the current index, and edited()
    // would then run before the later fields exist.
    connect(list, &QComboBox::currentIndexChanged, this, [this] { edited(); });
    return list;
}

// The model is held by reference and can outlive this window. Without these two calls its next
// change would call into a destroyed view.
RadioDialogView::~RadioDialogView() {
    model_.onChanged(nullptr);
    model_.onVisible(nullptr);
}

// Copies the model into the widgets, the opposite way to edited(). Setting a widget emits the same
// signals as an operator's change, so refreshing_ holds edited() off; otherwise the first widget
// set would write the old contents of all the others back into the model.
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
    // findData() gives -1 for a model number the list lacks, which clears the selection.
    const int rig = model_list_->findData(f.modell);
    model_list_->setCurrentIndex(rig);
    // Setting a text moves the cursor to the end, so a field that already matches is left alone
    // and a refresh does not disturb someone typing in the middle of it.
    if (port_->text().toStdString() != f.anschluss) {
        port_->setText(QString::fromStdString(f.anschluss));
    }
    // A value the list lacks shows as none, so that it can be mended.
    speed_->setCurrentIndex(speed_->findData(f.geschwindigkeit));
    handshake_->setCurrentIndex(handshake_->findData(QString::fromStdString(f.handshake)));
    ptt_line_->setCurrentIndex(ptt_line_->findData(QString::fromStdString(f.ptt_leitung)));
    if (ptt_port_->text().toStdString() != f.ptt_anschluss) {
        ptt_port_->setText(QString::fromStdString(f.ptt_anschluss));
    }
    inverted_box_.setChecked(f.invertiert);
    inverted_view_->refresh();
    other_line_box_.setChecked(f.andere_leitung);
    other_line_view_->refresh();
    enableForKind();
    // A value of the file outside a box's range is shown as it stands, not as the nearest
    // good one: "Schließen" writes what the box shows.
    for (auto [box, value] : {std::pair{lead_, f.vorlauf}, std::pair{tail_, f.nachlauf},
                              std::pair{limit_, f.sendezeitbegrenzung}, std::pair{gpio_, f.gpio}}) {
        const auto [low, high] = ranges_.at(box);
        // A lead time of 2500 widens 0 to 2000 into 0 to 2500; with the normal range setValue()
        // would cut it to 2000 without a word. For a value within the range this puts the normal
        // limits back.
        box->setRange(std::min(low, value), std::max(high, value));
        box->setValue(value);
    }
    result_->setText(QString::fromStdString(model_.testResult()));
    // No second test can be started from here while one is running.
    test_button_->setEnabled(!model_.testing());
    refreshing_ = false;
}

// Copies all the widgets into the model after any one of them changed, then adapts which fields
// can be used. Nothing is written to the file here.
void RadioDialogView::edited() {
    if (refreshing_) {
        return;
    }
    // The operator took the box's value: its range is the good one again.
    for (auto& [box, range] : ranges_) {
        // A box widened to 2500 keeps that range while it shows 2500 and narrows to 2000 once its
        // value is 2000 or less. The value then lies within the new range, so setRange() does not
        // change it and edited() is not entered again.
        if (box->value() >= range.first && box->value() <= range.second) {
            box->setRange(range.first, range.second);
        }
    }
    RadioSettings& f = model_.fields;
    f.ptt = ptt_box_.checked();
    // A list without a selection leaves the model's value as it is. A kind the file holds but the
    // list lacks thus survives edits to other fields until the operator picks one; the lists below
    // follow the same rule.
    if (kind_->currentIndex() >= 0) {
        f.art = kind_->currentData().toString().toStdString();
    }
    if (model_list_->currentIndex() >= 0) {
        f.modell = model_list_->currentData().toInt();
    }
    f.anschluss = port_->text().toStdString();
    if (speed_->currentIndex() >= 0) {
        f.geschwindigkeit = speed_->currentData().toInt();
    }
    if (handshake_->currentIndex() >= 0) {
        f.handshake = handshake_->currentData().toString().toStdString();
    }
    if (ptt_line_->currentIndex() >= 0) {
        f.ptt_leitung = ptt_line_->currentData().toString().toStdString();
    }
    f.ptt_anschluss = ptt_port_->text().toStdString();
    f.invertiert = inverted_box_.checked();
    f.andere_leitung = other_line_box_.checked();
    f.gpio = gpio_->value();
    f.vorlauf = lead_->value();
    f.nachlauf = tail_->value();
    f.sendezeitbegrenzung = limit_->value();
    enableForKind();
}

// Enables the fields that have a meaning for the chosen kind. It reads the model and not the
// widgets, so edited() must have stored the new kind and line before calling it.
void RadioDialogView::enableForKind() {
    const RadioSettings& f = model_.fields;
    const bool rig = f.art == "RIG";
    // The line that keys the transmitter, empty when a command does it. RIG with PTT by RTS gives
    // "RTS", RIG with "CAT" gives an empty string, and so does RIGCTLD; the kinds RTS, DTR and
    // CM108 name their line themselves.
    const std::string line = rig && f.ptt_leitung != "CAT"          ? f.ptt_leitung
                             : f.art == "RIG" || f.art == "RIGCTLD" ? std::string()
                                                                    : f.art;
    for (QWidget* field : {static_cast<QWidget*>(model_list_), static_cast<QWidget*>(speed_),
                           static_cast<QWidget*>(handshake_), static_cast<QWidget*>(ptt_line_)}) {
        field->setEnabled(rig);
    }
    // Only RIG can key over a port other than the one for its commands; with kind RTS or DTR the
    // line belongs to the main port, so this field stays off.
    ptt_port_->setEnabled(rig && !line.empty());
    // Applies to CM108 both as a kind of its own and as the PTT line of RIG.
    gpio_->setEnabled(line == "CM108");
    inverted_box_.setEnabled(!line.empty());
    // The box is a model object apart from its widget, so the view has to be told to show the new
    // state.
    inverted_view_->refresh();
    other_line_box_.setEnabled(line == "RTS" || line == "DTR");
    other_line_view_->refresh();
}

void RadioDialogView::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the window open. Hiding it is left to the model, which does so
    // through the onVisible callback.
    event->ignore();
}

}  // namespace marrekstal
