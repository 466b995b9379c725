#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <QNetworkReply>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QSaveFile;
class QTimer;

// Web fetches over HTTP: the text of an address, its UTF-8 decoding, a download into a file and the
// one request helper they and the SOAP client share. Only http and https addresses are fetched.
namespace ModInet {

// How long a request may take before it is given up: the whole exchange for texts and service
// calls, the longest silence for a file download. Tests lower it.
int RequestTimeout();
void SetRequestTimeout(int milliseconds);
constexpr int DefaultRequestTimeout = 10000;

// How long a file download may take in all, however steadily its bytes come: a server that drips
// them never falls silent, yet must not hold the transfer forever. Tests lower it.
int TransferDeadline();
void SetTransferDeadline(int milliseconds);
constexpr int DefaultTransferDeadline = 30 * 60 * 1000;

// The most a body kept in memory may hold (a text, a service description or answer): far more than
// any of them needs. A larger body fails the exchange.
constexpr qint64 DefaultMaxBody = 1024 * 1024;

// Sees each piece of a downloaded body as it arrives (to take its digest on the way).
using PieceWatcher = std::function<void(const QByteArray&)>;

// True for an absolute http or https address with a host.
bool IsWebAddress(const QString& address);
// True when both are web addresses with the same scheme and the same host (ports aside).
bool SameSchemeAndHost(const QString& address, const QString& base);

// The stand-in for the Internet transfer control: it carries the transfer in flight, so that its
// owner can ask whether one is running and cancel it (a window that closes while it waits).
class InetTransfer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool StillExecuting() const { return !current.isNull(); }
    // Aborts the transfer in flight; the waiting fetch then gives its failure result.
    void Cancel();
    // Set by the fetch while its request runs.
    void attach(QNetworkReply* reply) { current = reply; }

private:
    QPointer<QNetworkReply> current;
};

// One HTTP exchange and its outcome. `ok` only for a completed 2xx answer.
struct HttpResult {
    bool ok = false;
    int status = 0;
    QByteArray body;
    QString error;
};

enum class WaitMode {
    // The window does not take input while the request runs (the SOAP calls block the window).
    BlockInput,
    // Every pending window message is processed while the request runs.
    ProcessInput,
};

// Sends one request and waits for its end in a local event loop. `timeout` is the whole exchange;
// a body larger than DefaultMaxBody fails it.
HttpResult HttpExchange(const QString& address, const QByteArray& verb, const QByteArray& body,
                        const QList<QPair<QByteArray, QByteArray>>& headers, int timeout, WaitMode wait,
                        InetTransfer* transfer = nullptr);

// The text at the address decoded as UTF-8, or nothing (a null text) when the fetch failed or the
// server did not answer with success; window messages are processed while it waits. A transfer
// control that is still busy with another fetch makes this one fail.
QString GetUrlText(const QString& address, InetTransfer* transfer = nullptr);

// The bytes decoded as UTF-8; a leading byte-order mark is not part of the text, invalid bytes
// become replacement characters.
QString Utf8BytesToText(const QByteArray& bytes);

// The states of a transfer as the classic Internet transfer control numbered them. Qt Network
// reports only some of them: connecting (3), connected over TLS (4, https only), request sent (6),
// receiving the response (7), response received (8), error (11) and response completed (12);
// name look-up (1, 2), sending (5) and the disconnection (9, 10) have no signal of their own.
enum TransferState : int {
    StateNone = 0,
    StateResolving = 1,
    StateResolved = 2,
    StateConnecting = 3,
    StateConnected = 4,
    StateRequesting = 5,
    StateRequestSent = 6,
    StateReceivingResponse = 7,
    StateResponseReceived = 8,
    StateDisconnecting = 9,
    StateDisconnected = 10,
    StateError = 11,
    StateResponseCompleted = 12,
};

// One HTTP exchange on the caller's event loop: nothing waits for it, so the windows stay
// responsive while it runs. It reports its transfer states as it goes and ends with `finished`
// exactly once, always through the event loop (also when it fails at once). Deleting it aborts
// the request and reports nothing more, so an owner that goes away takes its exchange with it.
class AsyncExchange : public QObject {
    Q_OBJECT
public:
    // A GET whose body is kept in memory; a body larger than `maxBody` fails the exchange.
    // `timeout` is the whole exchange (0: RequestTimeout()).
    static AsyncExchange* get(const QString& address, QObject* parent, int timeout = 0,
                              qint64 maxBody = DefaultMaxBody);
    // A request with a body, the answer kept in memory and bounded as by get. It follows a
    // redirect only to the same scheme, host and port: what it carries goes nowhere else.
    static AsyncExchange* send(const QString& address, const QByteArray& verb, const QByteArray& body,
                               const QList<QPair<QByteArray, QByteArray>>& headers, QObject* parent,
                               int timeout = 0);
    // A GET streamed into the file, which is replaced only when every byte arrived with success
    // (as DownloadToFile). It fails after RequestTimeout() of silence, after TransferDeadline() in
    // all, and at once when the body grows beyond `maxBody` bytes (-1: no bound); `watch` sees
    // every piece written.
    static AsyncExchange* download(const QString& address, const QString& path, QObject* parent,
                                   qint64 maxBody = -1, PieceWatcher watch = {});
    ~AsyncExchange() override;

    static constexpr qint64 DefaultMaxBody = ModInet::DefaultMaxBody;

    // Ends the exchange as failed; `finished` still comes.
    void abort();
    bool isRunning() const { return !done; }
    const HttpResult& result() const { return outcome; }

signals:
    void stateChanged(int state);
    void finished();

private:
    explicit AsyncExchange(QObject* parent);
    void start(const QString& address, const QByteArray& verb, const QByteArray& body,
               const QList<QPair<QByteArray, QByteArray>>& headers, int timeout, bool idle);
    void onReadyRead();
    void onMetaData();
    void onFinished();
    void failSoon(const QString& why);
    void tooLarge();
    void report(int state);
    void end();

    QNetworkAccessManager* manager = nullptr;
    QPointer<QNetworkReply> reply;
    QTimer* deadline = nullptr;
    std::unique_ptr<QSaveFile> file;
    PieceWatcher watch;
    QString sinkError;
    qint64 maxBody = -1;
    qint64 received = 0;
    bool timedOut = false;
    bool sinkFailed = false;
    bool cancelled = false;
    bool done = false;
    int lastState = StateNone;
    HttpResult outcome;
};

// Downloads the address into the file and blocks the window until the transfer ends. The bytes go
// to a temporary file beside the target, which replaces the target only when the server answered
// with success and every byte arrived; otherwise the target is left as it was. `timeout` is the
// longest silence of the server (0: RequestTimeout()), TransferDeadline() the whole transfer; a body
// that announces or reaches more than `maxBody` bytes fails at once (-1: no bound). False on any
// failure, with the reason.
bool DownloadToFile(const QString& address, const QString& path, QString* why = nullptr, int timeout = 0,
                    qint64 maxBody = -1);

} // namespace ModInet
