#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The "ANSI" text of the suite's files is GB18030, the Chinese Windows code page (a superset of GBK).
namespace TextCodec {

QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);
// The same text as UTF-8, for readers of long files that work on the bytes.
QByteArray ansiToUtf8(QByteArrayView bytes);
// The text of bytes that are GB18030 through and through; nothing when a byte is no part of a
// character (where fromAnsi skips it).
std::optional<QString> fromAnsiExactly(QByteArrayView bytes);

// UTF-8 (as SQLite keeps texts) decoded into a text that takes only the room it needs, for lists
// that keep many texts: QString::fromUtf8 keeps a unit a byte, three times what Chinese needs.
QString fromUtf8(QByteArrayView bytes);

// The first line of an ANSI text file, without its line break; the empty text when the file is
// missing, empty or unreadable.
QString readFirstAnsiLine(const QString& path);

} // namespace TextCodec
