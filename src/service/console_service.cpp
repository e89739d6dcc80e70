// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/console_service.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

#include "console/tmain.h"
#include "panel/control_names.h"
#include "service/console_view.h"
#include "service/script_limits.h"

namespace marrekstal {

namespace {

// What a click may change on the panel, to tell a key the console took from one it did not.
bool sameControl(const Control& a, const Control& b) {
    return a.caption == b.caption && a.visible == b.visible && a.enabled == b.enabled &&
           a.down == b.down && a.face == b.face && a.text == b.text && a.font.bold == b.font.bold &&
           a.picture == b.picture && a.left == b.left && a.width == b.width;
}

struct PanelPicture {
    std::vector<Control> controls;
    bool at_rest = true;
    bool alarm = false;
};

PanelPicture pictureOf(const Tmain& console) {
    PanelPicture picture;
    for (const auto& control : console.panel().controls()) {
        picture.controls.push_back(*control);
    }
    picture.at_rest = console.atRest();
    picture.alarm = console.alarmRuns();
    return picture;
}

bool samePicture(const PanelPicture& a, const PanelPicture& b) {
    if (a.at_rest != b.at_rest || a.alarm != b.alarm || a.controls.size() != b.controls.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.controls.size(); ++i) {
        if (!sameControl(a.controls[i], b.controls[i])) {
            return false;
        }
    }
    return true;
}

QMessageBox* openMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

}  // namespace

// One script's keys as they are clicked, in the order of the paced keys.
struct ConsoleService::Script {
    std::size_t total = 0;
    std::size_t clicked = 0;
    QStringList taken;
    QStringList ignored;
    QStringList alarm;
    QString program;
    QString message;
    bool sound_failed = false;
    bool answered = false;
    std::function<void(QVariantMap)> answer;
};

ConsoleService::ConsoleService(Tmain& console, Scheduler& loop, std::function<void()> raise)
    : console_(console),
      loop_(loop),
      raise_(std::move(raise)),
      keys_(loop, [this](const std::string& key) { click(key); }) {
    qApp->installEventFilter(this);
}

ConsoleService::~ConsoleService() {
    qApp->removeEventFilter(this);
    // The transport goes first: none of its calls comes any more.
    transport_.reset();
}

bool ConsoleService::start(const OpenTransport& open) {
    // Every request from outside comes to the console as a task on its loop; this object may
    // be gone by the time one runs.
    const auto onConsole = [&loop = loop_, alive = alive_.watch()](std::function<void()> work) {
        loop.post([alive, work = std::move(work)] {
            if (!alive.ended()) {
                work();
            }
        });
    };
    ConsoleSide side;
    side.press = [this, onConsole](std::vector<std::string> keys,
                                   std::function<void(QVariantMap)> answer) {
        onConsole([this, keys = std::move(keys), answer = std::move(answer)]() mutable {
            press(std::move(keys), std::move(answer));
        });
    };
    side.reset = [this, onConsole](std::function<void()> done) {
        onConsole([this, done = std::move(done)] {
            try {
                console_.grundstellung();
            } catch (...) {
                // The settings it reloaded bring a message; the reset itself is done.
                refreshView();
                done();
                throw;
            }
            refreshView();
            done();
        });
    };
    side.close_message = [this, onConsole](std::function<void()> done) {
        onConsole([this, done = std::move(done)] {
            closeMessage();
            refreshView();
            done();
        });
    };
    side.quit = [this, onConsole] { onConsole([this] { console_.Schlieen1Click(); }); };
    side.activate = [this, onConsole] {
        onConsole([this] {
            if (raise_) {
                raise_();
            }
        });
    };
    transport_ = open(std::move(side));
    if (!transport_) {
        return false;
    }
    refreshView();
    return true;
}

void ConsoleService::press(std::vector<std::string> keys, std::function<void(QVariantMap)> done) {
    auto script = std::make_shared<Script>();
    script->total = keys.size();
    script->answer = std::move(done);
    scripts_.push_back(script);
    const bool queued = keys_.press(std::move(keys), [this, script] {
        // A release's answer waits for its alarm to go on air.
        if (script != releasing_) {
            this->answer(script);
        }
    });
    if (!queued) {
        scripts_.pop_back();
        script->answered = true;
        script->answer({{"busy", keysWaitingText(static_cast<int>(keys_.waiting()))}});
    }
}

void ConsoleService::click(const std::string& key) {
    // The paced keys press the scripts in their order: this key is the first script's whose
    // keys are not all clicked.
    std::shared_ptr<Script> script;
    for (const auto& s : scripts_) {
        if (s->clicked < s->total) {
            script = s;
            break;
        }
    }
    if (!script) {
        return;
    }
    ++script->clicked;
    const QString name = QString::fromStdString(key);
    // A key is a click: while a message box holds the program the mouse reaches no key, and
    // while the popup menu is open a click first closes the menu; a script's key neither.
    if (QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr) {
        script->ignored << name;
        answerIfDone(script);
        return;
    }
    const PanelPicture before = pictureOf(console_);
    clicking_ = script;
    clicking_key_ = name;
    clicking_told_ = false;
    console_.click(key);
    const bool told = clicking_told_;
    clicking_.reset();
    const PanelPicture after = pictureOf(console_);
    if (!told) {
        (samePicture(before, after) ? script->ignored : script->taken) << name;
    }
    // A release (an Alarm key's click that set the alarm going): the alarm goes on air with its
    // first call's stream, after this click (a radio's lead later still), or its sound fails;
    // the answer says which.
    const bool alarm_key = key == controls::eGo || key == controls::eGo2;
    if (alarm_key && !before.alarm && after.alarm && script->alarm.isEmpty() &&
        !script->sound_failed && !script->answered) {
        releasing_ = script;
    }
    answerIfDone(script);
}

void ConsoleService::answerIfDone(const std::shared_ptr<Script>& script) {
    if (script->clicked == script->total && script != clicking_ && script != releasing_) {
        answer(script);
    }
}

std::shared_ptr<ConsoleService::Script> ConsoleService::scriptOfEvent() const {
    return clicking_ ? clicking_ : releasing_;
}

void ConsoleService::releaseSettled() {
    if (const auto script = std::move(releasing_)) {
        releasing_.reset();
        answerIfDone(script);
    }
}

void ConsoleService::answer(const std::shared_ptr<Script>& script) {
    if (script->answered) {
        return;
    }
    script->answered = true;
    if (gone_) {
        return;
    }
    script->answer({
        {"taken", script->taken},
        {"ignored", script->ignored},
        {"alarm", script->alarm},
        {"program", script->program},
        {"message", script->message},
        {"sound_failed", script->sound_failed},
    });
    // Answered scripts whose keys are all clicked leave the front of the line.
    while (!scripts_.empty() && scripts_.front()->answered &&
           scripts_.front()->clicked == scripts_.front()->total) {
        scripts_.pop_front();
    }
}

bool ConsoleService::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        qobject_cast<QMessageBox*>(watched) != nullptr) {
        auto* box = static_cast<QMessageBox*>(watched);
        if (event->type() == QEvent::Show) {
            message_ = box->text();
            // A released alarm's message (its sound failed once a radio's lead was over): its
            // script is answered with it.
            if (!clicking_ && releasing_) {
                releasing_->message = message_;
                releaseSettled();
            }
            // The key whose click brought the message: taken, and its script answered now,
            // while the message holds the thread, if it was the script's last.
            if (clicking_ && !clicking_told_) {
                clicking_told_ = true;
                clicking_->taken << clicking_key_;
                clicking_->message = message_;
                const auto script = clicking_;
                clicking_.reset();
                answerIfDone(script);
                clicking_ = script;
            }
        } else {
            const QMessageBox* still = openMessageBox();
            message_ = still != nullptr && still != box ? still->text() : QString();
        }
        consoleChanged();
    }
    return QObject::eventFilter(watched, event);
}

void ConsoleService::leave() {
    gone_ = true;
    if (transport_) {
        transport_->leave();
    }
}

void ConsoleService::closeMessage() {
    if (QMessageBox* box = openMessageBox()) {
        box->done(QMessageBox::Ok);
    }
}

void ConsoleService::consoleChanged() {
    if (refresh_posted_ || !transport_) {
        return;
    }
    refresh_posted_ = true;
    loop_.post([this, alive = alive_.watch()] {
        if (!alive.ended()) {
            refreshView();
        }
    });
}

void ConsoleService::refreshView() {
    refresh_posted_ = false;
    if (transport_) {
        transport_->publish(consoleView(console_, message_));
    }
}

void ConsoleService::tellAlarmStarted(const std::vector<std::string>& codes,
                                      const std::string& program) {
    QStringList list;
    for (const std::string& code : codes) {
        list << QString::fromStdString(code);
    }
    if (const auto script = scriptOfEvent()) {
        script->alarm = list;
        script->program = QString::fromStdString(program);
    }
    // The view first, so that a watcher of the properties sees the alarm by the time it hears of
    // it.
    refreshView();
    transport_->tellAlarmStarted(list, QString::fromStdString(program));
    releaseSettled();
}

void ConsoleService::tellCallSent(const std::string& code) {
    refreshView();
    transport_->tellCallSent(QString::fromStdString(code));
}

void ConsoleService::tellIdle() {
    refreshView();
    transport_->tellIdle();
    // Back at rest without going on air (a reset meanwhile).
    releaseSettled();
}

void ConsoleService::tellSoundFailed(const std::string& message) {
    // Its message follows at once, and answers a releasing script with it.
    if (const auto script = scriptOfEvent()) {
        script->sound_failed = true;
    }
    transport_->tellSoundFailed(QString::fromStdString(message));
}

std::unique_ptr<ConsoleService> offerConsoleService(Tmain& console, Scheduler& loop,
                                                    std::function<void()> raise,
                                                    ConsoleService::OpenTransport open) {
    auto service = std::make_unique<ConsoleService>(console, loop, std::move(raise));
    if (!service->start(open)) {
        return nullptr;
    }
    return service;
}

}  // namespace marrekstal
