#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// The stored copies of the filed contracts: one read-only file per contract in the program folder's
// Contracts folder, named by the contract number. Every file the console writes, overwrites or
// deletes there is first checked to lie inside that folder once links and ".." are resolved.
namespace ContractStore {

constexpr int NumberMaxLength = 8;

// A contract number is 1 to 8 ASCII letters and digits: it becomes a file name as it stands.
bool IsValidNumber(const QString& number);

// ".jpg" for a source whose name ends in "jpg" in any letter case, ".doc" for one ending in ".doc"
// or ".docx" in any letter case; empty for any other source, which is not filed: the archive would
// open it in a program that cannot show it.
QString StoredSuffix(const QString& source);

// The Contracts folder of the program folder (an existing folder of another letter case included).
QString FolderPath();
// The stored copy's full path for a contract number and a source file that is filed.
QString StoredPath(const QString& number, const QString& source);
// Makes the folder when it is missing; throws std::runtime_error when it cannot.
void EnsureFolder();

// True when the path, with links and ".." resolved, lies inside the Contracts folder. A path that
// does not exist yet is judged by its folder.
bool IsInsideFolder(const QString& path);

// Only a lower-case ".jpg" is shown in the contract viewer; everything else opens in the desktop's
// default program.
bool OpensInViewer(const QString& path);

// A copy of a source file written under a staging name inside the Contracts folder, read-only and
// on disk. It takes its stored name with moveTo once its row is committed; when that never happens
// the staged copy is removed, unless it is kept for FinishUploads.
class StagedCopy {
public:
    // The staging name is the stored name behind StagingPrefix(), so that an upload a kill
    // interrupts can be finished or undone from it. Throws std::runtime_error when the destination
    // lies outside the folder, the source cannot be read or the copy cannot be written.
    StagedCopy(const QString& source, const QString& destination);
    ~StagedCopy();
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    // Renames the copy to its destination in one step, replacing a file of that name; throws
    // std::runtime_error when the destination is outside the folder or the rename fails.
    void moveTo();
    // Leaves the staged copy where it is, for FinishUploads.
    void keep() { m_kept = true; }

private:
    QString m_staged;
    QString m_destination;
    bool m_moved = false;
    bool m_kept = false;
};

QString StagingPrefix(); // ".staged-"

// Finishes the uploads that ended between their staged copy and its stored name (a kill, a power
// cut): a staged copy whose contract row was committed takes its stored name, any other is removed.
// `filed` answers for a stored name whether a contract row names it, nothing when that cannot be
// read; such copies wait for the next time. Run before contracts are listed or filed.
using FiledQuestion = std::function<std::optional<bool>(const QString& storedName)>;
void FinishUploads(const FiledQuestion& filed);

// Removes a stored copy. A copy already gone is skipped; a path outside the folder keeps its file
// (and is logged); throws std::runtime_error when the file cannot be removed.
enum class RemoveResult { Removed, Missing, Outside };
RemoveResult RemoveCopy(const QString& path);

} // namespace ContractStore
