// The grid at the operation log's size: 200,000 rows of four columns of Chinese text.
#include "BenchSupport.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Rows = 200000;

using BenchSupport::cellText;
using BenchSupport::peakMegabytes;

void fill(SpreadGrid& grid) {
    BenchSupport::fillLog(grid, Rows);
}

// A filled, shown grid with the log's print layout; as a list, its columns widened to its values as
// the log window keeps them.
std::unique_ptr<SpreadGrid> logGrid(bool list) {
    auto g = std::make_unique<SpreadGrid>();
    g->resize(900, 700);
    g->show();
    fill(*g);
    BenchSupport::logPrintLayout(*g);
    g->setPrintMarginTop(720);
    g->setPrintMarginLeft(432);
    g->setPrintMarginRight(288);
    g->setPrintMarginBottom(720);
    g->setFitColumns(list);
    g->view();
    return g;
}

// One of each, shared by the benchmarks that read them.
SpreadGrid& filledGrid() {
    static std::unique_ptr<SpreadGrid> grid = logGrid(false);
    return *grid;
}
SpreadGrid& filledList() {
    static std::unique_ptr<SpreadGrid> grid = logGrid(true);
    return *grid;
}

QPrinter& a4Printer() {
    static QPrinter printer(QPrinter::HighResolution);
    static bool ready = [] {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    }();
    (void)ready;
    return printer;
}

// The yardstick: the same 800,000 strings in a plain list.
void BM_BuildStringsInQStringList(benchmark::State& state) {
    for (auto _ : state) {
        QStringList list;
        list.reserve(Rows * 4);
        for (int r = 1; r <= Rows; ++r)
            for (int c = 1; c <= 4; ++c)
                list << cellText(r, c);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_BuildStringsInQStringList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillShownGrid(benchmark::State& state) {
    SpreadGrid grid;
    grid.resize(900, 700);
    grid.show();
    for (auto _ : state)
        fill(grid);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_FillShownGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillWithPaintingOff(benchmark::State& state) {
    SpreadGrid grid;
    grid.resize(900, 700);
    grid.show();
    for (auto _ : state) {
        grid.setReDraw(false);
        fill(grid);
        grid.setReDraw(true);
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_FillWithPaintingOff)->Unit(benchmark::kMillisecond)->Iterations(3);

// One scroll step through the whole list, each followed by a full repaint of the viewport.
void BM_ScrollAndPaint(benchmark::State& state) {
    SpreadGrid& grid = filledGrid();
    QScrollBar* bar = grid.view()->verticalScrollBar();
    QImage canvas(grid.view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        bar->setValue(int((qint64(step++ * 7919) % 100) * bar->maximum() / 100));
        grid.view()->viewport()->render(&canvas);
    }
}
BENCHMARK(BM_ScrollAndPaint)->Unit(benchmark::kMillisecond);

void paginate(benchmark::State& state, SpreadGrid& grid) {
    int pages = 0;
    for (auto _ : state) {
        Paginator p(grid.printSource());
        p.layout(a4Printer());
        pages = p.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}

void BM_PaginateAllPages(benchmark::State& state) {
    paginate(state, filledGrid());
}
BENCHMARK(BM_PaginateAllPages)->Unit(benchmark::kMillisecond);

// Every value of the list measured and its columns widened, as after each fill of a list.
void BM_FitListColumnsToValues(benchmark::State& state) {
    SpreadGrid& grid = filledList();
    for (auto _ : state) {
        grid.setColWidth(1, 16.12); // the columns are measured again when next laid out
        benchmark::DoNotOptimize(grid.view());
    }
}
BENCHMARK(BM_FitListColumnsToValues)->Unit(benchmark::kMillisecond);

// The list's pages, each printed column as wide as its widest value.
void BM_PaginateListWidenedToValues(benchmark::State& state) {
    paginate(state, filledList());
}
BENCHMARK(BM_PaginateListWidenedToValues)->Unit(benchmark::kMillisecond);

// One page painted onto a 150 dpi A4 image.
void BM_RenderOnePageToImage(benchmark::State& state) {
    SpreadGrid& grid = filledGrid();
    Paginator p(grid.printSource());
    p.layout(a4Printer());
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    int n = 0;
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        p.paintPage(painter, 1 + (n++ * 37) % p.pageCount());
    }
}
BENCHMARK(BM_RenderOnePageToImage)->Unit(benchmark::kMillisecond);

// One page printed as a PDF file (page range of one page), printer start and end included.
void BM_PrintOnePageToPdf(benchmark::State& state) {
    SpreadGrid& grid = filledGrid();
    QTemporaryDir dir;
    a4Printer().setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    grid.setPrintType(SpreadGrid::PrintRange);
    int n = 0;
    for (auto _ : state) {
        const int page = 1 + (n++ * 37) % 3000;
        grid.setPrintPageStart(page);
        grid.setPrintPageEnd(page);
        if (!grid.printSheet(&a4Printer())) state.SkipWithError("printer did not start");
    }
}
BENCHMARK(BM_PrintOnePageToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::runBenchmarks(argc, argv);
}
