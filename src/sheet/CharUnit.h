#pragma once

#include <QFont>

class QPaintDevice;

// The unit of a column width, as spreadsheet programs define it: a width of N holds N of the font's
// widest digit, plus the cell's padding (its text margins and its grid line). Measured on the device
// the column is drawn on, so a printed column holds what the same column holds on screen.
class CharUnit {
public:
    CharUnit() = default;
    // `font` is the sheet's own font; `padding` the pixels a cell adds to its text.
    CharUnit(const QFont& font, double padding, const QPaintDevice* device = nullptr);

    double digitWidth() const { return m_digit; }
    double padding() const { return m_padding; }
    // Whole pixels of a width of `chars` (0 for none).
    int pixels(double chars) const;
    // The width in characters of a column drawn `pixels` wide.
    double chars(double pixels) const;

private:
    double m_digit = 7;
    double m_padding = 0;
};
