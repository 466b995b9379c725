#include "core/ConfigInfo.h"

#include "core/Database.h"

std::optional<ConfigInfo> ConfigInfo::read() {
    QString path;
    int kind = 1; // the configuration database
    ConnectionPtr connection = Database::GetTemplateConnect(path, kind);
    if (!connection) return std::nullopt;
    RecordsetPtr rs = Database::GetTemplateRecordSet(
        QStringLiteral("SELECT CFG_IsSingle, CFG_ServerPath FROM TBL_Config"), connection);
    std::optional<ConfigInfo> row;
    if (rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        row = ConfigInfo{rs->Field(0).toInt() != 0, rs->Field(1).toString()};
    }
    connection->close();
    return row;
}
