#include "core/PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace PasswordHash {
namespace {
struct Cost {
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
};
Cost& cost() {
    static Cost c;
    return c;
}
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

void useTestCost() {
    cost().ops = crypto_pwhash_OPSLIMIT_MIN;
    cost().mem = crypto_pwhash_MEMLIMIT_MIN;
}

QString hash(const QString& password) {
    ensureSodium();
    const QByteArray clear = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, clear.constData(), static_cast<unsigned long long>(clear.size()),
                              cost().ops, cost().mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isHashRecord(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) && stored.size() > 20;
}

bool verify(const QString& stored, const QString& typed) {
    if (!isHashRecord(stored)) return typed == stored;
    ensureSodium();
    const QByteArray record = stored.toLatin1();
    const QByteArray clear = typed.toUtf8();
    return crypto_pwhash_str_verify(record.constData(), clear.constData(),
                                    static_cast<unsigned long long>(clear.size())) == 0;
}

} // namespace PasswordHash
