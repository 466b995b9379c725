#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Recordset;

// A statement and the values bound to its "?" placeholders, in order.
struct SqlStatement {
    QString text;
    QVariantList values;
};

namespace FieldRecordSql {

// A value as bound text: never Null, so an empty cell is stored as the empty string.
QVariant BoundText(const QString& value);

// Field `ordinal` of the recordset's current row as text; Null (or a missing field) gives "".
QString FieldText(const Recordset& rs, int ordinal);

// "a = ?, b = ?, ..." for the given columns.
QString SetList(const QStringList& columns);

// The key of the row the last insert on the shared connection made; 0 when it cannot be read.
int LastInsertKey();

} // namespace FieldRecordSql
