#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Texts that have broken programs like this one before: quotes and SQL, LIKE wildcards, a NUL,
// a very long text, characters outside the BMP and outside GBK, direction marks, relative paths,
// spreadsheet formulas and texts that number readers take for numbers that are none. Every box
// that reaches SQL, a file name or a workbook is driven with each of them; the table is one, so a
// new text reaches every box at once.
namespace HostileTexts {

struct Text {
    const char* name; // for the test's trace
    QString text;
};

const QList<Text>& All();

// The characters of the text that `keep` takes, in order.
QString Only(const QString& text, const std::function<bool(QChar)>& keep);
// What a keyboard (or an input method) can type of a text: every character but the C0 controls,
// which no key produces.
QString Typable(const QString& text);
// The text without the given characters.
QString Without(const QString& text, const QString& characters);
// The first `limit` UTF-16 units of the text, less a character that the limit would cut in two:
// what a box that takes at most `limit` characters keeps.
QString Cut(const QString& text, int limit);

// LIKE as SQLite matches it: "%" any run, "_" any one character, letters compared regardless of
// case in ASCII only; with an escape character, the character after it stands for itself.
bool Like(const QString& value, const QString& pattern, QChar escape = QChar());

// A service description of `operations` empty operations in its SOAP 1.1 binding and `operations`
// empty messages, with an endpoint at the address: what a hostile server answers to make a reader
// that searches names per operation take hours.
QByteArray ServiceDescription(int operations, const QString& endpoint);

} // namespace HostileTexts
