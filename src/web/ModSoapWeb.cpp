#include "web/ModSoapWeb.h"

#include "core/ModSoap.h"
#include "core/Seams.h"
#include "web/ModInetWeb.h"

#include <QUrl>
#include <stdexcept>

namespace ModSoap {

namespace {

// Failures of a wrapper give the empty text, without a message and without a log line.
QString callService(const char* descriptionName, const char* operation, const QStringList& arguments) {
    try {
        const QString base = GetServiceBaseURL();
        if (base.isEmpty()) return {};
        const std::unique_ptr<SoapClient> client = CreateSoapClient(base + QLatin1String(descriptionName));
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
    return callService("SoftManageUpdate.asmx?WSDL", "SystemManageUpdate", {version, passport});
}

void OpenURL(const QString& address) {
    if (!ModInet::IsWebAddress(address)) throw std::runtime_error("not a web address");
    // Tolerant parsing keeps "&", blanks and the rest as they are; the browser gets the address
    // itself, never a command line.
    if (!Seams::launcher().openUrl(QUrl(address, QUrl::TolerantMode)))
        throw std::runtime_error("the browser could not be started");
}

} // namespace ModSoap
