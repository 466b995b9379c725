#include "core/StagedUpdate.h"

#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace StagedUpdate {

namespace {

QByteArray readSmallFile(const QString& path, bool* read) {
    QFile file;
    *read = ReleaseManifest::OpenRegularFile(path, file);
    // A manifest is a few lines a file; anything longer is not one.
    const QByteArray bytes = *read ? file.read(1 << 20) : QByteArray();
    return bytes;
}

// A name from the folder goes into the daily log only when it is a plain one: a control character
// in it could forge a line of its own.
QString shownName(const QString& name) {
    return ReleaseManifest::IsPlainFileName(name) ? name : QStringLiteral("（无法显示的名称）");
}

QString updateFolder() {
    return ProgramFolder::path(QStringLiteral("Update"));
}

QString downloadName() {
    return QFileInfo(ProgramFolder::path(QStringLiteral("Update\\download"))).fileName();
}

QFileInfoList updateEntries() {
    return QDir(updateFolder())
        .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

QString PublicKeySetting() {
    return QStringLiteral("db\\config\\UpdateKey.txt");
}

QByteArray ReadPublicKey() {
    const QString line = TextCodec::readFirstAnsiLine(ProgramFolder::path(PublicKeySetting()));
    return ReleaseManifest::DecodeLine(line.toLatin1(), ReleaseManifest::PublicKeyBytes);
}

QString InstallerName() {
    return ReleaseManifest::InstallerName();
}

QString MarkerPath() {
    return ProgramFolder::path(QStringLiteral("Update\\download\\update.txt"));
}

QString InstallerPath() {
    return ProgramFolder::path(QStringLiteral("Update\\") + InstallerName());
}

QString ManifestPath() {
    return ProgramFolder::path(QStringLiteral("Update\\") + ReleaseManifest::ManifestName());
}

QString SignaturePath() {
    return ProgramFolder::path(QStringLiteral("Update\\") + ReleaseManifest::SignatureName());
}

QString TemporaryPrefix() {
    return QStringLiteral(".zov-update-");
}

QString ReleaseMismatch(const ReleaseManifest& manifest) {
    if (!manifest.find(InstallerName())) return QStringLiteral("签名清单中没有升级程序");
    // The names as they lie in the folder, which the program folder matches ignoring case.
    QSet<QString> release{QFileInfo(ManifestPath()).fileName(), QFileInfo(SignaturePath()).fileName()};
    for (const ReleaseManifest::Entry& entry : manifest.files) {
        const QString path = ProgramFolder::path(QStringLiteral("Update\\") + entry.name);
        if (!ReleaseManifest::FileMatches(path, entry))
            return QStringLiteral("升级文件不存在或与签名清单不符：") + entry.name;
        release.insert(QFileInfo(path).fileName());
    }
    for (const QFileInfo& entry : updateEntries()) {
        const QString name = entry.fileName();
        if (entry.isSymLink()) return QStringLiteral("更新文件夹中有符号链接：") + shownName(name);
        if (entry.isDir() && name == downloadName()) continue;
        if (entry.isFile() && (release.contains(name) || name.startsWith(TemporaryPrefix()))) continue;
        return QStringLiteral("更新文件夹中有签名清单以外的内容：") + shownName(name);
    }
    return {};
}

Check CheckRelease() {
    Check check;
    const QFileInfo manifestFile(ManifestPath());
    const QFileInfo signatureFile(SignaturePath());
    check.signedRelease = manifestFile.exists() || signatureFile.exists() || manifestFile.isSymLink() ||
                          signatureFile.isSymLink();
    if (!check.signedRelease) return check;
    const QByteArray key = ReadPublicKey();
    if (key.isEmpty()) {
        check.refusal = QStringLiteral("没有可用的升级公钥");
        return check;
    }
    bool manifestRead = false;
    bool signatureRead = false;
    const QByteArray text = readSmallFile(manifestFile.filePath(), &manifestRead);
    const QByteArray signature = ReleaseManifest::DecodeLine(
        readSmallFile(signatureFile.filePath(), &signatureRead), ReleaseManifest::SignatureBytes);
    if (!manifestRead || !signatureRead || !ReleaseManifest::Verify(text, signature, key)) {
        check.refusal = QStringLiteral("签名清单未通过验证");
        return check;
    }
    const std::optional<ReleaseManifest> manifest = ReleaseManifest::parse(text);
    check.refusal = manifest ? ReleaseMismatch(*manifest) : QStringLiteral("签名清单无法识别");
    return check;
}

void RemoveOtherEntries(const QStringList& keep) {
    const QString download = downloadName();
    for (const QFileInfo& entry : updateEntries()) {
        if (keep.contains(entry.fileName())) continue;
        // A link goes as a file does, wherever it leads (or when it leads nowhere).
        if (entry.isDir() && !entry.isSymLink()) {
            if (entry.fileName() != download) QDir(entry.absoluteFilePath()).removeRecursively();
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

void Cancel(const QString& why) {
    // Without the marker nothing is started at the next start; without the refused files nothing
    // of them can be installed later by mistake, by this update or by the background updater's.
    QFile::remove(MarkerPath());
    RemoveOtherEntries({});
    ModLog::WriteLog(QStringLiteral("升级已取消：") + why);
    ModCommon::ShowMsg(QStringLiteral("升级文件校验失败，本次升级已取消。"),
                       Seams::OkOnly | Seams::IconExclamation);
}

} // namespace StagedUpdate
