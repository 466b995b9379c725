#include "core/ModLog.h"

#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>

namespace ModLog {

void WriteLog(const QString& text) {
    const QDateTime now = Seams::clock().now();
    const QString folder = ProgramFolder::path(QStringLiteral("Logs"));
    if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QString line = now.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + QStringLiteral("       ") + text;
    file.write(TextCodec::toAnsi(line) + QByteArrayLiteral("\r\n"));
    file.close();
}

QString EscapeControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.category() != QChar::Other_Control) {
            out += ch;
        } else if (ch == u'\r') {
            out += QLatin1String("\\r");
        } else if (ch == u'\n') {
            out += QLatin1String("\\n");
        } else {
            out += QLatin1String("\\x") + QString::number(ch.unicode(), 16).toUpper().rightJustified(2, u'0');
        }
    }
    return out;
}

QString GeneralNow() {
    return Seams::clock().now().toString(QStringLiteral("yyyy-M-d H:mm:ss"));
}

} // namespace ModLog
