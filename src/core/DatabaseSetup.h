#pragma once

#include <QString>

// Creation of a fresh installation's database files from the schemas the repository keeps.
// The running console never creates a table; only the set-up step and the tests call this.
namespace DatabaseSetup {

extern const char* const AdminSchemaSql;
extern const char* const ConfigSchemaSql;

// Creates DB/Admin.zov and DB/Config/Config.zov under the folder when they are missing; an existing
// file is never touched. False with a description when a file could not be made.
bool createDatabases(const QString& programFolder, QString* description = nullptr);

// Creates one database file from a schema text; fails when the file exists.
bool createDatabase(const QString& file, const QString& schema, QString* description = nullptr);

// The number of console users in the folder's business database, -1 when it cannot be read.
int userCount(const QString& programFolder);

// Adds a listed supervisor with the given password (stored as its hash only).
bool addSupervisor(const QString& programFolder, const QString& name, const QString& password,
                   QString* description = nullptr);

// A random password of the given length from letters and digits that cannot be mistaken for each other.
QString generatePassword(int length = 12);

} // namespace DatabaseSetup
