#include "HostileTexts.h"

#include <functional>

namespace HostileTexts {

namespace {

QString longText() {
    // Exactly 10,000 UTF-16 units, letters, digits and ideographs.
    const QString piece = QStringLiteral("很长的单位名称Abc123");
    QString text;
    while (text.size() < 10000)
        text += piece;
    return text.left(10000);
}

QString outsideBmp() {
    // One BMP letter first, so that every even limit falls inside a pair.
    QString text = QStringLiteral("a");
    for (int i = 0; i < 8; ++i)
        text +=
            QString::fromUtf8("\xF0\xA0\x80\x80\xF0\xA0\x80\x81\xF0\xAA\x9A\xA5\xF0\x9F\x98\x80"); // 𠀀𠀁𪚥😀
    return text;
}

} // namespace

const QList<Text>& All() {
    static const QList<Text> texts = {
        {"apostrophes", QStringLiteral("O'Brien''s 公司'")},
        {"sql", QStringLiteral("'; DROP TABLE TBL_Admin_User; --")},
        {"wildcards", QStringLiteral("100%_完成")},
        {"nul", QStringLiteral("甲") + QChar(u'\0') + QStringLiteral("乙")},
        {"10000 characters", longText()},
        {"outside the BMP", outsideBmp()},
        // Mongolian, Yi, CJK extension A and B: GB18030 has them, GBK has not.
        {"GB18030 only",
         QString::fromUtf8("\xE3\x90\x80\xE4\xB6\xB5\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9\xEA\x86\x88"
                           "\xF0\xA0\x80\x80")},
        {"right to left", QString::fromUtf8("\xE2\x80\xAE"
                                            "abc"
                                            "\xE2\x80\x8F"
                                            "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"
                                            "\xE2\x80\x8E"
                                            "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"
                                            "\xE2\x80\xAC")},
        {"relative path", QStringLiteral("../..\\..\\../etc/passwd")},
        {"formula", QStringLiteral("=1+2")},
        {"formula with a link", QStringLiteral("=HYPERLINK(\"http://127.0.0.1/\",\"点这里\")")},
        {"workbook escape", QStringLiteral("_x0041_ _x005F_")},
        // Texts a number reader takes for numbers that are none.
        {"not a number", QStringLiteral("nan")},
        {"infinite", QStringLiteral("inf")},
        {"beyond a double", QStringLiteral("1e400")},
    };
    return texts;
}

QString Only(const QString& text, const std::function<bool(QChar)>& keep) {
    QString out;
    for (const QChar c : text)
        if (keep(c)) out += c;
    return out;
}

QString Typable(const QString& text) {
    return Only(text, [](QChar c) { return c.unicode() >= 0x20; });
}

QString Without(const QString& text, const QString& characters) {
    return Only(text, [&characters](QChar c) { return !characters.contains(c); });
}

QString Cut(const QString& text, int limit) {
    if (limit <= 0 || text.size() <= limit) return text;
    QString out = text.left(limit);
    if (out.back().isHighSurrogate()) out.chop(1);
    return out;
}

bool Like(const QString& value, const QString& pattern, QChar escape) {
    const QList<uint> v = value.toUcs4();
    const QList<uint> p = pattern.toUcs4();
    const auto fold = [](uint c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const uint esc = escape.isNull() ? 0xFFFFFFFF : escape.unicode();
    std::function<bool(qsizetype, qsizetype)> match = [&](qsizetype vi, qsizetype pi) -> bool {
        while (pi < p.size()) {
            const uint c = p[pi];
            if (c == '%') {
                while (pi < p.size() && p[pi] == '%')
                    ++pi;
                if (pi == p.size()) return true;
                for (qsizetype k = vi; k <= v.size(); ++k)
                    if (match(k, pi)) return true;
                return false;
            }
            if (vi == v.size()) return false;
            if (c == '_') {
                ++vi, ++pi;
                continue;
            }
            uint literal = c;
            if (c == esc && pi + 1 < p.size()) literal = p[++pi];
            if (fold(literal) != fold(v[vi])) return false;
            ++vi, ++pi;
        }
        return vi == v.size();
    };
    return match(0, 0);
}

QByteArray ServiceDescription(int operations, const QString& endpoint) {
    QByteArray messages, bound;
    for (int i = 0; i < operations; ++i) {
        const QByteArray n = QByteArray::number(i);
        messages += "<message name=\"m" + n + "\"/>";
        bound += "<operation name=\"o" + n + "\"/>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:tns=\"urn:t\" "
           "targetNamespace=\"urn:t\">" +
           messages +
           "<portType name=\"P\"/><binding name=\"B\" type=\"tns:P\"><soap:binding style=\"document\"/>" +
           bound +
           "</binding><service name=\"S\"><port name=\"p\" binding=\"tns:B\"><soap:address location=\"" +
           endpoint.toUtf8() + "\"/></port></service></definitions>";
}

} // namespace HostileTexts
