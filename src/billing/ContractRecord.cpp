#include "billing/ContractRecord.h"

#include "core/ProgramFolder.h"
#include "core/Seams.h"

#include <QFileInfo>
#include <stdexcept>

namespace ContractRecord {

namespace {

const QString& listColumns() {
    static const QString text =
        QStringLiteral("SELECT CON_NO, CON_CustomerName, CON_Path, CON_ContractDate FROM TBL_Contract_Mag");
    return text;
}

const QString& nameCondition() {
    static const QString text = QStringLiteral("CON_CustomerName LIKE ? ESCAPE '\\'");
    return text;
}

const QString& order() {
    static const QString text = QStringLiteral(" ORDER BY rowid");
    return text;
}

} // namespace

Query SelectAll() {
    return {listColumns() + order(), {}};
}

std::optional<Query> Search(const QString& number, const QString& customer) {
    const QString n = number.trimmed();
    const QString c = customer.trimmed();
    if (n.isEmpty() && c.isEmpty()) return std::nullopt;
    if (n.isEmpty())
        return Query{listColumns() + QStringLiteral(" WHERE ") + nameCondition() + order(), {Database::LikeContaining(c)}};
    if (c.isEmpty()) return Query{listColumns() + QStringLiteral(" WHERE CON_NO = ?") + order(), {n}};
    return Query{listColumns() + QStringLiteral(" WHERE CON_NO = ? AND ") + nameCondition() + order(),
                 {n, Database::LikeContaining(c)}};
}

bool AddContractRecord(const QString& number, const QString& customer, const QString& path) {
    const ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return false;
    const QString today = Seams::clock().today().toString(QStringLiteral("yyyy-MM-dd"));
    return Database::ExecuteOnConnect(
               QStringLiteral("INSERT INTO TBL_Contract_Mag (CON_NO, CON_CustomerName, "
                              "CON_Path, CON_ContractDate) VALUES (?, ?, ?, ?)"),
               connection, {number, customer, path, today}) > 0;
}

RecordsetPtr GetContractRecord(const QString& number) {
    if (!Database::GetConnect(QStringLiteral("Admin"))) return nullptr;
    return Database::OpenRecordset(listColumns() + QStringLiteral(" WHERE CON_NO = ?"), {number});
}

bool ContractNoExists(const QString& number) {
    const RecordsetPtr rows = GetContractRecord(number);
    if (!rows) throw std::runtime_error("the contracts cannot be read");
    return rows->RecordCount() > 0;
}

std::optional<bool> CopyIsFiled(const QString& storedName) {
    // On a connection of its own, which shows nothing: what lists or files contracts next reports a
    // database that cannot be read.
    QString path = ProgramFolder::path(QStringLiteral("DB/Admin.zov"));
    int kind = 0;
    const ConnectionPtr connection = Database::GetTemplateConnect(path, kind);
    if (!connection) return std::nullopt;
    const RecordsetPtr rs =
        Database::GetTemplateRecordSet(listColumns() + QStringLiteral(" WHERE CON_NO = ?"), connection,
                                       {QFileInfo(storedName).completeBaseName()});
    if (!rs) return std::nullopt;
    for (int row = 0; row < rs->RecordCount(); ++row)
        if (QFileInfo(rs->Value(row, QStringLiteral("CON_Path")).toString()).fileName() == storedName)
            return true;
    return false;
}

int DeleteContract(const QString& number, bool* failed) {
    return Database::ExecuteSql(QStringLiteral("DELETE FROM TBL_Contract_Mag WHERE CON_NO = ?"), {number},
                                failed);
}

} // namespace ContractRecord
