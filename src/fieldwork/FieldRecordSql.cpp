#include "fieldwork/FieldRecordSql.h"

#include "core/Database.h"

namespace FieldRecordSql {

QStringList Names(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

QString ValueAt(const QStringList& values, int index) {
    return index >= 0 && index < values.size() ? values.at(index) : QString();
}

QVariant BoundText(const QString& value) {
    // A null QString binds as SQL NULL; the table always holds text.
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

QVariantList BoundInTableOrder(const QStringList& values, int first, int last, int (*valueOfOrdinal)(int)) {
    QVariantList out;
    out.reserve(last - first + 1);
    for (int ordinal = first; ordinal <= last; ++ordinal)
        out << BoundText(ValueAt(values, valueOfOrdinal(ordinal)));
    return out;
}

QString FieldText(const Recordset& rs, int ordinal) {
    const QVariant v = rs.Field(ordinal);
    return (!v.isValid() || v.isNull()) ? QString(QLatin1String("")) : v.toString();
}

QStringList FieldTexts(const Recordset& rs, int first, int count) {
    QStringList out;
    out.reserve(count);
    for (int ordinal = first; ordinal < first + count; ++ordinal)
        out << FieldText(rs, ordinal);
    return out;
}

QString SetList(const QStringList& columns) {
    QStringList parts;
    parts.reserve(columns.size());
    for (const QString& c : columns)
        parts << c + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

SqlStatement UpdateByKey(const QString& table, const QString& keyColumn, const QStringList& columns,
                         const QVariantList& bound, int key) {
    SqlStatement s{QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + SetList(columns) +
                       QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = ?"),
                   bound};
    s.values << key;
    return s;
}

SqlStatement Insert(const QString& table, const QStringList& columns, const QVariantList& bound) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return {QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
            bound};
}

Written Execute(const SqlStatement& s) {
    Written w;
    w.rows = Database::ExecuteSql(s.text, s.values, &w.failed);
    return w;
}

Written ExecuteInsert(const SqlStatement& insert, int* key) {
    const Written w = Execute(insert);
    *key = w.rows == 0 || w.failed ? 0 : LastInsertKey();
    return w;
}

int LastInsertKey() {
    RecordsetPtr rs = Database::OpenRecordset(QStringLiteral("SELECT last_insert_rowid()"));
    if (!rs || rs->RecordCount() == 0) return 0;
    return rs->Value(0, 0).toInt();
}

} // namespace FieldRecordSql
