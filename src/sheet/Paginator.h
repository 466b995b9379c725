#pragma once

#include "sheet/HeaderFooter.h"
#include "sheet/SpreadModel.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <utility>
#include <vector>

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
// Layout works in screen pixels at 96 an inch (the grid's own units); painting scales to the device.
class Paginator {
public:
    explicit Paginator(const PrintSource& source);

    // The printer every print and preview goes to unless told otherwise (the printer the print
    // setup's printer dialog chooses).
    static QPrinter& sharedPrinter();
    // Orientation 2 is landscape; 0 and 1 are portrait.
    static void applyOrientation(QPrinter& printer, int orientation);

    // Lays the pages out on the printer's paper, after applying the grid's orientation to it.
    void layout(QPrinter& printer);
    // Lays the pages out on paper of this size in points (already turned as wanted).
    void layout(const QSizeF& paperPoints);

    int pageCount() const;
    // The paper laid out on, in the grid's pixels (96 an inch).
    QSizeF paperSize() const { return {m_paperW, m_paperH}; }
    // Rows (1-based, inclusive) and the first and last visible column of a page (1-based).
    struct PageArea {
        int firstRow = 1, lastRow = 0, firstCol = 1, lastCol = 0;
    };
    PageArea pageArea(int page) const;

    // Paints one page (1-based) with the painter on a device of any resolution.
    void paintPage(QPainter& painter, int page) const;
    // Prints pages first..last, clamped to the pages there are. False when the printer could not
    // be started; nothing printed (true) when the range holds no page.
    bool print(QPrinter& printer, int first, int last);

private:
    double headerHeight(const QString& codes) const;
    double paintLines(QPainter& p, const QList<HeaderFooter::Line>& lines, double top, bool fromBottom) const;
    QColor printable(const QColor& c) const;

    PrintSource m_src;
    double m_paperW = 0, m_paperH = 0; // pixels
    double m_ml = 0, m_mt = 0, m_mr = 0, m_mb = 0;
    double m_colHeaderH = 0, m_rowHeaderW = 0, m_headerH = 0, m_footerH = 0;
    std::vector<std::pair<int, int>> m_rowBands; // first and last row of each band
    std::vector<std::pair<int, int>> m_colBands;
};
