#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>

class Recordset;

// A statement and the values bound to its "?" placeholders, in order.
struct SqlStatement {
    QString text;
    QVariantList values;
};

namespace FieldRecordSql {

// Latin-1 column names as a list.
QStringList Names(std::initializer_list<const char*> names);

// Entry `index` of a value array; a null string past its end (or before its start).
QString ValueAt(const QStringList& values, int index);

// A value as bound text: never Null, so an empty cell is stored as the empty string.
QVariant BoundText(const QString& value);
// The entries of a value array that sit at the table ordinals first to last, in table order, each
// bound as text; valueOfOrdinal maps an ordinal to its value index.
QVariantList BoundInTableOrder(const QStringList& values, int first, int last, int (*valueOfOrdinal)(int));

// Field `ordinal` of the recordset's current row as text; Null (or a missing field) gives "".
QString FieldText(const Recordset& rs, int ordinal);
// Fields first to first + count - 1 of the current row, each as FieldText gives it.
QStringList FieldTexts(const Recordset& rs, int first, int count);

// "a = ?, b = ?, ..." for the given columns.
QString SetList(const QStringList& columns);

// The columns of the row with the key set from the values bound in the same order.
SqlStatement UpdateByKey(const QString& table, const QString& keyColumn, const QStringList& columns,
                         const QVariantList& bound, int key);
// One row of the columns, bound in the same order; the key is left to the database.
SqlStatement Insert(const QString& table, const QStringList& columns, const QVariantList& bound);

// What a statement run on the shared connection did. A failure has shown its own box.
struct Written {
    int rows = 0;
    bool failed = false;
};
// Runs a statement on the shared connection, which the caller has opened.
Written Execute(const SqlStatement& s);
// Runs an insert the same way; *key takes the new row's key, 0 when nothing was written or the key
// cannot be read.
Written ExecuteInsert(const SqlStatement& insert, int* key);

// The key of the row the last insert on the shared connection made; 0 when it cannot be read.
int LastInsertKey();

} // namespace FieldRecordSql
