#include "billing/ContractStore.h"

#include "core/ModLog.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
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
    return source.right(3).compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ? QStringLiteral(".jpg")
                                                                                   : QStringLiteral(".doc");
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

StagedCopy::StagedCopy(const QString& source) {
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) fail("the source cannot be read");
    m_file = std::make_unique<QTemporaryFile>(FolderPath() + QStringLiteral("/.upload-XXXXXX"));
    if (canonicalFolder().isEmpty() || !m_file->open()) fail("the copy cannot be written");
    // Streamed, so a large scan never sits in memory whole.
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) fail("the source cannot be read");
        if (m_file->write(chunk) != chunk.size()) fail("the copy cannot be written");
    }
    if (in.error() != QFileDevice::NoError) fail("the source cannot be read");
    // On disk before its row is committed, so a crash never leaves a row without its file.
    if (!m_file->flush() || ::fsync(m_file->handle()) != 0) fail("the copy cannot be written");
    m_file->close();
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    if (!QFile::setPermissions(m_file->fileName(), readOnly)) fail("the copy cannot be made read-only");
}

StagedCopy::~StagedCopy() {
    if (m_file && !m_moved) m_file->remove();
}

void StagedCopy::moveTo(const QString& destination) {
    if (m_moved) fail("the copy has been moved already");
    if (!IsInsideFolder(destination)) fail("the destination lies outside the Contracts folder");
    // rename() replaces an existing file in one step, whatever its permissions, and never follows a
    // link at the destination.
    if (std::rename(QFile::encodeName(m_file->fileName()).constData(),
                    QFile::encodeName(destination).constData()) != 0)
        fail("the copy cannot take its name");
    m_moved = true;
    m_file->setAutoRemove(false);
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
