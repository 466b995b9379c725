#include "core/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace {
// `clean`, when given, tells whether every byte was part of a character.
QByteArray convert(const char* to, const char* from, QByteArrayView input, bool* clean = nullptr) {
    if (clean) *clean = true;
    if (input.isEmpty()) return {};
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (clean) *clean = false;
        return {};
    }
    QByteArray out;
    out.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        } else {
            // An invalid or truncated sequence: skip one byte and go on, as a lenient reader does.
            if (clean) *clean = false;
            ++in;
            --inLeft;
        }
    }
    iconv(cd, nullptr, nullptr, &dst, &outLeft);
    out.resize(dst - out.data());
    iconv_close(cd);
    return out;
}
} // namespace

namespace TextCodec {

QString fromUtf8(QByteArrayView bytes) {
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return QString::fromLatin1(bytes);
    // A UTF-8 byte never becomes more than one UTF-16 unit, whatever the bytes hold.
    constexpr qsizetype Room = 512;
    if (bytes.size() > Room) {
        QString text = QString::fromUtf8(bytes);
        text.squeeze();
        return text;
    }
    QChar units[Room];
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = utf8.appendToBuffer(units, bytes);
    return QString(units, end - units);
}

QByteArray toAnsi(const QString& text) {
    return convert("GB18030", "UTF-8", text.toUtf8());
}

QString fromAnsi(const QByteArray& bytes) {
    return QString::fromUtf8(convert("UTF-8", "GB18030", bytes));
}

QByteArray ansiToUtf8(QByteArrayView bytes) {
    return convert("UTF-8", "GB18030", bytes);
}

std::optional<QString> fromAnsiExactly(QByteArrayView bytes) {
    bool clean = false;
    const QByteArray utf8 = convert("UTF-8", "GB18030", bytes, &clean);
    if (!clean) return std::nullopt;
    return QString::fromUtf8(utf8);
}

QString readFirstAnsiLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return fromAnsi(line);
}

} // namespace TextCodec
