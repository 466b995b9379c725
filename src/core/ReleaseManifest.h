#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A release as it is published: its files, and beside them a manifest (the release's version and
// each file's name, size and digest) with a detached Ed25519 signature of the manifest's bytes. The
// console installs nothing whose manifest does not verify against the agency's public key, and no
// file whose size or digest differs from its manifest line. The release tool (tools/ZovRelease.cpp) writes
// both with the same code. Qt Core and libsodium only, so that the tool needs nothing else.
struct ReleaseManifest {
    struct Entry {
        QString name;
        QString algorithm; // Blake2b or Sha256
        QByteArray digest; // the raw bytes
        qint64 size = 0;   // in bytes; a download stops there
    };

    QString version;
    QList<Entry> files;

    // The entry of exactly that name, nothing when none: a file is fetched, staged and installed
    // under its signed spelling only.
    const Entry* find(const QString& name) const;

    // The text form, UTF-8, one line each ending in LF:
    //   zov-release-manifest 2
    //   version <version>
    //   <algorithm> <digest in lower-case hex> <size in bytes> <file name to the end of the line>
    QByteArray compose() const;
    // Reads the text form (CR LF ends are taken too); nothing, with the reason, when a line is not
    // in the form, a name is not a plain file name or is listed twice, or the version is missing.
    static std::optional<ReleaseManifest> parse(const QByteArray& text, QString* why = nullptr);

    // The manifest and its signature, as the release folder and the release address hold them.
    static QString ManifestName() { return QStringLiteral("release-manifest.txt"); }
    static QString SignatureName() { return QStringLiteral("release-manifest.sig"); }
    static QString Blake2b() { return QStringLiteral("blake2b-256"); }
    static QString Sha256() { return QStringLiteral("sha256"); }
    // The installer every release holds; a release without it is none.
    static QString InstallerName() { return QStringLiteral("ManagerSysLoad.exe"); }

    // One plain file name: not blank, no "/" or "\", not "." and no "..", no drive letter ("C:"),
    // no control character. Anything else could lead a write out of its folder.
    static bool IsPlainFileName(const QString& name);

    // A digest taken piece by piece, as the bytes stream in. An unknown algorithm gives the empty
    // result.
    class Digest {
    public:
        explicit Digest(const QString& algorithm);
        ~Digest();
        Digest(const Digest&) = delete;
        Digest& operator=(const Digest&) = delete;
        void add(const QByteArray& piece);
        // The digest of every piece added; the digest is spent afterwards.
        QByteArray result();

    private:
        struct State;
        std::unique_ptr<State> state;
    };
    // True when the digest has the entry's length and bytes (compared in constant time).
    static bool DigestMatches(const QByteArray& digest, const Entry& entry);

    // Opens the file for reading only when it is a regular file itself: not a link, a folder, a
    // device or a FIFO, which could lead elsewhere or keep the open waiting for ever. Never waits.
    static bool OpenRegularFile(const QString& path, QFile& file);
    // The digest of a regular file's content, read in pieces; empty when the file is none, cannot
    // be read or the algorithm is unknown.
    static QByteArray FileDigest(const QString& path, const QString& algorithm);
    // True when the file is a regular one that can be read and its size and digest are the entry's.
    static bool FileMatches(const QString& path, const Entry& entry);

    // Keys and signatures travel as one line of base64; empty when the text is not that or the
    // decoded length is not `length`.
    static QByteArray DecodeLine(const QByteArray& text, int length);
    static constexpr int PublicKeyBytes = 32;
    static constexpr int SecretKeyBytes = 64;
    static constexpr int SignatureBytes = 64;

    // The detached Ed25519 signature of the bytes, and its check. False or empty on any failure.
    static bool Verify(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey);
    static QByteArray Sign(const QByteArray& bytes, const QByteArray& secretKey);
    static bool MakeKeyPair(QByteArray* publicKey, QByteArray* secretKey);
    // True when the bytes are an Ed25519 secret key as MakeKeyPair makes them: a seed and the
    // public key that seed gives.
    static bool IsSecretKey(const QByteArray& key);
};
