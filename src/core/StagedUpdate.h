#pragma once

#include "core/ReleaseManifest.h"

#include <QByteArray>
#include <QString>

// What a downloaded update leaves in Update\ for the next start: the marker, the installer and,
// when the online update staged it, the signed manifest of its release beside them. The start-up
// and the online update's restart check the installer against that manifest before it runs and
// cancel the update when it does not match.
namespace StagedUpdate {

// The agency's public release key: db\config\UpdateKey.txt, one line of base64 (GB18030 file).
QString PublicKeySetting();
// The decoded key, empty when the file is missing or holds no key.
QByteArray ReadPublicKey();

QString InstallerName(); // "ManagerSysLoad.exe"
// The marker Update\download\update.txt, the installer and the manifest files in Update\.
QString MarkerPath();
QString InstallerPath();
QString ManifestPath();
QString SignaturePath();

// Why the installer in Update\ is not the file the manifest names (no entry, missing, another size
// or digest); empty when it is.
QString InstallerMismatch(const ReleaseManifest& manifest);

struct Check {
    // The manifest or its signature lies beside the installer: the online update staged it.
    bool signedRelease = false;
    // Why the installer must not be started; empty when it may.
    QString refusal;
};
// Without a manifest nothing is checked (the background updater stages no manifest); with one, the
// signature must verify with the agency's key and the installer must match its entry.
Check CheckInstaller();

// Gives up the staged update: the marker, the installer and the manifest files are removed, the
// reason is written to the daily log and the user is told "升级文件校验失败，本次升级已取消。".
void Cancel(const QString& why);

} // namespace StagedUpdate
