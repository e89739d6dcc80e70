// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_http_client.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "qt/name_lookup.h"

namespace marrekstal {

namespace {

// One name lookup on a detached thread. Qt's own lookups run on a pool that the program waits
// for when it ends, however long the name server keeps silent; this one is left behind.
class NameLookup {
  public:
    explicit NameLookup(const std::string& host) : state_(std::make_shared<State>()) {
        std::thread([state = state_, host] {
            const bool resolved = hostNameResolves(host);
            const std::lock_guard lock(state->mutex);
            state->done = true;
            state->resolved = resolved;
            state->changed.notify_all();
        }).detach();
    }

    // True when the name resolved within `ms`.
    bool resolvedWithin(int ms) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                 [this] { return state_->done; });
        return state_->done && state_->resolved;
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        bool resolved = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace

QtHttpClient::QtHttpClient() {
    // The device's client asks the server directly, with no proxy and no stored answers.
    manager_.setProxy(QNetworkProxy::NoProxy);
    manager_.setCache(nullptr);
}

std::string QtHttpClient::get(const HttpRequest& request) {
    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    // Only web addresses: the same manager would read local files or data URLs as well.
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
        throw HttpError("keine Webadresse: " + request.url);
    }
    QElapsedTimer spent;
    spent.start();
    // Qt looks the name up again once it is known to resolve; its answer is then at hand.
    if (QHostAddress literal; !literal.setAddress(url.host())) {
        if (!NameLookup(url.host().toStdString()).resolvedWithin(request.deadline_ms)) {
            throw HttpError("der Name " + url.host().toStdString() + " ist nicht aufzulösen");
        }
    }
    const qint64 left = request.deadline_ms - spent.elapsed();
    if (left <= 0) {
        throw HttpError("keine Antwort in der Frist");
    }

    QNetworkRequest get(url);
    for (const auto& [name, value] : request.headers) {
        get.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    // A redirect is an answer other than success; Qt would follow it by default.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    get.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    const std::unique_ptr<QNetworkReply> reply(manager_.get(get));
    // The transfer stops reading from the server once this much waits for the loop below, so
    // a server that pours data cannot fill the memory while the console thread is held up.
    reply->setReadBufferSize(static_cast<qint64>(request.body_limit) + 1);
    QByteArray body;
    bool too_long = false;
    bool too_late = false;
    QEventLoop wait;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    // Qt's own transfer timeout counts only silence, which a trickling server never leaves;
    // this one runs from sending to the last byte.
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
        too_late = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        body += reply->read(static_cast<qint64>(request.body_limit) + 1 - body.size());
        if (static_cast<std::size_t>(body.size()) > request.body_limit) {
            too_long = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    deadline.start(static_cast<int>(left));
    if (!reply->isFinished()) {
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    deadline.stop();

    if (too_late) {
        throw HttpError("keine Antwort in der Frist");
    }
    if (too_long) {
        throw HttpError("Antwort zu lang");
    }
    if (reply->error() != QNetworkReply::NoError) {
        throw HttpError(reply->errorString().toStdString());
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        throw HttpError("HTTP " + std::to_string(status));
    }
    body += reply->readAll();
    if (static_cast<std::size_t>(body.size()) > request.body_limit) {
        throw HttpError("Antwort zu lang");
    }
    return body.toStdString();
}

}  // namespace marrekstal
