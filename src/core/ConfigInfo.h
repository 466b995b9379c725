#pragma once

#include <QString>
#include <optional>

// The installation's one configuration row, TBL_Config of DB\Config\Config.zov. It comes with the
// configuration database; no window shows or changes it.
struct ConfigInfo {
    bool IsSingle = false; // CFG_IsSingle: the installation works stand-alone
    QString ServerPath;    // CFG_ServerPath: the server location

    // The first row, read on a connection of its own; nothing when the database or the row is missing.
    static std::optional<ConfigInfo> read();
};
