#pragma once

#include "sheet/WorkbookSheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Workbook;
namespace WorkbookDetail {
struct BookData;
struct SheetData;
} // namespace WorkbookDetail

// One worksheet of an open workbook. Rows and columns count from 1. Texts are always stored as text
// cells, never as formulas or numbers, so "=1+1" stays text and "001" keeps its zeros.
class Worksheet {
public:
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    QString name() const;
    // Renames the sheet; false for an empty or over-long name, a name with : \ / ? * [ ], or a name
    // another sheet of the workbook already has.
    bool setName(const QString& name);

    // The cell's text as shown: shared and inline strings, numbers in their number format.
    QString text(int row, int column) const;
    bool isNumber(int row, int column) const;
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);
    // Empties the cell's value, keeping its format.
    void clearValue(int row, int column);

    Sheet::Format format(int row, int column) const;
    void setFormat(const Sheet::Range& range, const Sheet::Format& format);
    void setFontSize(const Sheet::Range& range, double points);
    void setBold(const Sheet::Range& range, bool bold);
    void setHorizontalAlignment(const Sheet::Range& range, Sheet::HAlign alignment);
    void setVerticalAlignment(const Sheet::Range& range, Sheet::VAlign alignment);
    // Every edge of every cell of the range, inner lines included.
    void setBorders(const Sheet::Range& range, Sheet::BorderLine line);

    std::vector<Sheet::Range> merges() const;
    // Merges the range; merges it overlaps are dissolved first, and every cell but the top-left one
    // loses its value, as the spreadsheet program does.
    bool merge(const Sheet::Range& range);
    void unmerge(const Sheet::Range& range);

    double columnWidth(int column) const; // characters
    void setColumnWidth(int column, double characters);
    double rowHeight(int row) const; // points
    void setRowHeight(int row, double points);

    bool isProtected() const;
    // Protection without a password, with the program's default options.
    void protect();
    void unprotect();

    Sheet::PageSetup pageSetup() const;
    void setPageSetup(const Sheet::PageSetup& page);

    // The block from A1 to the last used row and column; invalid for an empty sheet.
    Sheet::Range usedRange() const;
    // The whole sheet as plain values.
    WorkbookSheet content() const;
    // Writes a block at (row, column) with its texts (as text), formats and merges, as a paste of
    // everything would; the sheet's row heights and column widths stay.
    void paste(int row, int column, const WorkbookSheet& block);

private:
    friend class Workbook;
    explicit Worksheet(std::unique_ptr<WorkbookDetail::SheetData> data);
    std::unique_ptr<WorkbookDetail::SheetData> d;
};

// An .xlsx workbook held in memory: open() reads the whole file and closes it again, save() writes a
// complete new file, so a workbook is never changed in place.
class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool open(const QString& path);
    // The same from the bytes of a workbook file; path only names it in the error text.
    bool openBytes(const QByteArray& bytes, const QString& path);
    // Writes the workbook to the path through a temporary file that then replaces it.
    bool save(const QString& path);
    bool isOpen() const;
    QString errorString() const;

    int sheetCount() const;
    QStringList sheetNames() const;
    // The sheet's position by name, ignoring case as the spreadsheet program does; -1 when missing.
    int sheetIndex(const QString& name) const;
    // nullptr when there is no such sheet or its part cannot be read (errorString tells why).
    Worksheet* sheet(int index);
    Worksheet* sheet(const QString& name);

    // The default font of the workbook's cells.
    QString defaultFontName() const;
    double defaultFontSize() const;

private:
    std::unique_ptr<WorkbookDetail::BookData> d;
};
