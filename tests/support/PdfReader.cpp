#include "PdfReader.h"

#include <QProcess>
#include <QStringList>
#include <utility>

namespace PdfReader {

QString text(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(20000);
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    const std::pair<char16_t, char16_t> radicals[] = {{0x2EDA, 0x9875}, {0x2ED3, 0x957F}, {0x2EC5, 0x89C1},
                                                      {0x2EE2, 0x9A6C}, {0x2ED4, 0x95E8}, {0x2EC9, 0x8D1D}};
    for (const auto& [radical, ideograph] : radicals)
        text.replace(QChar(radical), QChar(ideograph));
    return text;
}

QString asText(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC);
}

int pages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace PdfReader
