#include "sheet/SpreadModel.h"

#include "core/ModCommon.h"
#include "core/StoredDate.h"
#include "sheet/TextWidths.h"
#include "sheet/WorkbookSheet.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
QString shownAs(const CellKind& kind, QString text);
} // namespace

// ---------------------------------------------------------------- SpreadModel

SpreadModel::SpreadModel(QObject* parent) : QAbstractTableModel(parent) {
    m_baseFont = QApplication::font();
    m_baseFont.setPointSizeF(9);
    m_sheetFmt.locked = false;
    m_sheetFmt.hAlign = int(Qt::AlignLeft);
    m_sheetFmt.vAlign = int(Qt::AlignVCenter);
    m_sheetFmt.fontSize = 9;
    m_sheetFmt.bold = false;
    m_sheetFmt.italic = false;
    m_sheetFmt.underline = false;
    m_sheetFmt.borders = 0;
    m_sheetFmt.wrap = false;
    m_sheetFmt.kind = CellKind();
    m_rhWidth.assign(1, -1);
    setColHeaderRows(1);
    m_colWidth.assign(1, -1);
    m_colHidden.assign(1, false);
    m_colFmt.assign(1, CellFormat());
}

void SpreadModel::restride(int newRhCols, int newCols) {
    if (newRhCols == m_rhCols && newCols == m_cols) return;
    std::vector<QString> next(size_t(m_rows) * size_t(newRhCols + newCols));
    const int newStride = newRhCols + newCols;
    for (int r = 0; r < m_rows; ++r) {
        // Row-header columns keep their index counted from the data side, so that the label
        // column next to the data stays the label column.
        for (int k = 0; k < std::min(m_rhCols, newRhCols); ++k)
            next[size_t(r) * newStride + (newRhCols - 1 - k)] =
                std::move(m_text[size_t(r) * stride() + (m_rhCols - 1 - k)]);
        for (int c = 0; c < std::min(m_cols, newCols); ++c)
            next[size_t(r) * newStride + newRhCols + c] =
                std::move(m_text[size_t(r) * stride() + m_rhCols + c]);
    }
    m_text.swap(next);
    m_rhCols = newRhCols;
    m_cols = newCols;
}

void SpreadModel::setMaxRows(int rows) {
    rows = std::max(0, rows);
    announceRows();
    if (rows == m_rows) return;
    if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_text.resize(size_t(rows) * stride());
        m_rowHeight.resize(size_t(rows));
        m_cellFmt.erase(m_cellFmt.lower_bound(CellKey(0, rows + 1)), m_cellFmt.end());
        m_refused.erase(m_refused.lower_bound(CellKey(0, rows + 1)), m_refused.end());
        m_rangeFmt.setRowCount(rows);
        const auto cut = [rows](CellSpan& s) {
            s.rowCount = std::min(s.rowCount, rows - s.row + 1);
            return s.row <= rows;
        };
        // Only spans reaching below the new end change.
        if (!m_spans.overlapping({1, rows + 1, std::max(m_cols, 1), m_rows - rows}).isEmpty())
            rebuildSpans(m_spans, cut);
        if (!m_rhSpans.overlapping({0, rows + 1, std::max(m_rhCols, 1), m_rows - rows}).isEmpty())
            rebuildSpans(m_rhSpans, cut);
        m_rows = rows;
        m_viewRows = rows;
        endRemoveRows();
    } else {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_text.resize(size_t(rows) * stride());
        m_rowHeight.resize(size_t(rows), -1.f);
        m_rows = rows;
        m_viewRows = rows;
        endInsertRows();
    }
}

int SpreadModel::appendRow() {
    m_text.resize(m_text.size() + size_t(stride()));
    m_rowHeight.push_back(-1.f);
    return ++m_rows;
}

void SpreadModel::announceRows() {
    if (m_viewRows >= m_rows) return;
    beginInsertRows(QModelIndex(), m_viewRows, m_rows - 1);
    m_viewRows = m_rows;
    endInsertRows();
}

void SpreadModel::rebuildSpans(SpanIndex& index, const std::function<bool(CellSpan&)>& keep) {
    const QList<CellSpan> old = index.list();
    index.clear();
    for (CellSpan s : old)
        if (keep(s)) index.add(s);
    ++m_spanEpoch;
}

void SpreadModel::setMaxCols(int cols) {
    cols = std::max(0, cols);
    announceRows();
    if (cols == m_cols) return;
    if (cols < m_cols)
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
    else
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
    const int old = m_cols;
    restride(m_rhCols, cols);
    m_colWidth.resize(size_t(cols) + 1, -1);
    m_colHidden.resize(size_t(cols) + 1, false);
    m_colFmt.resize(size_t(cols) + 1);
    m_rangeFmt.setColumnCount(cols);
    for (auto& tier : m_colHeader)
        tier.resize(size_t(cols) + 1);
    if (cols < old) {
        for (auto it = m_cellFmt.begin(); it != m_cellFmt.end();)
            it = int(it->first & 0xffffffffu) > cols ? m_cellFmt.erase(it) : std::next(it);
        std::erase_if(m_refused, [cols](quint64 k) { return int(k & 0xffffffffu) > cols; });
        const auto cut = [cols](CellSpan& s) {
            s.colCount = std::min(s.colCount, cols - s.col + 1);
            return s.col <= cols;
        };
        rebuildSpans(m_spans, cut);
        rebuildSpans(m_chSpans, cut);
        endRemoveColumns();
    } else {
        endInsertColumns();
    }
}

void SpreadModel::setRowHeaderCols(int count) {
    count = std::clamp(count, 1, 2);
    announceRows();
    if (count == m_rhCols) return;
    beginResetModel();
    restride(count, m_cols);
    m_rhWidth.resize(size_t(count), -1);
    rebuildSpans(m_rhSpans, [count](CellSpan& s) { return s.col < count; });
    endResetModel();
    emit layoutSettingsChanged();
}

void SpreadModel::setColHeaderRows(int count) {
    count = std::clamp(count, 1, 4);
    m_colHeader.resize(size_t(count), std::vector<QString>(size_t(m_cols) + 1));
    m_colHeaderHeight.resize(size_t(count), -1);
    if (!m_chSpans.isEmpty()) rebuildSpans(m_chSpans, [count](CellSpan& s) { return s.row < count; });
    emit layoutSettingsChanged();
}

void SpreadModel::shiftRows(int fromRow, int delta) {
    // Formats by cell: re-key every entry at or below fromRow.
    std::vector<std::pair<quint64, CellFormat>> moved;
    for (auto it = m_cellFmt.lower_bound(CellKey(0, fromRow)); it != m_cellFmt.end();) {
        moved.emplace_back(it->first, std::move(it->second));
        it = m_cellFmt.erase(it);
    }
    for (auto& [k, fmt] : moved) {
        const int row = int(k >> 32) + delta;
        const int col = int(k & 0xffffffffu);
        if (row >= 1 && row <= m_rows) m_cellFmt[CellKey(col, row)] = std::move(fmt);
    }
    std::vector<quint64> refused(m_refused.lower_bound(CellKey(0, fromRow)), m_refused.end());
    m_refused.erase(m_refused.lower_bound(CellKey(0, fromRow)), m_refused.end());
    for (const quint64 k : refused) {
        const int row = int(k >> 32) + delta;
        if (row >= 1 && row <= m_rows) m_refused.insert(CellKey(int(k & 0xffffffffu), row));
    }
    const auto shift = [&](CellSpan& s) {
        if (s.row >= fromRow)
            s.row += delta;
        else if (delta > 0 && s.row + s.rowCount > fromRow)
            s.rowCount += delta; // widened from inside
        if (s.row < 1 || s.row > m_rows) return false;
        s.rowCount = std::min(s.rowCount, m_rows - s.row + 1);
        return true;
    };
    rebuildSpans(m_spans, shift);
    rebuildSpans(m_rhSpans, shift);
}

void SpreadModel::insertRowsFixed(int row, int count) {
    announceRows();
    if (row < 1 || row > m_rows || count <= 0) return;
    count = std::min(count, m_rows - row + 1);
    beginResetModel();
    const size_t at = size_t(row - 1) * stride();
    m_text.insert(m_text.begin() + ptrdiff_t(at), size_t(count) * stride(), QString());
    m_text.resize(size_t(m_rows) * stride());
    m_rowHeight.insert(m_rowHeight.begin() + (row - 1), size_t(count), -1.f);
    m_rowHeight.resize(size_t(m_rows));
    m_rangeFmt.insertRows(row, count, m_rows);
    shiftRows(row, count);
    endResetModel();
}

void SpreadModel::deleteRowsFixed(int row, int count) {
    announceRows();
    if (row < 1 || row > m_rows || count <= 0) return;
    count = std::min(count, m_rows - row + 1);
    beginResetModel();
    const size_t at = size_t(row - 1) * stride();
    m_text.erase(m_text.begin() + ptrdiff_t(at), m_text.begin() + ptrdiff_t(at + size_t(count) * stride()));
    m_text.resize(size_t(m_rows) * stride());
    m_rowHeight.erase(m_rowHeight.begin() + (row - 1), m_rowHeight.begin() + (row - 1 + count));
    m_rowHeight.resize(size_t(m_rows), -1.f);
    // Formats and spans of the deleted rows go; the rest move up.
    m_cellFmt.erase(m_cellFmt.lower_bound(CellKey(0, row)), m_cellFmt.lower_bound(CellKey(0, row + count)));
    m_refused.erase(m_refused.lower_bound(CellKey(0, row)), m_refused.lower_bound(CellKey(0, row + count)));
    m_rangeFmt.deleteRows(row, count, m_rows);
    const auto drop = [&](CellSpan& s) {
        if (s.row >= row && s.row < row + count) return false;
        if (s.row < row && s.row + s.rowCount > row)
            s.rowCount = std::max(1, s.rowCount - std::min(count, s.row + s.rowCount - row));
        return true;
    };
    rebuildSpans(m_spans, drop);
    rebuildSpans(m_rhSpans, drop);
    shiftRows(row + count, -count);
    endResetModel();
}

QString SpreadModel::text(int col, int row) const {
    if (row == 0) return col >= 0 && col <= m_cols ? colHeaderText(0, col) : QString();
    if (row < 1 || row > m_rows) return {};
    if (col == 0) return rowHeaderText(m_rhCols - 1, row);
    if (col < 1 || col > m_cols) return {};
    return m_text[size_t(slotOf(col, row))];
}

void SpreadModel::setText(int col, int row, QString text, bool notify) {
    if (row == 0) {
        setColHeaderText(0, col, text);
        return;
    }
    if (col == 0) {
        setRowHeaderText(m_rhCols - 1, row, text);
        return;
    }
    if (row < 1 || row > m_rows || col < 1 || col > m_cols) return;
    // Only number and date cells reshape what they are given; look the kind up only then.
    const CellKind* kind = nullptr;
    if (!m_cellFmt.empty()) {
        auto it = m_cellFmt.find(CellKey(col, row));
        if (it != m_cellFmt.end() && it->second.kind) kind = &*it->second.kind;
    }
    if (!kind && m_rangeFmt.columnHasFormats(col)) {
        const CellFormat& range = m_rangeFmt.at(col, row);
        if (range.kind) kind = &*range.kind;
    }
    if (!kind) kind = m_colFmt[size_t(col)].kind ? &*m_colFmt[size_t(col)].kind : &*m_sheetFmt.kind;
    QString& slot = m_text[size_t(slotOf(col, row))];
    if (!m_refused.empty()) m_refused.erase(CellKey(col, row));
    slot = kind->type == CellKind::Number || kind->type == CellKind::Date ? shownAs(*kind, std::move(text))
                                                                          : std::move(text);
    if (notify && row <= m_viewRows) {
        const QModelIndex i = createIndex(row - 1, col - 1);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

QString SpreadModel::rowHeaderText(int index, int row) const {
    if (index < 0 || index >= m_rhCols || row < 1 || row > m_rows) return {};
    return m_text[size_t(row - 1) * stride() + index];
}

void SpreadModel::setRowHeaderText(int index, int row, const QString& text) {
    if (index < 0 || index >= m_rhCols || row < 1 || row > m_rows) return;
    m_text[size_t(row - 1) * stride() + index] = text;
    if (row <= m_viewRows) emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
}

QString SpreadModel::colHeaderText(int tier, int col) const {
    if (tier < 0 || tier >= colHeaderRows() || col < 0 || col > m_cols) return {};
    return m_colHeader[size_t(tier)][size_t(col)];
}

void SpreadModel::setColHeaderText(int tier, int col, const QString& text) {
    if (tier < 0 || tier >= colHeaderRows() || col < 0 || col > m_cols) return;
    m_colHeader[size_t(tier)][size_t(col)] = text;
    if (col >= 1) emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

QColor SpreadModel::colHeaderBackColor(int col) const {
    const auto it = m_colHeaderBack.find(col);
    return it == m_colHeaderBack.end() ? QColor() : it->second;
}

void SpreadModel::setColHeaderBackColor(int col, const QColor& color) {
    if (col < 1 || col > m_cols) return;
    m_colHeaderBack[col] = color;
    emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

QString SpreadModel::shownColHeader(int tier, int col) const {
    const QString own = colHeaderText(tier, col);
    if (!own.isEmpty() || tier != colHeaderRows() - 1 || col < 1 || !colHeaderAutoLetters) return own;
    return Sheet::columnName(col);
}

QString SpreadModel::shownRowHeader(int index, int row) const {
    const QString own = rowHeaderText(index, row);
    if (!own.isEmpty() || index != m_rhCols - 1 || !rowHeaderAutoNumbers) return own;
    return QString::number(row);
}

const CellFormat& SpreadModel::columnFormat(int col) const {
    static const CellFormat none;
    return col >= 1 && col <= m_cols ? m_colFmt[size_t(col)] : none;
}

void SpreadModel::setFormat(int col, int row, const CellFormat& format) {
    if (format.isEmpty()) return;
    if (col == -1 && row == -1) {
        const bool unitFont = format.fontName || format.fontSize;
        m_sheetFmt.mergeFrom(format);
        if (unitFont) {
            // The unit follows the sheet's font, and with it every width.
            m_unit.reset();
            emit layoutSettingsChanged();
        }
        for (auto& c : m_colFmt)
            c.clearWhere(format);
        m_rangeFmt.clearEverywhere(format);
        clearCellFormatsWhere(1, 1, m_cols, m_rows, &format);
    } else if (row == -1) {
        if (col < 1 || col > m_cols) return;
        m_colFmt[size_t(col)].mergeFrom(format);
        m_rangeFmt.clearColumnWhere(col, format);
        clearCellFormatsWhere(col, 1, col, m_rows, &format);
    } else if (col == -1) {
        setBlockFormat(1, row, m_cols, row, format);
        return;
    } else {
        if (col < 1 || col > m_cols || row < 1 || row > m_rows) return;
        m_cellFmt[CellKey(col, row)].mergeFrom(format);
        if (row <= m_viewRows) {
            const QModelIndex i = createIndex(row - 1, col - 1);
            emit dataChanged(i, i);
        }
        return;
    }
    refreshAll();
}

void SpreadModel::setBlockFormat(int col, int row, int col2, int row2, const CellFormat& format) {
    if (format.isEmpty()) return;
    if (col == -1) col = 1, col2 = m_cols;
    if (row == -1) row = 1, row2 = m_rows;
    col = std::max(col, 1), row = std::max(row, 1);
    col2 = std::min(col2, m_cols), row2 = std::min(row2, m_rows);
    if (col > col2 || row > row2) return;
    if (col == col2 && row == row2) {
        setFormat(col, row, format); // a cell's own
        return;
    }
    m_rangeFmt.merge(col, row, col2, row2, format);
    clearCellFormatsWhere(col, row, col2, row2, &format);
    if (row <= m_viewRows)
        emit dataChanged(createIndex(row - 1, col - 1),
                         createIndex(std::min(row2, m_viewRows) - 1, col2 - 1));
}

void SpreadModel::clearCellFormatsWhere(int col, int row, int col2, int row2, const CellFormat* mask) {
    if (m_cellFmt.empty()) return;
    const auto end = m_cellFmt.lower_bound(CellKey(0, row2 + 1));
    for (auto it = m_cellFmt.lower_bound(CellKey(0, row)); it != end;) {
        const int c = int(it->first & 0xffffffffu);
        if (c >= col && c <= col2) {
            if (mask) it->second.clearWhere(*mask);
            if (!mask || it->second.isEmpty()) {
                it = m_cellFmt.erase(it);
                continue;
            }
        }
        ++it;
    }
}

CellFormat SpreadModel::effectiveFormat(int col, int row) const {
    CellFormat f = m_sheetFmt;
    if (col >= 1 && col <= m_cols) {
        f.mergeFrom(m_colFmt[size_t(col)]);
        if (m_rangeFmt.columnHasFormats(col)) f.mergeFrom(m_rangeFmt.at(col, row));
    }
    if (!m_cellFmt.empty()) {
        auto it = m_cellFmt.find(CellKey(col, row));
        if (it != m_cellFmt.end()) f.mergeFrom(it->second);
    }
    return f;
}

QFont SpreadModel::cellFont(int col, int row) const {
    const CellFormat f = effectiveFormat(col, row);
    QFont font = m_baseFont;
    if (f.fontName && !f.fontName->isEmpty()) font.setFamily(*f.fontName);
    if (f.fontSize && *f.fontSize > 0) font.setPointSizeF(*f.fontSize);
    font.setBold(f.bold.value_or(false));
    font.setItalic(f.italic.value_or(false));
    font.setUnderline(f.underline.value_or(false));
    return font;
}

double SpreadModel::colWidth(int col) const {
    if (col == 0) return rowHeaderColWidth(0);
    if (col < 1 || col > m_cols) return 0;
    if (m_colHidden[size_t(col)]) return 0;
    const double w = m_colWidth[size_t(col)];
    return w < 0 ? m_defaultColWidth : w;
}

void SpreadModel::setColWidth(int col, double chars) {
    if (col == 0) {
        for (int k = 0; k < m_rhCols; ++k)
            m_rhWidth[size_t(k)] = chars;
    } else if (col == -1) {
        for (int c = 1; c <= m_cols; ++c)
            m_colWidth[size_t(c)] = chars;
    } else if (col >= 1 && col <= m_cols) {
        m_colWidth[size_t(col)] = chars;
    }
    emit layoutSettingsChanged();
}

double SpreadModel::rowHeaderColWidth(int index) const {
    if (index < 0 || index >= m_rhCols) return 0;
    const double w = m_rhWidth[size_t(index)];
    return w < 0 ? 4.0 : w;
}

void SpreadModel::setRowHeaderBold(int index, bool bold) {
    if (index < 0 || index >= 2) return;
    m_rhBold = bold ? (m_rhBold | (1u << index)) : (m_rhBold & ~(1u << index));
    emit layoutSettingsChanged();
}

void SpreadModel::setRowHeaderColWidth(int index, double chars) {
    if (index < 0 || index >= m_rhCols) return;
    m_rhWidth[size_t(index)] = chars;
    emit layoutSettingsChanged();
}

double SpreadModel::rowHeight(int row) const {
    if (row == 0) return colHeaderRowHeight(0);
    if (row < 1 || row > m_rows) return 0;
    const float h = m_rowHeight[size_t(row - 1)];
    return h < 0 ? m_defaultRowHeight : double(h);
}

void SpreadModel::setRowHeight(int row, double points) {
    if (row == 0) {
        for (int t = 0; t < colHeaderRows(); ++t)
            m_colHeaderHeight[size_t(t)] = points;
        emit layoutSettingsChanged();
    } else if (row == -1) {
        m_defaultRowHeight = points;
        std::fill(m_rowHeight.begin(), m_rowHeight.end(), -1.f);
        emit rowHeightChanged(-1);
    } else if (row >= 1 && row <= m_rows) {
        m_rowHeight[size_t(row - 1)] = float(points);
        emit rowHeightChanged(row);
    }
}

void SpreadModel::setDefaultRowHeight(double points) {
    m_defaultRowHeight = points;
}

double SpreadModel::colHeaderRowHeight(int tier) const {
    if (tier < 0 || tier >= colHeaderRows()) return 0;
    const double h = m_colHeaderHeight[size_t(tier)];
    return h < 0 ? 12.0 : h; // header rows do not follow the data rows' default
}

void SpreadModel::setColHeaderRowHeight(int tier, double points) {
    if (tier < 0 || tier >= colHeaderRows()) return;
    m_colHeaderHeight[size_t(tier)] = points;
    emit layoutSettingsChanged();
}

bool SpreadModel::colHidden(int col) const {
    if (col < 1 || col > m_cols) return false;
    return m_colHidden[size_t(col)] || (m_colWidth[size_t(col)] == 0);
}

void SpreadModel::setColHidden(int col, bool hidden) {
    if (col == -1) {
        for (int c = 1; c <= m_cols; ++c)
            m_colHidden[size_t(c)] = hidden;
    } else if (col >= 1 && col <= m_cols) {
        m_colHidden[size_t(col)] = hidden;
    }
    emit layoutSettingsChanged();
}

void SpreadModel::addSpan(int col, int row, int colCount, int rowCount) {
    addSpan(col, row, colCount, rowCount, nullptr, nullptr);
}

bool SpreadModel::addSpan(int col, int row, int colCount, int rowCount, QList<CellSpan>* removed,
                          CellSpan* added) {
    if (col < 1 || row < 1 || col > m_cols || row > m_rows || colCount < 1 || rowCount < 1) return false;
    const CellSpan span{col, row, std::min(colCount, m_cols - col + 1), std::min(rowCount, m_rows - row + 1)};
    const bool done = m_spans.add(span, removed);
    if (done && added) *added = span;
    ++m_spanEpoch;
    emit layoutSettingsChanged();
    return done;
}

void SpreadModel::removeSpan(int col, int row) {
    if (!m_spans.remove(col, row)) return;
    ++m_spanEpoch;
    emit layoutSettingsChanged();
}

QList<CellSpan> SpreadModel::spansIn(int col, int row, int col2, int row2) const {
    if (col > col2 || row > row2) return {};
    return m_spans.overlapping({col, row, col2 - col + 1, row2 - row + 1});
}

void SpreadModel::addRowHeaderSpan(int index, int row, int colCount, int rowCount) {
    if (index < 0 || index >= m_rhCols || row < 1 || row > m_rows) return;
    m_rhSpans.add({index, row, std::min(colCount, m_rhCols - index), std::min(rowCount, m_rows - row + 1)});
    emit layoutSettingsChanged();
}

void SpreadModel::addColHeaderSpan(int tier, int col, int colCount, int tierCount) {
    if (tier < 0 || tier >= colHeaderRows() || col < 1 || col > m_cols) return;
    m_chSpans.add(
        {col, tier, std::min(colCount, m_cols - col + 1), std::min(tierCount, colHeaderRows() - tier)});
    emit layoutSettingsChanged();
}

const CellSpan* SpreadModel::rowHeaderSpanAt(int index, int row) const {
    return m_rhSpans.at(index, row);
}

const CellSpan* SpreadModel::colHeaderSpanAt(int tier, int col) const {
    return m_chSpans.at(col, tier);
}

void SpreadModel::clearRange(int col, int row, int col2, int row2, bool dataOnly) {
    if (col == -1) col = 1, col2 = m_cols;
    if (row == -1) row = 1, row2 = m_rows;
    col = std::max(col, 1), row = std::max(row, 1);
    col2 = std::min(col2, m_cols), row2 = std::min(row2, m_rows);
    if (col > col2 || row > row2) return;
    for (int r = row; r <= row2; ++r)
        for (int c = col; c <= col2; ++c)
            m_text[size_t(slotOf(c, r))].clear();
    std::erase_if(m_refused, [&](quint64 k) {
        const int r = int(k >> 32), c = int(k & 0xffffffffu);
        return r >= row && r <= row2 && c >= col && c <= col2;
    });
    if (!dataOnly) {
        clearCellFormatsWhere(col, row, col2, row2, nullptr);
        m_rangeFmt.erase(col, row, col2, row2);
    }
    if (row <= m_viewRows)
        emit dataChanged(createIndex(row - 1, col - 1),
                         createIndex(std::min(row2, m_viewRows) - 1, col2 - 1));
}

void SpreadModel::clearAll() {
    beginResetModel();
    m_rows = 0;
    m_cols = 0;
    m_rhCols = 1;
    m_text.clear();
    m_rowHeight.clear();
    m_colWidth.assign(1, -1);
    m_colHidden.assign(1, false);
    m_colFmt.assign(1, CellFormat());
    m_rangeFmt.clear();
    m_rangeFmt.setColumnCount(0);
    m_rhWidth.assign(1, -1);
    m_rhBold = 0;
    m_colHeader.assign(1, std::vector<QString>(1));
    m_colHeaderHeight.assign(1, -1);
    m_cellFmt.clear();
    m_refused.clear();
    m_spans.clear();
    m_rhSpans.clear();
    m_chSpans.clear();
    ++m_spanEpoch;
    m_viewRows = 0;
    const CellFormat fresh = SpreadModel().m_sheetFmt;
    m_sheetFmt = fresh;
    m_unit.reset();
    m_defaultColWidth = 9;
    m_defaultRowHeight = 12;
    endResetModel();
    emit layoutSettingsChanged();
}

void SpreadModel::refreshAll() {
    if (m_viewRows > 0 && m_cols > 0)
        emit dataChanged(createIndex(0, 0), createIndex(m_viewRows - 1, m_cols - 1));
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, m_cols - 1));
}

int SpreadModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_viewRows;
}
int SpreadModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_cols;
}

QVariant SpreadModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid()) return {};
    const int col = idx.column() + 1, row = idx.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_text[size_t(slotOf(col, row))];
    case Qt::FontRole:
        return cellFont(col, row);
    case Qt::TextAlignmentRole: {
        const CellFormat f = effectiveFormat(col, row);
        return int(f.hAlign.value_or(Qt::AlignLeft) | f.vAlign.value_or(Qt::AlignVCenter));
    }
    case Qt::BackgroundRole: {
        const CellFormat f = effectiveFormat(col, row);
        return f.backColor ? QVariant(*f.backColor) : QVariant();
    }
    case Qt::ForegroundRole: {
        const CellFormat f = effectiveFormat(col, row);
        return f.foreColor ? QVariant(*f.foreColor) : QVariant();
    }
    case BordersRole:
        return effectiveFormat(col, row).borders.value_or(0);
    default:
        return {};
    }
}

bool SpreadModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (!idx.isValid() || role != Qt::EditRole) return false;
    const int col = idx.column() + 1, row = idx.row() + 1;
    const CellFormat f = effectiveFormat(col, row);
    if (f.locked.value_or(false) || !m_editable) return false;
    QString& slot = m_text[size_t(slotOf(col, row))];
    const QString typed = value.toString();
    // An editor left as it was opened changes nothing, whatever the cell would make of its text.
    if (typed == slot) return true;
    // A text cell's limit is for typing: a stored text longer than it is edited whole, not cut.
    CellKind kind = *f.kind;
    if (kind.type == CellKind::Text && kind.maxLength > 0 && slot.size() > kind.maxLength)
        kind.maxLength = int(slot.size());
    const quint64 key = CellKey(col, row);
    std::optional<QString> accepted = acceptInput(kind, typed);
    if (accepted) {
        m_refused.erase(key);
    } else {
        // A number or date the cell refuses stays as typed, never replaced behind the user's back;
        // the save that meets it says why.
        if (kind.type != CellKind::Number && kind.type != CellKind::Date) return false;
        m_refused.insert(key);
        accepted = typed;
    }
    if (slot == *accepted) return true;
    slot = *accepted;
    emit dataChanged(idx, idx, {Qt::DisplayRole, Qt::EditRole});
    emit userChanged(col, row);
    return true;
}

QList<QPoint> SpreadModel::refusedCells() const {
    QList<QPoint> cells;
    for (const quint64 k : m_refused)
        cells.append(QPoint(int(k & 0xffffffffu), int(k >> 32)));
    return cells;
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable && !effectiveFormat(idx.column() + 1, idx.row() + 1).locked.value_or(false))
        fl |= Qt::ItemIsEditable;
    return fl;
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return shownColHeader(colHeaderRows() - 1, section + 1);
    return shownRowHeader(m_rhCols - 1, section + 1);
}

// Commas that group the whole part of a number in threes ("1,234,567.5"): the text without them.
// Any other comma leaves the text as it is, and so no number.
static QString withoutGrouping(QString t) {
    const qsizetype first = t.indexOf(u',');
    if (first < 0) return t;
    const qsizetype sign = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    qsizetype end = t.indexOf(u'.');
    if (end < 0) end = t.size();
    // One to three digits before the first comma, then exactly three between commas; none after the
    // point.
    if (first > end || first - sign < 1 || first - sign > 3) return t;
    for (qsizetype i = sign; i < end; ++i) {
        const bool commaHere = (end - i) % 4 == 0;
        if (commaHere != (t[i] == u',')) return t;
        if (!commaHere && (t[i] < u'0' || t[i] > u'9')) return t;
    }
    t.remove(QLatin1Char(','));
    return t;
}

// A number cell's text as a number, its thousands separators left out; nothing for a text that
// is no number and for "nan", "inf" or a number beyond a double, which the reader takes too.
static std::optional<double> finiteNumber(const QString& text) {
    const QString t = withoutGrouping(text.trimmed());
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A date a user gives: a stored form (its time left out), or one written with points, as
// "2008年1月5日" or as eight digits.
static QDate typedDate(const QString& text) {
    if (const QDate d = StoredDate::DateOf(text); d.isValid()) return d;
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})(?:[.年](\\d{1,2})[.月](\\d{1,2})日?|(\\d{2})(\\d{2}))\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    const bool compact = m.capturedLength(4) > 0;
    return QDate(m.captured(1).toInt(), m.captured(compact ? 4 : 2).toInt(),
                 m.captured(compact ? 5 : 3).toInt());
}

namespace {

// A number as lists write it, a whole number or one with the cell's decimals, needs no reading as a
// double to show as the cell shows it: it stays as it is or gets its zeros. Any other text is read,
// and so are amounts so large (or a zero so negative) that the reading would change them.
enum class Plain { No, AsItIs, WantsZeros };
Plain plainNumber(QStringView t, int decimals) {
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    const qsizetype first = i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
        ++i;
    const qsizetype whole = i - first;
    if (whole == 0 || whole > 13 || (whole > 1 && t[first] == u'0') || (first == 1 && t[first] == u'0'))
        return Plain::No;
    if (i == t.size()) return decimals > 0 ? Plain::WantsZeros : Plain::AsItIs;
    if (decimals <= 0 || t[i] != u'.' || t.size() - i - 1 != decimals) return Plain::No;
    for (++i; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9') return Plain::No;
    return Plain::AsItIs;
}

// The text as a cell of that kind shows it.
QString shownAs(const CellKind& kind, QString text) {
    if (text.isEmpty()) return text;
    if (kind.type == CellKind::Number) {
        switch (plainNumber(text, kind.decimals)) {
        case Plain::AsItIs:
            return text;
        case Plain::WantsZeros:
            // A text of the caller's own grows where it is.
            text.append(u'.');
            text.resize(text.size() + kind.decimals, u'0');
            return text;
        case Plain::No:
            break;
        }
        const std::optional<double> v = finiteNumber(text);
        return v ? QString::number(*v, 'f', kind.decimals) : text;
    }
    if (kind.type == CellKind::Date) {
        // What the program writes is stored data: a text that is no date is shown as it is.
        const QDate d = StoredDate::DateOf(text);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : text;
    }
    return text;
}

} // namespace

QString SpreadModel::normalise(const CellKind& kind, const QString& text) {
    return shownAs(kind, text);
}

std::optional<QString> SpreadModel::acceptInput(const CellKind& kind, const QString& text) {
    switch (kind.type) {
    case CellKind::Text:
        return kind.maxLength > 0 ? ModCommon::LeftWhole(text, kind.maxLength) : text;
    case CellKind::Number: {
        if (text.trimmed().isEmpty()) return QString();
        const std::optional<double> v = typedNumber(kind, text);
        if (!v) return std::nullopt;
        return QString::number(*v, 'f', kind.decimals);
    }
    case CellKind::Date: {
        if (text.trimmed().isEmpty()) return QString();
        const QDate d = typedDate(text);
        if (!d.isValid()) return std::nullopt;
        if (kind.minDate.isValid() && d < kind.minDate) return std::nullopt;
        if (kind.maxDate.isValid() && d > kind.maxDate) return std::nullopt;
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case CellKind::ComboBox:
        if (text.isEmpty() || kind.items.contains(text)) return text;
        return std::nullopt;
    }
    return text;
}

std::optional<double> SpreadModel::typedNumber(const CellKind& kind, const QString& text) {
    const QString t = withoutGrouping(text.trimmed());
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    qsizetype digits = 0, decimals = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        ++digits;
    if (i < t.size() && t[i] == u'.')
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            ++decimals;
    if (i != t.size() || digits + decimals == 0 || decimals > std::max(kind.decimals, 0)) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < kind.minValue || v > kind.maxValue) return std::nullopt;
    return v;
}

QFont SpreadModel::unitFont() const {
    QFont font = m_baseFont;
    if (m_sheetFmt.fontName && !m_sheetFmt.fontName->isEmpty()) font.setFamily(*m_sheetFmt.fontName);
    if (m_sheetFmt.fontSize && *m_sheetFmt.fontSize > 0) font.setPointSizeF(*m_sheetFmt.fontSize);
    return font;
}

const CharUnit& SpreadModel::charUnit() const {
    if (!m_unit) m_unit = CharUnit(unitFont(), m_cellPadding);
    return *m_unit;
}

void SpreadModel::setCellPadding(double pixels) {
    if (pixels == m_cellPadding) return;
    m_cellPadding = pixels;
    m_unit.reset();
    emit layoutSettingsChanged();
}

namespace {
bool setsFont(const CellFormat& f) {
    return f.fontName || f.fontSize || f.bold || f.italic || f.underline;
}
} // namespace

std::vector<double> SpreadModel::widestTexts(TextWidths& widths,
                                             const std::function<QFont(const QFont&)>& deviceFont) const {
    std::vector<double> widest(size_t(m_cols) + 1, 0);
    // Columns where some cells carry a font of their own are measured cell by cell; the others in
    // the one font of the column.
    std::vector<bool> ownFonts(size_t(m_cols) + 1, false);
    for (const auto& [key, format] : m_cellFmt) {
        const int c = int(key & 0xffffffffu);
        if (c >= 1 && c <= m_cols && setsFont(format)) ownFonts[size_t(c)] = true;
    }
    for (int c = 1; c <= m_cols; ++c) {
        if (colHidden(c)) continue;
        const bool byCell = ownFonts[size_t(c)] || m_rangeFmt.columnHasFormats(c);
        const int columnFont = byCell ? -1 : widths.font(deviceFont(cellFont(c, 1)));
        double best = 0;
        int bestFont = columnFont;
        const QString* bestText = nullptr;
        for (int r = 1; r <= m_rows; ++r) {
            const QString& text = m_text[size_t(slotOf(c, r))];
            if (text.isEmpty()) continue;
            if (!m_spans.isEmpty()) {
                const CellSpan* s = m_spans.at(c, r);
                if (s && s->colCount > 1) continue;
            }
            const int font = byCell ? widths.font(deviceFont(cellFont(c, r))) : columnFont;
            const double w = widths.sum(font, text);
            if (w > best) best = w, bestFont = font, bestText = &text;
        }
        if (bestText) widest[size_t(c)] = std::max(best, widths.whole(bestFont, *bestText));
    }
    return widest;
}

int SpreadModel::bordersAt(int col, int row) const {
    if (col < 1 || col > m_cols || row < 1 || row > m_rows) return 0;
    if (!m_cellFmt.empty()) {
        auto it = m_cellFmt.find(CellKey(col, row));
        if (it != m_cellFmt.end() && it->second.borders) return *it->second.borders;
    }
    if (m_rangeFmt.columnHasFormats(col)) {
        const CellFormat& range = m_rangeFmt.at(col, row);
        if (range.borders) return *range.borders;
    }
    const CellFormat& column = m_colFmt[size_t(col)];
    if (column.borders) return *column.borders;
    return m_sheetFmt.borders.value_or(0);
}
