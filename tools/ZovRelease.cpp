// Makes the agency's release key pair and signs release folders for the console's online update.
//
//   zov-release keygen SECRET_KEY_FILE PUBLIC_KEY_FILE
//       a new Ed25519 key pair; the public key file is the console's DB/Config/UpdateKey.txt,
//       the secret key file stays with whoever publishes releases (written for its owner only)
//   zov-release sign SECRET_KEY_FILE RELEASE_FOLDER VERSION
//       writes release-manifest.txt (the version and each file's size and BLAKE2b digest) and its
//       signature release-manifest.sig into the folder; refuses a file that holds the secret key or
//       its seed in any of the usual forms (raw bytes, base64, hex)
//   zov-release list RELEASE_FOLDER BASE_ADDRESS LIST_FILE
//       writes the file list the update service points to: the base address, the version, then
//       the file names of the signed folder, CR LF between the lines
//   zov-release verify PUBLIC_KEY_FILE RELEASE_FOLDER
//       checks the signature and every file as the console will, and that the folder holds
//       nothing the manifest does not name
//
// The release folder is published as BASE_ADDRESS/VERSION/, its files at the top level. Whatever
// lies in it is published, so it may hold regular files only: sign, list and verify refuse a
// folder, a link, a hidden file, a secret key and a second manifest or signature, naming it. A
// release is installed by its installer ManagerSysLoad.exe: a folder without it is refused too.
#include "core/ReleaseManifest.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cctype>
#include <cstdio>
#include <optional>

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

// The key on the first line of the file, empty when there is none of that length. Only the first
// few kilobytes are read: a key line is short, and a release file may be large.
QByteArray readKey(const QString& path, int length) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.read(4096);
    return ReleaseManifest::DecodeLine(text.left(text.indexOf('\n') < 0 ? text.size() : text.indexOf('\n')),
                                       length);
}

// Finds the secret key in a file in any form it may have been copied in: its raw bytes, base64 (at
// any alignment, so also inside a longer base64 text) or hex in either case, blanks and line breaks
// ignored in the two text forms. The key begins with its seed, so looking for the seed finds the
// bare seed and the whole key alike.
class SecretFinder {
public:
    explicit SecretFinder(const QByteArray& secretKey) : m_seed(secretKey.left(SeedBytes)) {
        m_hex = m_seed.toHex();
        // The seed's bytes from each of the three positions a base64 group may start at, whole
        // groups only: what encodes them does not depend on the bytes around the seed.
        for (int skip = 0; skip < 3; ++skip) {
            const QByteArray part = m_seed.mid(skip);
            m_base64 << part.left(part.size() / 3 * 3).toBase64();
        }
    }

    bool isIn(const QString& path) const {
        if (m_seed.size() != SeedBytes) return false;
        QFile file;
        if (!ReleaseManifest::OpenRegularFile(path, file)) return false;
        QByteArray raw;
        QByteArray text;
        for (;;) {
            const QByteArray piece = file.read(1 << 20);
            if (piece.isEmpty()) return false;
            // Each piece is searched with the end of the one before, so nothing is missed at a seam.
            raw = raw.right(SeedBytes - 1) + piece;
            if (raw.contains(m_seed)) return true;
            text = text.right(m_hex.size() - 1);
            for (const char c : piece)
                if (!std::isspace(static_cast<unsigned char>(c))) text += c;
            if (text.toLower().contains(m_hex)) return true;
            for (const QByteArray& form : m_base64)
                if (text.contains(form)) return true;
        }
    }

private:
    static constexpr int SeedBytes = 32;
    QByteArray m_seed;
    QByteArray m_hex;
    QList<QByteArray> m_base64;
};

bool isToolFile(const QString& name) {
    return name == ReleaseManifest::ManifestName() || name == ReleaseManifest::SignatureName();
}

// The release files of the folder (the manifest and its signature aside), by name; nothing, with
// the refusal naming the entry, when anything in it must not be published or the installer is
// missing. With the secret key, no file may hold it in any form.
std::optional<QStringList> releaseFiles(const QString& folder, QString* refusal,
                                        const QByteArray& secretKey = {}) {
    const SecretFinder secret(secretKey);
    const auto refuse = [&](const QString& why, const QString& name) -> std::optional<QStringList> {
        *refusal = why + QStringLiteral(": ") + name;
        return std::nullopt;
    };
    const QDir dir(folder);
    if (!dir.exists()) return refuse(QStringLiteral("not a folder"), folder);
    QStringList names;
    for (const QFileInfo& entry : dir.entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = entry.fileName();
        // A link would be signed with the content of whatever it leads to.
        if (entry.isSymLink()) return refuse(QStringLiteral("a symbolic link"), name);
        if (entry.isDir()) return refuse(QStringLiteral("a release holds files only, no folders"), name);
        if (!entry.isFile()) return refuse(QStringLiteral("not a regular file"), name);
        if (isToolFile(name)) continue;
        if (name.startsWith(QLatin1Char('.'))) return refuse(QStringLiteral("a hidden file"), name);
        if (name.compare(ReleaseManifest::ManifestName(), Qt::CaseInsensitive) == 0 ||
            name.compare(ReleaseManifest::SignatureName(), Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("a second manifest or signature"), name);
        if (!ReleaseManifest::IsPlainFileName(name))
            return refuse(QStringLiteral("not a plain file name"), name);
        if (ReleaseManifest::IsSecretKey(readKey(entry.filePath(), ReleaseManifest::SecretKeyBytes)) ||
            secret.isIn(entry.filePath()))
            return refuse(QStringLiteral("holds a secret key"), name);
        for (const QString& other : names)
            if (other.compare(name, Qt::CaseInsensitive) == 0)
                return refuse(QStringLiteral("two files differ only in case"), name);
        names << name;
    }
    if (!names.contains(ReleaseManifest::InstallerName()))
        return refuse(QStringLiteral("a release without its installer"), ReleaseManifest::InstallerName());
    return names;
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
    QString refusal;
    const std::optional<QStringList> names = releaseFiles(folder, &refusal, secretKey);
    if (!names) return fail(refusal);

    const QDir dir(folder);
    ReleaseManifest manifest;
    manifest.version = version;
    for (const QString& name : *names) {
        const QString path = dir.filePath(name);
        const qint64 size = QFileInfo(path).size();
        const QByteArray digest = ReleaseManifest::FileDigest(path, ReleaseManifest::Blake2b());
        // A file that changed while it was read would be signed with a size not its digest's.
        if (digest.isEmpty() || QFileInfo(path).size() != size)
            return fail(QStringLiteral("cannot read ") + name);
        manifest.files << ReleaseManifest::Entry{name, ReleaseManifest::Blake2b(), digest, size};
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
    QString refusal;
    if (!releaseFiles(folder, &refusal)) return fail(refusal);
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
    QString refusal;
    const std::optional<QStringList> names = releaseFiles(folder, &refusal);
    if (!names) return fail(refusal);
    QByteArray text;
    QByteArray signatureText;
    const std::optional<ReleaseManifest> manifest = readManifest(folder, &text);
    if (!manifest || !readFile(QDir(folder).filePath(ReleaseManifest::SignatureName()), &signatureText))
        return fail(QStringLiteral("no readable manifest and signature in ") + folder);
    const QByteArray signature = ReleaseManifest::DecodeLine(signatureText, ReleaseManifest::SignatureBytes);
    if (!ReleaseManifest::Verify(text, signature, publicKey))
        return fail(QStringLiteral("the signature does not verify"));
    int bad = 0;
    // What the folder holds beyond the manifest would be published unsigned.
    for (const QString& name : *names) {
        if (manifest->find(name)) continue;
        std::fprintf(stderr, "zov-release: not in the manifest: %s\n", name.toLocal8Bit().constData());
        ++bad;
    }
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
