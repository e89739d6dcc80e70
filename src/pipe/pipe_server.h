// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe's listener and its connections, on the pipe's own thread.
#pragma once

#include <map>

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QVariantMap>

#include "service/control_transport.h"

namespace marrekstal {

class PipeServer : public QObject {
    Q_OBJECT

  public:
    // Serves on the pipe of that name.
    PipeServer(ConsoleSide side, QString name);

    // On the pipe's thread: whether the pipe could be made.
    bool listen();
    // From any thread.
    void publish(QVariantMap view);
    void signal(const QString& name, const QVariantList& args);
    void leave();

  private:
    struct Caller {
        QLocalSocket* socket = nullptr;
        QByteArray unread;
        int keys = 0;  // waiting to be pressed
        qsizetype bytes = 0;
    };
    void accept();
    void read(quint64 number);
    void serve(quint64 number, const QJsonObject& call, qsizetype bytes);
    void press(quint64 number, const QJsonValue& id, const QString& keys, qsizetype bytes);
    void pressed(quint64 number, const QJsonValue& id, int keys, qsizetype bytes,
                 const QVariantMap& outcome);
    void send(QLocalSocket* socket, const QJsonObject& object);
    void refuse(QLocalSocket* socket, const QJsonValue& id, const QString& name,
                const QString& text);

    ConsoleSide side_;
    QString name_;
    QLocalServer* server_;
    // Each connection by its number: an answer for one that has gone finds none.
    std::map<quint64, Caller> callers_;
    quint64 last_caller_ = 0;
    QVariantMap view_;
    bool left_ = false;
};

}  // namespace marrekstal
