#include "sheet/WorkbookSheet.h"

#include <algorithm>

namespace Sheet {

BorderLine borderFromWeight(int weight) {
    switch (weight) {
    case WeightHairline:
        return BorderLine::Hair;
    case WeightThin:
        return BorderLine::Thin;
    case WeightMedium:
        return BorderLine::Medium;
    case WeightThick:
        return BorderLine::Thick;
    default:
        return BorderLine::Thin;
    }
}

QString columnName(int column) {
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

QString cellName(int row, int column) {
    return columnName(column) + QString::number(row);
}

QString rangeName(const Range& range) {
    const QString first = cellName(range.firstRow, range.firstColumn);
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) return first;
    return first + u':' + cellName(range.lastRow, range.lastColumn);
}

bool parseCellName(const QString& text, int& row, int& column) {
    int i = 0;
    const int n = int(text.size());
    if (i < n && text[i] == u'$') ++i;
    long long c = 0;
    const int letters = i;
    while (i < n && text[i].toUpper() >= u'A' && text[i].toUpper() <= u'Z') {
        c = c * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        if (c > 16384) return false;
        ++i;
    }
    if (i == letters) return false;
    if (i < n && text[i] == u'$') ++i;
    long long r = 0;
    const int digits = i;
    while (i < n && text[i].isDigit()) {
        r = r * 10 + text[i].digitValue();
        if (r > 1048576) return false;
        ++i;
    }
    if (i == digits || i != n || r == 0) return false;
    row = int(r);
    column = int(c);
    return true;
}

bool parseRange(const QString& text, Range& range) {
    const qsizetype colon = text.indexOf(u':');
    Range r;
    if (colon < 0) {
        if (!parseCellName(text, r.firstRow, r.firstColumn)) return false;
        r.lastRow = r.firstRow;
        r.lastColumn = r.firstColumn;
    } else {
        int row2 = 0;
        int col2 = 0;
        if (!parseCellName(text.left(colon), r.firstRow, r.firstColumn) ||
            !parseCellName(text.mid(colon + 1), row2, col2))
            return false;
        r.lastRow = std::max(r.firstRow, row2);
        r.lastColumn = std::max(r.firstColumn, col2);
        r.firstRow = std::min(r.firstRow, row2);
        r.firstColumn = std::min(r.firstColumn, col2);
    }
    range = r;
    return true;
}

} // namespace Sheet

const Sheet::Cell* WorkbookSheet::cell(int row, int column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

QString WorkbookSheet::text(int row, int column) const {
    const Sheet::Cell* c = cell(row, column);
    return c ? c->text : QString();
}

void WorkbookSheet::setText(int row, int column, const QString& text) {
    if (row < 1 || column < 1) return;
    cells[{row, column}].text = text;
    rowCount = std::max(rowCount, row);
    columnCount = std::max(columnCount, column);
}

double WorkbookSheet::columnWidth(int column) const {
    const auto it = columnWidths.find(column);
    return it == columnWidths.end() ? defaultColumnWidth : it->second;
}

double WorkbookSheet::rowHeight(int row) const {
    const auto it = rowHeights.find(row);
    return it == rowHeights.end() ? defaultRowHeight : it->second;
}

const Sheet::Range* WorkbookSheet::mergeAt(int row, int column) const {
    for (const Sheet::Range& m : merges)
        if (m.contains(row, column)) return &m;
    return nullptr;
}

WorkbookSheet WorkbookSheet::fromRows(const QList<QStringList>& rows) {
    WorkbookSheet block;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            block.setText(r + 1, c + 1, rows[r][c]);
        block.rowCount = std::max(block.rowCount, r + 1);
    }
    return block;
}
