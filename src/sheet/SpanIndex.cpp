#include "sheet/SpanIndex.h"

#include <algorithm>

bool SpanIndex::add(const CellSpan& span, QList<CellSpan>* removed) {
    removeOverlapping(span, removed);
    if (span.colCount < 1 || span.rowCount < 1 || (span.colCount == 1 && span.rowCount == 1)) return false;
    const auto [it, inserted] = m_spans.emplace(CellKey(span.col, span.row), span);
    if (!inserted) return false; // cannot happen: the block at that cell was just taken out
    for (int c = span.col; c < span.col + span.colCount; ++c)
        m_columns[c].emplace(span.row, &it->second);
    m_listValid = false;
    return true;
}

bool SpanIndex::remove(int col, int row) {
    const auto it = m_spans.find(CellKey(col, row));
    if (it == m_spans.end()) return false;
    const CellSpan& s = it->second;
    for (int c = s.col; c < s.col + s.colCount; ++c) {
        const auto column = m_columns.find(c);
        if (column == m_columns.end()) continue;
        column->second.erase(s.row);
        if (column->second.empty()) m_columns.erase(column);
    }
    m_spans.erase(it);
    m_listValid = false;
    return true;
}

void SpanIndex::removeOverlapping(const CellSpan& area, QList<CellSpan>* removed) {
    if (m_spans.empty()) return;
    const QList<CellSpan> hit = overlapping(area);
    for (const CellSpan& s : hit)
        remove(s.col, s.row);
    if (removed) *removed += hit;
}

const CellSpan* SpanIndex::at(int col, int row) const {
    const auto column = m_columns.find(col);
    if (column == m_columns.end()) return nullptr;
    auto it = column->second.upper_bound(row);
    if (it == column->second.begin()) return nullptr;
    const CellSpan* s = std::prev(it)->second;
    return row < s->row + s->rowCount ? s : nullptr;
}

QList<CellSpan> SpanIndex::overlapping(const CellSpan& area) const {
    QList<CellSpan> out;
    if (m_spans.empty() || area.colCount < 1 || area.rowCount < 1) return out;
    const int lastCol = area.col + area.colCount - 1;
    const int firstRow = area.row, lastRow = area.row + area.rowCount - 1;
    // A block covering several of the columns is met in each; it is taken in the first of them.
    auto take = [&](int column, const CellSpan* s) {
        if (column == std::max(s->col, area.col)) out << *s;
    };
    for (auto column = m_columns.lower_bound(area.col); column != m_columns.end() && column->first <= lastCol;
         ++column) {
        const auto& rows = column->second;
        auto it = rows.upper_bound(firstRow);
        if (it != rows.begin()) {
            const CellSpan* above = std::prev(it)->second;
            if (above->row + above->rowCount > firstRow) take(column->first, above);
        }
        for (; it != rows.end() && it->first <= lastRow; ++it)
            take(column->first, it->second);
    }
    std::sort(out.begin(), out.end(), [](const CellSpan& a, const CellSpan& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return out;
}

void SpanIndex::clear() {
    m_spans.clear();
    m_columns.clear();
    m_list.clear();
    m_listValid = true;
}

const QList<CellSpan>& SpanIndex::list() const {
    if (!m_listValid) {
        m_list.clear();
        m_list.reserve(qsizetype(m_spans.size()));
        for (const auto& entry : m_spans)
            m_list << entry.second;
        m_listValid = true;
    }
    return m_list;
}
