#pragma once

// Faults a database file meets on a real desk, made for real on a test's own file: a file the
// console may not write, a file that is gone, one that is no database, one that another process
// holds locked, and a disk with no room left.

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace Faults {

enum class DatabaseFault { ReadOnly, Missing, NotADatabase, Locked, DiskFull };

QString Name(DatabaseFault fault);

// Every fault, for a suite of tests that meets each in turn, and the name of a test of one.
inline auto EveryDatabaseFault() {
    return ::testing::Values(DatabaseFault::ReadOnly, DatabaseFault::Missing, DatabaseFault::NotADatabase,
                             DatabaseFault::Locked, DatabaseFault::DiskFull);
}
std::string TestName(const ::testing::TestParamInfo<DatabaseFault>& info);

// Why the fault cannot be made on this machine; empty when it can. Tried on a scratch file of the
// folder given. A read-only file that root writes through starts with Skips::AsRoot.
QString Unsupported(DatabaseFault fault, const QString& scratchFolder);

// Makes a file read-only for this process: its write permissions go and, for an account that writes
// through them (root), the file becomes immutable as well. False when neither holds the writes off.
bool MakeReadOnly(const QString& file);
// Undoes MakeReadOnly; the file is writable again.
void MakeWritable(const QString& file);
// Whether this process can open the file for writing.
bool Writable(const QString& file);

// One fault on one database file while the object lives, or until lift().
class Injected {
public:
    Injected(DatabaseFault fault, const QString& file);
    ~Injected();
    Injected(const Injected&) = delete;
    Injected& operator=(const Injected&) = delete;

    // The fault holds; otherwise why() says what failed.
    bool ok() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    // Ends the fault: the file is as it was before. Idempotent.
    void lift();

    // What the console did to the file while the fault held (Missing, NotADatabase): it put a file
    // where the database was missing, or it changed the file that is no database.
    bool fileTouched() const { return m_touched; }

private:
    DatabaseFault m_fault;
    QString m_file;
    QString m_why;
    bool m_lifted = false;
    bool m_touched = false;
    QByteArray m_garbage;
    std::unique_ptr<QProcess> m_holder;
    QString m_bystander;
    rlimit m_limit{};
    void (*m_xfsz)(int) = nullptr;
};

// How much of a file this process may write while a DiskFull fault holds.
constexpr rlim_t DiskFullBytes = 4096;

} // namespace Faults
