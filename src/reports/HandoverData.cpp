#include "reports/HandoverData.h"

#include "core/Database.h"
#include "core/ModCommon.h"

#include <stdexcept>

namespace HandoverData {

namespace {

const QString AdminDatabase = QStringLiteral("Admin");

// The shared connection, open; throws when the database cannot be opened.
ConnectionPtr connect() {
    ConnectionPtr connection = Database::GetConnect(AdminDatabase);
    if (!connection) throw std::runtime_error("the business database cannot be opened");
    return connection;
}

RecordsetPtr read(const QString& statement, const QVariantList& values) {
    ConnectionPtr connection = connect();
    RecordsetPtr rs = Database::GetTemplateRecordSet(statement, connection, values);
    Database::CloseConnect(connection);
    if (!rs) throw std::runtime_error("a handover query cannot run");
    return rs;
}

} // namespace

std::optional<QString> AgencyName() {
    const RecordsetPtr rs = read(QStringLiteral("SELECT PROXY_CompName FROM TBL_ProxyCompInfo LIMIT 1"), {});
    if (rs->RecordCount() == 0) return std::nullopt;
    return ModCommon::NullToEmpty(rs->Value(0, 0)).toString();
}

QStringList WrapNamesContaining(const QString& text) {
    ConnectionPtr connection = connect();
    QStringList names;
    // LIKE reads a pattern and a name only up to a NUL. A text holding a control character (only a
    // paste brings one) is looked for as it stands, letters compared regardless of case in ASCII
    // only, as LIKE compares them.
    const bool plain = !ModCommon::HasControlCharacter(text);
    const bool ran = Database::ForEachRow(
        QStringLiteral("SELECT DISTINCT ACC_AccountWrapName FROM TBL_Accountant_Stat WHERE ") +
            (plain ? QStringLiteral("ACC_AccountWrapName LIKE ? ESCAPE '\\'")
                   : QStringLiteral("instr(lower(ACC_AccountWrapName), lower(?)) > 0")),
        {plain ? Database::LikeContaining(text) : text},
        [&](const Database::Row& row) {
            names << row.text(0);
            return true;
        },
        connection);
    Database::CloseConnect(connection);
    if (!ran) throw std::runtime_error("the account-set suggestions cannot be read");
    return names;
}

bool WrapNameExists(const QString& name) {
    const RecordsetPtr rs = read(QStringLiteral("SELECT 1 FROM TBL_Accountant_Stat "
                                                "WHERE ACC_AccountWrapName = ? COLLATE NOCASE LIMIT 1"),
                                 {name});
    return rs->RecordCount() > 0;
}

} // namespace HandoverData
