#pragma once

#include <QString>
#include <functional>

class QSqlDatabase;

// Runs `work` on a connection of its own to a database file, which is closed and removed afterwards,
// so that a test reads or writes the file beside the console's shared connection. `readOnly` opens
// the file only to read it (and makes no file where there is none). False, and the reason in `why`,
// when the file cannot be opened; `work` is not run then.
bool OnDatabaseFile(const QString& path, bool readOnly, const std::function<void(QSqlDatabase&)>& work,
                    QString* why = nullptr);
