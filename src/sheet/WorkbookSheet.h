#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <utility>
#include <vector>

// A workbook sheet as plain values: what a saved sheet or an imported workbook sheet holds, and a
// block of cells to paste into a workbook. Rows and columns count from 1. The grid takes it over
// through SheetLoader.
namespace Sheet {

enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterContinuous, Distributed };
enum class VAlign { Bottom, Center, Top, Justify, Distributed };
// Line styles of a cell edge, the workbook's own set folded to the lines a printout can tell apart.
enum class BorderLine { None, Hair, Thin, Medium, Thick, Dotted, Dashed, Double };

struct Borders {
    BorderLine left = BorderLine::None;
    BorderLine top = BorderLine::None;
    BorderLine right = BorderLine::None;
    BorderLine bottom = BorderLine::None;
    static Borders all(BorderLine line) { return {line, line, line, line}; }
    bool operator==(const Borders&) const = default;
};

struct Format {
    QString fontName;    // empty: the sheet's default font
    double fontSize = 0; // points; 0: the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wrapText = false;
    Borders borders;
    bool operator==(const Format&) const = default;
};

struct Cell {
    QString text; // as shown
    Format format;
};

// A block of cells by its corners, inclusive.
struct Range {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    static Range cell(int row, int column) { return {row, column, row, column}; }
    bool isValid() const {
        return firstRow >= 1 && firstColumn >= 1 && lastRow >= firstRow && lastColumn >= firstColumn;
    }
    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool intersects(const Range& o) const {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn &&
               o.firstColumn <= lastColumn;
    }
    bool operator==(const Range&) const = default;
};

enum class Orientation { Default = 0, Portrait = 1, Landscape = 2 };

struct PageSetup {
    // Inches, as the workbook keeps them.
    double leftMargin = 0.7;
    double rightMargin = 0.7;
    double topMargin = 0.75;
    double bottomMargin = 0.75;
    double headerMargin = 0.3;
    double footerMargin = 0.3;
    Orientation orientation = Orientation::Default;
    int paperSize = 0; // the workbook's paper code, 0 unset (9 is A4)
    int scale = 100;   // percent, when not fitted to pages
    bool fitToPage = false;
    int fitToWidth = 1;  // pages across; 0 as many as needed
    int fitToHeight = 1; // pages down; 0 as many as needed
    bool centerHorizontally = false;
    bool centerVertically = false;
    // Header and footer in the workbook's codes (&L &C &R sections, &P page, &N pages).
    QString header;
    QString footer;
    Range printArea; // invalid: the whole used sheet
    bool operator==(const PageSetup&) const = default;
};

// Workbook border weights as the office automation names them.
constexpr int WeightHairline = 1;
constexpr int WeightThin = 2;
constexpr int WeightMedium = -4138;
constexpr int WeightThick = 4;
BorderLine borderFromWeight(int weight);

// "A", "B", ... "AA" for columns from 1; "A1" for a cell; "A1:D4" for a range ("A1" for one cell).
QString columnName(int column);
QString cellName(int row, int column);
QString rangeName(const Range& range);
// Reads "A1", "$A$1", "A1:D4"; false for anything else.
bool parseCellName(const QString& text, int& row, int& column);
bool parseRange(const QString& text, Range& range);

} // namespace Sheet

struct WorkbookSheet {
    QString name;
    int rowCount = 0; // rows and columns the sheet uses: cells, merges and sized rows and columns
    int columnCount = 0;
    QString defaultFontName;
    double defaultFontSize = 11;
    double defaultColumnWidth = 8.43;                 // characters
    double defaultRowHeight = 15;                     // points
    std::map<std::pair<int, int>, Sheet::Cell> cells; // by (row, column); cells that carry text or a format
    std::vector<Sheet::Range> merges;
    std::map<int, double> columnWidths; // characters, where not the default
    std::map<int, double> rowHeights;   // points, where not the default
    std::set<int> hiddenColumns;
    std::set<int> hiddenRows;
    Sheet::PageSetup page;
    bool isProtected = false;

    const Sheet::Cell* cell(int row, int column) const;
    QString text(int row, int column) const;
    // Sets a cell's text, keeping its format; grows the counts.
    void setText(int row, int column, const QString& text);
    double columnWidth(int column) const;
    double rowHeight(int row) const;
    // The merge that covers the cell, or nullptr.
    const Sheet::Range* mergeAt(int row, int column) const;

    // A plain block of texts: one list per row, from the first column on.
    static WorkbookSheet fromRows(const QList<QStringList>& rows);
};
