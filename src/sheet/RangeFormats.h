#pragma once

#include "sheet/CellFormat.h"

#include <map>
#include <unordered_map>
#include <vector>

// Formats set on blocks and rows of a grid, stored as runs of rows in each column they cover: a
// border on a million rows is one run per column, however many cells it covers. Every distinct
// format is kept once and the runs refer to it. Rows and columns count from 1.
//
// A column's runs end with an empty run right after the last formatted row, so rows added at the
// end start without a format, as they always have.
class RangeFormats {
public:
    // Columns past the count drop; new columns start without a format.
    void setColumnCount(int cols);
    // Rows past the count drop.
    void setRowCount(int rows);
    void clear();
    bool isEmpty() const;

    // What the block's cells take (inclusive, within the grid).
    void merge(int col, int row, int col2, int row2, const CellFormat& format);
    // Drops the members `mask` sets from the block's cells, or from a whole column, or everywhere.
    void clearWhere(int col, int row, int col2, int row2, const CellFormat& mask);
    void clearColumnWhere(int col, const CellFormat& mask);
    void clearEverywhere(const CellFormat& mask);
    // Leaves the block's cells without a format.
    void erase(int col, int row, int col2, int row2);

    // The format the cell's block or row gives it; an empty format where none does.
    const CellFormat& at(int col, int row) const;
    // Whether any block or row of the column has a format (the quick way past a plain column).
    bool columnHasFormats(int col) const;

    // Rows inserted at `row` start without a format and the rows below move down; rows pushed past
    // rowCount drop. Deleted rows take their formats along; the rows left empty at the end have none.
    void insertRows(int row, int count, int rowCount);
    void deleteRows(int row, int count, int rowCount);

    // Runs held (for the tests).
    int runCount() const;

private:
    using Runs = std::map<int, int>; // first row -> format id (0 none); a run lasts to the next one
    template <typename Change> void change(int col, int row, int col2, int row2, Change&& how);
    template <typename Change> void changeAll(Runs& runs, Change&& how);
    int intern(const CellFormat& format);
    static int idAt(const Runs& runs, int row);
    static void normalise(Runs& runs, Runs::iterator from, Runs::iterator to);
    static void normalise(Runs& runs) { normalise(runs, runs.begin(), runs.end()); }
    static void cut(Runs& runs, int lastRow); // drops runs below lastRow, ends the last run after it

    std::vector<Runs> m_cols{1}; // index 1..columns
    std::vector<CellFormat> m_table{CellFormat()};
    std::unordered_multimap<size_t, int> m_lookup;
};
