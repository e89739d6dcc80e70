// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/simulator.h"

#include <cstdlib>

#include <functional>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "app/end_on_signal.h"
#include "app/outside_links.h"
#include "app/simulator_windows.h"
#include "app/sound_card_choice.h"
#include "card/card_clip_player.h"
#include "card/card_stream.h"
#include "config/ini_file.h"
#include "config/settings_location.h"
#include "console/tmain.h"
#include "identity/program_identity.h"
#include "qt/desktop_program.h"
#include "qt/message_box_error_sink.h"
#include "qt/qt_http_client.h"
#include "qt/qt_scheduler.h"
#include "qt/window_system_keys.h"

namespace marrekstal {

namespace {

// The longest the rest of the console waits for the window's first frame.
constexpr int kRestAtTheLatestMs = 500;

// Runs `then` once, on the loop, after the window's first paint or after `latest_ms`,
// whichever comes first.
class AfterFirstFrame : public QObject {
  public:
    AfterFirstFrame(QWidget& window, int latest_ms, std::function<void()> then)
        : window_(window), then_(std::move(then)) {
        window_.installEventFilter(this);
        QTimer::singleShot(latest_ms, this, [this] { run(); });
    }
    ~AfterFirstFrame() override { window_.removeEventFilter(this); }
    AfterFirstFrame(const AfterFirstFrame&) = delete;
    AfterFirstFrame& operator=(const AfterFirstFrame&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            window_.removeEventFilter(this);
            // After the paint, once its frame has gone to the screen.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

  private:
    void run() {
        if (then_) {
            const std::function<void()> then = std::move(then_);
            then_ = nullptr;
            then();
        }
    }

    QWidget& window_;
    std::function<void()> then_;
};

}  // namespace

int runSimulator(int argc, char** argv, const SimulatorHooks& hooks) {
    QApplication app(argc, argv);
    // One simulator on a desktop, as with any desktop program: a second launch brings the
    // first one's window forward and ends.
    if (activateRunningInstance()) {
        return 0;
    }
    // The application's name alone: a display name would be appended to every window caption.
    QApplication::setApplicationName(QString::fromUtf8(Tmain::kApplicationTitle));
    QApplication::setQuitOnLastWindowClosed(false);
    // Before the radio exists: a signal ends the loop, and the radio is unkeyed on the way out.
    endLoopOnSignal();
    appearAsDesktopProgram();

    QMessageBoxErrorSink unhandled_errors(QMessageBox::Critical);
    QMessageBoxErrorSink notices(QMessageBox::NoIcon);
    QtScheduler loop;
    loop.setErrorSink(&unhandled_errors);

    std::string card_error;
    std::unique_ptr<SoundCard> card =
        chooseSoundCard(std::getenv("MARREKSTAL_SOUND_CARD"), card_error);
    if (!card) {
        // A misspelt choice is told, and the program plays through the card it would pick.
        loop.post([&notices, card_error] { notices.report(card_error); });
        card = chooseSoundCard(nullptr, card_error);
    }
    CardStreamFactory sound(std::make_shared<CardOutput>(std::move(card)));
    CardClipPlayer clips(sound.output());
    WindowSystemKeyState keys;
    // Without its folder there is no settings file: the defaults, and no write.
    const SettingsPlace place = settingsPlaceNamed(kSettingsPlace);
    const std::string settings_path = marrekstal::settingsPath(place);

    // The main window first: its creation handler runs before any dialog exists. An error of
    // the settings shows once, and the program goes on.
    ConsolePorts ports{loop, sound, notices, settings_path, &clips};
    ports.keyboard = &keys;
    // The version check asks its web client during the start, before any window is shown.
    QtHttpClient http;
    ports.http = &http;
    ports.update_adresse = updateAddress(std::getenv("MARREKSTAL_UPDATE_URL"));
    // The radio, keyed only when kavtal.ini switches it on; it outlives the console.
    RadioLink radio = makeRadioLink(loop);
    ports.transmitter = radio.transmitter.get();
    Tmain console(ports);
    SimulatorWindows windows(console, loop, keys, hooks.mouse);
    MainWindow& window = windows.main();
    unhandled_errors.setWindow(&window);
    notices.setWindow(&window);
    if (hooks.created) {
        hooks.created(console, sound);
    }
    loop.dispatch([&console] { console.FormCreate(); });
    if (settings_path.empty()) {
        loop.post([&notices, place] {
            notices.report(place == SettingsPlace::Program ? kProgramFolderUnknown
                                                           : kUserFolderUnknown);
        });
    }
    std::unique_ptr<ConsoleEventListener> service;
    // A script waiting for its answer hears that the program went, as from a killed one.
    whenEndedBySignal([&service] {
        if (service) {
            service->programEnding();
        }
    });
    // The rest of the console comes right after the panel's first frame: the window icon, the
    // dialogs, the radio's model list and the session bus are not needed to see it, and
    // together they took a quarter of the start. A window the desktop does not show at once (on
    // another workspace) gets them a moment later all the same.
    const AfterFirstFrame rest(window, kRestAtTheLatestMs, [&] {
        showProgramIcon();
        // The dialogs, created hidden, in the order of the device.
        windows.createDialogs(settings_path, notices);
        windows.createRadioDialog(RadioDialog::Ports{
            settings_path, notices, nullptr,
            radio.models ? radio.models() : std::vector<RigChoice>{}, radio.tester});
        // Scripts reach the console once it stands whole, dialogs included.
        service = offerControlService(console, loop, [&window] {
            window.show();
            window.raise();
            window.activateWindow();
        });
        windows.setService(service.get());
    });

    // The console's window is the program: its close ends it, whatever dialog is still open.
    // A quit request would ask every window first, and an open dialog only hides when asked.
    QObject::connect(
        &window, &MainWindow::closed, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    window.show();
    return app.exec();
}

}  // namespace marrekstal
