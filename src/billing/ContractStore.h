#pragma once

#include <QSize>
#include <QString>
#include <memory>

class QTemporaryFile;

// The stored copies of the filed contracts: one read-only file per contract in the program folder's
// Contracts folder, named by the contract number. Every file the console writes, overwrites or
// deletes there is first checked to lie inside that folder once links and ".." are resolved.
namespace ContractStore {

constexpr int NumberMaxLength = 8;

// A contract number is 1 to 8 ASCII letters and digits: it becomes a file name as it stands.
bool IsValidNumber(const QString& number);

// ".jpg" for a source whose name ends in "jpg" in any letter case, ".doc" for every other file.
QString StoredSuffix(const QString& source);

// The Contracts folder of the program folder (an existing folder of another letter case included).
QString FolderPath();
// The stored copy's full path for a contract number and the chosen source file.
QString StoredPath(const QString& number, const QString& source);
// Makes the folder when it is missing; throws std::runtime_error when it cannot.
void EnsureFolder();

// True when the path, with links and ".." resolved, lies inside the Contracts folder. A path that
// does not exist yet is judged by its folder.
bool IsInsideFolder(const QString& path);

// Only a lower-case ".jpg" is shown in the contract viewer; everything else opens in the desktop's
// default program.
bool OpensInViewer(const QString& path);

// A copy of a source file written under a temporary name inside the Contracts folder, read-only.
// It takes its final name with moveTo; when that never happens the temporary file is removed.
class StagedCopy {
public:
    // Throws std::runtime_error when the source cannot be read or the copy cannot be written.
    explicit StagedCopy(const QString& source);
    ~StagedCopy();
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    // Renames the copy to the destination in one step, replacing a file of that name; throws
    // std::runtime_error when the destination is outside the folder or the rename fails.
    void moveTo(const QString& destination);

private:
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_moved = false;
};

// Removes a stored copy. A copy already gone is skipped; a path outside the folder keeps its file
// (and is logged); throws std::runtime_error when the file cannot be removed.
enum class RemoveResult { Removed, Missing, Outside };
RemoveResult RemoveCopy(const QString& path);

} // namespace ContractStore
