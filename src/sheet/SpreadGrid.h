#pragma once

#include "sheet/SpreadModel.h"

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <type_traits>
#include <vector>

class QTableView;
class QPrinter;
class SpreadView;
class SpreadHeader;
struct PrintSource;

// The one grid of the console: every list, record sheet and printout is one of these.
// Rows and columns count from 1; row 0 is the column header, column 0 the row header; -1 stands
// for every row or every column. Column widths are in characters, row heights in points.
//
// Code that writes cells (setText and friends) never raises Change; only the user's edits and
// pastes do. insertRows/deleteRows keep the row count: inserting pushes the last rows out,
// deleting leaves empty rows at the end, so callers change maxRows themselves.
class SpreadGrid : public QFrame {
    Q_OBJECT
public:
    enum OperationMode { ModeNormal = 0, ModeReadOnly = 1, ModeRow = 2, ModeSingleSelect = 3 };
    enum ScrollBars {
        ScrollBarsNone = 0,
        ScrollBarsHorizontal = 1,
        ScrollBarsVertical = 2,
        ScrollBarsBoth = 3
    };
    enum PrintType { PrintAll = 0, PrintRange = 3 };

    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    SpreadModel* model() const { return m_model; }
    QTableView* view() const;

    // Column widths in the grid's unit (the widest digit of its font plus the cell's padding) and
    // point heights as the screen shows them (96 dots an inch).
    int charsToPixels(double chars) const { return m_model->charsToPixels(chars); }
    double pixelsToChars(int pixels) const { return m_model->charUnit().chars(pixels); }
    static int pointsToPixels(double points);
    // The pixels a cell adds to its text on screen: both text margins and its grid line.
    int cellPadding() const { return int(m_model->cellPadding()); }

    // --- sizes ---
    int maxRows() const { return m_model->maxRows(); }
    void setMaxRows(int rows); // 0 empties the grid
    int maxCols() const { return m_model->maxCols(); }
    void setMaxCols(int cols);
    // Both first commit an open cell editor as the user's edit (Change follows).
    void insertRows(int row, int count = 1);
    void deleteRows(int row, int count = 1);

    // --- filling a list from a forward-only reader (Database::ForEachRow) ---
    // appendRow adds one empty row at the end and answers its number; write its cells with setText.
    // The rows grow in amortised constant time and reach the view in one insert (when painting is
    // switched back on, when view() is next taken, or on the next turn of the event loop), so a fill
    // of any length keeps one copy of each text and tells the view once:
    //     grid.setReDraw(false);
    //     grid.setMaxRows(0);
    //     Database::ForEachRow(sql, values, [&](const Database::Row& row) {
    //         const int r = grid.appendRow();
    //         for (int c = 1; c <= columns; ++c)
    //             grid.setText(c, r, row.text(c - 1));
    //         return true;
    //     });
    //     grid.setReDraw(true);
    int appendRow();
    // The same with the texts of its first cells.
    int appendRow(const QStringList& texts);

    // --- filling a list whose row count is known ---
    // Empties the grid, sets its row count once (`rows`, at least `minRows`) and writes the texts of
    // rows 1 to `rows` from column 1 on, textsOf(r) giving row r's (any range of QString); painting
    // stays off meanwhile. Texts the range lets change are moved into the grid, so that a list read
    // into a buffer first keeps one copy of each:
    //     grid.fillRows(int(list.size()), 30, [&](int r) { return std::span(list[r - 1]); });
    template <class TextsOf> void fillRows(int rows, int minRows, TextsOf&& textsOf) {
        const bool redraw = reDraw();
        setReDraw(false);
        setMaxRows(0);
        setMaxRows(std::max(rows, minRows));
        for (int r = 1; r <= rows; ++r) {
            int c = 0;
            for (auto&& text : textsOf(r)) {
                if constexpr (std::is_const_v<std::remove_reference_t<decltype(text)>>)
                    setText(++c, r, text);
                else
                    setText(++c, r, std::move(text));
            }
        }
        setReDraw(redraw);
    }

    // --- the current cell, used by the property-style calls without coordinates ---
    int col() const { return m_col; }
    int row() const { return m_row; }
    void setCol(int col) { m_col = col; }
    void setRow(int row) { m_row = row; }
    QString text() const { return text(m_col, m_row); }
    void setText(const QString& text) { setText(m_col, m_row, text); }
    QString text(int col, int row) const { return m_model->text(col, row); }
    void setText(int col, int row, QString text);

    // --- the active (highlighted) cell ---
    // In the row modes the highlighted row is always the active cell's: a command on "the selected
    // row" reads activeRow() or follows ActiveCellChanged, however the highlight moved.
    void setActiveCell(int col, int row); // -1, -1: none
    int activeRow() const;
    int activeCol() const;

    // --- formats; col or row -1 for all ---
    // A format set on the sheet, a column, a row or a block is stored once for that range; a cell's
    // own format (col and row both given) sits on top of it.
    void setCellFormat(int col, int row, const CellFormat& format);
    void setLock(int col, int row, bool locked);
    void setLock(bool locked) { setLock(m_col, m_row, locked); }
    bool lock(int col, int row) const;
    void setHAlign(int col, int row, Qt::Alignment align);
    void setHAlign(Qt::Alignment align) { setHAlign(m_col, m_row, align); }
    void setFontSize(int col, int row, double points);
    void setFontSize(double points) { setFontSize(m_col, m_row, points); }
    void setFontBold(int col, int row, bool bold);
    void setFontBold(bool bold) { setFontBold(m_col, m_row, bold); }
    void setBackColor(int col, int row, const QColor& color);
    void setBackColor(const QColor& color) { setBackColor(m_col, m_row, color); }
    // A thin solid black border on the given sides (BorderSide mask) of every cell of the block.
    void setCellBorder(int col, int row, int col2, int row2, int sides = BorderAll);
    void setCellTypeText(int col, int row, int maxLength = 0);
    void setCellTypeDate(int col, int row, const QDate& min = {}, const QDate& max = {});
    void setCellTypeNumber(int col, int row, int decimals = 2, double min = -99999999.99,
                           double max = 99999999.99);
    void setCellTypeComboBox(int col, int row, const QStringList& items);

    // --- layout ---
    // The setters change the model at once and the view lazily: what changed is applied once, before
    // the view next paints or handles an event, when view() is taken, or on the next turn of the
    // event loop, so setting 20,000 row heights one by one lays the view out once. Printing reads the
    // model and needs no view.
    void setColWidth(int col, double chars); // 0 hides; col 0 every row-header column
    double colWidth(int col) const { return m_model->colWidth(col); }
    // A list: whenever its cells were written (a fill, a refill), each column whose widest value or
    // header text does not fit is widened to fit it before the grid is next drawn; the width set
    // stays the least, hidden columns stay hidden, and a column the user narrows keeps his width
    // until the next fill. Printing such a grid widens its printed columns the same way.
    void setFitColumns(bool on);
    // The width a column (0: the first row-header column) is drawn with, in pixels.
    int columnPixels(int col) const;
    int rowHeaderPixels(int index) const;
    void setRowHeight(int row, double points); // row 0 the header rows, -1 every row
    double rowHeight(int row) const { return m_model->rowHeight(row); }
    void setColHidden(int col, bool hidden);
    bool colHidden(int col) const { return m_model->colHidden(col); }
    void setColHeaderRows(int count);
    void setColHeaderText(int col, int tier, const QString& text);
    void addColHeaderSpan(int col, int tier, int colCount, int tierCount);
    void setColHeaderRowHeight(int tier, double points);
    void setRowHeaderCols(int count);
    void setRowHeaderText(int row, int index, const QString& text);
    void addRowHeaderSpan(int row, int index, int rowCount, int colCount);
    void setRowHeaderColWidth(int index, double chars);
    void setRowHeaderBold(int index, bool bold) { m_model->setRowHeaderBold(index, bold); }
    void addCellSpan(int col, int row, int colCount, int rowCount);
    void removeCellSpan(int col, int row);
    void setColHeadersShow(bool show);
    void setRowHeadersShow(bool show);
    bool colHeadersShown() const { return m_colHeadersShown; }
    bool rowHeadersShown() const { return m_rowHeadersShown; }
    // Letters over empty column headers, numbers beside empty row headers.
    void setHeaderAutoText(bool colLetters, bool rowNumbers);

    // --- behaviour ---
    void setOperationMode(OperationMode mode);
    OperationMode operationMode() const { return m_mode; }
    void setScrollBars(ScrollBars bars);
    // Takes an open cell editor's text as the user's edit (Change follows) and closes the editor;
    // for commands started by a key while the user is still typing in a cell.
    void commitEdit();
    // A number or date cell keeps a text the user committed that it refuses, as typed (a date only
    // when he left the cell otherwise than by a key, which is refused at once with dateRefusal's
    // box). The first such cell row by row, as (col, row); (0, 0) when there is none.
    QPoint refusedCell() const;
    // What a date cell says of a date it refuses, naming the dates it takes.
    QString dateRefusal(int col, int row) const;
    // The focus on the cell, its editor open with the whole text selected: where a refused text is
    // put right.
    void editCell(int col, int row);
    void setReDraw(bool on);
    bool reDraw() const { return m_reDraw; }
    void setBorderStyle(bool bordered); // the control's own frame

    // --- blocks and the clipboard ---
    void setSelection(int col, int row, int col2, int row2);
    void clearSelection();
    // The selected block, or the active cell when nothing is selected; 1-based inclusive.
    QRect selectionBlock() const;
    // As HTML and tab-separated text, and whole as SheetLoader's block; a block of more than 20,000
    // cells as its tab-separated text only, made in one pass.
    void clipboardCopy();
    void clipboardPaste(); // tab-separated text at the active cell; raises Change per cell
    void clearRange(int col, int row, int col2, int row2, bool dataOnly = true);
    QString blockAsTabText(const QRect& block) const;
    QByteArray blockAsTabUtf8(const QRect& block) const; // the same text in UTF-8
    QString blockAsHtml(const QRect& block) const;
    static QString toTabText(const QList<QStringList>& rows);
    static QList<QStringList> fromTabText(const QString& text);

    // --- a whole sheet at once (a saved sheet or an imported workbook sheet) ---
    void loadSheet(const SheetContent& sheet);
    SheetContent sheetContent() const;

    // --- printing ---
    PageSetup& pageSetup() { return m_page; }
    const PageSetup& pageSetup() const { return m_page; }
    void setPrintBorder(bool on) { m_page.printBorder = on; }
    void setPrintGrid(bool on) { m_page.printGrid = on; }
    void setPrintColHeaders(bool on) { m_page.printColHeaders = on; }
    void setPrintRowHeaders(bool on) { m_page.printRowHeaders = on; }
    void setPrintColor(bool on) { m_page.printColor = on; }
    void setPrintHeader(const QString& codes) { m_page.header = codes; }
    void setPrintFooter(const QString& codes) { m_page.footer = codes; }
    void setPrintMarginTop(double twips) { m_page.marginTop = twips; }
    void setPrintMarginLeft(double twips) { m_page.marginLeft = twips; }
    void setPrintMarginRight(double twips) { m_page.marginRight = twips; }
    void setPrintMarginBottom(double twips) { m_page.marginBottom = twips; }
    void setPrintOrientation(int orientation) { m_page.orientation = orientation; }
    int printOrientation() const { return m_page.orientation; }
    void setPrintType(int type) { m_printType = type; }
    int printType() const { return m_printType; }
    void setPrintPageStart(int page) { m_pageStart = page; }
    void setPrintPageEnd(int page) { m_pageEnd = page; }
    int printPageStart() const { return m_pageStart; }
    int printPageEnd() const { return m_pageEnd; }
    // What the paginator needs of this grid to print it.
    PrintSource printSource() const;
    // Pages the sheet takes on the printer (the shared one when none is given).
    int printPageCount(QPrinter* printer = nullptr) const;
    // Prints with the current print type, pages, margins and orientation; false when the printer
    // could not be started.
    bool printSheet(QPrinter* printer = nullptr);

signals:
    void GotFocus();
    void Click(int col, int row);
    void DblClick(int col, int row);
    void RightClick(int col, int row);
    void MouseDown(int button, int shift, int x, int y);
    void Change(int col, int row);
    // The active cell moved: by the mouse, the keys, a fill or code; 0, 0 when no cell is active.
    void ActiveCellChanged(int col, int row);
    // Windows key code and shift state (1 Shift, 2 Ctrl, 4 Alt); a handler may change the code.
    void KeyDown(int& keyCode, int shift);
    // The character typed; a handler sets it to 0 to cancel the key or changes it.
    void KeyPress(int& keyAscii);

private:
    friend class SpreadView;
    friend class SpreadDelegate;
    friend class SpreadHeader;
    enum LayoutPart : unsigned {
        ColumnsPart = 1,
        RowsPart = 2,
        AllRowsPart = 4,
        SpansPart = 8,
        FitPart = 16
    };
    // One highlighted row, the active cell's (the row modes).
    bool rowsHighlighted() const { return m_mode == ModeRow || m_mode == ModeSingleSelect; }
    void reportActiveCell();
    void markLayout(unsigned parts);
    // Cells were written: a list measures its columns again when the layout is next applied.
    void markFit() {
        if (m_model->fitColumns()) markLayout(FitPart);
    }
    void applyLayout();
    void applyFit();
    void applyColumns();
    void applyRows(bool all);
    void applySpans();

    SpreadModel* m_model;
    SpreadView* m_view = nullptr;
    SpreadHeader* m_hHeader = nullptr;
    SpreadHeader* m_vHeader = nullptr;
    int m_col = 1, m_row = 1;
    int m_reportedCol = 0, m_reportedRow = 0; // the active cell ActiveCellChanged last told of
    OperationMode m_mode = ModeNormal;
    bool m_reDraw = true;
    bool m_colHeadersShown = true, m_rowHeadersShown = true;
    PageSetup m_page;
    int m_printType = PrintAll;
    int m_pageStart = 1, m_pageEnd = 1;
    bool m_dirty = false;   // cells written while nobody was told
    bool m_syncing = false; // the view is being set from the model
    bool m_closing = false; // being destroyed: the view is no longer laid out
    unsigned m_stale = 0;   // LayoutPart bits the view has still to take
    bool m_applyPosted = false;
    std::vector<int> m_staleRows; // rows whose height changed (RowsPart)
    quint64 m_viewSpanEpoch = 0;  // the model's span count of changes the view shows
    std::vector<int> m_fitPx;     // by column: the pixels its values need (0: no more than set)
    std::vector<int> m_fitRowHeaderPx;
};
