#pragma once

#include <QString>

// Stored passwords are argon2id records ("$argon2id$..."), each with its own random salt.
// Anything else in the password column is a clear password written by an older version.
namespace PasswordHash {

QString hash(const QString& password);
bool isHashRecord(const QString& stored);
// True when the typed text matches the stored form, hashed or clear (exact, case-sensitive).
bool verify(const QString& stored, const QString& typed);

// Lowers the hashing cost so that tests run quickly; the console itself never calls it.
void useTestCost();

} // namespace PasswordHash
