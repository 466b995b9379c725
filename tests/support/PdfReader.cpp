#include "PdfReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <utility>

namespace PdfReader {

namespace {

QString folded(const QString& raw) {
    QString text = raw.normalized(QString::NormalizationForm_KC);
    const std::pair<char16_t, char16_t> radicals[] = {{0x2EDA, 0x9875}, {0x2ED3, 0x957F}, {0x2EC5, 0x89C1},
                                                      {0x2EE2, 0x9A6C}, {0x2ED4, 0x95E8}, {0x2EC9, 0x8D1D}};
    for (const auto& [radical, ideograph] : radicals)
        text.replace(QChar(radical), QChar(ideograph));
    return text;
}

QString pdftotext(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), arguments);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString text(const QString& path) {
    return folded(pdftotext({path, QStringLiteral("-")}));
}

QList<Word> words(const QString& path) {
    const QString html = pdftotext({QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> out;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString word = m.captured(5);
        word.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out << Word{page,
                    QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                    folded(word)};
    }
    return out;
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
