#include "core/ModSoap.h"

#include "core/ProgramFolder.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QFileInfo>

namespace ModSoap {

namespace {
QString settingsFile(const char* name) {
    return ProgramFolder::path(QStringLiteral("db\\config\\") + QLatin1String(name));
}
} // namespace

QString GetServiceBaseURL() {
    return TextCodec::readFirstAnsiLine(settingsFile("config.txt"));
}

QString GetUpdateMethod() {
    const QString file = settingsFile("UpdateMethod.txt");
    if (!QFileInfo::exists(file)) {
        // An empty file reads as manual updating until the update-mode window writes a mode.
        QFile created(file);
        if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) created.close();
    }
    return TextCodec::readFirstAnsiLine(file);
}

QString GetDownloadContractURL() {
    const QString file = settingsFile("DownloadContractURL.txt");
    if (!QFileInfo(file).isFile()) return {};
    return TextCodec::readFirstAnsiLine(file);
}

} // namespace ModSoap
