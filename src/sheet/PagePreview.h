#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <list>
#include <memory>
#include <utility>

class Paginator;
class QPrinter;
class SpreadGrid;

// The pages of a grid's printout on screen, one below the other (or two side by side), painted
// only when they come into view: binding a grid of a million rows counts its pages through the
// shared paginator and paints the first one, and a few painted pages are kept for paging back and
// forth. What it shows is what printing the grid on the printer gives.
class PagePreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ZoomMode { CustomZoom, FitToWidth, FitInView };
    enum ViewMode { SinglePageView, FacingPagesView };

    // The printer's paper and the grid's orientation give the pages' size; without a printer, the
    // shared printer as it is at the time.
    explicit PagePreview(QPrinter* printer = nullptr, QWidget* parent = nullptr);
    ~PagePreview() override;

    // Shows the grid's pages (none for nullptr), laid out afresh, from page 1. While the preview is
    // open the pages follow the grid: whatever changes its cells, rows or layout lays them out again
    // (once for a batch of changes) and forgets the pages painted.
    void setGrid(SpreadGrid* grid);
    SpreadGrid* grid() const { return m_grid; }
    // Lays the bound grid's pages out again (margins or orientation changed): counts them without
    // painting any and forgets the pages painted so far.
    void updatePreview();

    int pageCount() const;
    // The page most of the view shows (0 without pages).
    int currentPage() const { return m_current; }
    // Brings the page into view; it is the current page from then on.
    void setCurrentPage(int page);

    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);
    // 1 shows the pages at their printed size; in the fitting modes the factor they give.
    qreal zoomFactor() const { return m_zoom; }
    void setZoomFactor(qreal factor);
    void fitInView() { setZoomMode(FitInView); }
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    QPageLayout::Orientation orientation() const;

    // Pages painted for the screen since the pages were last laid out, and the pages kept painted.
    int paintedPages() const { return m_painted; }
    int keptPages() const { return int(m_kept.size()); }
    // Where a page is drawn in the viewport: whole pixels, the size of its painted image.
    QRectF pageRect(int page) const;

signals:
    // The current page changed as the user scrolled, or the pages were laid out afresh.
    void previewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int columns() const { return m_viewMode == FacingPagesView ? 2 : 1; }
    QSizeF pageSize() const; // on screen, at the zoom, in whole pixels
    void layoutPages();      // the pages of the grid as it is now; none painted
    void gridChanged();      // lays the pages out again on the next turn of the event loop
    void followGrid();
    double contentWidth() const;
    void relayout(); // zoom of the fitting modes, scroll bars
    // The first and last page of the rows of pages the view shows, at least in part.
    std::pair<int, int> pagesInView() const;
    void findCurrentPage();
    const QImage& pageImage(int page);

    QPrinter* printer() const;

    QPrinter* m_printer;
    QPointer<SpreadGrid> m_grid;
    std::unique_ptr<Paginator> m_paginator;
    QSizeF m_paper; // pixels at 96 an inch
    int m_current = 0;
    ZoomMode m_zoomMode = CustomZoom;
    ViewMode m_viewMode = SinglePageView;
    qreal m_zoom = 1;
    bool m_placing = false; // our own scrolling: the current page is the one asked for
    bool m_followPosted = false;
    QList<QMetaObject::Connection> m_gridLinks;
    int m_painted = 0;
    std::list<std::pair<int, QImage>> m_kept; // most recently shown first
    qreal m_keptZoom = 0, m_keptRatio = 0;    // what the kept pages were painted for
};
