#pragma once

#include <QString>

// Reads printed PDF files back with poppler's tools, for the printout tests.
namespace PdfReader {

// The text of every page. Compatibility forms are folded (full-width colons and brackets), and the
// radicals the CJK font maps some glyphs to are folded back to their ideographs.
QString text(const QString& path);
// A text as text() gives it back.
QString asText(const QString& text);
// The page count, -1 when the file cannot be read.
int pages(const QString& path);

} // namespace PdfReader
