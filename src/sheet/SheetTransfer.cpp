#include "sheet/SheetTransfer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace SheetTransfer {

namespace {

constexpr double TwipsPerInch = 1440;

std::optional<int> gridHAlign(Sheet::HAlign a) {
    switch (a) {
    case Sheet::HAlign::General:
        return std::nullopt;
    case Sheet::HAlign::Center:
    case Sheet::HAlign::CenterContinuous:
        return int(Qt::AlignHCenter);
    case Sheet::HAlign::Right:
        return int(Qt::AlignRight);
    case Sheet::HAlign::Left:
    case Sheet::HAlign::Fill:
    case Sheet::HAlign::Justify:
    case Sheet::HAlign::Distributed:
        break;
    }
    return int(Qt::AlignLeft);
}

int gridVAlign(Sheet::VAlign a) {
    switch (a) {
    case Sheet::VAlign::Top:
        return int(Qt::AlignTop);
    case Sheet::VAlign::Bottom:
        return int(Qt::AlignBottom);
    case Sheet::VAlign::Center:
    case Sheet::VAlign::Justify:
    case Sheet::VAlign::Distributed:
        break;
    }
    return int(Qt::AlignVCenter);
}

int gridBorders(const Sheet::Borders& b) {
    int mask = 0;
    if (b.left != Sheet::BorderLine::None) mask |= BorderLeft;
    if (b.top != Sheet::BorderLine::None) mask |= BorderTop;
    if (b.right != Sheet::BorderLine::None) mask |= BorderRight;
    if (b.bottom != Sheet::BorderLine::None) mask |= BorderBottom;
    return mask;
}

} // namespace

SheetContent ToGridContent(const WorkbookSheet& sheet) {
    SheetContent g;
    g.colCount = sheet.columnCount;
    g.rowCount = sheet.rowCount;
    g.defaultColWidth = sheet.defaultColumnWidth;
    g.defaultRowHeight = sheet.defaultRowHeight;
    g.defaultFormat.fontName = sheet.defaultFontName;
    g.defaultFormat.fontSize = sheet.defaultFontSize;
    // A workbook cell sits at the bottom unless it says otherwise.
    g.defaultFormat.vAlign = int(Qt::AlignBottom);
    for (const auto& [key, cell] : sheet.cells) {
        SheetContent::Cell c;
        c.row = key.first;
        c.col = key.second;
        c.text = cell.text;
        const Sheet::Format& f = cell.format;
        if (!f.fontName.isEmpty() && f.fontName != sheet.defaultFontName) c.format.fontName = f.fontName;
        if (f.fontSize > 0 && f.fontSize != sheet.defaultFontSize) c.format.fontSize = f.fontSize;
        if (f.bold) c.format.bold = true;
        if (f.italic) c.format.italic = true;
        if (f.underline) c.format.underline = true;
        if (f.wrapText) c.format.wrap = true;
        c.format.hAlign = gridHAlign(f.horizontal);
        if (f.vertical != Sheet::VAlign::Bottom) c.format.vAlign = gridVAlign(f.vertical);
        if (const int mask = gridBorders(f.borders)) c.format.borders = mask;
        g.cells << c;
    }
    for (const Sheet::Range& m : sheet.merges)
        g.spans << CellSpan{m.firstColumn, m.firstRow, m.columnCount(), m.rowCount()};
    g.colWidths = sheet.columnWidths;
    g.rowHeights = sheet.rowHeights;
    for (const int c : sheet.hiddenColumns)
        g.colWidths[c] = 0;
    for (const int r : sheet.hiddenRows)
        g.rowHeights[r] = 0;
    const Sheet::PageSetup& p = sheet.page;
    g.page.marginTop = p.topMargin * TwipsPerInch;
    g.page.marginLeft = p.leftMargin * TwipsPerInch;
    g.page.marginRight = p.rightMargin * TwipsPerInch;
    g.page.marginBottom = p.bottomMargin * TwipsPerInch;
    g.page.orientation = int(p.orientation);
    g.page.header = GridHeaderCodes(p.header, sheet.name);
    g.page.footer = GridHeaderCodes(p.footer, sheet.name);
    return g;
}

WorkbookSheet FromGridContent(const SheetContent& content) {
    WorkbookSheet w;
    w.rowCount = content.rowCount;
    w.columnCount = content.colCount;
    w.defaultFontName = content.defaultFormat.fontName.value_or(QString());
    w.defaultFontSize = content.defaultFormat.fontSize.value_or(w.defaultFontSize);
    for (const SheetContent::Cell& c : content.cells) {
        if (c.row < 1 || c.col < 1) continue;
        CellFormat f = content.defaultFormat;
        f.mergeFrom(c.format);
        Sheet::Cell& cell = w.cells[{c.row, c.col}];
        cell.text = c.text;
        cell.format.fontName = f.fontName.value_or(QString());
        cell.format.fontSize = f.fontSize.value_or(0);
        cell.format.bold = f.bold.value_or(false);
        cell.format.italic = f.italic.value_or(false);
        cell.format.underline = f.underline.value_or(false);
        cell.format.wrapText = f.wrap.value_or(false);
        const int h = f.hAlign.value_or(0);
        cell.format.horizontal = (h & Qt::AlignHCenter) ? Sheet::HAlign::Center
                                 : (h & Qt::AlignRight) ? Sheet::HAlign::Right
                                 : (h & Qt::AlignLeft)  ? Sheet::HAlign::Left
                                                        : Sheet::HAlign::General;
        const int v = f.vAlign.value_or(int(Qt::AlignVCenter));
        cell.format.vertical = (v & Qt::AlignTop)      ? Sheet::VAlign::Top
                               : (v & Qt::AlignBottom) ? Sheet::VAlign::Bottom
                                                       : Sheet::VAlign::Center;
        const int b = f.borders.value_or(0);
        const auto line = [&](int side) {
            return (b & side) ? Sheet::BorderLine::Thin : Sheet::BorderLine::None;
        };
        cell.format.borders = {line(BorderLeft), line(BorderTop), line(BorderRight), line(BorderBottom)};
        w.rowCount = std::max(w.rowCount, c.row);
        w.columnCount = std::max(w.columnCount, c.col);
    }
    for (const CellSpan& s : content.spans)
        w.merges.push_back({s.row, s.col, s.row + s.rowCount - 1, s.col + s.colCount - 1});
    for (const auto& [c, width] : content.colWidths)
        w.columnWidths[c] = width;
    for (const auto& [r, height] : content.rowHeights)
        w.rowHeights[r] = height;
    return w;
}

WorkbookSheet BlockFromGrid(const SpreadModel& model, int col, int row, int col2, int row2) {
    col = std::max(col, 1);
    row = std::max(row, 1);
    col2 = std::min(col2, model.maxCols());
    row2 = std::min(row2, model.maxRows());
    SheetContent content;
    if (col > col2 || row > row2) return FromGridContent(content);
    content.colCount = col2 - col + 1;
    content.rowCount = row2 - row + 1;
    // Every cell, also the empty ones: a paste gives each target cell the format its source shows.
    for (int r = row; r <= row2; ++r)
        for (int c = col; c <= col2; ++c)
            content.cells << SheetContent::Cell{c - col + 1, r - row + 1, model.text(c, r),
                                                model.effectiveFormat(c, r)};
    for (const CellSpan& s : model.spansIn(col, row, col2, row2)) {
        if (s.col < col || s.row < row) continue; // starts outside the block
        content.spans << CellSpan{s.col - col + 1, s.row - row + 1, std::min(s.colCount, col2 - s.col + 1),
                                  std::min(s.rowCount, row2 - s.row + 1)};
    }
    WorkbookSheet block = FromGridContent(content);
    block.merges.erase(
        std::remove_if(block.merges.begin(), block.merges.end(),
                       [](const Sheet::Range& m) { return m.rowCount() == 1 && m.columnCount() == 1; }),
        block.merges.end());
    return block;
}

QString BlockMimeType() {
    return QStringLiteral("application/x-zov-sheet-block");
}

QByteArray EncodeBlock(const WorkbookSheet& block) {
    QJsonArray cells;
    for (const auto& [at, cell] : block.cells) {
        const Sheet::Format& f = cell.format;
        const Sheet::Borders& b = f.borders;
        cells.append(QJsonArray{at.first, at.second, cell.text, f.fontName, f.fontSize, f.bold, f.italic,
                                f.underline, int(f.horizontal), int(f.vertical), f.wrapText,
                                QJsonArray{int(b.left), int(b.top), int(b.right), int(b.bottom)}});
    }
    QJsonArray merges;
    for (const Sheet::Range& m : block.merges)
        merges.append(QJsonArray{m.firstRow, m.firstColumn, m.lastRow, m.lastColumn});
    const QJsonObject root{{QStringLiteral("rows"), block.rowCount},
                           {QStringLiteral("columns"), block.columnCount},
                           {QStringLiteral("cells"), cells},
                           {QStringLiteral("merges"), merges}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool DecodeBlock(const QByteArray& data, WorkbookSheet& block) {
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject()) return false;
    const QJsonObject root = doc.object();
    WorkbookSheet out;
    out.rowCount = root.value(QStringLiteral("rows")).toInt();
    out.columnCount = root.value(QStringLiteral("columns")).toInt();
    if (out.rowCount < 1 || out.columnCount < 1) return false;
    const auto line = [](const QJsonValue& v) {
        return Sheet::BorderLine(std::clamp(v.toInt(), 0, int(Sheet::BorderLine::Double)));
    };
    for (const QJsonValue& v : root.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 12) return false;
        const int r = a[0].toInt(), c = a[1].toInt();
        if (r < 1 || c < 1 || r > out.rowCount || c > out.columnCount) return false;
        Sheet::Cell& cell = out.cells[{r, c}];
        cell.text = a[2].toString();
        Sheet::Format& f = cell.format;
        f.fontName = a[3].toString();
        f.fontSize = a[4].toDouble();
        f.bold = a[5].toBool();
        f.italic = a[6].toBool();
        f.underline = a[7].toBool();
        f.horizontal = Sheet::HAlign(std::clamp(a[8].toInt(), 0, int(Sheet::HAlign::Distributed)));
        f.vertical = Sheet::VAlign(std::clamp(a[9].toInt(), 0, int(Sheet::VAlign::Distributed)));
        f.wrapText = a[10].toBool();
        const QJsonArray b = a[11].toArray();
        f.borders = {line(b[0]), line(b[1]), line(b[2]), line(b[3])};
    }
    for (const QJsonValue& v : root.value(QStringLiteral("merges")).toArray()) {
        const QJsonArray a = v.toArray();
        const Sheet::Range m{a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()};
        if (!m.isValid() || m.lastRow > out.rowCount || m.lastColumn > out.columnCount) return false;
        out.merges.push_back(m);
    }
    block = std::move(out);
    return true;
}

QString GridHeaderCodes(const QString& codes, const QString& sheetName) {
    if (codes.isEmpty()) return {};
    QString out;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Text before any section code belongs to the centre section.
    if (!(codes.size() >= 2 && codes[0] == u'&' && QStringLiteral("LCRlcr").contains(codes[1])))
        out += QStringLiteral("/c");
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QChar ch = codes[i];
        if (ch == u'/') {
            out += QStringLiteral("//");
            continue;
        }
        if (ch == u'\n') {
            out += QStringLiteral("/n");
            continue;
        }
        if (ch == u'\r') continue;
        if (ch != u'&' || i + 1 >= codes.size()) {
            out += ch;
            continue;
        }
        const QChar code = codes[++i];
        switch (code.toUpper().unicode()) {
        case u'&':
            out += u'&';
            break;
        case u'L':
            out += QStringLiteral("/l");
            break;
        case u'C':
            out += QStringLiteral("/c");
            break;
        case u'R':
            out += QStringLiteral("/r");
            break;
        case u'P':
            out += QStringLiteral("/p");
            break;
        case u'N':
            out += QStringLiteral("/pc");
            break;
        case u'A':
            out += sheetName;
            break;
        case u'B':
            bold = !bold;
            out += bold ? QStringLiteral("/fb1") : QStringLiteral("/fb0");
            break;
        case u'I':
            italic = !italic;
            out += italic ? QStringLiteral("/fi1") : QStringLiteral("/fi0");
            break;
        case u'U':
            underline = !underline;
            out += underline ? QStringLiteral("/fu1") : QStringLiteral("/fu0");
            break;
        case u'"': {
            const qsizetype end = codes.indexOf(u'"', i + 1);
            const QString spec = codes.mid(i + 1, end < 0 ? -1 : end - i - 1);
            const QString family = spec.section(u',', 0, 0);
            if (!family.isEmpty() && family != u'-') out += QStringLiteral("/fn\"%1\"").arg(family);
            if (spec.section(u',', 1).contains(QLatin1String("Bold"), Qt::CaseInsensitive)) {
                bold = true;
                out += QStringLiteral("/fb1");
            }
            i = end < 0 ? codes.size() : end;
            break;
        }
        default:
            if (code.isDigit()) {
                qsizetype j = i;
                while (j < codes.size() && codes[j].isDigit())
                    ++j;
                out += QStringLiteral("/fz\"%1\"").arg(codes.mid(i, j - i));
                i = j - 1;
            }
            // Dates, times, file names and colours have no grid code; they are left out.
            break;
        }
    }
    return out;
}

} // namespace SheetTransfer
