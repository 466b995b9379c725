#pragma once

#include <QString>
#include <memory>

class QLockFile;

// What the console checks before its logon window loads, and the conversion of old database files
// that the window's load runs first.
namespace StartupChecks {

// One running copy per program folder: a lock file named after the folder's canonical path.
class InstanceLock {
public:
    explicit InstanceLock(const QString& programFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False only when another live process holds the lock of the same folder.
    bool tryLock();
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};

// The numeric value of a text as the classic Val read it: blanks are skipped, an optional sign,
// digits and one decimal point are read from the front, anything else ends the number ("" and "x"
// give 0, "2abc" gives 2).
double numericValue(const QString& text);

// Update modes "1" and "2" (any non-zero value) update automatically; "0", "" or text are manual.
bool isAutoUpdateMode(const QString& mode);

// What to do about a downloaded update waiting to be installed.
struct PendingUpdate {
    bool ask = false;            // ask "已有更新版本，是否立即升级程序？" first
    bool installWithout = false; // start the installer and end without asking
};
PendingUpdate pendingUpdate(bool autoUpdate, bool markerPresent);

struct Outcome {
    bool ended = false;      // the process was told to end; the caller returns at once
    bool autoUpdate = false; // m_AutoUpdate of the logon window
};

// The checks in their order: running copy, update mode, data access, pending update, attributes of
// the business database. A failure inside them shows its description (program title, OK only) and
// skips the remaining checks; the logon window still loads.
Outcome run(InstanceLock& lock);

// Old database files ("mdb", compared exactly) under DB and its subfolders become ".zov" files, or
// are deleted when the ".zov" file exists already. Subfolders first, depth first.
void ConvertDbFiles();
void ConvertFolderDbFiles(const QString& folder);
// Deletes the "mdb" file when its ".zov" twin exists; true when it did. A failure shows its
// description and counts as not converted.
bool DeleteIfConverted(const QString& file);

} // namespace StartupChecks
