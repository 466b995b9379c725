#pragma once

#include "core/ReleaseManifest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a downloaded update leaves in Update\ for the next start: the marker, the installer and,
// when the online update staged it, the signed manifest of its release beside its files. The
// start-up and the online update's restart check the whole release against that manifest before
// the installer runs and cancel the update when it does not match.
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
// The online update writes each file into Update\ under a name of this start before it is given
// its own.
QString TemporaryPrefix(); // ".zov-update-"

// Why Update\ is not the release the manifest describes; empty when it is. The manifest names the
// installer, every file it names is a regular file of its size and digest, and Update\ holds
// nothing else but the manifest and its signature, the marker's folder download\ and the online
// update's temporaries, so that a copy cut short or a file put beside the release is never
// installed.
QString ReleaseMismatch(const ReleaseManifest& manifest);

struct Check {
    // The manifest or its signature lies in Update\: the online update staged it.
    bool signedRelease = false;
    // Why the installer must not be started; empty when it may.
    QString refusal;
};
// Without a manifest nothing is checked (the background updater stages no manifest); with one, the
// manifest and its signature must be regular files, the signature must verify with the agency's key
// and Update\ must be the release the manifest describes.
Check CheckRelease();

// Removes every entry directly in Update\ that is not among `keep` (exact names), folders with their
// content and links as links, except the marker's folder download\.
void RemoveOtherEntries(const QStringList& keep);

// Gives up the staged update: the marker and everything in Update\ beside the marker's folder are
// removed, the reason is written to the daily log and the user is told
// "升级文件校验失败，本次升级已取消。".
void Cancel(const QString& why);

} // namespace StagedUpdate
