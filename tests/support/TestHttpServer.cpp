#include "TestHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray escaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), server(new QTcpServer(this)) {
    connect(server, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::start() {
    return server->listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::port() const {
    return server->serverPort();
}

QString TestHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

QString TestHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + path;
}

void TestHttpServer::serve(const QString& target, const Response& response) {
    routes.insert(target.toLower(), [response](const Request&) { return response; });
}

void TestHttpServer::serve(const QString& target, Handler handler) {
    routes.insert(target.toLower(), std::move(handler));
}

void TestHttpServer::serveBytes(const QString& target, const QByteArray& body,
                                const QByteArray& contentType) {
    Response r;
    r.body = body;
    r.contentType = contentType;
    serve(target, r);
}

void TestHttpServer::serveService(const QString& service, const QString& operation, const QStringList& inputs,
                                  const Response& reply) {
    const QString endpoint = QStringLiteral("/") + service + QStringLiteral(".asmx");
    Response description;
    description.contentType = "text/xml; charset=utf-8";
    description.body = describeService(url(endpoint), service, operation, inputs);
    serve(endpoint + QStringLiteral("?WSDL"), description);
    serve(endpoint, reply);
}

QByteArray TestHttpServer::describeService(const QString& endpoint, const QString& service,
                                           const QString& operation, const QStringList& inputs) {
    const QByteArray op = escaped(operation);
    const QByteArray svc = escaped(service);
    QByteArray elements;
    for (const QString& input : inputs)
        elements +=
            "<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"" + escaped(input) + "\" type=\"s:string\"/>";
    const QByteArray inputType =
        inputs.isEmpty() ? QByteArray("<s:complexType/>")
                         : "<s:complexType><s:sequence>" + elements + "</s:sequence></s:complexType>";
    QByteArray bindings;
    for (const char* kind : {"soap", "soap12"}) {
        const QByteArray k(kind);
        const QByteArray suffix = k == "soap" ? "Soap" : "Soap12";
        bindings += "<wsdl:binding name=\"" + svc + suffix + "\" type=\"tns:" + svc +
                    "Soap\">"
                    "<" +
                    k +
                    ":binding transport=\"http://schemas.xmlsoap.org/soap/http\"/>"
                    "<wsdl:operation name=\"" +
                    op + "\"><" + k + ":operation soapAction=\"http://tempuri.org/" + op +
                    "\" style=\"document\"/><wsdl:input><" + k +
                    ":body use=\"literal\"/></wsdl:input>"
                    "<wsdl:output><" +
                    k + ":body use=\"literal\"/></wsdl:output></wsdl:operation></wsdl:binding>";
    }
    // The SOAP 1.2 port comes first so that a client must pick the 1.1 one by its namespace.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<wsdl:definitions xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
           "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" "
           "xmlns:s=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:tns=\"http://tempuri.org/\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
           "targetNamespace=\"http://tempuri.org/\">"
           "<wsdl:types><s:schema elementFormDefault=\"qualified\" targetNamespace=\"http://tempuri.org/\">"
           "<s:element name=\"" +
           op + "\">" + inputType +
           "</s:element>"
           "<s:element name=\"" +
           op +
           "Response\"><s:complexType><s:sequence>"
           "<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"" +
           op +
           "Result\" type=\"s:string\"/>"
           "</s:sequence></s:complexType></s:element></s:schema></wsdl:types>"
           "<wsdl:message name=\"" +
           op + "SoapIn\"><wsdl:part name=\"parameters\" element=\"tns:" + op +
           "\"/></wsdl:message>"
           "<wsdl:message name=\"" +
           op + "SoapOut\"><wsdl:part name=\"parameters\" element=\"tns:" + op +
           "Response\"/></wsdl:message>"
           "<wsdl:portType name=\"" +
           svc + "Soap\"><wsdl:operation name=\"" + op +
           "\">"
           "<wsdl:input message=\"tns:" +
           op + "SoapIn\"/><wsdl:output message=\"tns:" + op +
           "SoapOut\"/>"
           "</wsdl:operation></wsdl:portType>" +
           bindings + "<wsdl:service name=\"" + svc +
           "\">"
           "<wsdl:port name=\"" +
           svc + "Soap12\" binding=\"tns:" + svc + "Soap12\"><soap12:address location=\"" +
           escaped(endpoint) +
           "12\"/></wsdl:port>"
           "<wsdl:port name=\"" +
           svc + "Soap\" binding=\"tns:" + svc + "Soap\"><soap:address location=\"" + escaped(endpoint) +
           "\"/></wsdl:port>"
           "</wsdl:service></wsdl:definitions>";
}

TestHttpServer::Response TestHttpServer::soapResult(const QString& operation, const QString& result) {
    Response r;
    r.contentType = "text/xml; charset=utf-8";
    r.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
             "<soap:Body><" +
             escaped(operation) + "Response xmlns=\"http://tempuri.org/\"><" + escaped(operation) +
             "Result>" + escaped(result) + "</" + escaped(operation) + "Result></" + escaped(operation) +
             "Response></soap:Body></soap:Envelope>";
    return r;
}

TestHttpServer::Response TestHttpServer::soapFault(const QString& faultString) {
    Response r;
    r.status = 500;
    r.contentType = "text/xml; charset=utf-8";
    r.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
             "<faultcode>soap:Server</faultcode><faultstring>" +
             escaped(faultString) + "</faultstring><detail/></soap:Fault></soap:Body></soap:Envelope>";
    return r;
}

TestHttpServer::Response TestHttpServer::redirect(const QString& location, int status) {
    Response r;
    r.status = status;
    r.headers << qMakePair(QByteArray("Location"), location.toUtf8());
    return r;
}

quint16 TestHttpServer::unusedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 9;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestHttpServer::onConnection() {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestHttpServer::onData(QTcpSocket* socket) {
    if (!pending.contains(socket)) return;
    QByteArray& buffer = pending[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = QString::fromUtf8(requestLine.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length) return;
    request.body = buffer.mid(headEnd + 4, length);
    // One request per connection: every answer closes it.
    pending.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    log << request;
    answer(socket, request);
}

void TestHttpServer::answer(QTcpSocket* socket, const Request& request) {
    Response response;
    const auto route = routes.constFind(request.target.toLower());
    if (route != routes.constEnd()) {
        response = (*route)(request);
    } else {
        response.status = 404;
        response.contentType = "text/html; charset=utf-8";
        response.body = "<html><body><h1>404 Not Found</h1></body></html>";
    }
    if (response.delayMs > 0) {
        const QString target = request.target;
        QTimer::singleShot(response.delayMs, socket,
                           [this, socket, response, target] { send(socket, response, target); });
    } else {
        send(socket, response, request.target);
    }
}

void TestHttpServer::send(QTcpSocket* socket, const Response& response, const QString& target) {
    if (socket->state() != QAbstractSocket::ConnectedState) return;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    if (response.announceLength && !response.endless)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    const QByteArray body = response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body;
    const QString key = target.toLower();
    if (response.endless && !body.isEmpty()) {
        // More whenever what was written has nearly gone out, so the client is never kept waiting.
        const auto more = [this, socket, body, key] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (1 << 20)) {
                socket->write(body);
                sent[key] += body.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        return;
    }
    if (response.dripMs <= 0) {
        socket->write(body);
        sent[key] += body.size();
        socket->disconnectFromHost();
        return;
    }
    // One byte a tick until the body is out or the client has gone.
    auto* drip = new QTimer(socket);
    auto next = std::make_shared<qsizetype>(0);
    QObject::connect(drip, &QTimer::timeout, socket, [this, socket, drip, body, next, key] {
        if (socket->state() != QAbstractSocket::ConnectedState) return drip->stop();
        if (*next >= body.size()) {
            drip->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*next)++, 1));
        ++sent[key];
    });
    drip->start(response.dripMs);
}
