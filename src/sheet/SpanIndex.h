#pragma once

#include <QList>
#include <map>

// A merged block; col/row is its top-left cell.
struct CellSpan {
    int col = 1, row = 1, colCount = 1, rowCount = 1;
    bool contains(int c, int r) const {
        return c >= col && c < col + colCount && r >= row && r < row + rowCount;
    }
    bool overlaps(const CellSpan& o) const {
        return col < o.col + o.colCount && o.col < col + colCount && row < o.row + o.rowCount &&
               o.row < row + rowCount;
    }
    bool operator==(const CellSpan&) const = default;
};

// One number for a cell, in the order of rows and then columns: the key of the maps that keep
// cells (the grid's cell formats, merged blocks by their top-left cells).
inline quint64 CellKey(int col, int row) {
    return (quint64(quint32(row)) << 32) | quint32(col);
}

// Merged blocks that never overlap, found by any of their cells in logarithmic time. Each block is
// kept once by its top-left cell and listed in every column it covers by its first row; within one
// column the blocks are disjoint runs of rows, so the block holding a cell is the run that starts
// last at or above it. Adding, removing and finding a block cost log n per column it covers.
class SpanIndex {
public:
    SpanIndex() = default;
    SpanIndex(const SpanIndex&) = delete; // the column lists point into the blocks
    SpanIndex& operator=(const SpanIndex&) = delete;

    // Adds the block after taking out every block it overlaps (appended to *removed); a block of
    // one cell only takes out. Answers whether a block was added.
    bool add(const CellSpan& span, QList<CellSpan>* removed = nullptr);
    // Takes out the block whose top-left cell this is; false when there is none.
    bool remove(int col, int row);
    // Takes out every block that overlaps the area.
    void removeOverlapping(const CellSpan& area, QList<CellSpan>* removed = nullptr);
    // The block that holds the cell, or nullptr; valid until the index next changes.
    const CellSpan* at(int col, int row) const;
    // The blocks that overlap the area, by row and then column of their top-left cells.
    QList<CellSpan> overlapping(const CellSpan& area) const;

    bool isEmpty() const { return m_spans.empty(); }
    int size() const { return int(m_spans.size()); }
    void clear();
    // Every block, by row and then column of its top-left cell; kept until the index next changes.
    const QList<CellSpan>& list() const;

private:
    std::map<quint64, CellSpan> m_spans;                     // by top-left cell, row first
    std::map<int, std::map<int, const CellSpan*>> m_columns; // column -> first row -> block
    mutable QList<CellSpan> m_list;
    mutable bool m_listValid = true;
};
