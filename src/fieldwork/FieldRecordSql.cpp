#include "fieldwork/FieldRecordSql.h"

#include "services/Database.h"

namespace FieldRecordSql {

QVariant BoundText(const QString& value) {
    // A null QString binds as SQL NULL; the table always holds text.
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

QString FieldText(const Recordset& rs, int ordinal) {
    const QVariant v = rs.Field(ordinal);
    return (!v.isValid() || v.isNull()) ? QString(QLatin1String("")) : v.toString();
}

QString SetList(const QStringList& columns) {
    QStringList parts;
    parts.reserve(columns.size());
    for (const QString& c : columns)
        parts << c + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

int LastInsertKey() {
    RecordsetPtr rs = Database::OpenRecordset(QStringLiteral("SELECT last_insert_rowid()"));
    if (!rs || rs->RecordCount() == 0) return 0;
    return rs->Value(0, 0).toInt();
}

} // namespace FieldRecordSql
