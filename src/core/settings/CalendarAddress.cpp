/*
 * Recognises calendar addresses and downloads them, turning each outcome into the body or one
 * FetchError. The download blocks its caller in a local event loop, though other events of the
 * thread are still handled meanwhile.
 */
#include "core/settings/CalendarAddress.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace velcrest::calendar {

namespace {

QUrl urlOf(const QString& text)
{
    QUrl url(text.trimmed());
    if (url.scheme().compare(QLatin1String("webcal"), Qt::CaseInsensitive) == 0)
        url.setScheme(QStringLiteral("https"));
    return url;
}

} // namespace

bool isAddress(const QString& text)
{
    const QString scheme = QUrl(text.trimmed()).scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"webcal";
}

Fetched fetch(const QString& address, const FetchLimits& limits)
{
    if (!isAddress(address))
        return Fetched::failure(FetchError::NotAnAddress, QStringLiteral("%1 is not a calendar address").arg(address));
    QNetworkAccessManager network;
    QNetworkRequest request(urlOf(address));
    // Redirects from https down to http are refused; http to https is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    request.setTransferTimeout(limits.timeoutMs);
    QNetworkReply* reply = network.get(request);
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        // The total is -1 while the server gives no length, so the received count must be checked
        // too. A body of exactly maxBytes passes.
        if (received > limits.maxBytes || total > limits.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Once finished has been emitted nothing would quit the loop, so it is entered only while the
    // reply is still running.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = tooLarge ? QByteArray() : reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString why = reply->errorString();
    reply->deleteLater();
    // Tested first because the abort above ends in OperationCanceledError, which would otherwise
    // read as a timeout. The body is measured again so that the limit does not rest on progress
    // signals alone.
    if (tooLarge || body.size() > limits.maxBytes)
        return Fetched::failure(FetchError::TooLarge,
                                QStringLiteral("%1 sends more than %2 bytes").arg(address).arg(limits.maxBytes));
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError)
        return Fetched::failure(FetchError::TooManyRedirects, QStringLiteral("%1 redirects too often").arg(address));
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        return Fetched::failure(FetchError::TimedOut, QStringLiteral("%1 did not answer").arg(address));
    // Qt reports a 404 as a network error as well, so the status goes before the general test.
    // Without any HTTP answer it is 0 and falls through to Unreachable.
    if (status >= 400)
        return Fetched::failure(FetchError::HttpStatus, QStringLiteral("%1 answered %2").arg(address).arg(status));
    if (error != QNetworkReply::NoError)
        return Fetched::failure(FetchError::Unreachable, QStringLiteral("%1: %2").arg(address, why));
    return Fetched::success(body);
}

QString lastCopyPath(const ProgramFolder& folder)
{
    return folder.file(QStringLiteral("rota-last.ics"));
}

} // namespace velcrest::calendar
