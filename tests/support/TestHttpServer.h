#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 inside the test process. It answers from routes the test sets
// (service descriptions, SOAP replies, text and binary files, delayed or cut-short answers) and logs
// every request. It runs on the test's own event loop, so a client that waits in a local event loop
// is answered while it waits; a "slow" answer is held back by the server's own timer.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString target;                       // path and query as sent, e.g. "/DepoFAQList.asmx?WSDL"
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    struct Response {
        int status = 200;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // The answer is sent this many milliseconds after the request arrived.
        int delayMs = 0;
        // When 0 or more: the full length is announced, only this many bytes are sent, and the
        // connection is closed (a transfer broken off halfway).
        int cutAfter = -1;
        // When above 0: the body goes out one byte every this many milliseconds (a server that
        // drips it, never silent for long).
        int dripMs = 0;
        // False: no Content-Length, the body ends when the connection closes.
        bool announceLength = true;
        // True: the body goes out again and again, without a Content-Length, until the client goes
        // (a server that never stops sending).
        bool endless = false;
    };
    // A redirect (302 unless told) to the address.
    static Response redirect(const QString& location, int status = 302);
    using Handler = std::function<Response(const Request&)>;

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Listens on 127.0.0.1 at a free port.
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;
    // baseUrl() without the final "/" followed by the path.
    QString url(const QString& path) const;

    // Answers requests whose path and query equal `target` (ignoring case); every other request
    // gets a 404 page.
    void serve(const QString& target, const Response& response);
    void serve(const QString& target, Handler handler);
    void serveBytes(const QString& target, const QByteArray& body,
                    const QByteArray& contentType = "application/octet-stream");

    // A web service as the console's services look: "/<service>.asmx?WSDL" gives its description
    // (document/literal, SOAP 1.1 and 1.2 bindings, namespace http://tempuri.org/) with one
    // operation and the named string inputs; a POST to "/<service>.asmx" answers with `reply`.
    void serveService(const QString& service, const QString& operation, const QStringList& inputs,
                      const Response& reply);
    static QByteArray describeService(const QString& endpoint, const QString& service,
                                      const QString& operation, const QStringList& inputs);
    // The success envelope of an operation whose result element holds `result`.
    static Response soapResult(const QString& operation, const QString& result);
    // A SOAP 1.1 fault answer (status 500).
    static Response soapFault(const QString& faultString);

    // Every request received so far, in order.
    QList<Request> requests() const { return log; }
    // How many body bytes went out for the target (path and query as requested), all answers
    // together; a dripped body counts what was sent before the client went.
    qint64 bodyBytesSent(const QString& target) const { return sent.value(target.toLower()); }
    void clearLog() {
        log.clear();
        sent.clear();
    }

    // A port on 127.0.0.1 that nothing listens on (for "connection refused").
    static quint16 unusedPort();

private:
    void onConnection();
    void onData(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void send(QTcpSocket* socket, const Response& response, const QString& target);

    QTcpServer* server;
    QHash<QString, Handler> routes;
    QHash<QTcpSocket*, QByteArray> pending;
    QList<Request> log;
    QHash<QString, qint64> sent;
};
