#pragma once

#include <QList>
#include <QString>

// The header and footer texts of a printout, with their codes:
//   /fn"name" font, /fz"size" size in points, /fb1 /fb0 bold, /fi italic, /fu underline, /fk strike-out,
//   /fsN stores the current font as font N, /fN uses font N, /l /c /r left, centre, right,
//   /n new line, /p page number, /pc page count, // a slash.
namespace HeaderFooter {

struct FontSpec {
    QString family;  // empty: the printout's own
    double size = 0; // points; 0: the printout's own
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool operator==(const FontSpec&) const = default;
};

struct Run {
    QString text;
    FontSpec font;
    bool operator==(const Run&) const = default;
};

struct Line {
    QList<Run> left, centre, right;
    // The font an empty line takes its height from.
    FontSpec font;
    bool operator==(const Line&) const = default;
};

// The lines of a header or footer on one page. An empty text gives no line.
QList<Line> parse(const QString& codes, int page, int pageCount, const FontSpec& base = {});

// The text of the line's runs, left, centre and right joined by "|" (for checks and logs).
QString plainText(const Line& line);

} // namespace HeaderFooter
