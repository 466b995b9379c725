#include "sheet/Paginator.h"

#include "sheet/TextWidths.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double PxPerPoint = 96.0 / 72.0;
constexpr double TwipsPerPx = 15.0;

// Printed cells keep 2 pixels of margin on each side of their text, and the line between them.
constexpr double CellPadding = 5;

double rowPx(const SpreadModel& m, int row) {
    return m.rowHeight(row) * PxPerPoint;
}

// A font in device-independent pixels, so that the painter's scaling alone sizes it.
QFont pixelFont(QFont f) {
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
    f.setPixelSize(std::max(1, int(std::lround(pt * PxPerPoint))));
    return f;
}

QFont specFont(const HeaderFooter::FontSpec& spec, const QFont& base) {
    QFont f = base;
    if (!spec.family.isEmpty()) f.setFamily(spec.family);
    if (spec.size > 0) f.setPointSizeF(spec.size);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    return pixelFont(f);
}

} // namespace

Paginator::Paginator(const PrintSource& source) : m_src(source) {}

namespace {
// Lives as long as the process: the printer dialog's choice holds for every later print.
QPrinter*& sharedSlot() {
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        p->setFullPage(true);
        return p;
    }();
    return printer;
}
} // namespace

QPrinter& Paginator::sharedPrinter() {
    return *sharedSlot();
}

void Paginator::renewSharedPrinter() {
    QPrinter* old = sharedSlot();
    auto* fresh = new QPrinter(QPrinter::HighResolution);
    fresh->setOutputFormat(old->outputFormat());
    if (!old->printerName().isEmpty()) fresh->setPrinterName(old->printerName());
    if (!old->outputFileName().isEmpty()) fresh->setOutputFileName(old->outputFileName());
    fresh->setOutputFormat(old->outputFormat());
    fresh->setResolution(old->resolution());
    fresh->setPageLayout(old->pageLayout());
    fresh->setFullPage(true);
    fresh->setCopyCount(old->copyCount());
    fresh->setCollateCopies(old->collateCopies());
    fresh->setColorMode(old->colorMode());
    fresh->setDuplex(old->duplex());
    fresh->setPageOrder(old->pageOrder());
    fresh->setDocName(old->docName());
    fresh->setCreator(old->creator());
    sharedSlot() = fresh;
    delete old;
}

void Paginator::applyOrientation(QPrinter& printer, int orientation) {
    printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void Paginator::layout(QPrinter& printer) {
    applyOrientation(printer, m_src.page->orientation);
    printer.setFullPage(true);
    layout(printer.pageLayout().fullRect(QPageLayout::Point).size(), &printer);
}

double Paginator::rowHeaderPx(int index) const {
    return m_unit.pixels(m_src.model->rowHeaderColWidth(index));
}

double Paginator::headerHeight(const QString& codes) const {
    HeaderFooter::FontSpec base;
    const QFont baseFont = m_src.model->baseFont();
    double h = 0;
    for (const auto& line : HeaderFooter::parse(codes, 1, 1, base)) {
        double lh = QFontMetricsF(specFont(line.font, baseFont)).height();
        for (const auto* part : {&line.left, &line.centre, &line.right})
            for (const auto& run : *part)
                lh = std::max(lh, QFontMetricsF(specFont(run.font, baseFont)).height());
        h += lh;
    }
    return h;
}

void Paginator::layout(const QSizeF& paperPoints, const QPaintDevice* device) {
    const SpreadModel& m = *m_src.model;
    const PageSetup& ps = *m_src.page;
    m_unit = CharUnit(pixelFont(m.unitFont()), CellPadding, device);
    m_colW.assign(size_t(m.maxCols()) + 1, 0);
    for (int c = 1; c <= m.maxCols(); ++c)
        if (!m.colHidden(c)) m_colW[size_t(c)] = m_unit.pixels(m.colWidth(c));
    m_paperW = paperPoints.width() * PxPerPoint;
    m_paperH = paperPoints.height() * PxPerPoint;
    m_ml = ps.marginLeft / TwipsPerPx;
    m_mt = ps.marginTop / TwipsPerPx;
    m_mr = ps.marginRight / TwipsPerPx;
    m_mb = ps.marginBottom / TwipsPerPx;
    m_colHeaderH = 0;
    if (ps.printColHeaders && m_src.colHeadersShown)
        for (int t = 0; t < m.colHeaderRows(); ++t)
            m_colHeaderH += m.colHeaderRowHeight(t) * PxPerPoint;
    m_rowHeaderW = 0;
    if (ps.printRowHeaders && m_src.rowHeadersShown)
        for (int k = 0; k < m.rowHeaderCols(); ++k)
            m_rowHeaderW += rowHeaderPx(k);
    m_headerH = headerHeight(ps.header);
    m_footerH = headerHeight(ps.footer);

    const double availW = std::max(1.0, m_paperW - m_ml - m_mr - m_rowHeaderW);
    const double availH = std::max(1.0, m_paperH - m_mt - m_mb - m_headerH - m_footerH - m_colHeaderH);
    constexpr double eps = 1e-6;

    // Pages across by the widths set, so that fitting never adds a page.
    m_colBands.clear();
    double used = 0;
    for (int c = 1; c <= m.maxCols(); ++c) {
        const double w = colPx(c);
        if (w <= 0) continue;
        if (m_colBands.empty() || used + w > availW + eps) {
            m_colBands.emplace_back(c, c);
            used = 0;
        }
        m_colBands.back().second = c;
        used += w;
    }
    if (m_colBands.empty()) m_colBands.emplace_back(1, 0);

    // A list's columns grow towards their widest value, only into the room their page leaves free,
    // each by its share of what all of them need; a text still too wide is drawn smaller.
    if (m.fitColumns()) {
        TextWidths widths(device);
        const std::vector<double> widest = m.widestTexts(widths, pixelFont);
        for (const auto& [first, last] : m_colBands) {
            double set = 0, needed = 0;
            std::vector<double> need(size_t(last - first + 1), 0);
            for (int c = first; c <= last; ++c) {
                set += colPx(c);
                if (colPx(c) > 0 && widest[size_t(c)] > 0)
                    need[size_t(c - first)] =
                        std::max(0.0, std::ceil(widest[size_t(c)]) + CellPadding - colPx(c));
                needed += need[size_t(c - first)];
            }
            const double free = availW - set;
            if (free <= eps || needed <= 0) continue;
            const double share = std::min(1.0, free / needed);
            for (int c = first; c <= last; ++c)
                m_colW[size_t(c)] += need[size_t(c - first)] * share;
        }
    }

    m_rowBands.clear();
    used = 0;
    for (int r = 1; r <= m.maxRows(); ++r) {
        const double h = rowPx(m, r);
        if (h <= 0) continue;
        if (m_rowBands.empty() || used + h > availH + eps) {
            m_rowBands.emplace_back(r, r);
            used = 0;
        }
        m_rowBands.back().second = r;
        used += h;
    }
    if (m_rowBands.empty()) m_rowBands.emplace_back(1, 0);
}

int Paginator::pageCount() const {
    return int(m_rowBands.size() * m_colBands.size());
}

Paginator::PageArea Paginator::pageArea(int page) const {
    PageArea a;
    if (page < 1 || page > pageCount()) return a;
    const auto& rb = m_rowBands[size_t(page - 1) % m_rowBands.size()];
    const auto& cb = m_colBands[size_t(page - 1) / m_rowBands.size()];
    return {rb.first, rb.second, cb.first, cb.second};
}

QColor Paginator::printable(const QColor& c) const {
    if (m_src.page->printColor) return c;
    const int g = qGray(c.rgb());
    return QColor(g, g, g, c.alpha());
}

double Paginator::paintLines(QPainter& p, const QList<HeaderFooter::Line>& lines, double top, bool fromBottom,
                             double centreRight) const {
    const QFont baseFont = m_src.model->baseFont();
    // Heights first, so a footer can end at the bottom margin.
    std::vector<double> heights;
    double total = 0;
    for (const auto& line : lines) {
        double lh = QFontMetricsF(specFont(line.font, baseFont)).height();
        for (const auto* part : {&line.left, &line.centre, &line.right})
            for (const auto& run : *part)
                lh = std::max(lh, QFontMetricsF(specFont(run.font, baseFont)).height());
        heights.push_back(lh);
        total += lh;
    }
    double y = fromBottom ? top - total : top;
    const double left = m_ml, right = m_paperW - m_mr;
    p.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        auto width = [&](const QList<HeaderFooter::Run>& runs) {
            double w = 0;
            for (const auto& r : runs)
                w += QFontMetricsF(specFont(r.font, baseFont)).horizontalAdvance(r.text);
            return w;
        };
        double ascent = 0;
        for (const auto* part : {&line.left, &line.centre, &line.right})
            for (const auto& run : *part)
                ascent = std::max(ascent, QFontMetricsF(specFont(run.font, baseFont)).ascent());
        const double baseline = y + ascent;
        auto draw = [&](const QList<HeaderFooter::Run>& runs, double x) {
            for (const auto& r : runs) {
                const QFont f = specFont(r.font, baseFont);
                p.setFont(f);
                p.drawText(QPointF(x, baseline), r.text);
                x += QFontMetricsF(f).horizontalAdvance(r.text);
            }
        };
        draw(line.left, left);
        draw(line.centre, left + (centreRight - left - width(line.centre)) / 2);
        draw(line.right, right - width(line.right));
        y += heights[size_t(i)];
    }
    return total;
}

void Paginator::paintPage(QPainter& p, int page) const {
    if (page < 1 || page > pageCount()) return;
    const SpreadModel& m = *m_src.model;
    const PageSetup& ps = *m_src.page;
    const PageArea area = pageArea(page);

    p.save();
    const double sx = p.device()->logicalDpiX() / 96.0, sy = p.device()->logicalDpiY() / 96.0;
    p.scale(sx, sy);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Column and row positions of this page.
    std::vector<int> cols;
    std::vector<double> colX, colW;
    double x = m_ml + m_rowHeaderW;
    for (int c = area.firstCol; c <= area.lastCol; ++c) {
        const double w = colPx(c);
        if (w <= 0) continue;
        cols.push_back(c), colX.push_back(x), colW.push_back(w);
        x += w;
    }
    std::vector<int> rows;
    std::vector<double> rowY, rowH;
    const double gridTop = m_mt + m_headerH;
    double y = gridTop + m_colHeaderH;
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        const double h = rowPx(m, r);
        if (h <= 0) continue;
        rows.push_back(r), rowY.push_back(y), rowH.push_back(h);
        y += h;
    }
    const double gridRight = x, gridBottom = y;
    // A centred header or footer stands over the columns printed, when they leave room beside them.
    const double centreRight = gridRight > m_ml ? std::min(gridRight, m_paperW - m_mr) : m_paperW - m_mr;
    paintLines(p, HeaderFooter::parse(ps.header, page, pageCount()), m_mt, false, centreRight);
    paintLines(p, HeaderFooter::parse(ps.footer, page, pageCount()), m_paperH - m_mb, true, centreRight);
    const QPen gridPen(QColor(192, 192, 192), 0.5);
    const QPen borderPen(Qt::black, 1);
    const QFont headerFont = pixelFont(m.baseFont());

    auto cellText = [&](const QRectF& rect, const QString& text, const QFont& font, int align, bool wrap,
                        const QColor& color) {
        if (text.isEmpty()) return;
        p.setFont(font);
        p.setPen(color);
        const QRectF room = rect.adjusted(2, 0, -2, 0);
        const int flags = align | (wrap ? Qt::TextWordWrap : 0);
        // A text too long for its cell is drawn smaller, by as much as it needs to fit, on its one line
        // unless its cell wraps.
        const QFontMetricsF metrics(font, p.device());
        double scale = 1;
        if (!wrap) {
            const double width = metrics.horizontalAdvance(text);
            if (width > room.width() && width > 0) scale = room.width() / width;
        } else if (room.width() > 0) {
            const QRectF need = metrics.boundingRect(room, flags, text);
            if (need.height() > room.height() && need.height() > 0)
                scale = std::sqrt(room.height() / need.height());
            // Wrapping again at the wider room of the smaller size may still need a little less.
            for (int i = 0; i < 8 && scale > 0.05; ++i) {
                const QRectF at(0, 0, room.width() / scale, room.height() / scale);
                const QRectF wrapped = metrics.boundingRect(at, flags, text);
                if (wrapped.height() <= at.height() && wrapped.width() <= at.width()) break;
                scale *= 0.92;
            }
        }
        if (scale >= 1) {
            p.drawText(room, flags, text);
            return;
        }
        p.save();
        p.translate(room.topLeft());
        p.scale(scale, scale);
        p.drawText(QRectF(0, 0, room.width() / scale, room.height() / scale), flags, text);
        p.restore();
    };

    // Spans of a kind, as the union of their cells shown on this page.
    auto colIndex = [&](int c) { return int(std::lower_bound(cols.begin(), cols.end(), c) - cols.begin()); };
    auto rowIndex = [&](int r) { return int(std::lower_bound(rows.begin(), rows.end(), r) - rows.begin()); };
    auto spanRect = [&](int c0, int c1, int r0, int r1, QRectF* out) {
        const int a = colIndex(c0), b = colIndex(c1 + 1) - 1;
        const int ra = rowIndex(r0), rb = rowIndex(r1 + 1) - 1;
        if (a > b || ra > rb) return false;
        *out = QRectF(colX[size_t(a)], rowY[size_t(ra)], colX[size_t(b)] + colW[size_t(b)] - colX[size_t(a)],
                      rowY[size_t(rb)] + rowH[size_t(rb)] - rowY[size_t(ra)]);
        return true;
    };

    // Column headers.
    if (m_colHeaderH > 0 && !cols.empty()) {
        double ty = gridTop;
        for (int t = 0; t < m.colHeaderRows(); ++t) {
            const double th = m.colHeaderRowHeight(t) * PxPerPoint;
            std::set<const CellSpan*> done;
            for (size_t i = 0; i < cols.size(); ++i) {
                const CellSpan* s = m.colHeaderSpanAt(t, cols[i]);
                QRectF r(colX[i], ty, colW[i], th);
                int textCol = cols[i];
                if (s) {
                    if (s->row != t || done.count(s)) continue;
                    done.insert(s);
                    const int a = colIndex(s->col), b = colIndex(s->col + s->colCount) - 1;
                    double h = 0;
                    for (int k = s->row; k < s->row + s->rowCount; ++k)
                        h += m.colHeaderRowHeight(k) * PxPerPoint;
                    r = QRectF(colX[size_t(a)], ty, colX[size_t(b)] + colW[size_t(b)] - colX[size_t(a)], h);
                    textCol = s->col;
                }
                p.setPen(gridPen);
                p.drawRect(r);
                cellText(r, m.shownColHeader(t, textCol), headerFont, Qt::AlignCenter, true, Qt::black);
            }
            ty += th;
        }
    }
    // Row headers.
    if (m_rowHeaderW > 0 && !rows.empty()) {
        double hx = m_ml;
        for (int k = 0; k < m.rowHeaderCols(); ++k) {
            const double hw = rowHeaderPx(k);
            std::set<const CellSpan*> done;
            for (size_t i = 0; i < rows.size(); ++i) {
                const CellSpan* s = m.rowHeaderSpanAt(k, rows[i]);
                QRectF r(hx, rowY[i], hw, rowH[i]);
                int textRow = rows[i];
                if (s) {
                    if (s->col != k || done.count(s)) continue;
                    done.insert(s);
                    const int ra = std::max(rowIndex(s->row), 0), rb = rowIndex(s->row + s->rowCount) - 1;
                    double w = 0;
                    for (int j = s->col; j < s->col + s->colCount; ++j)
                        w += rowHeaderPx(j);
                    r = QRectF(hx, rowY[size_t(ra)], w,
                               rowY[size_t(rb)] + rowH[size_t(rb)] - rowY[size_t(ra)]);
                    textRow = s->row;
                }
                p.setPen(gridPen);
                p.drawRect(r);
                cellText(r, m.shownRowHeader(k, textRow), headerFont, Qt::AlignCenter, true, Qt::black);
            }
            hx += hw;
        }
    }

    // Cells: backgrounds, grid lines and texts, then the borders on top.
    std::set<const CellSpan*> spansDone;
    struct Border {
        QRectF rect;
        int sides;
    };
    std::vector<Border> borders;
    const bool anySpans = m.hasSpans();
    for (size_t ri = 0; ri < rows.size(); ++ri) {
        for (size_t ci = 0; ci < cols.size(); ++ci) {
            const int c = cols[ci], r = rows[ri];
            QRectF rect(colX[ci], rowY[ri], colW[ci], rowH[ri]);
            int oc = c, orow = r;
            const CellSpan* s = anySpans ? m.spanAt(c, r) : nullptr;
            if (s) {
                // Only its outer edges keep a border inside a merged block.
                int sides = m.effectiveFormat(c, r).borders.value_or(0);
                if (c != s->col) sides &= ~BorderLeft;
                if (c != s->col + s->colCount - 1) sides &= ~BorderRight;
                if (r != s->row) sides &= ~BorderTop;
                if (r != s->row + s->rowCount - 1) sides &= ~BorderBottom;
                if (sides) borders.push_back({rect, sides});
                if (spansDone.count(s)) continue;
                spansDone.insert(s);
                spanRect(s->col, s->col + s->colCount - 1, s->row, s->row + s->rowCount - 1, &rect);
                oc = s->col, orow = s->row;
            }
            const CellFormat f = m.effectiveFormat(oc, orow);
            if (f.backColor) p.fillRect(rect, printable(*f.backColor));
            if (ps.printGrid) {
                p.setPen(gridPen);
                p.drawRect(rect);
            }
            if (!s && f.borders.value_or(0)) borders.push_back({rect, *f.borders});
            const QString text = m.text(oc, orow);
            if (!text.isEmpty())
                cellText(rect, text, pixelFont(m.cellFont(oc, orow)),
                         f.hAlign.value_or(Qt::AlignLeft) | f.vAlign.value_or(Qt::AlignVCenter),
                         f.wrap.value_or(false), printable(f.foreColor.value_or(QColor(Qt::black))));
        }
    }
    p.setPen(borderPen);
    for (const Border& b : borders) {
        const QRectF& r = b.rect;
        if (b.sides & BorderLeft) p.drawLine(r.topLeft(), r.bottomLeft());
        if (b.sides & BorderTop) p.drawLine(r.topLeft(), r.topRight());
        if (b.sides & BorderRight) p.drawLine(r.topRight(), r.bottomRight());
        if (b.sides & BorderBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (ps.printBorder && (gridRight > m_ml || gridBottom > gridTop)) {
        p.setPen(borderPen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m_ml, gridTop, gridRight - m_ml, gridBottom - gridTop));
    }
    p.restore();
}

bool Paginator::print(QPrinter& printer, int first, int last) {
    layout(printer);
    first = std::max(first, 1);
    last = std::min(last, pageCount());
    if (first > last) return true;
    QPainter painter;
    if (!painter.begin(&printer)) {
        // A printer that failed to start stays active and refuses every later print, even to a file
        // chosen afterwards; the shared one is made anew with the same settings.
        if (&printer == sharedSlot()) renewSharedPrinter();
        return false;
    }
    for (int page = first; page <= last; ++page) {
        if (page > first) printer.newPage();
        paintPage(painter, page);
    }
    return painter.end();
}
