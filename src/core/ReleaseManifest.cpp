#include "admin/ReleaseManifest.h"

#include <QFile>
#include <QSet>
#include <sodium.h>

namespace {

constexpr const char* Heading = "zov-release-manifest 1";
constexpr qint64 ReadPiece = 1 << 20;

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Streams the file through `update`; false when it cannot be read to its end.
template <class Update> bool readPieces(const QString& path, Update update) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray piece(ReadPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(piece.data(), ReadPiece);
        if (n < 0) return false;
        if (n == 0) return true;
        update(bytes(piece), static_cast<unsigned long long>(n));
    }
}

} // namespace

const ReleaseManifest::Entry* ReleaseManifest::find(const QString& name) const {
    for (const Entry& entry : files)
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) return &entry;
    return nullptr;
}

bool ReleaseManifest::IsPlainFileName(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    if (name.contains(QStringLiteral(".."))) return false;
    if (name.trimmed() == QLatin1String(".")) return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter()) return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

QByteArray ReleaseManifest::compose() const {
    QByteArray text = QByteArray(Heading) + '\n';
    text += "version " + version.toUtf8() + '\n';
    for (const Entry& entry : files)
        text += entry.algorithm.toUtf8() + ' ' + entry.digest.toHex() + ' ' + entry.name.toUtf8() + '\n';
    return text;
}

std::optional<ReleaseManifest> ReleaseManifest::parse(const QByteArray& text, QString* why) {
    const auto fail = [&](const QString& reason) -> std::optional<ReleaseManifest> {
        if (why) *why = reason;
        return std::nullopt;
    };
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2 || lines.at(0) != Heading) return fail(QStringLiteral("not a release manifest"));
    if (!lines.at(1).startsWith("version ")) return fail(QStringLiteral("no version line"));

    ReleaseManifest manifest;
    manifest.version = QString::fromUtf8(lines.at(1).mid(8));
    if (manifest.version.trimmed().isEmpty()) return fail(QStringLiteral("no version"));
    QSet<QString> seen;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype first = line.indexOf(' ');
        const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        if (second < 0) return fail(QStringLiteral("line %1 is not a file line").arg(i + 1));
        Entry entry;
        entry.algorithm = QString::fromUtf8(line.left(first));
        const QByteArray hex = line.mid(first + 1, second - first - 1);
        entry.name = QString::fromUtf8(line.mid(second + 1));
        if (entry.algorithm != Blake2b() && entry.algorithm != Sha256())
            return fail(QStringLiteral("line %1: unknown digest").arg(i + 1));
        entry.digest = QByteArray::fromHex(hex);
        if (hex.size() != 64 || entry.digest.size() != 32 || entry.digest.toHex() != hex.toLower())
            return fail(QStringLiteral("line %1: the digest is not 64 hex digits").arg(i + 1));
        // The manifest and its signature travel beside the files and are never among them.
        if (!IsPlainFileName(entry.name) || entry.name.compare(ManifestName(), Qt::CaseInsensitive) == 0 ||
            entry.name.compare(SignatureName(), Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("line %1: not a plain file name of the release").arg(i + 1));
        if (seen.contains(entry.name.toLower()))
            return fail(QStringLiteral("line %1: listed twice").arg(i + 1));
        seen.insert(entry.name.toLower());
        manifest.files << entry;
    }
    return manifest;
}

QByteArray ReleaseManifest::FileDigest(const QString& path, const QString& algorithm) {
    if (!sodiumReady()) return {};
    QByteArray digest(32, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(digest.data());
    if (algorithm == Blake2b()) {
        crypto_generichash_state state;
        crypto_generichash_init(&state, nullptr, 0, 32);
        const bool read = readPieces(path, [&](const unsigned char* data, unsigned long long n) {
            crypto_generichash_update(&state, data, n);
        });
        crypto_generichash_final(&state, out, 32);
        return read ? digest : QByteArray();
    }
    if (algorithm == Sha256()) {
        crypto_hash_sha256_state state;
        crypto_hash_sha256_init(&state);
        const bool read = readPieces(path, [&](const unsigned char* data, unsigned long long n) {
            crypto_hash_sha256_update(&state, data, n);
        });
        crypto_hash_sha256_final(&state, out);
        return read ? digest : QByteArray();
    }
    return {};
}

bool ReleaseManifest::FileMatches(const QString& path, const Entry& entry) {
    const QByteArray digest = FileDigest(path, entry.algorithm);
    return !digest.isEmpty() && digest.size() == entry.digest.size() &&
           sodium_memcmp(digest.constData(), entry.digest.constData(), size_t(digest.size())) == 0;
}

QByteArray ReleaseManifest::DecodeLine(const QByteArray& text, int length) {
    const QByteArray line = text.trimmed();
    const auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != length) return {};
    return decoded.decoded;
}

bool ReleaseManifest::Verify(const QByteArray& data, const QByteArray& signature,
                             const QByteArray& publicKey) {
    if (!sodiumReady() || signature.size() != SignatureBytes || publicKey.size() != PublicKeyBytes)
        return false;
    return crypto_sign_verify_detached(bytes(signature), bytes(data),
                                       static_cast<unsigned long long>(data.size()), bytes(publicKey)) == 0;
}

QByteArray ReleaseManifest::Sign(const QByteArray& data, const QByteArray& secretKey) {
    if (!sodiumReady() || secretKey.size() != SecretKeyBytes) return {};
    QByteArray signature(SignatureBytes, Qt::Uninitialized);
    if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes(data),
                             static_cast<unsigned long long>(data.size()), bytes(secretKey)) != 0)
        return {};
    return signature;
}

bool ReleaseManifest::MakeKeyPair(QByteArray* publicKey, QByteArray* secretKey) {
    if (!sodiumReady() || !publicKey || !secretKey) return false;
    publicKey->resize(PublicKeyBytes);
    secretKey->resize(SecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey->data()),
                               reinterpret_cast<unsigned char*>(secretKey->data())) == 0;
}
