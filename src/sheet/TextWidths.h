#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <vector>

class QPaintDevice;

// Widths of many texts in a few fonts, fast enough for every cell of a column of a million rows:
// each character's advance is measured once per font and a text's width is the sum of them. Only
// the text that sums widest need be measured whole (kerning), which whole() does. A text is measured
// as far as its first MeasuredChars characters, which is wider than any screen or paper shows, so a
// text of many megabytes costs no more than a line.
class TextWidths {
public:
    static constexpr qsizetype MeasuredChars = 2048;

    // Measured as drawn on the device (the screen when none is given).
    explicit TextWidths(const QPaintDevice* device = nullptr) : m_device(device) {}

    // The number of the font within this measure; a font seen before keeps its number.
    int font(const QFont& font);
    // The sum of the characters' advances (of the measured prefix).
    double sum(int font, const QString& text);
    // The text's width as it is drawn (its measured prefix).
    double whole(int font, const QString& text) const;

private:
    struct Measured {
        QFont font;
        QFontMetricsF metrics;
        std::vector<float> advance; // by UTF-16 unit; negative while not measured
    };
    const QPaintDevice* m_device;
    std::vector<Measured> m_fonts;
};
