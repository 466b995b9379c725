// The sheets of a workbook: the rows, cells, merges, column widths and page set-up of a
// worksheet's XML, read and written.
#include "office/Workbook.h"
#include "office/WorkbookData.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace WorkbookDetail {
namespace {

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
