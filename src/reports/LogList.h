#pragma once

#include "core/Database.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class SpreadGrid;

// The operation log as the log window lists it: four columns of TBL_Log in date order, at least 33
// rows, for tables of any length.
namespace LogList {

// The rows the grid always shows, filled or not.
constexpr int MinRows = 33;

// A statement with the values bound to its placeholders.
struct Query {
    QString text;
    QVariantList values;
};

// Every row of TBL_Log, oldest first; rows of the same date and time in the order they were stored.
Query AllRows();

// The operations the filter tells apart, by the text chosen in the filter dialog.
enum class OperationRule { None, Closing, Undoing, AccountSetDeleted, AccountSetRenamed };
OperationRule RuleOf(const QString& operation);

// The rows of the filter: dates from begin to end (both days included), user names containing
// `user` (a LIKE pattern, so its own wildcards keep their meaning; no condition when empty), and the
// operation rule. Oldest first, as AllRows.
//   Closing            operations containing "结账" but not "反结账"
//   Undoing            operations containing "反"
//   AccountSetDeleted  operations containing "删除账套"
//   AccountSetRenamed  operations containing "变更为"
Query Filtered(const QDate& begin, const QDate& end, const QString& user, OperationRule rule);

// Sets the grid up for the list: four columns with their headers and widths, no rows yet.
void SetUpGrid(SpreadGrid& grid);
// Removes every row and its borders, then gives the grid its 33 empty rows.
void Empty(SpreadGrid& grid);
// Empties the grid and lists the rows of the query in columns 1 to 4, raising the row count beyond
// 33 as far as needed. False when the query failed; what was read until then stays listed.
bool Fill(SpreadGrid& grid, const Query& query, const ConnectionPtr& connection);
// A thin border on every side of every cell, for every row there is now and every column.
void DrawBorders(SpreadGrid& grid);

} // namespace LogList
