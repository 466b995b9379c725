// Makes the agency's release key pair and signs release folders for the console's online update.
//
//   zov-release keygen SECRET_KEY_FILE PUBLIC_KEY_FILE
//       a new Ed25519 key pair; the public key file is the console's DB/Config/UpdateKey.txt,
//       the secret key file stays with whoever publishes releases (written for its owner only)
//   zov-release sign SECRET_KEY_FILE RELEASE_FOLDER VERSION
//       writes release-manifest.txt (the version and each file's BLAKE2b digest) and its
//       signature release-manifest.sig into the folder
//   zov-release list RELEASE_FOLDER BASE_ADDRESS LIST_FILE
//       writes the file list the update service points to: the base address, the version, then
//       the file names of the signed folder, CR LF between the lines
//   zov-release verify PUBLIC_KEY_FILE RELEASE_FOLDER
//       checks the signature and every file as the console will
//
// The release folder is published as BASE_ADDRESS/VERSION/, its files at the top level.
#include "admin/ReleaseManifest.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "zov-release: %s\n", message.toLocal8Bit().constData());
    return 1;
}

bool readFile(const QString& path, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    *bytes = file.readAll();
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {}) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (permissions && !file.setPermissions(permissions)) return false;
    return file.write(bytes) == bytes.size() && file.commit();
}

QByteArray readKey(const QString& path, int length) {
    QByteArray text;
    if (!readFile(path, &text)) return {};
    return ReleaseManifest::DecodeLine(text.left(text.indexOf('\n') < 0 ? text.size() : text.indexOf('\n')),
                                       length);
}

int keygen(const QString& secretPath, const QString& publicPath) {
    if (QFileInfo::exists(secretPath) || QFileInfo::exists(publicPath))
        return fail(QStringLiteral("will not overwrite an existing key file"));
    QByteArray publicKey;
    QByteArray secretKey;
    if (!ReleaseManifest::MakeKeyPair(&publicKey, &secretKey))
        return fail(QStringLiteral("no key pair made"));
    if (!writeFile(secretPath, secretKey.toBase64() + '\n', QFile::ReadOwner | QFile::WriteOwner))
        return fail(QStringLiteral("cannot write ") + secretPath);
    // The public key is a settings file of the console: one line, CR LF.
    if (!writeFile(publicPath, publicKey.toBase64() + "\r\n"))
        return fail(QStringLiteral("cannot write ") + publicPath);
    std::printf("public key: %s\n", publicKey.toBase64().constData());
    return 0;
}

int sign(const QString& secretPath, const QString& folder, const QString& version) {
    const QByteArray secretKey = readKey(secretPath, ReleaseManifest::SecretKeyBytes);
    if (secretKey.isEmpty()) return fail(QStringLiteral("not a secret key file: ") + secretPath);
    if (version.trimmed().isEmpty() || version.contains(QLatin1Char('\n')))
        return fail(QStringLiteral("no version"));
    const QDir dir(folder);
    if (!dir.exists()) return fail(QStringLiteral("not a folder: ") + folder);
    if (!dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        return fail(QStringLiteral("a release holds files only, no folders: ") + folder);

    ReleaseManifest manifest;
    manifest.version = version;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name == ReleaseManifest::ManifestName() || name == ReleaseManifest::SignatureName()) continue;
        if (!ReleaseManifest::IsPlainFileName(name))
            return fail(QStringLiteral("not a plain file name: ") + name);
        if (manifest.find(name)) return fail(QStringLiteral("two files differ only in case: ") + name);
        const QByteArray digest = ReleaseManifest::FileDigest(dir.filePath(name), ReleaseManifest::Blake2b());
        if (digest.isEmpty()) return fail(QStringLiteral("cannot read ") + name);
        manifest.files << ReleaseManifest::Entry{name, ReleaseManifest::Blake2b(), digest};
    }
    const QByteArray text = manifest.compose();
    const QByteArray signature = ReleaseManifest::Sign(text, secretKey);
    if (signature.isEmpty()) return fail(QStringLiteral("signing failed"));
    if (!writeFile(dir.filePath(ReleaseManifest::ManifestName()), text) ||
        !writeFile(dir.filePath(ReleaseManifest::SignatureName()), signature.toBase64() + '\n'))
        return fail(QStringLiteral("cannot write the manifest into ") + folder);
    std::printf("signed %lld files of version %s\n", static_cast<long long>(manifest.files.size()),
                version.toUtf8().constData());
    return 0;
}

std::optional<ReleaseManifest> readManifest(const QString& folder, QByteArray* text) {
    if (!readFile(QDir(folder).filePath(ReleaseManifest::ManifestName()), text)) return std::nullopt;
    return ReleaseManifest::parse(*text);
}

int list(const QString& folder, const QString& base, const QString& listPath) {
    QByteArray text;
    const std::optional<ReleaseManifest> manifest = readManifest(folder, &text);
    if (!manifest) return fail(QStringLiteral("no readable manifest in ") + folder);
    QStringList lines{base, manifest->version};
    for (const ReleaseManifest::Entry& entry : manifest->files)
        lines << entry.name;
    if (!writeFile(listPath, lines.join(QStringLiteral("\r\n")).toUtf8()))
        return fail(QStringLiteral("cannot write ") + listPath);
    return 0;
}

int verify(const QString& publicPath, const QString& folder) {
    const QByteArray publicKey = readKey(publicPath, ReleaseManifest::PublicKeyBytes);
    if (publicKey.isEmpty()) return fail(QStringLiteral("not a public key file: ") + publicPath);
    QByteArray text;
    QByteArray signatureText;
    const std::optional<ReleaseManifest> manifest = readManifest(folder, &text);
    if (!manifest || !readFile(QDir(folder).filePath(ReleaseManifest::SignatureName()), &signatureText))
        return fail(QStringLiteral("no readable manifest and signature in ") + folder);
    const QByteArray signature = ReleaseManifest::DecodeLine(signatureText, ReleaseManifest::SignatureBytes);
    if (!ReleaseManifest::Verify(text, signature, publicKey))
        return fail(QStringLiteral("the signature does not verify"));
    int bad = 0;
    for (const ReleaseManifest::Entry& entry : manifest->files) {
        if (ReleaseManifest::FileMatches(QDir(folder).filePath(entry.name), entry)) continue;
        std::fprintf(stderr, "zov-release: %s differs from the manifest\n",
                     entry.name.toLocal8Bit().constData());
        ++bad;
    }
    if (bad) return 1;
    std::printf("version %s: signature and %lld files verified\n", manifest->version.toUtf8().constData(),
                static_cast<long long>(manifest->files.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString command = args.value(0);
    if (command == QLatin1String("keygen") && args.size() == 3) return keygen(args.at(1), args.at(2));
    if (command == QLatin1String("sign") && args.size() == 4) return sign(args.at(1), args.at(2), args.at(3));
    if (command == QLatin1String("list") && args.size() == 4) return list(args.at(1), args.at(2), args.at(3));
    if (command == QLatin1String("verify") && args.size() == 3) return verify(args.at(1), args.at(2));
    return fail(QStringLiteral("usage:\n"
                               "  zov-release keygen SECRET_KEY_FILE PUBLIC_KEY_FILE\n"
                               "  zov-release sign SECRET_KEY_FILE RELEASE_FOLDER VERSION\n"
                               "  zov-release list RELEASE_FOLDER BASE_ADDRESS LIST_FILE\n"
                               "  zov-release verify PUBLIC_KEY_FILE RELEASE_FOLDER"));
}
