#pragma once

#include <QString>

// What a printed PDF holds, read back with poppler's tools.
namespace PdfText {

// The text of every page, compatibility forms folded (full-width colons and brackets) and the
// radicals the CJK font maps some glyphs to folded back to their ideographs.
QString text(const QString& path);
// A text as text() gives it back.
QString asPdfText(const QString& text);
// The number of pages, -1 when the file cannot be read.
int pages(const QString& path);

} // namespace PdfText
