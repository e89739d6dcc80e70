// SPDX-License-Identifier: GPL-3.0-or-later
// Floods the simulator's console service as a hostile or careless caller would, every call
// sent before any answer is read, and counts the answers by kind.
//   bus_flood state CONNECTIONS CALLS   State calls, spread over that many connections
//   bus_flood press CHARACTERS CALLS    Press calls of a script that long, on one connection
//   bus_flood oneway KEYS SECONDS       one Press that wants no answer, then stays that long
// Prints one line per kind of answer, "ok N" or the error's name and N, sorted.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // As the program does: else Qt's bus library warns of an invalid type at failed calls.
    qRegisterMetaType<QDBusError>();
    qRegisterMetaType<QDBusMessage>();
    if (argc != 4) {
        std::fprintf(stderr, "usage: bus_flood state|press N CALLS\n");
        return 2;
    }
    const QString mode = argv[1];
    if (mode == "oneway") {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "de.marrekstal.Simulator", "/de/marrekstal/Simulator/Console",
            "de.marrekstal.Simulator.Console1", "Press");
        call << QString::fromLocal8Bit(argv[2]);
        // A call sent, not called: it goes out marked as wanting no answer.
        if (!QDBusConnection::sessionBus().send(call)) {
            return 1;
        }
        QTimer::singleShot(static_cast<int>(std::atof(argv[3]) * 1000), &app,
                           &QCoreApplication::quit);
        return app.exec();
    }
    const int n = std::atoi(argv[2]);
    const int calls = std::atoi(argv[3]);
    const bool state = mode == "state";
    std::vector<QDBusConnection> buses;
    for (int i = 0; i < (state ? n : 1); ++i) {
        buses.push_back(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString("flood-%1").arg(i)));
        if (!buses.back().isConnected()) {
            std::fprintf(stderr, "bus_flood: no session bus\n");
            return 1;
        }
    }
    const QString script(state ? 0 : n, QChar('1'));
    std::map<QString, int> answers;
    int left = calls;
    for (int i = 0; i < calls; ++i) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "de.marrekstal.Simulator", "/de/marrekstal/Simulator/Console",
            "de.marrekstal.Simulator.Console1", state ? "State" : "Press");
        if (!state) {
            call << script;
        }
        auto* watcher = new QDBusPendingCallWatcher(
            buses[static_cast<std::size_t>(i) % buses.size()].asyncCall(call, 300'000), &app);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                         [&](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             ++answers[w->isError() ? w->error().name() : QString("ok")];
                             if (--left == 0) {
                                 app.quit();
                             }
                         });
    }
    app.exec();
    for (const auto& [kind, count] : answers) {
        std::printf("%s %d\n", qPrintable(kind), count);
    }
    return 0;
}
