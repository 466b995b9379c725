// The shared strings of a workbook and the escapes of its texts.
#include "office/WorkbookData.h"

#include <QRegularExpression>
#include <cstring>

namespace WorkbookDetail {
namespace {

QString encodeEscapes(const QString& text) {
    static const QRegularExpression literal(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        const bool xmlSafe = u == 0x09 || u == 0x0A || u == 0x0D || (u >= 0x20 && u != 0xFFFE && u != 0xFFFF);
        if (!xmlSafe) {
            out +=
                QLatin1String("_x") + QStringLiteral("%1").arg(int(u), 4, 16, QChar(u'0')).toUpper() + u'_';
        } else if (ch == u'_' && literal
                                     .match(text, i, QRegularExpression::NormalMatch,
                                            QRegularExpression::AnchorAtOffsetMatchOption)
                                     .hasMatch()) {
            out += QLatin1String("_x005F_");
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

// Text in a workbook escapes characters that XML cannot carry as _xHHHH_, and a literal "_x" that
// would read as such an escape as _x005F_x.
QString decodeEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QString stringItemText(pugi::xml_node item) {
    QString text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (std::strcmp(c.name(), "t") == 0)
            text += qs(c.child_value());
        else if (std::strcmp(c.name(), "r") == 0)
            text += qs(c.child("t").child_value());
    }
    return decodeEscapes(text);
}

int BookData::sharedString(const QString& text) {
    if (const auto it = plainStrings.find(text); it != plainStrings.end()) return it->second;
    if (!sst.document_element()) {
        sst.load_string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)",
                        ParseFlags);
        if (sstPart.empty()) {
            sstPart = resolveTarget(workbookPart, "sharedStrings.xml");
            addWorkbookPart(sstPart, "sharedStrings", "sharedStrings.xml",
                            "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
        }
    }
    pugi::xml_node t = sst.document_element().append_child("si").append_child("t");
    if (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n'))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(u8(encodeEscapes(text)).c_str());
    const int i = int(sharedStrings.size());
    sharedStrings.push_back(text);
    plainStrings.emplace(text, i);
    sstChanged = true;
    return i;
}

} // namespace WorkbookDetail
