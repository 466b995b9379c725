#pragma once

#include "fieldwork/FieldRecordSql.h"

#include <QString>
#include <QStringList>

class Recordset;

// The process record: one row of TBL_For_Com_Flow and the value array of 202 strings the editor,
// the printout and the Excel copy share. The key is ordinal 0; value index i sits at ordinal i + 1
// except in the header, where the table interleaves the two header grids.
namespace ComFlowRecord {

constexpr int ValueCount = 202;
constexpr int HeaderCount = 6;
constexpr int FamilyCount = 6;
constexpr int StepCount = 32;
constexpr int FirstFooter = HeaderCount + FamilyCount * StepCount; // 198
// The first update writes ordinals 1 to 121 (values 0 to 120), the second the rest.
constexpr int FirstUpdateCount = 121;

QString TableName();  // TBL_For_Com_Flow
QString KeyColumn();  // FCF_AutoNumber, the first column
QString NameColumn(); // FCF_CompanyName

// Process-grid columns (attribute families) and rows (steps): prefix + suffix names a column, with
// one exception kept as the table spells it (FCF_PayManounTaxRegDrawTaxOriginal).
const QStringList& FamilyPrefixes();
const QStringList& StepSuffixes();

// The 202 value columns in table order: entry j is the column of ordinal j + 1.
const QStringList& ColumnNames();

int OrdinalOfValue(int index);
int ValueOfOrdinal(int ordinal);
QString ColumnOfValue(int index);
// Value index of the process-grid cell of family f (0-5) and step s (1-32).
constexpr int MatrixValue(int family, int step) {
    return HeaderCount + StepCount * family + (step - 1);
}

SqlStatement GetSelectSql(int key);
SqlStatement GetInsertSql(const QStringList& values);
// The two halves of a save of a stored record; UpdateRecord runs them in one transaction.
SqlStatement GetUpdateSql1(int key, const QStringList& values);
SqlStatement GetUpdateSql2(int key, const QStringList& values);
SqlStatement GetDeleteSql(int key);

// Fields 1 to 202 of the recordset's current row in table order, Null as "".
QStringList GetRecordValues(const Recordset& rs);
QStringList ValuesFromTableOrder(const QStringList& tableOrder);

// What the editor writes, on the shared connection, which the caller has opened; a failed statement
// has shown its own box. The insert puts the new row's key into *key (0 when nothing was written).
// The update writes both halves or neither: a row that is gone stops it at the first (no row
// written, no failure), and a failure of either half, or a transaction that cannot begin or commit,
// leaves the stored row as it was and is a failure that has been shown.
FieldRecordSql::Written InsertRecord(const QStringList& values, int* key);
FieldRecordSql::Written UpdateRecord(int key, const QStringList& values);

} // namespace ComFlowRecord
