#include "sheet/RangeFormats.h"

#include <QHash>
#include <algorithm>

namespace {

// Equal formats hash alike; a few members are enough to keep the buckets small.
size_t hashOf(const CellFormat& f) {
    size_t h = 0;
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(f.locked ? 1 + size_t(*f.locked) : 0);
    mix(f.hAlign ? 3 + size_t(*f.hAlign) : 0);
    mix(f.vAlign ? 3 + size_t(*f.vAlign) : 0);
    mix(f.fontName ? 1 + qHash(*f.fontName) : 0);
    mix(f.fontSize ? 1 + qHash(*f.fontSize) : 0);
    mix(f.bold ? 1 + size_t(*f.bold) : 0);
    mix(f.borders ? 1 + size_t(*f.borders) : 0);
    mix(f.backColor ? 1 + size_t(f.backColor->rgba()) : 0);
    mix(f.kind ? 1 + size_t(f.kind->type) * 131 + size_t(f.kind->maxLength) : 0);
    return h;
}

} // namespace

int RangeFormats::intern(const CellFormat& format) {
    if (format.isEmpty()) return 0;
    const size_t h = hashOf(format);
    for (auto [it, end] = m_lookup.equal_range(h); it != end; ++it)
        if (m_table[size_t(it->second)] == format) return it->second;
    m_table.push_back(format);
    const int id = int(m_table.size()) - 1;
    m_lookup.emplace(h, id);
    return id;
}

int RangeFormats::idAt(const Runs& runs, int row) {
    const auto it = runs.upper_bound(row);
    return it == runs.begin() ? 0 : std::prev(it)->second;
}

void RangeFormats::normalise(Runs& runs, Runs::iterator from, Runs::iterator to) {
    // A run that takes the format of the run before it is no run of its own.
    int before = from == runs.begin() ? 0 : std::prev(from)->second;
    for (auto it = from; it != to;) {
        if (it->second == before) {
            it = runs.erase(it);
        } else {
            before = it->second;
            ++it;
        }
    }
}

void RangeFormats::cut(Runs& runs, int lastRow) {
    runs.erase(runs.upper_bound(lastRow), runs.end());
    if (!runs.empty() && runs.rbegin()->second != 0) runs.emplace(lastRow + 1, 0);
}

template <typename Change> void RangeFormats::change(int col, int row, int col2, int row2, Change&& how) {
    col = std::max(col, 1);
    col2 = std::min(col2, int(m_cols.size()) - 1);
    row = std::max(row, 1);
    if (col > col2 || row > row2) return;
    // Each distinct format of the block is changed once, whatever number of runs and columns hold it.
    std::unordered_map<int, int> changed;
    auto changedId = [&](int id) {
        if (const auto it = changed.find(id); it != changed.end()) return it->second;
        CellFormat f = m_table[size_t(id)];
        how(f);
        const int to = intern(f);
        changed.emplace(id, to);
        return to;
    };
    for (int c = col; c <= col2; ++c) {
        Runs& runs = m_cols[size_t(c)];
        if (runs.empty() && changedId(0) == 0) continue;
        if (!runs.count(row2 + 1)) runs.emplace(row2 + 1, idAt(runs, row2 + 1));
        if (!runs.count(row)) runs.emplace(row, idAt(runs, row));
        auto first = runs.find(row);
        for (auto it = first; it != runs.end() && it->first <= row2; ++it)
            it->second = changedId(it->second);
        normalise(runs, first == runs.begin() ? first : std::prev(first), runs.upper_bound(row2 + 1));
    }
}

template <typename Change> void RangeFormats::changeAll(Runs& runs, Change&& how) {
    if (runs.empty()) return;
    std::unordered_map<int, int> changed;
    for (auto& run : runs) {
        auto it = changed.find(run.second);
        if (it == changed.end()) {
            CellFormat f = m_table[size_t(run.second)];
            how(f);
            it = changed.emplace(run.second, intern(f)).first;
        }
        run.second = it->second;
    }
    normalise(runs);
}

void RangeFormats::setColumnCount(int cols) {
    m_cols.resize(size_t(std::max(cols, 0)) + 1);
}

void RangeFormats::setRowCount(int rows) {
    for (Runs& runs : m_cols)
        if (!runs.empty()) cut(runs, std::max(rows, 0));
}

void RangeFormats::clear() {
    const size_t cols = m_cols.size();
    m_cols.assign(cols, Runs());
    m_table.assign(1, CellFormat());
    m_lookup.clear();
}

bool RangeFormats::isEmpty() const {
    return std::all_of(m_cols.begin(), m_cols.end(), [](const Runs& r) { return r.empty(); });
}

void RangeFormats::merge(int col, int row, int col2, int row2, const CellFormat& format) {
    if (format.isEmpty()) return;
    change(col, row, col2, row2, [&](CellFormat& f) { f.mergeFrom(format); });
}

void RangeFormats::clearWhere(int col, int row, int col2, int row2, const CellFormat& mask) {
    change(col, row, col2, row2, [&](CellFormat& f) { f.clearWhere(mask); });
}

void RangeFormats::clearColumnWhere(int col, const CellFormat& mask) {
    if (col < 1 || size_t(col) >= m_cols.size()) return;
    changeAll(m_cols[size_t(col)], [&](CellFormat& f) { f.clearWhere(mask); });
}

void RangeFormats::clearEverywhere(const CellFormat& mask) {
    for (Runs& runs : m_cols)
        changeAll(runs, [&](CellFormat& f) { f.clearWhere(mask); });
}

void RangeFormats::erase(int col, int row, int col2, int row2) {
    change(col, row, col2, row2, [](CellFormat& f) { f = CellFormat(); });
}

const CellFormat& RangeFormats::at(int col, int row) const {
    if (col < 1 || size_t(col) >= m_cols.size()) return m_table[0];
    const Runs& runs = m_cols[size_t(col)];
    return runs.empty() ? m_table[0] : m_table[size_t(idAt(runs, row))];
}

bool RangeFormats::columnHasFormats(int col) const {
    return col >= 1 && size_t(col) < m_cols.size() && !m_cols[size_t(col)].empty();
}

void RangeFormats::insertRows(int row, int count, int rowCount) {
    if (row < 1 || count <= 0) return;
    for (Runs& runs : m_cols) {
        if (runs.empty()) continue;
        Runs moved;
        const int atRow = idAt(runs, row);
        for (const auto& [first, id] : runs)
            moved.emplace(first < row ? first : first + count, id);
        moved[row] = 0;                    // the inserted rows
        moved.emplace(row + count, atRow); // what was at `row` goes on below them
        cut(moved, rowCount);
        normalise(moved);
        runs.swap(moved);
    }
}

void RangeFormats::deleteRows(int row, int count, int rowCount) {
    if (row < 1 || count <= 0) return;
    const int tail = rowCount - count + 1; // the first of the rows left empty at the end
    for (Runs& runs : m_cols) {
        if (runs.empty()) continue;
        Runs moved;
        const int after = idAt(runs, row + count);
        for (const auto& [first, id] : runs) {
            if (first < row)
                moved.emplace(first, id);
            else if (first >= row + count)
                moved.emplace(first - count, id);
        }
        moved[row] = after;
        moved.erase(moved.upper_bound(tail), moved.end());
        moved[std::max(tail, 1)] = 0;
        normalise(moved);
        runs.swap(moved);
    }
}

int RangeFormats::runCount() const {
    size_t n = 0;
    for (const Runs& runs : m_cols)
        n += runs.size();
    return int(n);
}
