#pragma once

#include "fieldwork/FieldRecordSql.h"

#include <QString>
#include <QStringList>

class Recordset;

// The errand record: one row of TBL_For_Com_Detail and the value array of 115 strings the editor,
// the printout and the Excel copy share. The array runs in screen order (left header grid, right
// header grid, the errand grid column by column, the two hand-over grids); the table interleaves the
// two header grids, so only the first six entries sit at another position than their table ordinal.
namespace ComDetailRecord {

constexpr int ValueCount = 115;
constexpr int HeaderCount = 6;
constexpr int FamilyCount = 5;
constexpr int KindCount = 20;
constexpr int FirstHandOver = HeaderCount + FamilyCount * KindCount; // 106

QString TableName();  // TBL_For_Com_Detail
QString KeyColumn();  // FCD_AutoNumber, the last column
QString NameColumn(); // FCD_CompanyName

// Errand-grid columns (attribute families) and rows (errand kinds): prefix + suffix names a column.
const QStringList& FamilyPrefixes();
const QStringList& KindSuffixes();

// The 115 value columns in table order (ordinals 0 to 114).
const QStringList& ColumnNames();

// Table ordinal of a value index, and back.
int OrdinalOfValue(int index);
int ValueOfOrdinal(int ordinal);
// The column that holds a value index.
QString ColumnOfValue(int index);
// Value index of the errand grid cell of family f (0-4) and kind k (1-20).
constexpr int MatrixValue(int family, int kind) {
    return HeaderCount + KindCount * family + (kind - 1);
}

// Every column of the row with the key.
SqlStatement GetSelectSql(int key);
// One row from a value array (screen order); the key is left to the database.
SqlStatement GetInsertSql(const QStringList& values);
// Every value column of the row with the key.
SqlStatement GetUpdateSql(int key, const QStringList& values);
SqlStatement GetDeleteSql(int key);

// Fields 0 to 114 of the recordset's current row in table order, Null as "".
QStringList GetRecordValues(const Recordset& rs);
// A table-order array rearranged into the value array (screen order).
QStringList ValuesFromTableOrder(const QStringList& tableOrder);

// What the editor writes, on the shared connection, which the caller has opened; a failed statement
// has shown its own box. The insert puts the new row's key into *key (0 when nothing was written).
FieldRecordSql::Written InsertRecord(const QStringList& values, int* key);
FieldRecordSql::Written UpdateRecord(int key, const QStringList& values);

} // namespace ComDetailRecord
