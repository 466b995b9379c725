#include "sheet/TextWidths.h"

#include <algorithm>

int TextWidths::font(const QFont& font) {
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].font == font) return int(i);
    m_fonts.push_back({font, m_device ? QFontMetricsF(font, m_device) : QFontMetricsF(font),
                       std::vector<float>(0x10000, -1.f)});
    return int(m_fonts.size() - 1);
}

namespace {
QString measuredPart(const QString& text) {
    if (text.size() <= TextWidths::MeasuredChars) return text;
    qsizetype n = TextWidths::MeasuredChars;
    if (text.at(n - 1).isHighSurrogate()) --n; // a character is measured whole or not at all
    return text.first(n);
}
} // namespace

double TextWidths::sum(int font, const QString& text) {
    Measured& m = m_fonts[size_t(font)];
    double width = 0;
    for (const QChar c : QStringView(text).first(std::min(text.size(), MeasuredChars))) {
        if (c.isSurrogate()) return m.metrics.horizontalAdvance(measuredPart(text)); // rare: measured whole
        float& a = m.advance[c.unicode()];
        if (a < 0) a = float(m.metrics.horizontalAdvance(c));
        width += a;
    }
    return width;
}

double TextWidths::whole(int font, const QString& text) const {
    return m_fonts[size_t(font)].metrics.horizontalAdvance(measuredPart(text));
}
