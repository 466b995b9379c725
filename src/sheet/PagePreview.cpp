#include "sheet/PagePreview.h"

#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Gap = 10; // screen pixels around and between the pages
// Painted pages kept for paging back and forth: as many as fit this many bytes, but always the
// two that may be on screen together.
constexpr qsizetype KeptBytes = 48 * 1024 * 1024;
constexpr size_t KeptAtLeast = 2;

} // namespace

PagePreview::PagePreview(QPrinter* printer, QWidget* parent)
    : QAbstractScrollArea(parent), m_printer(printer) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
}

PagePreview::~PagePreview() = default;

void PagePreview::setGrid(SpreadGrid* grid) {
    for (const QMetaObject::Connection& link : m_gridLinks)
        disconnect(link);
    m_gridLinks.clear();
    m_grid = grid;
    m_current = 1;
    if (grid) {
        const SpreadModel* model = grid->model();
        const auto follow = [this] { gridChanged(); };
        m_gridLinks << connect(model, &QAbstractItemModel::dataChanged, this, follow)
                    << connect(model, &QAbstractItemModel::headerDataChanged, this, follow)
                    << connect(model, &QAbstractItemModel::rowsInserted, this, follow)
                    << connect(model, &QAbstractItemModel::rowsRemoved, this, follow)
                    << connect(model, &QAbstractItemModel::columnsInserted, this, follow)
                    << connect(model, &QAbstractItemModel::columnsRemoved, this, follow)
                    << connect(model, &QAbstractItemModel::modelReset, this, follow)
                    << connect(model, &SpreadModel::layoutSettingsChanged, this, follow)
                    << connect(model, &SpreadModel::rowHeightChanged, this, follow);
    }
    updatePreview();
}

void PagePreview::gridChanged() {
    if (m_followPosted) return;
    m_followPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_followPosted = false;
            followGrid();
        },
        Qt::QueuedConnection);
}

void PagePreview::followGrid() {
    if (!m_grid) return;
    // The pages are laid out afresh where the user left the view.
    const int x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
    layoutPages();
    m_placing = true;
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    m_placing = false;
    if (m_current > pageCount()) m_current = pageCount();
    findCurrentPage();
    viewport()->update();
    emit previewChanged();
}

void PagePreview::updatePreview() {
    layoutPages();
    setCurrentPage(m_current);
    emit previewChanged();
}

void PagePreview::layoutPages() {
    m_kept.clear();
    m_painted = 0;
    m_paginator.reset();
    m_paper = QSizeF();
    if (m_grid) {
        m_paginator = std::make_unique<Paginator>(m_grid->printSource());
        m_paginator->layout(*printer()); // counts the pages; paints none
        m_paper = m_paginator->paperSize();
    }
    relayout();
}

int PagePreview::pageCount() const {
    return m_paginator && m_grid ? m_paginator->pageCount() : 0;
}

QPrinter* PagePreview::printer() const {
    return m_printer ? m_printer : &Paginator::sharedPrinter();
}

QPageLayout::Orientation PagePreview::orientation() const {
    return printer()->pageLayout().orientation();
}

QSizeF PagePreview::pageSize() const {
    // Whole pixels: a page's image is drawn as painted, never scaled by a fraction of a pixel.
    const QSizeF size = m_paper * m_zoom;
    return {std::ceil(size.width() - 1e-6), std::ceil(size.height() - 1e-6)};
}

double PagePreview::contentWidth() const {
    return columns() * pageSize().width() + (columns() + 1) * Gap;
}

QRectF PagePreview::pageRect(int page) const {
    const QSizeF size = pageSize();
    const int index = page - 1;
    double left = Gap + (index % columns()) * (size.width() + Gap);
    const double width = contentWidth();
    if (width < viewport()->width()) left += std::floor((viewport()->width() - width) / 2);
    const double top = Gap + (index / columns()) * (size.height() + Gap);
    return {left - horizontalScrollBar()->value(), top - verticalScrollBar()->value(), size.width(),
            size.height()};
}

void PagePreview::relayout() {
    const QSize view = viewport()->size();
    if (m_zoomMode != CustomZoom && m_paper.width() > 0 && m_paper.height() > 0) {
        const double across = columns() * m_paper.width() + (columns() - 1) * Gap;
        const double byWidth = (view.width() - 2 * Gap) / across;
        const double byHeight = (view.height() - 2 * Gap) / m_paper.height();
        m_zoom = std::max(0.01, m_zoomMode == FitInView ? std::min(byWidth, byHeight) : byWidth);
    }
    const QSizeF size = pageSize();
    const int rows = (pageCount() + columns() - 1) / columns();
    const int width = int(std::ceil(contentWidth()));
    const int height = int(std::ceil(rows * (size.height() + Gap) + Gap));
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(20, int(size.height() / 20)));
}

void PagePreview::setCurrentPage(int page) {
    const int count = pageCount();
    if (count == 0) {
        m_current = 0;
        viewport()->update();
        return;
    }
    m_current = std::clamp(page, 1, count);
    const QRectF at =
        pageRect(m_current).translated(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_placing = true;
    if (m_zoomMode == FitInView)
        verticalScrollBar()->setValue(int(at.center().y() - viewport()->height() / 2.0));
    else
        verticalScrollBar()->setValue(int(at.top()) - Gap);
    horizontalScrollBar()->setValue(int(at.left()) - Gap);
    m_placing = false;
    viewport()->update();
}

void PagePreview::setZoomMode(ZoomMode mode) {
    m_zoomMode = mode;
    relayout();
    setCurrentPage(m_current);
}

void PagePreview::setZoomFactor(qreal factor) {
    m_zoomMode = CustomZoom;
    m_zoom = std::clamp(factor, 0.01, 10.0);
    relayout();
    setCurrentPage(m_current);
}

void PagePreview::setViewMode(ViewMode mode) {
    m_viewMode = mode;
    relayout();
    setCurrentPage(m_current);
}

void PagePreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    if (m_zoomMode != CustomZoom)
        setCurrentPage(m_current);
    else
        findCurrentPage();
}

void PagePreview::scrollContentsBy(int, int) {
    viewport()->update();
    if (!m_placing) findCurrentPage();
}

std::pair<int, int> PagePreview::pagesInView() const {
    const double rowHeight = pageSize().height() + Gap;
    const int firstRow = std::max(0, int((verticalScrollBar()->value() - Gap) / rowHeight));
    const int lastRow = int((verticalScrollBar()->value() + viewport()->height()) / rowHeight);
    return {firstRow * columns() + 1, std::min(pageCount(), (lastRow + 1) * columns())};
}

void PagePreview::findCurrentPage() {
    if (pageCount() == 0) return;
    // The page that takes most of the view; of two alike, the first.
    const QRectF view = viewport()->rect();
    int best = m_current;
    double bestArea = 0;
    const auto [first, last] = pagesInView();
    for (int page = first; page <= last; ++page) {
        const QRectF seen = pageRect(page) & view;
        const double area = seen.width() * seen.height();
        if (area > bestArea) bestArea = area, best = page;
    }
    if (bestArea > 0 && best != m_current) {
        m_current = best;
        emit previewChanged();
    }
}

const QImage& PagePreview::pageImage(int page) {
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (it->first == page) {
            m_kept.splice(m_kept.begin(), m_kept, it);
            return m_kept.front().second;
        }
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSizeF size = pageSize();
    QImage image(QSize(std::max(1, int(std::lround(size.width() * ratio))),
                       std::max(1, int(std::lround(size.height() * ratio)))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // Painted at the screen's 96 dots an inch, scaled to the zoom.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(m_zoom, m_zoom);
        m_paginator->paintPage(painter, page);
    }
    ++m_painted;
    m_kept.emplace_front(page, std::move(image));
    qsizetype bytes = 0;
    for (const auto& kept : m_kept)
        bytes += kept.second.sizeInBytes();
    while (m_kept.size() > KeptAtLeast && bytes > KeptBytes) {
        bytes -= m_kept.back().second.sizeInBytes();
        m_kept.pop_back();
    }
    return m_kept.front().second;
}

void PagePreview::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().dark());
    if (!m_grid) {
        // The grid went away while the preview was open: nothing left to show.
        m_paginator.reset();
        m_kept.clear();
        return;
    }
    if (pageCount() == 0) return;
    if (m_kept.empty() || m_keptZoom != m_zoom || m_keptRatio != viewport()->devicePixelRatioF()) {
        m_kept.clear();
        m_keptZoom = m_zoom;
        m_keptRatio = viewport()->devicePixelRatioF();
    }
    const auto [first, last] = pagesInView();
    for (int page = first; page <= last; ++page) {
        const QRectF r = pageRect(page);
        if (!r.intersects(QRectF(event->rect()))) continue;
        p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 90));
        p.drawImage(r.topLeft().toPoint(), pageImage(page));
        p.setPen(QColor(60, 60, 60));
        p.drawRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}
