#include "billing/ContractStore.h"

#include "core/ModLog.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace ContractStore {

namespace {

QString canonicalFolder() {
    return QFileInfo(FolderPath()).canonicalFilePath();
}

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(what);
}

// The folder's entries on disk, so that a name given or taken survives a power cut.
void syncFolder() {
    const int fd = ::open(QFile::encodeName(FolderPath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames a staged copy to its stored name inside the folder. rename() replaces an existing file in
// one step, whatever its permissions, and never follows a link at the destination.
bool takeName(const QString& staged, const QString& destination) {
    if (!IsInsideFolder(destination)) return false;
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(destination).constData()) != 0)
        return false;
    syncFolder();
    return true;
}

} // namespace

bool IsValidNumber(const QString& number) {
    if (number.isEmpty() || number.size() > NumberMaxLength) return false;
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!ok) return false;
    }
    return true;
}

QString StoredSuffix(const QString& source) {
    if (source.endsWith(QLatin1String("jpg"), Qt::CaseInsensitive)) return QStringLiteral(".jpg");
    if (source.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive) ||
        source.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive))
        return QStringLiteral(".doc");
    return QString();
}

QString FolderPath() {
    return ProgramFolder::path(QStringLiteral("Contracts"));
}

QString StoredPath(const QString& number, const QString& source) {
    return FolderPath() + QLatin1Char('/') + number + StoredSuffix(source);
}

void EnsureFolder() {
    const QString folder = FolderPath();
    if (QFileInfo(folder).isDir()) return;
    if (!QDir().mkpath(folder)) fail("the Contracts folder cannot be made");
}

bool IsInsideFolder(const QString& path) {
    const QString folder = canonicalFolder();
    if (folder.isEmpty() || path.isEmpty()) return false;
    const QFileInfo info(path);
    QString resolved;
    if (info.exists() || info.isSymLink()) {
        // A link is judged by what it points to; a dangling one resolves to nothing.
        resolved = info.canonicalFilePath();
    } else {
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (!parent.isEmpty()) resolved = parent + QLatin1Char('/') + info.fileName();
    }
    return !resolved.isEmpty() && resolved.startsWith(folder + QLatin1Char('/'));
}

bool OpensInViewer(const QString& path) {
    return path.endsWith(QLatin1String(".jpg"), Qt::CaseSensitive);
}

QString StagingPrefix() {
    return QStringLiteral(".staged-");
}

StagedCopy::StagedCopy(const QString& source, const QString& destination)
    : m_staged(FolderPath() + QLatin1Char('/') + StagingPrefix() + QFileInfo(destination).fileName()),
      m_destination(destination) {
    if (!IsInsideFolder(destination) || !IsInsideFolder(m_staged))
        fail("the destination lies outside the Contracts folder");
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) fail("the source cannot be read");
    // A copy an earlier upload left is replaced; the new one is made afresh, never through a link.
    QFile::remove(m_staged);
    QFile out(m_staged);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) fail("the copy cannot be written");
    try {
        // Streamed, so a large scan never sits in memory whole.
        QByteArray chunk;
        while (!in.atEnd()) {
            chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError) fail("the source cannot be read");
            if (out.write(chunk) != chunk.size()) fail("the copy cannot be written");
        }
        if (in.error() != QFileDevice::NoError) fail("the source cannot be read");
        // On disk, under its name, before its row is committed: the row then always finds its copy.
        if (!out.flush() || ::fsync(out.handle()) != 0) fail("the copy cannot be written");
        out.close();
        const QFile::Permissions readOnly =
            QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        if (!QFile::setPermissions(m_staged, readOnly)) fail("the copy cannot be made read-only");
    } catch (...) {
        out.close();
        QFile::remove(m_staged);
        throw;
    }
    syncFolder();
}

StagedCopy::~StagedCopy() {
    if (!m_moved && !m_kept) QFile::remove(m_staged);
}

void StagedCopy::moveTo() {
    if (m_moved) fail("the copy has been moved already");
    if (!takeName(m_staged, m_destination)) fail("the copy cannot take its name");
    m_moved = true;
}

void FinishUploads(const FiledQuestion& filed) {
    const QDir folder(FolderPath());
    if (!folder.exists()) return;
    const QString prefix = StagingPrefix();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString staged = folder.filePath(name);
        // Copies of the earlier upload, which named them at random and never past their row.
        if (name.startsWith(QLatin1String(".upload-"))) {
            QFile::remove(staged);
            continue;
        }
        if (!name.startsWith(prefix)) continue;
        const QString storedName = name.mid(prefix.size());
        const std::optional<bool> isFiled = filed(storedName);
        if (!isFiled) continue;
        // A copy that cannot take its name now stays for the next time.
        if (*isFiled)
            takeName(staged, folder.filePath(storedName));
        else
            QFile::remove(staged);
    }
}

RemoveResult RemoveCopy(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return RemoveResult::Missing;
    if (!IsInsideFolder(path)) {
        ModLog::WriteLog(QStringLiteral("合同扫描件不在合同文件夹中，未删除：") + path);
        return RemoveResult::Outside;
    }
    // Stored copies are read-only; removing one needs only the folder's permission.
    if (!QFile::remove(path) && QFileInfo::exists(path)) fail("the stored copy cannot be removed");
    return RemoveResult::Removed;
}

} // namespace ContractStore
