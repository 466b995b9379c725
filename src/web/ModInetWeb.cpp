#include "web/ModInetWeb.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace ModInet {

namespace {

// How far the network thread may read ahead of a bounded transfer's reader.
constexpr qint64 BoundedReadAhead = 4 << 20;

int requestTimeout = DefaultRequestTimeout;
int transferDeadline = DefaultTransferDeadline;

struct Outcome {
    bool ok = false;
    int status = 0;
    QString error;
};

// Takes each piece of the body as it arrives; false stops the transfer (a full disk, say).
using Sink = std::function<bool(const QByteArray&)>;

QNetworkRequest makeRequest(const QString& address, const QByteArray& verb,
                            const QList<QPair<QByteArray, QByteArray>>& headers, int timeout, bool idle) {
    QNetworkRequest request(QUrl(address, QUrl::TolerantMode));
    // What a request carries (a service call's passport) is never sent on to another place.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         verb == "GET" ? QNetworkRequest::NoLessSafeRedirectPolicy
                                       : QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    if (idle) request.setTransferTimeout(timeout);
    return request;
}

QNetworkReply* sendRequest(QNetworkAccessManager& manager, const QNetworkRequest& request,
                           const QByteArray& verb, const QByteArray& body) {
    return body.isEmpty() && verb == "GET" ? manager.get(request)
                                           : manager.sendCustomRequest(request, verb, body);
}

// The longest a request may run in all: its time-out for a whole exchange, the transfer deadline
// for a download, whose time-out is the longest silence.
int overallDeadline(int timeout, bool idle) {
    return idle ? transferDeadline : timeout;
}

QString tooLargeError(qint64 maxBody) {
    return QStringLiteral("the body is larger than %1 bytes").arg(maxBody);
}

// What a finished reply amounts to. `received` counts the body bytes taken from it.
Outcome judge(QNetworkReply* reply, bool timedOut, bool sinkFailed, qint64 received) {
    Outcome out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A body that the server cut short of its announced length is no answer (a compressed body
    // is counted after unpacking, so its length cannot be compared).
    const bool shortBody =
        length.isValid() && !reply->hasRawHeader("Content-Encoding") && received < length.toLongLong();
    if (timedOut) {
        out.error = QStringLiteral("time-out");
    } else if (sinkFailed) {
        out.error = QStringLiteral("the body could not be stored");
    } else if (reply->error() != QNetworkReply::NoError) {
        out.error = reply->errorString();
    } else if (out.status < 200 || out.status > 299) {
        out.error = QStringLiteral("HTTP status %1").arg(out.status);
    } else if (shortBody) {
        out.error = QStringLiteral("incomplete body");
    } else {
        out.ok = true;
    }
    return out;
}

// Why the address cannot be downloaded into the path, found before the target's temporary file is
// made; empty when it can.
QString downloadRefusal(const QString& address, const QString& path) {
    if (!IsWebAddress(address)) return QStringLiteral("not a web address");
    if (QFileInfo(path).isDir()) return QStringLiteral("the target is a folder");
    return {};
}

// Runs one request to its end in a local event loop. `idle` makes the time-out the longest
// silence rather than the whole exchange (a large download may take long but must keep moving).
Outcome run(const QString& address, const QByteArray& verb, const QByteArray& body,
            const QList<QPair<QByteArray, QByteArray>>& headers, int timeout, bool idle, WaitMode wait,
            InetTransfer* transfer, const Sink& sink, qint64 maxBody = -1) {
    Outcome out;
    if (!IsWebAddress(address)) {
        out.error = QStringLiteral("not a web address");
        return out;
    }
    if (transfer && transfer->StillExecuting()) {
        out.error = QStringLiteral("the transfer control is still executing");
        return out;
    }
    if (timeout <= 0) timeout = requestTimeout;

    QNetworkAccessManager manager;
    QNetworkReply* reply =
        sendRequest(manager, makeRequest(address, verb, headers, timeout, idle), verb, body);
    if (transfer) transfer->attach(reply);
    // The network thread reads ahead only this far, so a bounded transfer stops near its bound even
    // while this thread is slow to drain what came.
    if (maxBody >= 0) reply->setReadBufferSize(BoundedReadAhead);

    bool timedOut = false;
    bool sinkFailed = false;
    bool tooLarge = false;
    qint64 received = 0;
    const auto refuseTooLarge = [&] {
        tooLarge = sinkFailed = true;
        reply->abort();
    };
    const auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (sinkFailed || chunk.isEmpty()) return;
        if (maxBody >= 0 && received > maxBody) return refuseTooLarge();
        if (!sink(chunk)) {
            sinkFailed = true;
            reply->abort();
        }
    };
    // An answer that announces more than may come is not waited for.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!sinkFailed && maxBody >= 0 && !reply->hasRawHeader("Content-Encoding") && length.isValid() &&
            length.toLongLong() > maxBody)
            refuseTooLarge();
    });
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(overallDeadline(timeout, idle));
    if (!reply->isFinished())
        loop.exec(wait == WaitMode::BlockInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    deadline.stop();
    if (reply->error() == QNetworkReply::NoError) drain();

    out = judge(reply, timedOut, sinkFailed, received);
    if (tooLarge) out.error = tooLargeError(maxBody);
    if (transfer) transfer->attach(nullptr);
    delete reply;
    return out;
}

} // namespace

int RequestTimeout() {
    return requestTimeout;
}

void SetRequestTimeout(int milliseconds) {
    requestTimeout = milliseconds > 0 ? milliseconds : DefaultRequestTimeout;
}

int TransferDeadline() {
    return transferDeadline;
}

void SetTransferDeadline(int milliseconds) {
    transferDeadline = milliseconds > 0 ? milliseconds : DefaultTransferDeadline;
}

bool IsWebAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool SameSchemeAndHost(const QString& address, const QString& base) {
    if (!IsWebAddress(address) || !IsWebAddress(base)) return false;
    const QUrl a(address, QUrl::TolerantMode);
    const QUrl b(base, QUrl::TolerantMode);
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

void InetTransfer::Cancel() {
    if (current) current->abort();
}

HttpResult HttpExchange(const QString& address, const QByteArray& verb, const QByteArray& body,
                        const QList<QPair<QByteArray, QByteArray>>& headers, int timeout, WaitMode wait,
                        InetTransfer* transfer) {
    HttpResult result;
    bool tooLarge = false;
    const Outcome out =
        run(address, verb, body, headers, timeout, false, wait, transfer, [&](const QByteArray& chunk) {
            tooLarge = result.body.size() + chunk.size() > DefaultMaxBody;
            if (!tooLarge) result.body += chunk;
            return !tooLarge;
        });
    result.ok = out.ok;
    result.status = out.status;
    result.error = tooLarge ? tooLargeError(DefaultMaxBody) : out.error;
    if (!result.ok) result.body.clear();
    return result;
}

QString GetUrlText(const QString& address, InetTransfer* transfer) {
    try {
        const HttpResult result = HttpExchange(address, "GET", {}, {}, 0, WaitMode::ProcessInput, transfer);
        // An error page is not the text that was asked for.
        if (!result.ok) return {};
        return Utf8BytesToText(result.body);
    } catch (...) {
        return {};
    }
}

QString Utf8BytesToText(const QByteArray& bytes) {
    // The decoder drops a leading byte-order mark unless told to keep it.
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

bool DownloadToFile(const QString& address, const QString& path, QString* why, int timeout, qint64 maxBody) {
    const auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (const QString refusal = downloadRefusal(address, path); !refusal.isEmpty()) return fail(refusal);
    // The target is replaced in one step only when every byte is in: a failed or partial
    // download leaves whatever was there before.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    const Outcome out = run(
        address, "GET", {}, {}, timeout, true, WaitMode::BlockInput, nullptr,
        [&](const QByteArray& chunk) { return file.write(chunk) == chunk.size(); }, maxBody);
    if (!out.ok) {
        file.cancelWriting();
        return fail(out.error);
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

AsyncExchange::AsyncExchange(QObject* parent) : QObject(parent) {}

AsyncExchange::~AsyncExchange() {
    // Whoever owned the exchange is going away: nothing more is reported, and a file being
    // written is dropped.
    done = true;
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
    if (file) file->cancelWriting();
}

AsyncExchange* AsyncExchange::get(const QString& address, QObject* parent, int timeout, qint64 maxBody) {
    auto* exchange = new AsyncExchange(parent);
    exchange->maxBody = maxBody;
    exchange->start(address, "GET", {}, {}, timeout, false);
    return exchange;
}

AsyncExchange* AsyncExchange::send(const QString& address, const QByteArray& verb, const QByteArray& body,
                                   const QList<QPair<QByteArray, QByteArray>>& headers, QObject* parent,
                                   int timeout) {
    auto* exchange = new AsyncExchange(parent);
    exchange->maxBody = DefaultMaxBody;
    exchange->start(address, verb, body, headers, timeout, false);
    return exchange;
}

AsyncExchange* AsyncExchange::download(const QString& address, const QString& path, QObject* parent,
                                       qint64 maxBody, PieceWatcher watch) {
    auto* exchange = new AsyncExchange(parent);
    exchange->maxBody = maxBody;
    exchange->watch = std::move(watch);
    if (const QString refusal = downloadRefusal(address, path); !refusal.isEmpty()) {
        exchange->failSoon(refusal);
        return exchange;
    }
    // As DownloadToFile: the target is replaced in one step only when every byte is in.
    exchange->file = std::make_unique<QSaveFile>(path);
    if (!exchange->file->open(QIODevice::WriteOnly)) {
        exchange->failSoon(exchange->file->errorString());
        return exchange;
    }
    exchange->start(address, "GET", {}, {}, 0, true);
    return exchange;
}

void AsyncExchange::failSoon(const QString& why) {
    outcome.error = why;
    // Always through the event loop, so the caller has connected to `finished` by then.
    QTimer::singleShot(0, this, [this] {
        report(StateError);
        end();
    });
}

void AsyncExchange::start(const QString& address, const QByteArray& verb, const QByteArray& body,
                          const QList<QPair<QByteArray, QByteArray>>& headers, int timeout, bool idle) {
    if (!IsWebAddress(address)) {
        failSoon(QStringLiteral("not a web address"));
        return;
    }
    if (timeout <= 0) timeout = requestTimeout;
    manager = new QNetworkAccessManager(this);
    reply = sendRequest(*manager, makeRequest(address, verb, headers, timeout, idle), verb, body);
    if (maxBody >= 0) reply->setReadBufferSize(BoundedReadAhead);
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { report(StateConnecting); });
    connect(reply, &QNetworkReply::encrypted, this, [this] { report(StateConnected); });
    connect(reply, &QNetworkReply::requestSent, this, [this] { report(StateRequestSent); });
    connect(reply, &QNetworkReply::metaDataChanged, this, &AsyncExchange::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &AsyncExchange::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &AsyncExchange::onFinished);
    deadline = new QTimer(this);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this] {
        timedOut = true;
        if (reply) reply->abort();
    });
    deadline->start(overallDeadline(timeout, idle));
}

void AsyncExchange::onMetaData() {
    report(StateReceivingResponse);
    if (!reply || sinkFailed || maxBody < 0 || reply->hasRawHeader("Content-Encoding")) return;
    // An answer that announces more than may come is not waited for.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBody) tooLarge();
}

void AsyncExchange::tooLarge() {
    sinkFailed = true;
    sinkError = tooLargeError(maxBody);
    reply->abort();
}

void AsyncExchange::report(int state) {
    if (done || state == lastState) return;
    lastState = state;
    emit stateChanged(state);
}

void AsyncExchange::onReadyRead() {
    if (!reply || sinkFailed) return;
    report(StateReceivingResponse);
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    // Nothing beyond the bound is kept: the transfer stops at it.
    if (maxBody >= 0 && received + chunk.size() > maxBody) return tooLarge();
    received += chunk.size();
    if (file && file->write(chunk) != chunk.size()) {
        sinkFailed = true;
        reply->abort();
        return;
    }
    if (!file) outcome.body += chunk;
    if (watch) watch(chunk);
}

void AsyncExchange::onFinished() {
    if (!reply || done) return;
    if (deadline) deadline->stop();
    if (reply->error() == QNetworkReply::NoError) onReadyRead();
    const Outcome out = judge(reply, timedOut, sinkFailed, received);
    outcome.ok = out.ok && !cancelled;
    outcome.status = out.status;
    outcome.error = cancelled ? QStringLiteral("cancelled") : !sinkError.isEmpty() ? sinkError : out.error;
    if (file) {
        if (outcome.ok && !file->commit()) {
            outcome.ok = false;
            outcome.error = file->errorString();
        }
        if (!outcome.ok) file->cancelWriting();
        file.reset();
    }
    if (!outcome.ok) outcome.body.clear();
    reply->disconnect(this);
    reply->deleteLater();
    reply = nullptr;
    if (outcome.ok) {
        report(StateResponseReceived);
        report(StateResponseCompleted);
    } else {
        report(StateError);
    }
    end();
}

void AsyncExchange::abort() {
    if (done) return;
    cancelled = true;
    if (reply) {
        reply->abort();
    } else {
        outcome.error = QStringLiteral("cancelled");
    }
}

void AsyncExchange::end() {
    if (done) return;
    done = true;
    emit finished();
}

} // namespace ModInet
