#include "sheet/HeaderFooter.h"

#include <map>

namespace HeaderFooter {

namespace {

// The text between the quotation marks after a code, or up to the next code when unquoted.
QString argument(const QString& s, qsizetype& i) {
    if (i < s.size() && s.at(i) == QLatin1Char('"')) {
        const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
        if (end < 0) {
            const QString a = s.mid(i + 1);
            i = s.size();
            return a;
        }
        const QString a = s.mid(i + 1, end - i - 1);
        i = end + 1;
        return a;
    }
    const qsizetype start = i;
    while (i < s.size() && s.at(i) != QLatin1Char('/'))
        ++i;
    return s.mid(start, i - start);
}

} // namespace

QList<Line> parse(const QString& s, int page, int pageCount, const FontSpec& base) {
    QList<Line> lines;
    if (s.isEmpty()) return lines;
    FontSpec font = base;
    std::map<int, FontSpec> stored;
    enum Part { Left, Centre, Right } part = Left;
    Line line;
    line.font = font;

    auto add = [&](const QString& text) {
        if (text.isEmpty()) return;
        QList<Run>& runs = part == Left ? line.left : part == Centre ? line.centre : line.right;
        if (!runs.isEmpty() && runs.last().font == font)
            runs.last().text += text;
        else
            runs << Run{text, font};
    };

    qsizetype i = 0;
    while (i < s.size()) {
        const QChar ch = s.at(i);
        if (ch != QLatin1Char('/') || i + 1 >= s.size()) {
            add(QString(ch));
            ++i;
            continue;
        }
        const QChar c1 = s.at(i + 1);
        const QChar c2 = i + 2 < s.size() ? s.at(i + 2) : QChar();
        if (c1 == QLatin1Char('/')) {
            add(QStringLiteral("/"));
            i += 2;
        } else if (c1 == QLatin1Char('n')) {
            lines << line;
            line = Line();
            line.font = font;
            i += 2;
        } else if (c1 == QLatin1Char('p') && c2 == QLatin1Char('c')) {
            add(QString::number(pageCount));
            i += 3;
        } else if (c1 == QLatin1Char('p')) {
            add(QString::number(page));
            i += 2;
        } else if (c1 == QLatin1Char('l') || c1 == QLatin1Char('c') || c1 == QLatin1Char('r')) {
            part = c1 == QLatin1Char('l') ? Left : c1 == QLatin1Char('c') ? Centre : Right;
            i += 2;
        } else if (c1 == QLatin1Char('f') && c2 == QLatin1Char('n')) {
            i += 3;
            font.family = argument(s, i);
        } else if (c1 == QLatin1Char('f') && c2 == QLatin1Char('z')) {
            i += 3;
            bool ok = false;
            const double size = argument(s, i).toDouble(&ok);
            if (ok && size > 0) font.size = size;
        } else if (c1 == QLatin1Char('f') &&
                   (c2 == QLatin1Char('b') || c2 == QLatin1Char('i') || c2 == QLatin1Char('u') ||
                    c2 == QLatin1Char('k') || c2 == QLatin1Char('s'))) {
            const QChar digit = i + 3 < s.size() ? s.at(i + 3) : QChar();
            if (!digit.isDigit()) {
                add(s.mid(i, 3));
                i += 3;
                continue;
            }
            const bool on = digit != QLatin1Char('0');
            if (c2 == QLatin1Char('b'))
                font.bold = on;
            else if (c2 == QLatin1Char('i'))
                font.italic = on;
            else if (c2 == QLatin1Char('u'))
                font.underline = on;
            else if (c2 == QLatin1Char('k'))
                font.strikeOut = on;
            else
                stored[digit.digitValue()] = font;
            i += 4;
        } else if (c1 == QLatin1Char('f') && c2.isDigit()) {
            auto it = stored.find(c2.digitValue());
            if (it != stored.end()) font = it->second;
            i += 3;
        } else {
            add(QString(ch)); // not a code: the slash is text
            ++i;
        }
        if (line.left.isEmpty() && line.centre.isEmpty() && line.right.isEmpty()) line.font = font;
    }
    lines << line;
    return lines;
}

QString plainText(const Line& line) {
    auto join = [](const QList<Run>& runs) {
        QString t;
        for (const Run& r : runs)
            t += r.text;
        return t;
    };
    return join(line.left) + QLatin1Char('|') + join(line.centre) + QLatin1Char('|') + join(line.right);
}

} // namespace HeaderFooter
