#pragma once

#include <QList>
#include <QRectF>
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

// Each word of the printed text where it stands: its page (from 1) and its box in points from the
// page's top left corner. A word the printout clipped still has all its characters here, standing
// over the clip, so a box tells whether it was printed whole.
struct Word {
    int page = 0;
    QRectF box;
    QString text; // as text() folds it
};
QList<Word> words(const QString& path);

} // namespace PdfReader
