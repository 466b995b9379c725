#pragma once

#include "sheet/HeaderFooter.h"
#include "sheet/SpreadModel.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <utility>
#include <vector>

class QPaintDevice;
class QPainter;
class QPrinter;

// What the paginator prints: a grid's model, its page set-up and which headers the grid shows. The
// grid hands one over (SpreadGrid::printSource); both must outlive the paginator.
struct PrintSource {
    const SpreadModel* model = nullptr;
    const PageSetup* page = nullptr;
    bool colHeadersShown = true;
    bool rowHeadersShown = true;
};

// Splits a grid's print area into pages and paints them. Printing and the print preview both go
// through here, so what the preview shows is what the printer gets. Pages run down first, then
// across when the columns are wider than the paper.
//
// Layout works in pixels at 96 an inch; painting scales to the device. A column of N characters
// holds N of the widest digit as the device draws the sheet's font, as on screen. A list's columns
// grow towards their widest value into the room their page leaves beside the widths set, sharing it
// by what each needs, so that fitting never adds a page. A text still too long for its cell is drawn
// smaller to fit it, never cut.
class Paginator {
public:
    explicit Paginator(const PrintSource& source);

    // The printer every print and preview goes to unless told otherwise (the printer the print
    // setup's printer dialog chooses).
    static QPrinter& sharedPrinter();
    // Replaces the shared printer by a new one with its settings (one that failed to start cannot be
    // used again); a reference taken before no longer holds.
    static void renewSharedPrinter();
    // Orientation 2 is landscape; 0 and 1 are portrait.
    static void applyOrientation(QPrinter& printer, int orientation);

    // Lays the pages out on the printer's paper, after applying the grid's orientation to it.
    void layout(QPrinter& printer);
    // Lays the pages out on paper of this size in points (already turned as wanted), measuring as the
    // device draws (the screen when none is given).
    void layout(const QSizeF& paperPoints, const QPaintDevice* device = nullptr);

    int pageCount() const;
    // The paper laid out on, in the grid's pixels (96 an inch).
    QSizeF paperSize() const { return {m_paperW, m_paperH}; }
    // Rows (1-based, inclusive) and the first and last visible column of a page (1-based).
    struct PageArea {
        int firstRow = 1, lastRow = 0, firstCol = 1, lastCol = 0;
    };
    PageArea pageArea(int page) const;
    // A column's printed width in pixels (0 when hidden), as laid out.
    double columnWidth(int col) const { return colPx(col); }

    // Paints one page (1-based) with the painter on a device of any resolution.
    void paintPage(QPainter& painter, int page) const;
    // Prints pages first..last, clamped to the pages there are. False when the printer could not
    // be started; nothing printed (true) when the range holds no page.
    bool print(QPrinter& printer, int first, int last);

private:
    double headerHeight(const QString& codes) const;
    // Centre sections are centred between the left margin and `centreRight`.
    double paintLines(QPainter& p, const QList<HeaderFooter::Line>& lines, double top, bool fromBottom,
                      double centreRight) const;
    QColor printable(const QColor& c) const;

    double colPx(int col) const { return col >= 1 && size_t(col) < m_colW.size() ? m_colW[size_t(col)] : 0; }
    double rowHeaderPx(int index) const;

    PrintSource m_src;
    CharUnit m_unit;
    std::vector<double> m_colW;        // by column, pixels; 0 hidden
    double m_paperW = 0, m_paperH = 0; // pixels
    double m_ml = 0, m_mt = 0, m_mr = 0, m_mb = 0;
    double m_colHeaderH = 0, m_rowHeaderW = 0, m_headerH = 0, m_footerH = 0;
    std::vector<std::pair<int, int>> m_rowBands; // first and last row of each band
    std::vector<std::pair<int, int>> m_colBands;
};
