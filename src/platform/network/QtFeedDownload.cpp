/*
 * Runs one HTTP GET at a time and hands its status, body and error text to a callback. Starting a
 * download first drops the one in progress, whose callback then never runs. A download that ends
 * by itself, fails or outgrows its limit reports through the finished handler.
 */
#include "platform/network/QtFeedDownload.h"

#include "platform/LoopbackHost.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {

class QtFeedDownload final : public FeedDownload {
public:
    QtFeedDownload() { m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy); }
    ~QtFeedDownload() override { abort(); }

    void start(const std::string& address, int timeoutMs, std::size_t largestBody, Done done) override
    {
        abort();
        const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
        // Set afresh for each download, as the manager keeps the last proxy: a loopback host is
        // reached directly, others through the application's proxy.
        m_network.setProxy(isLoopbackHost(url.host().toStdString()) ? QNetworkProxy(QNetworkProxy::NoProxy) : QNetworkProxy());
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs);
        request.setRawHeader("Accept", "application/json");
        QNetworkReply* reply = m_network.get(request);
        m_reply = reply;
        const auto largest = static_cast<qint64>(largestBody);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, largest](qint64 received, qint64) {
            if (received > largest)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, largest, done = std::move(done)] {
            reply->deleteLater();
            // Cleared before the callback runs, so that a callback that starts another download
            // does not abort this finished one.
            m_reply = nullptr;
            Result result;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            result.status = status.isValid() ? status.toInt() : 0;
            // With a limit of 1000, a body of 1000 bytes is kept; at 1001 the result's body stays
            // empty.
            if (reply->bytesAvailable() <= largest) {
                const QByteArray body = reply->readAll();
                result.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
            }
            if (reply->error() != QNetworkReply::NoError)
                result.failure = reply->errorString().toStdString();
            done(std::move(result));
        });
    }

    void abort() override
    {
        if (QNetworkReply* reply = m_reply.data()) {
            m_reply = nullptr;
            // Disconnected first, because abort() emits finished, which would call the callback.
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }

private:
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
};

} // namespace

std::unique_ptr<FeedDownload> makeQtFeedDownload()
{
    return std::make_unique<QtFeedDownload>();
}
