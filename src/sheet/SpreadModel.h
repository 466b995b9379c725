#pragma once

#include "sheet/CellFormat.h"
#include "sheet/CharUnit.h"
#include "sheet/RangeFormats.h"
#include "sheet/SpanIndex.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

// Print settings a sheet carries (margins in twips, 1440 an inch).
struct PageSetup {
    double marginTop = 0, marginLeft = 0, marginRight = 0, marginBottom = 0;
    int orientation = 0;         // 0 the default (portrait), 1 portrait, 2 landscape
    QString header, footer;      // with the header/footer codes
    bool printBorder = true;     // an outline around the printed cells
    bool printGrid = true;       // the cell grid lines
    bool printColHeaders = true; // column header rows
    bool printRowHeaders = true; // row header columns
    bool printColor = false;     // colours as they are; otherwise shades of grey
    bool operator==(const PageSetup&) const = default;
};

// A whole sheet as a saved layout or a workbook sheet brings it: what the grid takes in one piece
// when it loads a saved sheet. Rows and columns count from 1.
struct SheetContent {
    struct Cell {
        int col = 1, row = 1;
        QString text;
        CellFormat format;
    };
    int colCount = 0, rowCount = 0;
    QList<Cell> cells;                // only cells with text or a format
    QList<CellSpan> spans;            // merged blocks of data cells
    std::map<int, double> colWidths;  // column -> width in characters; 0 hides the column
    std::map<int, double> rowHeights; // row -> height in points
    double defaultColWidth = 9;
    double defaultRowHeight = 12;
    CellFormat defaultFormat; // applies to every cell that does not say otherwise
    bool showColHeaders = false;
    bool showRowHeaders = false;
    PageSetup page;
};

// The cells of a grid: text stored densely (one QString per cell of the row-header columns and the
// data columns), formats by range: the whole sheet, a column, runs of rows for blocks and rows, and
// a cell's own format on top, each member taken from the narrowest setting that has it. Merged
// blocks are indexed by cell. Rows and columns count from 1 here as in the grid; the Qt model
// indexes are the same counts less one.
class TextWidths;

class SpreadModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { BordersRole = Qt::UserRole + 1, KindRole };

    explicit SpreadModel(QObject* parent = nullptr);

    // --- sizes ---
    int maxRows() const { return m_rows; }
    int maxCols() const { return m_cols; }
    void setMaxRows(int rows);
    void setMaxCols(int cols);
    int rowHeaderCols() const { return m_rhCols; }
    void setRowHeaderCols(int count);
    int colHeaderRows() const { return int(m_colHeader.size()); }
    void setColHeaderRows(int count);

    // Rows inserted or deleted inside a fixed row count: inserting pushes the last rows out,
    // deleting leaves empty rows at the end.
    void insertRowsFixed(int row, int count);
    void deleteRowsFixed(int row, int count);

    // --- filling from a forward-only reader ---
    // Adds an empty row at the end and answers its number (amortised constant time; the texts go in
    // with setText(col, row, text, false)). Appended rows reach the views in one insert, at
    // announceRows(); until then rowCount() leaves them out while maxRows() counts them.
    int appendRow();
    void announceRows();

    // --- text ---
    QString text(int col, int row) const;
    // Stores the text as code writes it: a number cell keeps two decimals, a date cell Y-M-D.
    void setText(int col, int row, QString text, bool notify = true);
    QString rowHeaderText(int index, int row) const;
    void setRowHeaderText(int index, int row, const QString& text);
    QString colHeaderText(int tier, int col) const;
    void setColHeaderText(int tier, int col, const QString& text);
    // The text a header cell shows: its own, or the letter/number when the header has none.
    QString shownColHeader(int tier, int col) const;
    QString shownRowHeader(int index, int row) const;
    bool colHeaderAutoLetters = true;
    bool rowHeaderAutoNumbers = true;

    // --- formats ---
    // col or row -1 stands for all. Setting a wider range drops what narrower ones said. A whole row
    // is stored once, as a block across the columns.
    void setFormat(int col, int row, const CellFormat& format);
    // A block (inclusive), stored once for the block whatever its size.
    void setBlockFormat(int col, int row, int col2, int row2, const CellFormat& format);
    // The one lookup of what a cell shows: sheet, column, block or row, then the cell's own format.
    CellFormat effectiveFormat(int col, int row) const;
    const CellFormat& sheetFormat() const { return m_sheetFmt; }
    const std::map<quint64, CellFormat>& cellFormats() const { return m_cellFmt; }
    const CellFormat& columnFormat(int col) const;
    // What the blocks and rows set on the cell (no sheet, column or cell format).
    const CellFormat& rangeFormat(int col, int row) const { return m_rangeFmt.at(col, row); }
    const RangeFormats& rangeFormats() const { return m_rangeFmt; }
    QFont cellFont(int col, int row) const;
    QFont baseFont() const { return m_baseFont; }

    // --- layout ---
    double colWidth(int col) const; // characters; col 0: the first row-header column
    void setColWidth(int col, double chars);
    double rowHeaderColWidth(int index) const;
    void setRowHeaderColWidth(int index, double chars);
    // Bold labels in one row-header column (group labels of the record sheets).
    bool rowHeaderBold(int index) const { return index >= 0 && index < 2 && (m_rhBold >> index & 1u); }
    void setRowHeaderBold(int index, bool bold);
    // The background of one column's header cells; invalid for the header's own colour.
    QColor colHeaderBackColor(int col) const;
    void setColHeaderBackColor(int col, const QColor& color);
    double defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(double chars) { m_defaultColWidth = chars; }
    double rowHeight(int row) const; // points; row 0: each column-header row
    void setRowHeight(int row, double points);
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double points);
    double colHeaderRowHeight(int tier) const;
    void setColHeaderRowHeight(int tier, double points);
    bool isRowHeightCustom(int row) const { return row >= 1 && row <= m_rows && m_rowHeight[row - 1] >= 0; }
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);

    // --- spans: a span that overlaps others replaces them ---
    void addSpan(int col, int row, int colCount, int rowCount);
    // The same, telling which spans it replaced (*removed) and which it added (*added, when it
    // answers true; a block of one cell only removes).
    bool addSpan(int col, int row, int colCount, int rowCount, QList<CellSpan>* removed, CellSpan* added);
    void removeSpan(int col, int row);
    // Every span by row, then column; built afresh after a change, so not for use per cell.
    const QList<CellSpan>& spans() const { return m_spans.list(); }
    bool hasSpans() const { return !m_spans.isEmpty(); }
    // The spans that overlap the block (inclusive).
    QList<CellSpan> spansIn(int col, int row, int col2, int row2) const;
    const CellSpan* spanAt(int col, int row) const { return m_spans.at(col, row); }
    // Counts every change of the spans, so that a view can tell whether it still shows them all.
    quint64 spanEpoch() const { return m_spanEpoch; }
    // Row-header spans use index (0-based header column) as col; col-header spans use tier as row.
    void addRowHeaderSpan(int index, int row, int colCount, int rowCount);
    void addColHeaderSpan(int tier, int col, int colCount, int tierCount);
    const QList<CellSpan>& rowHeaderSpans() const { return m_rhSpans.list(); }
    const QList<CellSpan>& colHeaderSpans() const { return m_chSpans.list(); }
    const CellSpan* rowHeaderSpanAt(int index, int row) const;
    const CellSpan* colHeaderSpanAt(int tier, int col) const;

    // Empties every cell of the block (text only, or text and formats).
    void clearRange(int col, int row, int col2, int row2, bool dataOnly);
    // Removes everything: sizes, texts, formats, spans, headers.
    void clearAll();

    // Whether typing may change cells at all (off in the list modes).
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    // Tells the views that every cell may have changed.
    void refreshAll();

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Column widths are kept in characters: the widest digit of the sheet's own font (unitFont), plus
    // the cell's padding, as the screen draws them.
    const CharUnit& charUnit() const;
    int charsToPixels(double chars) const { return charUnit().pixels(chars); }
    QFont unitFont() const;
    // The pixels a cell on screen adds to its text: its two text margins and its grid line.
    void setCellPadding(double pixels);
    double cellPadding() const { return m_cellPadding; }

    // A list's columns are widened to hold their widest value and header text (the width set stays
    // the least); a sheet of fixed layout keeps its widths.
    void setFitColumns(bool on) { m_fitColumns = on; }
    bool fitColumns() const { return m_fitColumns; }
    // The widest text of each data column (index 1..maxCols; 0 for a column hidden or empty), as
    // `widths` measures it, each cell in its own font passed through `deviceFont` first. A text merged
    // across columns belongs to none of them.
    std::vector<double> widestTexts(TextWidths& widths,
                                    const std::function<QFont(const QFont&)>& deviceFont) const;
    // The sides with a border of one cell, without building its whole format.
    int bordersAt(int col, int row) const;
    // Normalises text as a cell of that kind shows it; an unreadable value is kept as it is.
    static QString normalise(const CellKind& kind, const QString& text);
    // A user's input: nullopt when the kind refuses it.
    static std::optional<QString> acceptInput(const CellKind& kind, const QString& text);
    // A number as a user types it: an optional "-", digits (grouped by commas in threes, or not at
    // all), and a point with at most the kind's decimals; within the kind's range. Nothing otherwise.
    static std::optional<double> typedNumber(const CellKind& kind, const QString& text);

    // A number or date cell keeps a text the user committed that its kind refuses, as he typed it,
    // so that a save can name the cell; writing the cell by code ends that.
    bool refused(int col, int row) const { return !m_refused.empty() && m_refused.count(CellKey(col, row)); }
    // Such cells row by row, as (col, row).
    QList<QPoint> refusedCells() const;

signals:
    // A cell changed through the user's edit (editor or paste), never through setText.
    void userChanged(int col, int row);
    void layoutSettingsChanged();
    // A data row's height changed (row -1: every row went back to the default).
    void rowHeightChanged(int row);

private:
    int slotOf(int col, int row) const { return (row - 1) * stride() + m_rhCols + col - 1; }
    int stride() const { return m_rhCols + m_cols; }
    void restride(int newRhCols, int newCols);
    void shiftRows(int fromRow, int delta); // cell formats and spans; rows pushed past the end drop
    void rebuildSpans(SpanIndex& index, const std::function<bool(CellSpan&)>& keep);
    void clearCellFormatsWhere(int col, int row, int col2, int row2, const CellFormat* mask);

    int m_rows = 0, m_cols = 0, m_rhCols = 1;
    int m_viewRows = 0; // the rows the views have been told of
    std::vector<QString> m_text;
    std::vector<float> m_rowHeight; // -1 for the default
    std::vector<double> m_colWidth; // index 1..m_cols; -1 default
    std::vector<bool> m_colHidden;
    std::vector<double> m_rhWidth;
    unsigned m_rhBold = 0;                         // bit per row-header column
    std::map<int, QColor> m_colHeaderBack;         // by column
    std::vector<std::vector<QString>> m_colHeader; // [tier][col], col 0 the corner
    std::vector<double> m_colHeaderHeight;
    CellFormat m_sheetFmt;
    std::vector<CellFormat> m_colFmt; // index 1..m_cols
    RangeFormats m_rangeFmt;
    std::map<quint64, CellFormat> m_cellFmt;
    std::set<quint64> m_refused; // CellKey of the cells holding a refused text the user typed
    SpanIndex m_spans, m_rhSpans, m_chSpans;
    quint64 m_spanEpoch = 0;
    double m_defaultColWidth = 9;
    double m_defaultRowHeight = 12;
    QFont m_baseFont;
    bool m_editable = true;
    bool m_fitColumns = false;
    double m_cellPadding = 7;
    mutable std::optional<CharUnit> m_unit; // measured when first asked for after a font change
};
