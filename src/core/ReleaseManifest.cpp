#include "core/ReleaseManifest.h"

#include <QFile>
#include <QSet>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* Heading = "zov-release-manifest 2";
constexpr qint64 ReadPiece = 1 << 20;

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Streams the open file through the digest; false when it cannot be read to its end.
bool readPieces(QFile& file, ReleaseManifest::Digest& digest) {
    for (;;) {
        const QByteArray piece = file.read(ReadPiece);
        if (piece.isEmpty()) return file.error() == QFileDevice::NoError && file.atEnd();
        digest.add(piece);
    }
}

} // namespace

struct ReleaseManifest::Digest::State {
    enum Kind { Unknown, Blake2b, Sha256 } kind = Unknown;
    crypto_generichash_state blake2b;
    crypto_hash_sha256_state sha256;
};

ReleaseManifest::Digest::Digest(const QString& algorithm) : state(std::make_unique<State>()) {
    if (!sodiumReady()) return;
    if (algorithm == ReleaseManifest::Blake2b()) {
        state->kind = State::Blake2b;
        crypto_generichash_init(&state->blake2b, nullptr, 0, 32);
    } else if (algorithm == ReleaseManifest::Sha256()) {
        state->kind = State::Sha256;
        crypto_hash_sha256_init(&state->sha256);
    }
}

ReleaseManifest::Digest::~Digest() = default;

void ReleaseManifest::Digest::add(const QByteArray& piece) {
    const auto n = static_cast<unsigned long long>(piece.size());
    if (state->kind == State::Blake2b) crypto_generichash_update(&state->blake2b, bytes(piece), n);
    if (state->kind == State::Sha256) crypto_hash_sha256_update(&state->sha256, bytes(piece), n);
}

QByteArray ReleaseManifest::Digest::result() {
    QByteArray digest(32, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(digest.data());
    const State::Kind kind = std::exchange(state->kind, State::Unknown);
    if (kind == State::Blake2b) crypto_generichash_final(&state->blake2b, out, 32);
    if (kind == State::Sha256) crypto_hash_sha256_final(&state->sha256, out);
    return kind == State::Unknown ? QByteArray() : digest;
}

const ReleaseManifest::Entry* ReleaseManifest::find(const QString& name) const {
    for (const Entry& entry : files)
        if (entry.name == name) return &entry;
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
        text += entry.algorithm.toUtf8() + ' ' + entry.digest.toHex() + ' ' + QByteArray::number(entry.size) +
                ' ' + entry.name.toUtf8() + '\n';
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
        const qsizetype third = second < 0 ? -1 : line.indexOf(' ', second + 1);
        if (third < 0) return fail(QStringLiteral("line %1 is not a file line").arg(i + 1));
        Entry entry;
        entry.algorithm = QString::fromUtf8(line.left(first));
        const QByteArray hex = line.mid(first + 1, second - first - 1);
        const QByteArray size = line.mid(second + 1, third - second - 1);
        entry.name = QString::fromUtf8(line.mid(third + 1));
        if (entry.algorithm != Blake2b() && entry.algorithm != Sha256())
            return fail(QStringLiteral("line %1: unknown digest").arg(i + 1));
        entry.digest = QByteArray::fromHex(hex);
        if (hex.size() != 64 || entry.digest.size() != 32 || entry.digest.toHex() != hex.toLower())
            return fail(QStringLiteral("line %1: the digest is not 64 hex digits").arg(i + 1));
        bool sized = !size.isEmpty() && size.size() <= 18;
        for (const char c : size)
            sized = sized && c >= '0' && c <= '9';
        entry.size = sized ? size.toLongLong(&sized) : -1;
        if (!sized) return fail(QStringLiteral("line %1: the size is not a number of bytes").arg(i + 1));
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

bool ReleaseManifest::DigestMatches(const QByteArray& digest, const Entry& entry) {
    return !digest.isEmpty() && digest.size() == entry.digest.size() &&
           sodium_memcmp(digest.constData(), entry.digest.constData(), size_t(digest.size())) == 0;
}

QByteArray ReleaseManifest::FileDigest(const QString& path, const QString& algorithm) {
    Digest digest(algorithm);
    QFile file;
    const bool read = OpenRegularFile(path, file) && readPieces(file, digest);
    const QByteArray result = digest.result();
    return read ? result : QByteArray();
}

bool ReleaseManifest::OpenRegularFile(const QString& path, QFile& file) {
    // Not blocking, so that a FIFO is refused at once instead of waiting for a writer; the type is
    // taken from what was opened, not from a look at the name that may change in between.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool ReleaseManifest::FileMatches(const QString& path, const Entry& entry) {
    // The size first: a file of another length need not be read at all.
    QFile file;
    if (!OpenRegularFile(path, file) || file.size() != entry.size) return false;
    Digest digest(entry.algorithm);
    const bool read = readPieces(file, digest);
    return DigestMatches(digest.result(), entry) && read;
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

bool ReleaseManifest::IsSecretKey(const QByteArray& key) {
    if (!sodiumReady() || key.size() != SecretKeyBytes) return false;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    if (crypto_sign_seed_keypair(publicKey, secretKey, bytes(key)) != 0) return false;
    const bool same = sodium_memcmp(secretKey, bytes(key), crypto_sign_SECRETKEYBYTES) == 0;
    sodium_memzero(secretKey, sizeof secretKey);
    return same;
}

bool ReleaseManifest::MakeKeyPair(QByteArray* publicKey, QByteArray* secretKey) {
    if (!sodiumReady() || !publicKey || !secretKey) return false;
    publicKey->resize(PublicKeyBytes);
    secretKey->resize(SecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey->data()),
                               reinterpret_cast<unsigned char*>(secretKey->data())) == 0;
}
