// The styles of a workbook: its fonts, borders and cell formats read into the formats of the sheet
// layer, the formats a change asks for found or added, and numbers shown in their cells' formats.
#include "office/WorkbookData.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <map>

namespace WorkbookDetail {
namespace {

Sheet::HAlign hAlignFrom(const char* v) {
    static const std::map<std::string, Sheet::HAlign> map = {
        {"left", Sheet::HAlign::Left},
        {"center", Sheet::HAlign::Center},
        {"right", Sheet::HAlign::Right},
        {"fill", Sheet::HAlign::Fill},
        {"justify", Sheet::HAlign::Justify},
        {"centerContinuous", Sheet::HAlign::CenterContinuous},
        {"distributed", Sheet::HAlign::Distributed}};
    const auto it = map.find(v);
    return it == map.end() ? Sheet::HAlign::General : it->second;
}

const char* hAlignName(Sheet::HAlign a) {
    switch (a) {
    case Sheet::HAlign::Left:
        return "left";
    case Sheet::HAlign::Center:
        return "center";
    case Sheet::HAlign::Right:
        return "right";
    case Sheet::HAlign::Fill:
        return "fill";
    case Sheet::HAlign::Justify:
        return "justify";
    case Sheet::HAlign::CenterContinuous:
        return "centerContinuous";
    case Sheet::HAlign::Distributed:
        return "distributed";
    case Sheet::HAlign::General:
        break;
    }
    return nullptr;
}

Sheet::VAlign vAlignFrom(const char* v) {
    if (std::strcmp(v, "center") == 0) return Sheet::VAlign::Center;
    if (std::strcmp(v, "top") == 0) return Sheet::VAlign::Top;
    if (std::strcmp(v, "justify") == 0) return Sheet::VAlign::Justify;
    if (std::strcmp(v, "distributed") == 0) return Sheet::VAlign::Distributed;
    return Sheet::VAlign::Bottom;
}

const char* vAlignName(Sheet::VAlign a) {
    switch (a) {
    case Sheet::VAlign::Center:
        return "center";
    case Sheet::VAlign::Top:
        return "top";
    case Sheet::VAlign::Justify:
        return "justify";
    case Sheet::VAlign::Distributed:
        return "distributed";
    case Sheet::VAlign::Bottom:
        break;
    }
    return nullptr;
}

Sheet::BorderLine lineFrom(const char* style) {
    const std::string s = style;
    if (s.empty() || s == "none") return Sheet::BorderLine::None;
    if (s == "thin") return Sheet::BorderLine::Thin;
    if (s == "hair") return Sheet::BorderLine::Hair;
    if (s == "thick") return Sheet::BorderLine::Thick;
    if (s == "double") return Sheet::BorderLine::Double;
    if (s == "dotted") return Sheet::BorderLine::Dotted;
    if (s == "medium") return Sheet::BorderLine::Medium;
    if (s.rfind("medium", 0) == 0 || s == "slantDashDot") return Sheet::BorderLine::Medium;
    return Sheet::BorderLine::Dashed;
}

const char* lineName(Sheet::BorderLine line) {
    switch (line) {
    case Sheet::BorderLine::Hair:
        return "hair";
    case Sheet::BorderLine::Thin:
        return "thin";
    case Sheet::BorderLine::Medium:
        return "medium";
    case Sheet::BorderLine::Thick:
        return "thick";
    case Sheet::BorderLine::Dotted:
        return "dotted";
    case Sheet::BorderLine::Dashed:
        return "dashed";
    case Sheet::BorderLine::Double:
        return "double";
    case Sheet::BorderLine::None:
        break;
    }
    return nullptr;
}

bool flagOn(pugi::xml_node node) {
    if (!node) return false;
    const pugi::xml_attribute v = node.attribute("val");
    return !v || v.as_bool();
}

} // namespace

std::string formatKey(const Sheet::Format& f, unsigned mask) {
    const auto& b = f.borders;
    std::string key = std::to_string(mask) + '|' + f.fontName.toStdString() + '|' + num(f.fontSize) + '|';
    for (const int v : {int(f.bold), int(f.italic), int(f.underline), int(f.horizontal), int(f.vertical),
                        int(f.wrapText), int(b.left), int(b.top), int(b.right), int(b.bottom)})
        key += std::to_string(v) + ',';
    return key;
}

void BookData::loadStyles() {
    if (stylesPart.empty() || !parse(stylesPart, styles)) {
        // A workbook without styles gets the minimal set a spreadsheet program expects.
        static const char minimal[] =
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<fonts count="1"><font><sz val="11"/><name val="宋体"/></font></fonts>)"
            R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
            R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
            R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
            R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
            R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
            R"(</styleSheet>)";
        styles.load_string(minimal, ParseFlags);
        if (stylesPart.empty()) {
            stylesPart = resolveTarget(workbookPart, "styles.xml");
            addWorkbookPart(stylesPart, "styles", "styles.xml",
                            "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
        }
    }
    pugi::xml_node sheet = styles.document_element();
    for (const char* list : {"fonts", "borders", "cellXfs"}) {
        pugi::xml_node l = childInOrder(sheet, list, StylesOrder);
        if (!l.first_child()) {
            if (std::strcmp(list, "fonts") == 0) {
                pugi::xml_node f = l.append_child("font");
                f.append_child("sz").append_attribute("val") = "11";
                f.append_child("name").append_attribute("val") = "宋体";
            } else if (std::strcmp(list, "borders") == 0) {
                pugi::xml_node b = l.append_child("border");
                for (const char* e : {"left", "right", "top", "bottom", "diagonal"})
                    b.append_child(e);
            } else {
                pugi::xml_node x = l.append_child("xf");
                for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
                    x.append_attribute(a) = "0";
            }
            attr(l, "count") = 1;
        }
    }
    for (pugi::xml_node f : sheet.child("numFmts").children("numFmt"))
        numFmtCodes[f.attribute("numFmtId").as_int()] = qs(f.attribute("formatCode").value());
    indexStyles();
}

void BookData::indexStyles() {
    pugi::xml_node sheet = styles.document_element();
    fonts = elements(sheet.child("fonts"), "font");
    borders = elements(sheet.child("borders"), "border");
    xfs = elements(sheet.child("cellXfs"), "xf");
    auto index = [](const std::vector<pugi::xml_node>& nodes, std::map<std::string, int>& ids) {
        ids.clear();
        for (size_t i = 0; i < nodes.size(); ++i)
            ids.emplace(nodeKey(nodes[i]), int(i));
    };
    index(fonts, fontIds);
    index(borders, borderIds);
    index(xfs, xfIds);
}

int BookData::listAppend(pugi::xml_node list, std::vector<pugi::xml_node>& nodes,
                         std::map<std::string, int>& ids, pugi::xml_node proto, const char* /*name*/) {
    const std::string key = nodeKey(proto);
    const auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    nodes.push_back(list.append_copy(proto));
    attr(list, "count") = int(nodes.size());
    const int id = int(nodes.size()) - 1;
    ids.emplace(key, id);
    return id;
}

Sheet::Format BookData::formatOfXf(int xf) const {
    Sheet::Format f;
    if (xf < 0 || size_t(xf) >= xfs.size()) xf = 0;
    if (xfs.empty()) return f;
    const pugi::xml_node x = xfs[size_t(xf)];
    const int fontId = x.attribute("fontId").as_int();
    if (fontId >= 0 && size_t(fontId) < fonts.size()) {
        const pugi::xml_node font = fonts[size_t(fontId)];
        f.fontName = qs(font.child("name").attribute("val").value());
        f.fontSize = font.child("sz").attribute("val").as_double(0);
        f.bold = flagOn(font.child("b"));
        f.italic = flagOn(font.child("i"));
        const pugi::xml_node u = font.child("u");
        f.underline = u && std::strcmp(u.attribute("val").value(), "none") != 0;
    }
    const pugi::xml_node a = x.child("alignment");
    f.horizontal = hAlignFrom(a.attribute("horizontal").value());
    f.vertical = vAlignFrom(a.attribute("vertical").value());
    f.wrapText = a.attribute("wrapText").as_bool();
    const int borderId = x.attribute("borderId").as_int();
    if (borderId >= 0 && size_t(borderId) < borders.size()) {
        const pugi::xml_node b = borders[size_t(borderId)];
        auto edge = [&](const char* name, const char* alt) {
            pugi::xml_node e = b.child(name);
            if (!e) e = b.child(alt);
            return lineFrom(e.attribute("style").value());
        };
        f.borders.left = edge("left", "start");
        f.borders.right = edge("right", "end");
        f.borders.top = edge("top", "top");
        f.borders.bottom = edge("bottom", "bottom");
    }
    return f;
}

int BookData::xfWith(int baseXf, const Sheet::Format& want, unsigned mask) {
    return xfWith(baseXf, want, mask, formatKey(want, mask));
}

int BookData::xfWith(int baseXf, const Sheet::Format& want, unsigned mask, const std::string& key) {
    if (baseXf < 0 || size_t(baseXf) >= xfs.size()) baseXf = 0;
    const std::string memo = std::to_string(baseXf) + '#' + key;
    if (const auto it = derivedXf.find(memo); it != derivedXf.end()) return it->second;

    pugi::xml_document scratch;
    pugi::xml_node xf = scratch.append_copy(xfs[size_t(baseXf)]);
    pugi::xml_node styleSheet = styles.document_element();

    if (mask & (FontName | FontSize | Bold | Italic | Underline)) {
        pugi::xml_document fontScratch;
        const int fontId = xf.attribute("fontId").as_int();
        pugi::xml_node font = fontId >= 0 && size_t(fontId) < fonts.size()
                                  ? fontScratch.append_copy(fonts[size_t(fontId)])
                                  : fontScratch.append_child("font");
        auto flag = [&](const char* name, bool on) {
            if (on) {
                pugi::xml_node n = childInOrder(font, name, FontOrder);
                n.remove_attribute("val");
            } else {
                font.remove_child(name);
            }
        };
        if (mask & FontName) {
            const QString name = want.fontName.isEmpty() ? defaultFontName() : want.fontName;
            attr(childInOrder(font, "name", FontOrder), "val") = u8(name).c_str();
            font.remove_child("scheme"); // a theme font would override the name
        }
        if (mask & FontSize) {
            const double size = want.fontSize > 0 ? want.fontSize : defaultFontSize();
            attr(childInOrder(font, "sz", FontOrder), "val") = num(size).c_str();
        }
        if (mask & Bold) flag("b", want.bold);
        if (mask & Italic) flag("i", want.italic);
        if (mask & Underline) flag("u", want.underline);
        const int id = listAppend(styleSheet.child("fonts"), fonts, fontIds, font, "font");
        attr(xf, "fontId") = id;
        attr(xf, "applyFont") = 1;
    }
    if (mask & BorderEdges) {
        pugi::xml_document borderScratch;
        const int borderId = xf.attribute("borderId").as_int();
        pugi::xml_node border = borderId >= 0 && size_t(borderId) < borders.size()
                                    ? borderScratch.append_copy(borders[size_t(borderId)])
                                    : borderScratch.append_child("border");
        auto edge = [&](const char* name, Sheet::BorderLine line) {
            pugi::xml_node e = childInOrder(border, name, BorderOrder);
            if (const char* style = lineName(line)) {
                attr(e, "style") = style;
                if (!e.child("color")) e.append_child("color").append_attribute("indexed") = 64;
            } else {
                e.remove_attribute("style");
                while (e.first_child())
                    e.remove_child(e.first_child());
            }
        };
        edge("left", want.borders.left);
        edge("right", want.borders.right);
        edge("top", want.borders.top);
        edge("bottom", want.borders.bottom);
        childInOrder(border, "diagonal", BorderOrder);
        const int id = listAppend(styleSheet.child("borders"), borders, borderIds, border, "border");
        attr(xf, "borderId") = id;
        attr(xf, "applyBorder") = 1;
    }
    if (mask & (Horizontal | Vertical | Wrap)) {
        pugi::xml_node a = childInOrder(xf, "alignment", XfOrder);
        if (mask & Horizontal) {
            if (const char* h = hAlignName(want.horizontal))
                attr(a, "horizontal") = h;
            else
                a.remove_attribute("horizontal");
        }
        if (mask & Vertical) {
            if (const char* v = vAlignName(want.vertical))
                attr(a, "vertical") = v;
            else
                a.remove_attribute("vertical");
        }
        if (mask & Wrap) {
            if (want.wrapText)
                attr(a, "wrapText") = 1;
            else
                a.remove_attribute("wrapText");
        }
        if (!a.first_attribute()) xf.remove_child(a);
        attr(xf, "applyAlignment") = 1;
    }
    const int id = listAppend(styleSheet.child("cellXfs"), xfs, xfIds, xf, "xf");
    derivedXf.emplace(memo, id);
    return id;
}

QString BookData::shownNumber(int xf, const char* value) const {
    bool ok = false;
    const double v = QByteArray(value).toDouble(&ok);
    if (!ok) return qs(value);
    int fmt = 0;
    if (xf >= 0 && size_t(xf) < xfs.size()) fmt = xfs[size_t(xf)].attribute("numFmtId").as_int();
    QString code;
    switch (fmt) {
    case 1:
        code = QStringLiteral("0");
        break;
    case 2:
        code = QStringLiteral("0.00");
        break;
    case 3:
        code = QStringLiteral("#,##0");
        break;
    case 4:
        code = QStringLiteral("#,##0.00");
        break;
    case 9:
        code = QStringLiteral("0%");
        break;
    case 10:
        code = QStringLiteral("0.00%");
        break;
    default:
        if (const auto it = numFmtCodes.find(fmt); it != numFmtCodes.end())
            code = it->second.section(u';', 0, 0);
        break;
    }
    static const QRegularExpression fixed(QStringLiteral("^[#,0]*0(\\.(0+))?(%?)$"));
    if (const auto m = fixed.match(code); m.hasMatch()) {
        const bool percent = !m.captured(3).isEmpty();
        const int decimals = int(m.captured(2).size());
        const double shown = percent ? v * 100 : v;
        QLocale grouped = QLocale::c();
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        QString text = code.contains(u',') ? grouped.toString(shown, 'f', decimals)
                                           : QString::number(shown, 'f', decimals);
        return percent ? text + u'%' : text;
    }
    const bool dateCode = (fmt >= 14 && fmt <= 17) || fmt == 22 ||
                          (!code.isEmpty() && code.contains(u'y', Qt::CaseInsensitive) &&
                           code.contains(u'd', Qt::CaseInsensitive));
    if (dateCode && v >= 1 && v < 2958466) {
        // Serial days from 30 December 1899, as the workbook counts them.
        return QDate(1899, 12, 30).addDays(qint64(std::floor(v))).toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QString::number(v, 'g', 15);
}

} // namespace WorkbookDetail
