#include "sheet/CharUnit.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

CharUnit::CharUnit(const QFont& font, double padding, const QPaintDevice* device) : m_padding(padding) {
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    double widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
    if (widest > 0) m_digit = widest;
}

int CharUnit::pixels(double chars) const {
    return chars <= 0 ? 0 : int(std::ceil(chars * m_digit + m_padding - 1e-9));
}

double CharUnit::chars(double pixels) const {
    return pixels <= 0 ? 0 : std::max(0.0, (pixels - m_padding) / m_digit);
}
