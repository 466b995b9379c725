#include "LibreOffice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace LibreOffice {

bool available() {
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

namespace {

QStringList convert(const QString& workbook, const QString& workFolder, const QString& filter,
                    const QString& subfolder, const QString& suffix) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) return {};
    const QString out = workFolder + QLatin1Char('/') + subfolder;
    QProcess lo;
    lo.setProgram(soffice);
    lo.setArguments(
        {QStringLiteral("-env:UserInstallation=file://") + workFolder + QStringLiteral("/lo-profile"),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"),
         out, workbook});
    lo.start();
    if (!lo.waitForFinished(180000)) {
        ADD_FAILURE() << "LibreOffice did not finish";
        return {};
    }
    EXPECT_EQ(lo.exitCode(), 0) << lo.readAllStandardError().constData();
    QStringList files;
    for (const QString& name : QDir(out).entryList({QStringLiteral("*.") + suffix}, QDir::Files, QDir::Name))
        files << out + QLatin1Char('/') + name;
    EXPECT_FALSE(files.isEmpty()) << QDir(out).entryList().join(QLatin1Char(' ')).toStdString();
    return files;
}

} // namespace

QStringList convertToCsv(const QString& workbook, const QString& workFolder, bool allSheets) {
    QString filter =
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false");
    if (allSheets) filter += QStringLiteral(",-1");
    return convert(workbook, workFolder, filter, QStringLiteral("csv"), QStringLiteral("csv"));
}

QString resaved(const QString& workbook, const QString& workFolder) {
    const QStringList files = convert(workbook, workFolder, QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
                                      QStringLiteral("resaved"), QStringLiteral("xlsx"));
    return files.isEmpty() ? QString() : files.first();
}

QStringList firstSheetRows(const QString& workbook, const QString& workFolder) {
    const QStringList files = convertToCsv(workbook, workFolder);
    EXPECT_EQ(files.size(), 1);
    if (files.isEmpty()) return {};
    QFile f(files.first());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

} // namespace LibreOffice
