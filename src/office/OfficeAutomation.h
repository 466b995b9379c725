#pragma once

#include "office/Workbook.h"
#include "sheet/WorkbookSheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// What the console once asked of the office programs by automation: filling a workbook from a
// template and showing it, listing a folder, and showing a document. The workbook is filled here and
// then opened in the desktop's default program; the template is never opened for writing.
namespace OfficeAutomation {

// The per-user folder the filled copies are written to: the user's documents folder +
// "/ZovManager/导出", unless set otherwise.
QString ExportFolder();
// Points the export folder elsewhere (tests); the empty text returns to the default.
void SetExportFolder(const QString& folder);

// Error numbers in the manner of the office programs, for the callers' "错误号:" messages.
constexpr int ErrorSubscriptOutOfRange = 9; // no such worksheet
constexpr int ErrorApplication = 1004;      // template missing or unreadable, copy not written

// One filled copy of a template workbook.
class ExcelWorkbook {
public:
    ExcelWorkbook();
    ~ExcelWorkbook();

    // Copies the template into the export folder, as copyName (else the template's own base name)
    // followed by the date and time and ".xlsx", and opens the copy. False with an error when the
    // template is missing or unreadable or the copy cannot be made.
    bool openTemplate(const QString& templatePath, const QString& copyName = QString());
    // The worksheet by name; nullptr with error 9 when the workbook has none of that name.
    Worksheet* worksheet(const QString& name);
    // Writes the filled copy and opens it in the desktop's default program; a copy that cannot be
    // opened is removed.
    bool show();

    QString copyPath() const { return copyPath_; }
    int errorNumber() const { return errorNumber_; }
    QString errorDescription() const { return errorDescription_; }
    Workbook& workbook() { return *book_; }

private:
    bool fail(int number, const QString& description);
    std::unique_ptr<Workbook> book_;
    QString copyPath_;
    int errorNumber_ = 0;
    QString errorDescription_;
};

// Pastes what the clipboard holds at (row, column) of the sheet, as a paste of everything: a block
// the grid copied comes with its texts, formats and merges; plain text (tab-separated) writes texts
// only, as text cells. False when the clipboard holds neither.
bool PasteClipboard(Worksheet& sheet, int row, int column);
// The block the grid's copy put on the clipboard, whole with its formats and merges; false when
// the clipboard holds none.
bool ClipboardBlock(WorkbookSheet& block);

// A file found in a folder, named as the file system names it: the bytes need not be UTF-8 (archives
// and drives made on Windows give GBK names), so the file is opened by these bytes.
struct FoundFile {
    QByteArray path; // the folder's path, "/" and the name
    QByteArray name;
};
// The files directly in the folder (no subfolders, nothing below them; a link counts as what it
// points to), in the order of their names' bytes. *folderFound tells whether the folder exists; a
// missing folder lists nothing.
std::vector<FoundFile> FindFiles(const QString& folder, bool* folderFound = nullptr);

// Opens a stored document in the desktop's default program for it; false when the file is missing
// or could not be handed over.
bool OpenDocument(const QString& path);

} // namespace OfficeAutomation
