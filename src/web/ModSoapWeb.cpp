#include "web/ModSoapWeb.h"

#include "core/ModSoap.h"
#include "core/Seams.h"
#include "web/ModInetWeb.h"

#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace ModSoap {

namespace {

constexpr const char* UpdateService = "SoftManageUpdate.asmx?WSDL";
constexpr const char* UpdateOperation = "SystemManageUpdate";

// Failures of a wrapper give the empty text, without a message and without a log line.
QString callService(const char* descriptionName, const char* operation, const QStringList& arguments) {
    try {
        const QString base = GetServiceBaseURL();
        if (base.isEmpty()) return {};
        const std::unique_ptr<SoapClient> client = CreateSoapClient(base + QLatin1String(descriptionName));
        client->restrictTo(base);
        return client->call(QLatin1String(operation), arguments);
    } catch (...) {
        return {};
    }
}

} // namespace

std::unique_ptr<SoapClient> CreateSoapClient(const QString& descriptionAddress) {
    auto client = std::make_unique<SoapClient>();
    if (!client->mssoapinit(descriptionAddress)) throw std::runtime_error(client->lastError().toStdString());
    return client;
}

QString GetOnlineFAQURL() {
    return callService("DepoFAQList.asmx?WSDL", "ShowFAQ", {});
}

QString QuerySystemUpdate(const QString& version, const QString& passport) {
    return callService(UpdateService, UpdateOperation, {version, passport});
}

AsyncServiceCall::AsyncServiceCall(const QString& descriptionName, const QString& operationName,
                                   const QStringList& callArguments, QObject* parent)
    : QObject(parent), operation(operationName), arguments(callArguments),
      client(std::make_unique<SoapClient>()) {
    QString base;
    try {
        base = GetServiceBaseURL();
    } catch (...) {
    }
    if (base.isEmpty()) {
        QTimer::singleShot(0, this, [this] { end({}); });
        return;
    }
    client->restrictTo(base);
    describing = QDeadlineTimer(ModInet::RequestTimeout());
    exchange = ModInet::AsyncExchange::get(base + descriptionName, this);
    connect(exchange, &ModInet::AsyncExchange::finished, this, &AsyncServiceCall::described);
}

AsyncServiceCall::~AsyncServiceCall() {
    done = true;
    delete exchange;
}

void AsyncServiceCall::described() {
    const ModInet::HttpResult result = exchange->result();
    exchange->deleteLater();
    SoapClient::Request request;
    if (!result.ok || !client->loadDescription(result.body, describing) ||
        !client->prepareCall(operation, arguments, &request)) {
        end({});
        return;
    }
    exchange = ModInet::AsyncExchange::send(request.address, "POST", request.body, request.headers, this);
    connect(exchange, &ModInet::AsyncExchange::finished, this, &AsyncServiceCall::answered);
}

void AsyncServiceCall::answered() {
    const ModInet::HttpResult result = exchange->result();
    exchange->deleteLater();
    end(client->readAnswer(result));
}

void AsyncServiceCall::end(const QString& reply) {
    if (done) return;
    done = true;
    answer = reply;
    emit finished();
}

AsyncServiceCall* QuerySystemUpdateAsync(const QString& version, const QString& passport, QObject* parent) {
    return new AsyncServiceCall(QLatin1String(UpdateService), QLatin1String(UpdateOperation),
                                {version, passport}, parent);
}

void OpenURL(const QString& address) {
    if (!ModInet::IsWebAddress(address)) throw std::runtime_error("not a web address");
    // Tolerant parsing keeps "&", blanks and the rest as they are; the browser gets the address
    // itself, never a command line.
    if (!Seams::launcher().openUrl(QUrl(address, QUrl::TolerantMode)))
        throw std::runtime_error("the browser could not be started");
}

} // namespace ModSoap
