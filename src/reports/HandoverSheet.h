#pragma once

#include <QDate>
#include <QString>

class SpreadGrid;

// The accounting-archive handover sheet as its grid holds it: a fixed 28-row form of 4 columns
// with 5 head rows, the item rows (13 in the form) and 10 foot rows. Items added by the user go
// after the last item row; the foot always takes the last 10 rows.
namespace HandoverSheet {

constexpr int ColumnCount = 4;
constexpr int TemplateRows = 28;
constexpr int HeadRows = 5;
constexpr int FootRows = 10;
// The form's table ends this many rows above the sheet's last row, on the last month row.
constexpr int TableEndFromBottom = 3;
// Where the account-set name goes.
constexpr int NameRow = 4;
constexpr int NameCol = 2;
// The title row the user may still edit.
constexpr int TitleRow = 2;

// Empties the grid and lays the form out in it: texts, spans, row heights, column widths.
void BuildTemplate(SpreadGrid& sheet);

// "2009年会计档案交接记录" and "2009年6月5日" for the given day.
QString TitleText(const QDate& day);
QString DateText(const QDate& day);

// The head of a sheet for an agency: its name in row 1 (16 points, bold), the title and the date
// of the day; the title row opened for editing, the account-set row closed to typing; every cell
// centred and every row but the first at 10 points.
void FillHead(SpreadGrid& sheet, const QString& agencyName, const QDate& today);

// Adds an item row after the last one, numbered on from 14.
void AddItemRow(SpreadGrid& sheet);
// Removes the last added item row; false (and nothing changes) while only the form's 13 items
// are left.
bool RemoveItemRow(SpreadGrid& sheet);

// The last item row of a sheet of that many rows; item n stands on row n + HeadRows.
inline int LastItemRow(int rowCount) {
    return rowCount - FootRows;
}

} // namespace HandoverSheet
