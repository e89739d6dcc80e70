#include "qt/qt_http_client.h"

#include <memory>

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace marrekstal {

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
    deadline.start(request.deadline_ms);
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
