#pragma once

#include "web/ModInetWeb.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

// A small SOAP 1.1 client over HTTP, enough for the document/literal services the console calls
// (and rpc style). Init reads the service description: its target namespace, the SOAP 1.1 endpoint,
// and for each operation the SOAP action and the names of its input elements. Call posts an
// envelope with the arguments in the order of those names and returns the result text.
// Both block the window (no user input) until the exchange ends or its time-out passes.
class SoapClient {
public:
    // The whole exchange's time-out; 0 (the default) means ModInet::RequestTimeout().
    void setTimeout(int milliseconds) { timeout = milliseconds; }
    // Calls go only to the scheme and host of this address (the base address of the settings): an
    // endpoint that a description names anywhere else is refused, and nothing is sent. Empty: no
    // bound.
    void restrictTo(const QString& base) { permittedBase = base; }

    // Reads the description at the address; false when it cannot be fetched (not a web address,
    // unreachable, time-out, not HTTP success) or holds no SOAP 1.1 endpoint.
    bool mssoapinit(const QString& descriptionAddress);

    // Calls the operation with the arguments in order and returns the text of its result element.
    // The empty text on any failure: unknown operation, wrong number of arguments, an endpoint
    // outside restrictTo's bound, unreachable endpoint, time-out, an answer that is not HTTP
    // success, a fault, an unreadable envelope.
    QString call(const QString& operation, const QStringList& arguments);

    // The three steps without the network, for a caller that runs the exchanges itself (the
    // asynchronous service call): reading a fetched description, making the request of a call,
    // and reading its answer. Each fails as the blocking forms above do.
    // Reading a description gives up (as a failure) once the deadline has passed.
    bool loadDescription(const QByteArray& description, QDeadlineTimer deadline = QDeadlineTimer::Forever);
    struct Request {
        QString address;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    bool prepareCall(const QString& operation, const QStringList& arguments, Request* request);
    QString readAnswer(const ModInet::HttpResult& reply);

    // How many elements of the last description its reading looked at: a measure of the work,
    // which grows with the description's size, not faster.
    qint64 descriptionSteps() const { return steps; }

    // What went wrong last, for the log of a caller that wants it.
    QString lastError() const { return error; }

    QString targetNamespace() const { return tns; }
    QString endpoint() const { return location; }

    struct Operation {
        QString name;
        QString soapAction;
        bool rpc = false;
        // The request's wrapper element and its namespace.
        QString wrapper;
        QString wrapperNamespace;
        // The input elements in order; `qualified` when they carry the wrapper's namespace.
        QStringList inputs;
        bool qualified = true;
    };
    const QList<Operation>& operations() const { return ops; }

private:
    bool fail(const QString& why);
    bool readDescription(const QByteArray& description);

    int timeout = 0;
    QString permittedBase;
    QString tns;
    QString location;
    QList<Operation> ops;
    QString error;
    qint64 steps = 0;
};
