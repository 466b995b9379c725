#pragma once

#include "web/SoapClient.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

// The two web-service wrappers and the browser opener of ModSoap (the settings readers are in
// ModSoap.h). Each wrapper builds its service description address from config.txt at every call,
// creates its own client and returns the whole reply: a three-character status, then the payload.
// The operation is called only at the scheme and host of that base address, whatever endpoint the
// description names.
namespace ModSoap {

// A client initialised from the description at the address; throws std::runtime_error when the
// description cannot be read.
std::unique_ptr<SoapClient> CreateSoapClient(const QString& descriptionAddress);

// ShowFAQ of "DepoFAQList.asmx?WSDL": the reply, or the empty text on any failure.
QString GetOnlineFAQURL();

// SystemManageUpdate(version, passport) of "SoftManageUpdate.asmx?WSDL": the reply, or the empty
// text on any failure.
QString QuerySystemUpdate(const QString& version, const QString& passport);

// A service call that runs on the caller's event loop, as the wrappers below are built: the
// description is read from config.txt's base address, then the operation is called. `finished`
// comes once, through the event loop, with the reply or the empty text on any failure; deleting
// the call aborts it and reports nothing.
class AsyncServiceCall : public QObject {
    Q_OBJECT
public:
    AsyncServiceCall(const QString& descriptionName, const QString& operation, const QStringList& arguments,
                     QObject* parent);
    ~AsyncServiceCall() override;
    QString reply() const { return answer; }

signals:
    void finished();

private:
    void described();
    void answered();
    void end(const QString& reply);

    QString operation;
    QStringList arguments;
    std::unique_ptr<SoapClient> client;
    QPointer<ModInet::AsyncExchange> exchange;
    // The description's fetch and its reading share one time-out.
    QDeadlineTimer describing;
    QString answer;
    bool done = false;
};

// SystemManageUpdate(version, passport) without waiting.
AsyncServiceCall* QuerySystemUpdateAsync(const QString& version, const QString& passport, QObject* parent);

// Opens an http or https address in the desktop's browser, as given, without a command
// interpreter and without waiting. Throws std::runtime_error for any other address or when the
// browser cannot be started.
void OpenURL(const QString& address);

} // namespace ModSoap
