#include "core/StagedUpdate.h"

#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QFileInfo>

namespace StagedUpdate {

namespace {

QByteArray readSmallFile(const QString& path, bool* read) {
    QFile file(path);
    *read = file.open(QIODevice::ReadOnly);
    // A manifest is a few lines a file; anything longer is not one.
    const QByteArray bytes = *read ? file.read(1 << 20) : QByteArray();
    return bytes;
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
    return QStringLiteral("ManagerSysLoad.exe");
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

QString InstallerMismatch(const ReleaseManifest& manifest) {
    const ReleaseManifest::Entry* entry = manifest.find(InstallerName());
    if (!entry) return QStringLiteral("签名清单中没有升级程序");
    const QFileInfo installer(InstallerPath());
    if (!installer.isFile()) return QStringLiteral("升级程序不存在");
    if (!ReleaseManifest::FileMatches(installer.filePath(), *entry))
        return QStringLiteral("升级程序与签名清单不符");
    return {};
}

Check CheckInstaller() {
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
    check.refusal = manifest ? InstallerMismatch(*manifest) : QStringLiteral("签名清单无法识别");
    return check;
}

void Cancel(const QString& why) {
    // Without the marker nothing is started at the next start; without the refused files nothing
    // of them can be started later by mistake.
    for (const QString& path : {MarkerPath(), InstallerPath(), ManifestPath(), SignaturePath()})
        QFile::remove(path);
    ModLog::WriteLog(QStringLiteral("升级已取消：") + why);
    ModCommon::ShowMsg(QStringLiteral("升级文件校验失败，本次升级已取消。"),
                       Seams::OkOnly | Seams::IconExclamation);
}

} // namespace StagedUpdate
