#include "office/Workbook.h"

#include "sheet/SpanIndex.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <system_error>
#include <unordered_map>
#include <zip.h>

namespace WorkbookDetail {
namespace {

// Keep the single blank of <t> </t>; drop the indentation between elements.
constexpr unsigned ParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

struct ByteWriter : pugi::xml_writer {
    QByteArray data;
    void write(const void* bytes, size_t size) override {
        data.append(static_cast<const char*>(bytes), qsizetype(size));
    }
};

QByteArray serialize(const pugi::xml_document& doc) {
    ByteWriter w;
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.data;
}

std::string nodeKey(const pugi::xml_node& node) {
    ByteWriter w;
    node.print(w, "", pugi::format_raw);
    return w.data.toStdString();
}

QString qs(const char* text) {
    return QString::fromUtf8(text);
}
std::string u8(const QString& text) {
    return text.toStdString();
}
std::string num(double value) {
    return QString::number(value, 'g', 15).toStdString();
}

bool typeIs(const char* type, const char* suffix) {
    const size_t a = std::strlen(type);
    const size_t b = std::strlen(suffix);
    return a >= b && std::strcmp(type + a - b, suffix) == 0;
}

pugi::xml_attribute attr(pugi::xml_node node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    return a ? a : node.append_attribute(name);
}

// Element orders the schema fixes; a spreadsheet program refuses a part whose children are out of it.
const std::vector<std::string> WorksheetOrder = {"sheetPr",
                                                 "dimension",
                                                 "sheetViews",
                                                 "sheetFormatPr",
                                                 "cols",
                                                 "sheetData",
                                                 "sheetCalcPr",
                                                 "sheetProtection",
                                                 "protectedRanges",
                                                 "scenarios",
                                                 "autoFilter",
                                                 "sortState",
                                                 "dataConsolidate",
                                                 "customSheetViews",
                                                 "mergeCells",
                                                 "phoneticPr",
                                                 "conditionalFormatting",
                                                 "dataValidations",
                                                 "hyperlinks",
                                                 "printOptions",
                                                 "pageMargins",
                                                 "pageSetup",
                                                 "headerFooter",
                                                 "rowBreaks",
                                                 "colBreaks",
                                                 "customProperties",
                                                 "cellWatches",
                                                 "ignoredErrors",
                                                 "smartTags",
                                                 "drawing",
                                                 "legacyDrawing",
                                                 "legacyDrawingHF",
                                                 "drawingHF",
                                                 "picture",
                                                 "oleObjects",
                                                 "controls",
                                                 "webPublishItems",
                                                 "tableParts",
                                                 "extLst"};
const std::vector<std::string> WorkbookOrder = {"fileVersion",    "fileSharing",
                                                "workbookPr",     "workbookProtection",
                                                "bookViews",      "sheets",
                                                "functionGroups", "externalReferences",
                                                "definedNames",   "calcPr",
                                                "oleSize",        "customWorkbookViews",
                                                "pivotCaches",    "smartTagPr",
                                                "smartTagTypes",  "webPublishing",
                                                "fileRecoveryPr", "webPublishObjects",
                                                "extLst"};
const std::vector<std::string> StylesOrder = {"numFmts",      "fonts",   "fills",      "borders",
                                              "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
                                              "tableStyles",  "colors",  "extLst"};
const std::vector<std::string> FontOrder = {"b",       "i",      "strike", "condense",  "extend",
                                            "outline", "shadow", "u",      "vertAlign", "sz",
                                            "color",   "name",   "family", "charset",   "scheme"};
const std::vector<std::string> BorderOrder = {"start",  "left",     "end",      "right",     "top",
                                              "bottom", "diagonal", "vertical", "horizontal"};
const std::vector<std::string> XfOrder = {"alignment", "protection", "extLst"};
const std::vector<std::string> SheetPrOrder = {"tabColor", "outlinePr", "pageSetUpPr"};

size_t orderOf(const std::vector<std::string>& order, const char* name) {
    const auto it = std::find(order.begin(), order.end(), name);
    return it == order.end() ? order.size() : size_t(it - order.begin());
}

pugi::xml_node childInOrder(pugi::xml_node parent, const char* name, const std::vector<std::string>& order) {
    if (pugi::xml_node n = parent.child(name)) return n;
    const size_t mine = orderOf(order, name);
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && orderOf(order, c.name()) > mine)
            return parent.insert_child_before(name, c);
    }
    return parent.append_child(name);
}

std::vector<pugi::xml_node> elements(pugi::xml_node parent, const char* name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : parent.children(name))
        out.push_back(c);
    return out;
}

// Part names inside the package, without a leading "/".
std::string folderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string resolveTarget(const std::string& sourcePart, const std::string& target) {
    std::string joined =
        !target.empty() && target[0] == '/' ? target.substr(1) : folderOf(sourcePart) + target;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= joined.size()) {
        const size_t slash = joined.find('/', start);
        const std::string piece =
            joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (piece == "..") {
            if (!pieces.empty()) pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : pieces)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string relsPartOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// The largest sheet a workbook can hold; cells and rows beyond it are not read.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// The column of a cell reference; MaxColumns + 1 for any column beyond the last.
int columnOfRef(const char* ref) {
    int column = 0;
    for (const char* p = ref; *p; ++p) {
        const char ch = *p;
        if (ch == '$') continue;
        if (ch >= 'A' && ch <= 'Z')
            column = column * 26 + (ch - 'A' + 1);
        else if (ch >= 'a' && ch <= 'z')
            column = column * 26 + (ch - 'a' + 1);
        else
            break;
        if (column > MaxColumns) return MaxColumns + 1;
    }
    return column;
}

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

// What a change of format touches.
enum Field : unsigned {
    FontName = 1,
    FontSize = 2,
    Bold = 4,
    Italic = 8,
    Underline = 16,
    Horizontal = 32,
    Vertical = 64,
    Wrap = 128,
    BorderEdges = 256,
    AllFields = 511,
};

std::string formatKey(const Sheet::Format& f, unsigned mask) {
    const auto& b = f.borders;
    std::string key = std::to_string(mask) + '|' + f.fontName.toStdString() + '|' + num(f.fontSize) + '|';
    for (const int v : {int(f.bold), int(f.italic), int(f.underline), int(f.horizontal), int(f.vertical),
                        int(f.wrapText), int(b.left), int(b.top), int(b.right), int(b.bottom)})
        key += std::to_string(v) + ',';
    return key;
}

// "A1" names without going through QString, for the many cells a block writes.
std::string cellRef(int row, int column) {
    char letters[8];
    int n = 0;
    while (column > 0 && n < 7) {
        letters[n++] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    std::string ref(letters, letters + n);
    std::reverse(ref.begin(), ref.end());
    return ref + std::to_string(row);
}

CellSpan spanOf(const Sheet::Range& r) {
    return {r.firstColumn, r.firstRow, r.columnCount(), r.rowCount()};
}

QString quotedSheetName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    if (plain.match(name).hasMatch()) return name;
    QString inner = name;
    inner.replace(u'\'', QLatin1String("''"));
    return u'\'' + inner + u'\'';
}

} // namespace

struct SheetEntry;

struct BookData {
    QString error;
    bool open = false;
    std::vector<std::string> order; // part names in package order
    std::map<std::string, QByteArray> parts;
    pugi::xml_document types, rootRels, workbook, workbookRels, styles, app;
    std::string workbookPart, workbookRelsPart, stylesPart, appPart;
    std::vector<QString> sharedStrings;
    // The shared strings part as read (its formatted runs kept), the plain ones by text for reuse.
    pugi::xml_document sst;
    std::string sstPart;
    std::unordered_map<QString, int> plainStrings;
    bool sstChanged = false;
    struct Entry {
        pugi::xml_node node; // <sheet> in workbook.xml
        std::string part;
        bool isWorksheet = false;
        std::unique_ptr<Worksheet> sheet;
    };
    std::vector<Entry> sheets;
    bool dropCalcChain = false;
    // The style parts' lists, indexed as cells refer to them, and what each serialises to.
    std::vector<pugi::xml_node> fonts, borders, xfs;
    std::map<std::string, int> fontIds, borderIds, xfIds;
    std::map<std::string, int> derivedXf; // base xf + change -> xf
    std::map<int, int> numFmtOf;          // xf -> number format id
    std::map<int, QString> numFmtCodes;

    void fail(const QString& text) { error = text; }
    QByteArray* part(const std::string& name) {
        const auto it = parts.find(name);
        return it == parts.end() ? nullptr : &it->second;
    }
    bool parse(const std::string& name, pugi::xml_document& doc) {
        QByteArray* data = part(name);
        if (!data) return false;
        return bool(
            doc.load_buffer(data->constData(), size_t(data->size()), ParseFlags, pugi::encoding_auto));
    }
    void setPart(const std::string& name, const QByteArray& data) {
        if (!parts.count(name)) order.push_back(name);
        parts[name] = data;
    }
    void removePart(const std::string& name) {
        parts.erase(name);
        order.erase(std::remove(order.begin(), order.end(), name), order.end());
    }

    bool load();
    void loadStyles();
    void indexStyles();
    int listAppend(pugi::xml_node list, std::vector<pugi::xml_node>& nodes, std::map<std::string, int>& ids,
                   pugi::xml_node proto, const char* name);
    Sheet::Format formatOfXf(int xf) const;
    int xfWith(int baseXf, const Sheet::Format& want, unsigned mask);
    // The same with the change's key made once by the caller.
    int xfWith(int baseXf, const Sheet::Format& want, unsigned mask, const std::string& key);
    // The index of a shared string with this text, added when there is none yet.
    int sharedString(const QString& text);
    void addWorkbookPart(const std::string& part, const char* relType, const char* target,
                         const char* contentType);
    QString defaultFontName() const {
        return fonts.empty() ? QString() : qs(fonts[0].child("name").attribute("val").value());
    }
    double defaultFontSize() const {
        return fonts.empty() ? 11 : fonts[0].child("sz").attribute("val").as_double(11);
    }
    QString shownNumber(int xf, const char* value) const;
    pugi::xml_node definedName(int localSheetId, const char* name, bool create);
};

struct SheetData {
    BookData* book = nullptr;
    size_t index = 0;
    pugi::xml_document doc;
    pugi::xml_node root, sheetData;
    std::map<int, pugi::xml_node> rows;

    // The merges by their top-left cells, indexed once the sheet first merges or unmerges.
    std::unique_ptr<SpanIndex> mergeIndex;
    std::map<quint64, pugi::xml_node> mergeNodes;

    pugi::xml_node sheetNode() const { return book->sheets[index].node; }
    void indexMerges();
    void forExistingCells(const Sheet::Range& range, const std::function<void(int, int, pugi::xml_node)>& f);
    pugi::xml_node child(const char* name) { return childInOrder(root, name, WorksheetOrder); }
    void indexRows();
    pugi::xml_node row(int r, bool create);
    pugi::xml_node cell(int r, int c, bool create);
    int styleOfNewCell(int r, int c) const;
    int styleOf(int r, int c) const;
    pugi::xml_node colFor(int c) const;
    void setCellStyle(int r, int c, int xf);
    void applyFormat(const Sheet::Range& range, const Sheet::Format& format, unsigned mask);
    void clearCellValue(pugi::xml_node cell);
    double defaultColumnWidth() const;
    double defaultRowHeight() const;
    Sheet::Range usedRange() const;
};

// ---------------------------------------------------------------------------------------------------
// Loading

bool BookData::load() {
    if (!parse("[Content_Types].xml", types)) return fail(QStringLiteral("工作簿缺少内容类型清单。")), false;
    if (!parse("_rels/.rels", rootRels)) return fail(QStringLiteral("工作簿缺少关系清单。")), false;
    for (pugi::xml_node rel : rootRels.document_element().children("Relationship")) {
        if (typeIs(rel.attribute("Type").value(), "/officeDocument"))
            workbookPart = resolveTarget(std::string(), rel.attribute("Target").value());
        else if (typeIs(rel.attribute("Type").value(), "/extended-properties"))
            appPart = resolveTarget(std::string(), rel.attribute("Target").value());
    }
    if (workbookPart.empty() || !parse(workbookPart, workbook))
        return fail(QStringLiteral("工作簿缺少工作簿部件。")), false;
    workbookRelsPart = relsPartOf(workbookPart);
    if (!parse(workbookRelsPart, workbookRels)) workbookRels.append_child("Relationships");
    if (!appPart.empty() && !parse(appPart, app)) appPart.clear();

    std::map<std::string, std::pair<std::string, std::string>> rels; // id -> (type, part)
    for (pugi::xml_node rel : workbookRels.document_element().children("Relationship")) {
        const char* type = rel.attribute("Type").value();
        if (std::strcmp(rel.attribute("TargetMode").value(), "External") == 0) continue;
        const std::string target = resolveTarget(workbookPart, rel.attribute("Target").value());
        rels[rel.attribute("Id").value()] = {type, target};
        if (typeIs(type, "/styles")) stylesPart = target;
        if (typeIs(type, "/sharedStrings")) sstPart = target;
    }
    for (pugi::xml_node s : workbook.document_element().child("sheets").children("sheet")) {
        std::string id;
        for (pugi::xml_attribute a : s.attributes()) {
            const std::string name = a.name();
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ":id") == 0) id = a.value();
        }
        Entry e;
        e.node = s;
        const auto it = rels.find(id);
        if (it != rels.end()) {
            e.part = it->second.second;
            e.isWorksheet = typeIs(it->second.first.c_str(), "/worksheet");
        }
        sheets.push_back(std::move(e));
    }
    if (!sstPart.empty() && parse(sstPart, sst)) {
        for (pugi::xml_node si : sst.document_element().children("si")) {
            const int i = int(sharedStrings.size());
            sharedStrings.push_back(stringItemText(si));
            // Only a string of one plain text run is reused for a cell written later.
            const pugi::xml_node t = si.first_child();
            if (t && !t.next_sibling() && std::strcmp(t.name(), "t") == 0)
                plainStrings.emplace(sharedStrings.back(), i);
        }
    } else {
        sst.reset();
        sstPart.clear();
    }
    loadStyles();
    return true;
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

void BookData::addWorkbookPart(const std::string& part, const char* relType, const char* target,
                               const char* contentType) {
    pugi::xml_node rels = workbookRels.document_element();
    int n = 1;
    auto taken = [&](const std::string& id) {
        for (pugi::xml_node r : rels.children("Relationship"))
            if (id == r.attribute("Id").value()) return true;
        return false;
    };
    while (taken("rId" + std::to_string(n)))
        ++n;
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = ("rId" + std::to_string(n)).c_str();
    rel.append_attribute("Type") =
        ("http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + std::string(relType))
            .c_str();
    rel.append_attribute("Target") = target;
    pugi::xml_node o = types.document_element().append_child("Override");
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = contentType;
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

pugi::xml_node BookData::definedName(int localSheetId, const char* name, bool create) {
    pugi::xml_node root = workbook.document_element();
    pugi::xml_node names = root.child("definedNames");
    for (pugi::xml_node n : names.children("definedName")) {
        if (std::strcmp(n.attribute("name").value(), name) == 0 && n.attribute("localSheetId") &&
            n.attribute("localSheetId").as_int() == localSheetId)
            return n;
    }
    if (!create) return {};
    names = childInOrder(root, "definedNames", WorkbookOrder);
    pugi::xml_node n = names.append_child("definedName");
    n.append_attribute("name") = name;
    n.append_attribute("localSheetId") = localSheetId;
    return n;
}

// ---------------------------------------------------------------------------------------------------
// Sheet internals

void SheetData::indexRows() {
    rows.clear();
    int lastRow = 0;
    for (pugi::xml_node r : sheetData.children("row")) {
        int number = r.attribute("r").as_int(0);
        if (number <= 0) {
            number = lastRow + 1;
            attr(r, "r") = number;
        }
        if (number > MaxRows) continue;
        lastRow = number;
        // "spans" is only a hint, and a wrong hint is worse than none once cells are added.
        r.remove_attribute("spans");
        int lastColumn = 0;
        for (pugi::xml_node c : r.children("c")) {
            int column = columnOfRef(c.attribute("r").value());
            if (column <= 0) {
                column = lastColumn + 1;
                attr(c, "r") = u8(Sheet::cellName(number, column)).c_str();
            }
            lastColumn = column;
        }
        rows[number] = r;
    }
}

pugi::xml_node SheetData::row(int r, bool create) {
    if (r < 1) return {};
    const auto it = rows.lower_bound(r);
    if (it != rows.end() && it->first == r) return it->second;
    if (!create) return {};
    pugi::xml_node n =
        it != rows.end() ? sheetData.insert_child_before("row", it->second) : sheetData.append_child("row");
    n.append_attribute("r") = r;
    rows[r] = n;
    return n;
}

pugi::xml_node SheetData::cell(int r, int c, bool create) {
    if (c < 1) return {};
    pugi::xml_node rowNode = row(r, create);
    if (!rowNode) return {};
    pugi::xml_node before;
    for (pugi::xml_node n : rowNode.children("c")) {
        const int column = columnOfRef(n.attribute("r").value());
        if (column == c) return n;
        if (column > c) {
            before = n;
            break;
        }
    }
    if (!create) return {};
    pugi::xml_node n = before ? rowNode.insert_child_before("c", before) : rowNode.append_child("c");
    n.append_attribute("r") = cellRef(r, c).c_str();
    if (const int s = styleOfNewCell(r, c)) n.append_attribute("s") = s;
    return n;
}

pugi::xml_node SheetData::colFor(int c) const {
    for (pugi::xml_node col : root.child("cols").children("col"))
        if (col.attribute("min").as_int() <= c && c <= col.attribute("max").as_int()) return col;
    return {};
}

int SheetData::styleOfNewCell(int r, int c) const {
    // A new cell takes the format of its row, else of its column, as the spreadsheet program shows it.
    const auto it = rows.find(r);
    if (it != rows.end() && it->second.attribute("customFormat").as_bool())
        return it->second.attribute("s").as_int();
    if (pugi::xml_node col = colFor(c)) return col.attribute("style").as_int();
    return 0;
}

int SheetData::styleOf(int r, int c) const {
    const auto it = rows.find(r);
    if (it != rows.end()) {
        for (pugi::xml_node n : it->second.children("c"))
            if (columnOfRef(n.attribute("r").value()) == c) return n.attribute("s").as_int();
    }
    return styleOfNewCell(r, c);
}

void SheetData::setCellStyle(int r, int c, int xf) {
    pugi::xml_node n = cell(r, c, true);
    if (xf == 0)
        n.remove_attribute("s");
    else
        attr(n, "s") = xf;
}

void SheetData::applyFormat(const Sheet::Range& range, const Sheet::Format& format, unsigned mask) {
    if (!range.isValid()) return;
    // The change's key once for the range, and its style once for every style the range holds.
    const std::string key = formatKey(format, mask);
    std::unordered_map<int, int> styled;
    auto restyle = [&](int xf) {
        auto it = styled.find(xf);
        if (it == styled.end()) it = styled.emplace(xf, book->xfWith(xf, format, mask, key)).first;
        return it->second;
    };
    std::unordered_map<int, int> columnStyle; // what a new cell of the column starts with
    auto newCellStyle = [&](int r, int c) {
        const auto it = rows.find(r);
        if (it != rows.end() && it->second.attribute("customFormat").as_bool())
            return it->second.attribute("s").as_int();
        auto col = columnStyle.find(c);
        if (col == columnStyle.end()) {
            const pugi::xml_node n = colFor(c);
            col = columnStyle.emplace(c, n ? n.attribute("style").as_int() : 0).first;
        }
        return col->second;
    };
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        pugi::xml_node rowNode = row(r, true);
        // One walk along the row's cells, in column order, adding the missing ones in place.
        pugi::xml_node next = rowNode.child("c");
        int nextColumn = next ? columnOfRef(next.attribute("r").value()) : 0;
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            while (next && nextColumn < c) {
                next = next.next_sibling("c");
                nextColumn = next ? columnOfRef(next.attribute("r").value()) : 0;
            }
            pugi::xml_node cellNode;
            int base = 0;
            if (next && nextColumn == c) {
                cellNode = next;
                base = cellNode.attribute("s").as_int();
            } else {
                cellNode = next ? rowNode.insert_child_before("c", next) : rowNode.append_child("c");
                cellNode.append_attribute("r") = cellRef(r, c).c_str();
                base = newCellStyle(r, c);
            }
            const int xf = restyle(base);
            if (xf == 0)
                cellNode.remove_attribute("s");
            else
                attr(cellNode, "s") = xf;
        }
    }
}

void SheetData::forExistingCells(const Sheet::Range& range,
                                 const std::function<void(int, int, pugi::xml_node)>& f) {
    for (auto it = rows.lower_bound(range.firstRow); it != rows.end() && it->first <= range.lastRow; ++it)
        for (pugi::xml_node c = it->second.child("c"); c;) {
            const pugi::xml_node following = c.next_sibling("c");
            const int column = columnOfRef(c.attribute("r").value());
            if (column > range.lastColumn) break;
            if (column >= range.firstColumn) f(it->first, column, c);
            c = following;
        }
}

void SheetData::indexMerges() {
    if (mergeIndex) return;
    mergeIndex = std::make_unique<SpanIndex>();
    pugi::xml_node list = root.child("mergeCells");
    for (pugi::xml_node m : elements(list, "mergeCell")) {
        Sheet::Range r;
        if (!Sheet::parseRange(qs(m.attribute("ref").value()), r)) {
            list.remove_child(m); // unreadable: the spreadsheet program would drop it too
            continue;
        }
        // Merges of a sound file never overlap; of two that do, the later one stays.
        QList<CellSpan> overlapped;
        mergeIndex->add(spanOf(r), &overlapped);
        for (const CellSpan& o : overlapped) {
            list.remove_child(mergeNodes[CellKey(o.col, o.row)]);
            mergeNodes.erase(CellKey(o.col, o.row));
        }
        if (r.rowCount() > 1 || r.columnCount() > 1)
            mergeNodes[CellKey(r.firstColumn, r.firstRow)] = m;
        else
            list.remove_child(m);
    }
}

void SheetData::clearCellValue(pugi::xml_node n) {
    if (n.child("f")) book->dropCalcChain = true;
    while (n.first_child())
        n.remove_child(n.first_child());
    n.remove_attribute("t");
}

double SheetData::defaultColumnWidth() const {
    const pugi::xml_node f = root.child("sheetFormatPr");
    if (f.attribute("defaultColWidth")) return f.attribute("defaultColWidth").as_double();
    // The default width is the base width in characters plus the cell padding.
    return f.attribute("baseColWidth").as_double(8) + 0.43;
}

double SheetData::defaultRowHeight() const {
    return root.child("sheetFormatPr").attribute("defaultRowHeight").as_double(15);
}

Sheet::Range SheetData::usedRange() const {
    int lastRow = 0;
    int lastColumn = 0;
    for (const auto& [number, r] : rows) {
        for (pugi::xml_node c : r.children("c")) {
            const int column = columnOfRef(c.attribute("r").value());
            if (column > MaxColumns) continue;
            lastRow = std::max(lastRow, number);
            lastColumn = std::max(lastColumn, column);
        }
        if (r.attribute("ht")) lastRow = std::max(lastRow, number);
    }
    for (pugi::xml_node m : root.child("mergeCells").children("mergeCell")) {
        Sheet::Range range;
        if (Sheet::parseRange(qs(m.attribute("ref").value()), range)) {
            lastRow = std::max(lastRow, range.lastRow);
            lastColumn = std::max(lastColumn, range.lastColumn);
        }
    }
    if (lastRow == 0 || lastColumn == 0) return {};
    return {1, 1, lastRow, lastColumn};
}

} // namespace WorkbookDetail

using namespace WorkbookDetail;

// ---------------------------------------------------------------------------------------------------
// Worksheet

Worksheet::Worksheet(std::unique_ptr<SheetData> data) : d(std::move(data)) {}
Worksheet::~Worksheet() = default;

QString Worksheet::name() const {
    return qs(d->sheetNode().attribute("name").value());
}

bool Worksheet::setName(const QString& newName) {
    static const QRegularExpression bad(QStringLiteral("[:\\\\/?*\\[\\]]"));
    if (newName.isEmpty() || newName.size() > 31 || bad.match(newName).hasMatch() ||
        newName.startsWith(u'\'') || newName.endsWith(u'\''))
        return false;
    const QString old = name();
    if (old == newName) return true;
    for (size_t i = 0; i < d->book->sheets.size(); ++i) {
        if (i != d->index &&
            qs(d->book->sheets[i].node.attribute("name").value()).compare(newName, Qt::CaseInsensitive) == 0)
            return false;
    }
    attr(d->sheetNode(), "name") = u8(newName).c_str();
    // References to the sheet in the workbook's names (print areas and titles) follow the new name.
    QString innerOld = old;
    innerOld.replace(u'\'', QLatin1String("''"));
    const QString replacement = quotedSheetName(newName) + u'!';
    const QRegularExpression ref(
        QStringLiteral("(^|[^A-Za-z0-9_.'])('%1'|%2)!")
            .arg(QRegularExpression::escape(innerOld), QRegularExpression::escape(old)));
    for (pugi::xml_node n :
         d->book->workbook.document_element().child("definedNames").children("definedName")) {
        QString text = qs(n.child_value());
        QString out;
        qsizetype last = 0;
        auto it = ref.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart(2) - last) + replacement;
            last = m.capturedEnd();
        }
        if (last > 0) n.text().set(u8(out + text.mid(last)).c_str());
    }
    if (!d->book->appPart.empty()) {
        for (pugi::xpath_node x : d->book->app.select_nodes("//*[local-name()='lpstr']")) {
            if (qs(x.node().child_value()) == old) x.node().text().set(u8(newName).c_str());
        }
    }
    return true;
}

QString Worksheet::text(int row, int column) const {
    const pugi::xml_node c = d->cell(row, column, false);
    if (!c) return {};
    const std::string t = c.attribute("t").value();
    const char* v = c.child("v").child_value();
    if (t == "s") {
        const int i = c.child("v").text().as_int(-1);
        return i >= 0 && size_t(i) < d->book->sharedStrings.size() ? d->book->sharedStrings[size_t(i)]
                                                                   : QString();
    }
    if (t == "inlineStr") return stringItemText(c.child("is"));
    if (t == "str" || t == "e") return decodeEscapes(qs(v));
    if (t == "b") return std::strcmp(v, "1") == 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (!*v) return {};
    return d->book->shownNumber(c.attribute("s").as_int(), v);
}

bool Worksheet::isNumber(int row, int column) const {
    const pugi::xml_node c = d->cell(row, column, false);
    const std::string t = c.attribute("t").value();
    return c && c.child("v") && (t.empty() || t == "n");
}

void Worksheet::setText(int row, int column, const QString& text) {
    if (text.isEmpty()) return clearValue(row, column);
    pugi::xml_node c = d->cell(row, column, true);
    if (!c) return;
    d->clearCellValue(c);
    // A shared string, each distinct text stored once in the workbook.
    c.append_attribute("t") = "s";
    c.append_child("v").text().set(d->book->sharedString(text));
}

void Worksheet::setNumber(int row, int column, double value) {
    pugi::xml_node c = d->cell(row, column, true);
    if (!c || !std::isfinite(value)) return;
    d->clearCellValue(c);
    c.append_child("v").text().set(QString::number(value, 'g', 17).toUtf8().constData());
}

void Worksheet::clearValue(int row, int column) {
    if (pugi::xml_node c = d->cell(row, column, false)) d->clearCellValue(c);
}

Sheet::Format Worksheet::format(int row, int column) const {
    return d->book->formatOfXf(d->styleOf(row, column));
}

void Worksheet::setFormat(const Sheet::Range& range, const Sheet::Format& format) {
    d->applyFormat(range, format, AllFields);
}

void Worksheet::setFontSize(const Sheet::Range& range, double points) {
    Sheet::Format f;
    f.fontSize = points;
    d->applyFormat(range, f, FontSize);
}

void Worksheet::setBold(const Sheet::Range& range, bool bold) {
    Sheet::Format f;
    f.bold = bold;
    d->applyFormat(range, f, Bold);
}

void Worksheet::setHorizontalAlignment(const Sheet::Range& range, Sheet::HAlign alignment) {
    Sheet::Format f;
    f.horizontal = alignment;
    d->applyFormat(range, f, Horizontal);
}

void Worksheet::setVerticalAlignment(const Sheet::Range& range, Sheet::VAlign alignment) {
    Sheet::Format f;
    f.vertical = alignment;
    d->applyFormat(range, f, Vertical);
}

void Worksheet::setBorders(const Sheet::Range& range, Sheet::BorderLine line) {
    Sheet::Format f;
    f.borders = Sheet::Borders::all(line);
    d->applyFormat(range, f, BorderEdges);
}

std::vector<Sheet::Range> Worksheet::merges() const {
    std::vector<Sheet::Range> out;
    for (pugi::xml_node m : d->root.child("mergeCells").children("mergeCell")) {
        Sheet::Range r;
        if (Sheet::parseRange(qs(m.attribute("ref").value()), r)) out.push_back(r);
    }
    return out;
}

void Worksheet::unmerge(const Sheet::Range& range) {
    pugi::xml_node list = d->root.child("mergeCells");
    if (!list) return;
    d->indexMerges();
    QList<CellSpan> removed;
    d->mergeIndex->removeOverlapping(spanOf(range), &removed);
    for (const CellSpan& s : removed) {
        const auto it = d->mergeNodes.find(CellKey(s.col, s.row));
        if (it == d->mergeNodes.end()) continue;
        list.remove_child(it->second);
        d->mergeNodes.erase(it);
    }
    // An empty merge list is not allowed; drop it.
    if (d->mergeIndex->isEmpty())
        d->root.remove_child(list);
    else
        attr(list, "count") = d->mergeIndex->size();
}

bool Worksheet::merge(const Sheet::Range& range) {
    if (!range.isValid()) return false;
    unmerge(range);
    if (range.rowCount() == 1 && range.columnCount() == 1) return true;
    d->forExistingCells(range, [&](int r, int c, pugi::xml_node cell) {
        if (r != range.firstRow || c != range.firstColumn) d->clearCellValue(cell);
    });
    d->indexMerges();
    d->mergeIndex->add(spanOf(range));
    pugi::xml_node list = d->child("mergeCells");
    pugi::xml_node m = list.append_child("mergeCell");
    m.append_attribute("ref") = u8(Sheet::rangeName(range)).c_str();
    d->mergeNodes[CellKey(range.firstColumn, range.firstRow)] = m;
    attr(list, "count") = d->mergeIndex->size();
    return true;
}

double Worksheet::columnWidth(int column) const {
    const pugi::xml_node col = d->colFor(column);
    if (col && col.attribute("width")) return col.attribute("width").as_double();
    return d->defaultColumnWidth();
}

void Worksheet::setColumnWidth(int column, double characters) {
    if (column < 1 || characters < 0) return;
    pugi::xml_node cols = d->child("cols");
    pugi::xml_node target;
    for (pugi::xml_node col : elements(cols, "col")) {
        const int lo = col.attribute("min").as_int();
        const int hi = col.attribute("max").as_int();
        if (lo <= column && column <= hi) {
            // Split a column run so that only this column changes.
            if (lo < column) attr(cols.insert_copy_before(col, col), "max") = column - 1;
            if (column < hi) attr(cols.insert_copy_after(col, col), "min") = column + 1;
            attr(col, "min") = column;
            attr(col, "max") = column;
            target = col;
            break;
        }
        if (lo > column) {
            target = cols.insert_child_before("col", col);
            break;
        }
    }
    if (!target) target = cols.append_child("col");
    attr(target, "min") = column;
    attr(target, "max") = column;
    attr(target, "width") = num(characters).c_str();
    attr(target, "customWidth") = 1;
}

double Worksheet::rowHeight(int row) const {
    const pugi::xml_node r = d->row(row, false);
    if (r && r.attribute("ht")) return r.attribute("ht").as_double();
    return d->defaultRowHeight();
}

void Worksheet::setRowHeight(int row, double points) {
    pugi::xml_node r = d->row(row, true);
    if (!r || points < 0) return;
    attr(r, "ht") = num(points).c_str();
    attr(r, "customHeight") = 1;
}

bool Worksheet::isProtected() const {
    const pugi::xml_node p = d->root.child("sheetProtection");
    return p && p.attribute("sheet").as_bool();
}

void Worksheet::protect() {
    d->root.remove_child("sheetProtection");
    pugi::xml_node p = d->child("sheetProtection");
    p.append_attribute("sheet") = 1;
    p.append_attribute("objects") = 1;
    p.append_attribute("scenarios") = 1;
}

void Worksheet::unprotect() {
    d->root.remove_child("sheetProtection");
}

Sheet::PageSetup Worksheet::pageSetup() const {
    Sheet::PageSetup p;
    const pugi::xml_node m = d->root.child("pageMargins");
    p.leftMargin = m.attribute("left").as_double(p.leftMargin);
    p.rightMargin = m.attribute("right").as_double(p.rightMargin);
    p.topMargin = m.attribute("top").as_double(p.topMargin);
    p.bottomMargin = m.attribute("bottom").as_double(p.bottomMargin);
    p.headerMargin = m.attribute("header").as_double(p.headerMargin);
    p.footerMargin = m.attribute("footer").as_double(p.footerMargin);
    const pugi::xml_node s = d->root.child("pageSetup");
    const std::string orientation = s.attribute("orientation").value();
    p.orientation = orientation == "portrait"    ? Sheet::Orientation::Portrait
                    : orientation == "landscape" ? Sheet::Orientation::Landscape
                                                 : Sheet::Orientation::Default;
    p.paperSize = s.attribute("paperSize").as_int(0);
    p.scale = s.attribute("scale").as_int(100);
    p.fitToWidth = s.attribute("fitToWidth").as_int(1);
    p.fitToHeight = s.attribute("fitToHeight").as_int(1);
    p.fitToPage = d->root.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool();
    const pugi::xml_node o = d->root.child("printOptions");
    p.centerHorizontally = o.attribute("horizontalCentered").as_bool();
    p.centerVertically = o.attribute("verticalCentered").as_bool();
    const pugi::xml_node hf = d->root.child("headerFooter");
    p.header = qs(hf.child("oddHeader").child_value());
    p.footer = qs(hf.child("oddFooter").child_value());
    if (const pugi::xml_node n = d->book->definedName(int(d->index), "_xlnm.Print_Area", false)) {
        QString text = qs(n.child_value()).section(u',', 0, 0);
        Sheet::parseRange(text.mid(text.lastIndexOf(u'!') + 1), p.printArea);
    }
    return p;
}

void Worksheet::setPageSetup(const Sheet::PageSetup& p) {
    pugi::xml_node m = d->child("pageMargins");
    attr(m, "left") = num(p.leftMargin).c_str();
    attr(m, "right") = num(p.rightMargin).c_str();
    attr(m, "top") = num(p.topMargin).c_str();
    attr(m, "bottom") = num(p.bottomMargin).c_str();
    attr(m, "header") = num(p.headerMargin).c_str();
    attr(m, "footer") = num(p.footerMargin).c_str();
    pugi::xml_node s = d->child("pageSetup");
    if (p.paperSize > 0)
        attr(s, "paperSize") = p.paperSize;
    else
        s.remove_attribute("paperSize");
    if (p.scale != 100)
        attr(s, "scale") = p.scale;
    else
        s.remove_attribute("scale");
    attr(s, "fitToWidth") = p.fitToWidth;
    attr(s, "fitToHeight") = p.fitToHeight;
    switch (p.orientation) {
    case Sheet::Orientation::Portrait:
        attr(s, "orientation") = "portrait";
        break;
    case Sheet::Orientation::Landscape:
        attr(s, "orientation") = "landscape";
        break;
    case Sheet::Orientation::Default:
        s.remove_attribute("orientation");
        break;
    }
    if (p.fitToPage || d->root.child("sheetPr")) {
        pugi::xml_node pr = childInOrder(d->child("sheetPr"), "pageSetUpPr", SheetPrOrder);
        attr(pr, "fitToPage") = p.fitToPage ? 1 : 0;
    }
    if (p.centerHorizontally || p.centerVertically || d->root.child("printOptions")) {
        pugi::xml_node o = d->child("printOptions");
        attr(o, "horizontalCentered") = p.centerHorizontally ? 1 : 0;
        attr(o, "verticalCentered") = p.centerVertically ? 1 : 0;
    }
    if (!p.header.isEmpty() || !p.footer.isEmpty() || d->root.child("headerFooter")) {
        pugi::xml_node hf = d->child("headerFooter");
        hf.remove_child("oddHeader");
        hf.remove_child("oddFooter");
        // oddHeader comes before oddFooter, both before the even and first-page variants.
        pugi::xml_node first = hf.first_child();
        if (!p.header.isEmpty()) {
            pugi::xml_node h =
                first ? hf.insert_child_before("oddHeader", first) : hf.append_child("oddHeader");
            h.text().set(u8(p.header).c_str());
            if (!p.footer.isEmpty()) {
                pugi::xml_node f = hf.insert_child_after("oddFooter", h);
                f.text().set(u8(p.footer).c_str());
            }
        } else if (!p.footer.isEmpty()) {
            pugi::xml_node f =
                first ? hf.insert_child_before("oddFooter", first) : hf.append_child("oddFooter");
            f.text().set(u8(p.footer).c_str());
        }
    }
    if (p.printArea.isValid()) {
        pugi::xml_node n = d->book->definedName(int(d->index), "_xlnm.Print_Area", true);
        const Sheet::Range& a = p.printArea;
        const QString ref = QStringLiteral("%1!$%2$%3:$%4$%5")
                                .arg(quotedSheetName(name()), Sheet::columnName(a.firstColumn))
                                .arg(a.firstRow)
                                .arg(Sheet::columnName(a.lastColumn))
                                .arg(a.lastRow);
        n.text().set(u8(ref).c_str());
    } else if (pugi::xml_node n = d->book->definedName(int(d->index), "_xlnm.Print_Area", false)) {
        pugi::xml_node names = n.parent();
        names.remove_child(n);
        if (!names.child("definedName")) names.parent().remove_child(names);
    }
}

Sheet::Range Worksheet::usedRange() const {
    return d->usedRange();
}

WorkbookSheet Worksheet::content() const {
    WorkbookSheet s;
    s.name = name();
    s.defaultFontName = d->book->defaultFontName();
    s.defaultFontSize = d->book->defaultFontSize();
    s.defaultColumnWidth = d->defaultColumnWidth();
    s.defaultRowHeight = d->defaultRowHeight();
    const Sheet::Format plain = d->book->formatOfXf(0);
    for (const auto& [number, r] : d->rows) {
        for (pugi::xml_node c : r.children("c")) {
            const int column = columnOfRef(c.attribute("r").value());
            if (column < 1 || column > MaxColumns) continue;
            Sheet::Cell cell;
            cell.text = text(number, column);
            cell.format = d->book->formatOfXf(c.attribute("s").as_int());
            if (!cell.text.isEmpty() || !(cell.format == plain)) s.cells[{number, column}] = std::move(cell);
        }
        if (r.attribute("hidden").as_bool()) s.hiddenRows.insert(number);
    }
    s.merges = merges();
    s.page = pageSetup();
    s.isProtected = isProtected();
    const Sheet::Range used = usedRange();
    s.rowCount = std::max(used.isValid() ? used.lastRow : 0,
                          s.page.printArea.isValid() ? s.page.printArea.lastRow : 0);
    s.columnCount = std::max(used.isValid() ? used.lastColumn : 0,
                             s.page.printArea.isValid() ? s.page.printArea.lastColumn : 0);
    for (pugi::xml_node col : d->root.child("cols").children("col")) {
        const int lo = std::max(1, col.attribute("min").as_int());
        const int hi = std::min(col.attribute("max").as_int(), std::max(s.columnCount, lo));
        for (int c = lo; c <= hi && c <= 16384; ++c) {
            if (col.attribute("width") && col.attribute("customWidth").as_bool())
                s.columnWidths[c] = col.attribute("width").as_double();
            if (col.attribute("hidden").as_bool()) s.hiddenColumns.insert(c);
        }
    }
    for (const auto& [number, r] : d->rows)
        if (r.attribute("ht") && r.attribute("customHeight").as_bool())
            s.rowHeights[number] = r.attribute("ht").as_double();
    return s;
}

void Worksheet::paste(int row, int column, const WorkbookSheet& block) {
    if (row < 1 || column < 1 || block.rowCount < 1 || block.columnCount < 1) return;
    const Sheet::Range target{row, column, row + block.rowCount - 1, column + block.columnCount - 1};
    unmerge(target);
    const Sheet::Format plain;
    for (int r = 1; r <= block.rowCount; ++r) {
        for (int c = 1; c <= block.columnCount; ++c) {
            const Sheet::Cell* cell = block.cell(r, c);
            const int tr = row + r - 1;
            const int tc = column + c - 1;
            if (cell && !cell->text.isEmpty())
                setText(tr, tc, cell->text);
            else
                clearValue(tr, tc);
            d->setCellStyle(tr, tc,
                            d->book->xfWith(d->styleOf(tr, tc), cell ? cell->format : plain, AllFields));
        }
    }
    for (const Sheet::Range& m : block.merges) {
        const Sheet::Range moved{m.firstRow + row - 1, m.firstColumn + column - 1, m.lastRow + row - 1,
                                 m.lastColumn + column - 1};
        merge(moved);
    }
}

// ---------------------------------------------------------------------------------------------------
// Workbook

Workbook::Workbook() : d(std::make_unique<BookData>()) {}
Workbook::~Workbook() = default;

bool Workbook::isOpen() const {
    return d->open;
}
QString Workbook::errorString() const {
    return d->error;
}

bool Workbook::open(const QString& path) {
    d = std::make_unique<BookData>();
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        d->fail(QStringLiteral("找不到文件“%1”。").arg(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        d->fail(QStringLiteral("无法打开文件“%1”。").arg(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return openBytes(bytes, path);
}

bool Workbook::openBytes(const QByteArray& bytes, const QString& path) {
    d = std::make_unique<BookData>();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        d->fail(QStringLiteral("文件“%1”不是有效的工作簿。").arg(path));
        return false;
    }
    // The sizes an archive declares are not trusted: a part is read in chunks, and parts or a book
    // far beyond what any sheet of the console holds make the file a damaged one.
    constexpr qsizetype MaxPartBytes = qsizetype(256) << 20;
    constexpr qsizetype MaxBookBytes = qsizetype(512) << 20;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = true;
    qsizetype total = 0;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        std::string name = st.name;
        if (name.empty() || name.back() == '/') continue;
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxPartBytes)) {
            ok = false;
            break;
        }
        QByteArray data;
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        ok = f != nullptr;
        char chunk[65536];
        while (ok) {
            const zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            data.append(chunk, qsizetype(n));
            total += n;
            ok = data.size() <= MaxPartBytes && total <= MaxBookBytes;
        }
        if (f) zip_fclose(f);
        if (ok && (st.valid & ZIP_STAT_SIZE)) ok = zip_uint64_t(data.size()) == st.size;
        if (!name.empty() && name[0] == '/') name.erase(0, 1);
        if (ok) d->setPart(name, data);
    }
    zip_discard(archive);
    if (!ok) {
        d->fail(QStringLiteral("文件“%1”已损坏。").arg(path));
        return false;
    }
    if (!d->load()) {
        d->error = QStringLiteral("文件“%1”不是有效的工作簿：%2").arg(path, d->error);
        return false;
    }
    d->open = true;
    return true;
}

bool Workbook::save(const QString& path) {
    if (!d->open) {
        d->fail(QStringLiteral("没有打开的工作簿。"));
        return false;
    }
    for (BookData::Entry& e : d->sheets) {
        if (!e.sheet) continue;
        SheetData& s = *e.sheet->d;
        const Sheet::Range used = s.usedRange();
        attr(s.child("dimension"), "ref") = used.isValid() ? u8(Sheet::rangeName(used)).c_str() : "A1";
        d->setPart(e.part, serialize(s.doc));
    }
    if (d->dropCalcChain) {
        // The calculation chain lists formula cells; one that no longer has a formula makes the file
        // "damaged" to the spreadsheet program, and the chain is rebuilt when missing.
        pugi::xml_node rels = d->workbookRels.document_element();
        for (pugi::xml_node rel : elements(rels, "Relationship")) {
            if (typeIs(rel.attribute("Type").value(), "/calcChain")) {
                const std::string part = resolveTarget(d->workbookPart, rel.attribute("Target").value());
                d->removePart(part);
                rels.remove_child(rel);
                for (pugi::xml_node o : elements(d->types.document_element(), "Override"))
                    if (o.attribute("PartName").value() == "/" + part)
                        d->types.document_element().remove_child(o);
            }
        }
    }
    if (d->sstChanged && d->sst.document_element()) {
        pugi::xml_node sst = d->sst.document_element();
        // How often the strings are used is optional and no longer known: only the count of strings.
        sst.remove_attribute("count");
        attr(sst, "uniqueCount") = int(d->sharedStrings.size());
        d->setPart(d->sstPart, serialize(d->sst));
    }
    d->setPart("[Content_Types].xml", serialize(d->types));
    d->setPart(d->workbookPart, serialize(d->workbook));
    d->setPart(d->workbookRelsPart, serialize(d->workbookRels));
    d->setPart(d->stylesPart, serialize(d->styles));
    if (!d->appPart.empty()) d->setPart(d->appPart, serialize(d->app));

    std::vector<std::string> order = d->order;
    std::stable_partition(order.begin(), order.end(),
                          [](const std::string& n) { return n == "[Content_Types].xml"; });

    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        d->fail(QStringLiteral("无法写入文件“%1”。").arg(path));
        return false;
    }
    bool ok = true;
    for (const std::string& name : order) {
        const QByteArray& data = d->parts[name];
        zip_source_t* src = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index =
            src ? zip_file_add(archive, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            ok = false;
            break;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        QFile::remove(partial);
        d->fail(QStringLiteral("无法写入文件“%1”。").arg(path));
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(partial).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) {
        QFile::remove(partial);
        d->fail(QStringLiteral("无法写入文件“%1”。").arg(path));
        return false;
    }
    return true;
}

int Workbook::sheetCount() const {
    return int(d->sheets.size());
}

QStringList Workbook::sheetNames() const {
    QStringList names;
    for (const BookData::Entry& e : d->sheets)
        names << qs(e.node.attribute("name").value());
    return names;
}

int Workbook::sheetIndex(const QString& name) const {
    for (size_t i = 0; i < d->sheets.size(); ++i)
        if (qs(d->sheets[i].node.attribute("name").value()).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Worksheet* Workbook::sheet(int index) {
    if (index < 0 || size_t(index) >= d->sheets.size()) {
        d->fail(QStringLiteral("工作簿中没有第 %1 张工作表。").arg(index + 1));
        return nullptr;
    }
    BookData::Entry& e = d->sheets[size_t(index)];
    if (e.sheet) return e.sheet.get();
    const QString name = qs(e.node.attribute("name").value());
    if (!e.isWorksheet) {
        d->fail(QStringLiteral("“%1”不是工作表。").arg(name));
        return nullptr;
    }
    auto data = std::make_unique<SheetData>();
    data->book = d.get();
    data->index = size_t(index);
    if (!d->parse(e.part, data->doc) || std::strcmp(data->doc.document_element().name(), "worksheet") != 0) {
        d->fail(QStringLiteral("工作表“%1”无法读取。").arg(name));
        return nullptr;
    }
    data->root = data->doc.document_element();
    data->sheetData = data->child("sheetData");
    data->indexRows();
    e.sheet.reset(new Worksheet(std::move(data)));
    return e.sheet.get();
}

Worksheet* Workbook::sheet(const QString& name) {
    const int index = sheetIndex(name);
    if (index < 0) {
        d->fail(QStringLiteral("工作簿中没有工作表“%1”。").arg(name));
        return nullptr;
    }
    return sheet(index);
}

QString Workbook::defaultFontName() const {
    return d->defaultFontName();
}
double Workbook::defaultFontSize() const {
    return d->defaultFontSize();
}
