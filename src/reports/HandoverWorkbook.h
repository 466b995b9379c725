#pragma once

#include <QDate>
#include <QString>

class SpreadGrid;

// The handover sheet's workbook copy: a copy of the template Dat\ReadKJJJD.DAT with the sheet pasted
// over its "Sheet1", shown in the desktop's spreadsheet program. The template is never written.
namespace HandoverWorkbook {

QString TemplateFile(); // "Dat\ReadKJJJD.DAT"
QString SheetName();    // "会计交接单", the name the filled sheet is given

// Fills a copy for the agency and the day with the sheet (which passes through the clipboard as the
// grid copies it, texts, formats and merges, and leaves it there) and opens it; answers the copy's
// path. Throws std::runtime_error when anything fails; a copy that was begun is removed then and
// nothing is opened.
QString Write(SpreadGrid& sheet, const QString& agencyName, const QDate& today);

} // namespace HandoverWorkbook
