// The grid, the print preview and the workbook layer at the sizes an agency's years of data reach,
// each figure beside its floor in the same run:
//   floors      the same number of QStrings in a QStringList; one page of the same size painted;
//               the same grid printed without spans
//   preview     100,000 and 1,000,000 rows of four columns: from the hand-over to the first page
//               painted, and the peak resident memory beside the grid's own
// Every benchmark with a memory figure runs in a fresh process of its own (MeasuredInFreshProcess),
// so that no heap an earlier one freed hides what it takes.
//   borders     one border setting over 1,000,000 x 4 cells, beside filling their texts
//   spans       16,000 merged blocks added to a shown grid, then every page printed to PDF
//   row heights 20,000 heights set one by one on a shown grid, until it has painted
//   workbook    600,000 bordered text cells and 8,000 merges saved, then read back by LibreOffice
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_scale --benchmark_counters_tabular=true
// (--benchmark_filter=... for one figure; each benchmark runs once, timed by hand).
#include "BenchSupport.h"
#include "office/Workbook.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"
#include "support/LibreOffice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#ifndef ZOV_BUILT_DAT_DIR
#error "ZOV_BUILT_DAT_DIR names the Dat folder the build packs the templates into"
#endif

namespace {

using BenchSupport::cellText;
using BenchSupport::peakMegabytes;
using BenchSupport::resetPeak;
using BenchSupport::residentMegabytes;

double seconds(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e9;
}

// A list grid as the operation log fills it: four columns, painting off while it fills.
void fillLog(SpreadGrid& grid, int rows) {
    grid.setReDraw(false);
    BenchSupport::fillLog(grid, rows);
    grid.setReDraw(true);
}

void logPrintSettings(SpreadGrid& grid) {
    BenchSupport::logPrintLayout(grid);
    grid.setPrintGrid(true);
}

// One log grid at a time, kept between the benchmarks that read it, and gone before the application
// object, which a widget must not outlive.
struct HeldGrid {
    std::unique_ptr<SpreadGrid> grid;
    int rows = 0;
    double baseMB = 0, gridMB = 0, fillSeconds = 0;
};

HeldGrid& heldGrid() {
    static HeldGrid held;
    return held;
}

HeldGrid& logGrid(int rows) {
    HeldGrid& held = heldGrid();
    if (held.rows != rows) {
        held.grid.reset();
        held.baseMB = residentMegabytes();
        held.grid = std::make_unique<SpreadGrid>();
        QElapsedTimer t;
        t.start();
        fillLog(*held.grid, rows);
        held.fillSeconds = seconds(t);
        logPrintSettings(*held.grid);
        held.rows = rows;
        held.gridMB = residentMegabytes();
    }
    return held;
}

QPrinter& pdfPrinter(const QString& file = QString()) {
    QPrinter& printer = Paginator::sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!file.isEmpty()) printer.setOutputFileName(file);
    return printer;
}

// ---------------------------------------------------------------- floors

void BM_Floor_StringsInQStringList(benchmark::State& state) {
    const int count = int(state.range(0));
    if (BenchSupport::MeasuredInFreshProcess(state, QStringLiteral("BM_Floor_StringsInQStringList/%1").arg(count)))
        return;
    for (auto _ : state) {
        const double before = residentMegabytes();
        QElapsedTimer t;
        t.start();
        QStringList list;
        list.reserve(count);
        for (int i = 0; i < count; ++i)
            list << cellText(i / 4 + 1, i % 4 + 1);
        state.SetIterationTime(seconds(t));
        state.counters["MB"] = residentMegabytes() - before;
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_Floor_StringsInQStringList)
    ->Arg(20000)
    ->Arg(400000)
    ->Arg(600000)
    ->Arg(4000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One page of the log painted onto a screen-sized A4 image (96 dots an inch), as a preview shows it.
void BM_Floor_PaintOnePage(benchmark::State& state) {
    HeldGrid& held = logGrid(int(state.range(0)));
    Paginator p(held.grid->printSource());
    p.layout(pdfPrinter());
    QImage page(794, 1123, QImage::Format_RGB32);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        p.paintPage(painter, 1);
    }
    state.counters["pages"] = p.pageCount();
}
BENCHMARK(BM_Floor_PaintOnePage)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the print preview

void BM_PreviewFirstPage(benchmark::State& state) {
    if (BenchSupport::MeasuredInFreshProcess(state, QStringLiteral("BM_PreviewFirstPage/%1").arg(state.range(0))))
        return;
    HeldGrid& held = logGrid(int(state.range(0)));
    QTemporaryDir dir;
    pdfPrinter(dir.filePath(QStringLiteral("preview.pdf")));
    for (auto _ : state) {
        resetPeak();
        QElapsedTimer t;
        t.start();
        auto preview = std::make_unique<frmPrintPreview>();
        preview->setSheetPrint(held.grid.get());
        preview->PrintMargin(0.5, 0.3, 0.2, 0.5);
        preview->show();
        const QImage shown = preview->findChild<QWidget*>(QStringLiteral("SP"))->grab().toImage();
        state.SetIterationTime(seconds(t));
        benchmark::DoNotOptimize(shown.constBits());
        state.counters["label"] = preview->lblPage->text().section(QLatin1Char('/'), 1).toInt();
        state.counters["peak_MB"] = peakMegabytes();
        preview->close();
    }
    state.counters["grid_MB"] = held.gridMB;
    state.counters["base_MB"] = held.baseMB;
    state.counters["fill_s"] = held.fillSeconds;
}
BENCHMARK(BM_PreviewFirstPage)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---------------------------------------------------------------- borders

void BM_BordersOnAllCells(benchmark::State& state) {
    const int rows = int(state.range(0));
    if (BenchSupport::MeasuredInFreshProcess(state, QStringLiteral("BM_BordersOnAllCells/%1").arg(rows))) return;
    for (auto _ : state) {
        const double before = residentMegabytes();
        SpreadGrid grid;
        QElapsedTimer fill;
        fill.start();
        fillLog(grid, rows);
        state.counters["texts_s"] = seconds(fill);
        const double filled = residentMegabytes();
        state.counters["texts_MB"] = filled - before;
        QElapsedTimer t;
        t.start();
        grid.setCellBorder(1, 1, 4, rows);
        state.SetIterationTime(seconds(t));
        state.counters["borders_MB"] = residentMegabytes() - filled;
    }
}
BENCHMARK(BM_BordersOnAllCells)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- spans, then printing every page

constexpr int SpanRows = 32000;

void printAllPages(SpreadGrid& grid, benchmark::State& state) {
    QTemporaryDir dir;
    pdfPrinter(dir.filePath(QStringLiteral("all.pdf")));
    grid.setPrintType(SpreadGrid::PrintAll);
    QElapsedTimer t;
    t.start();
    if (!grid.printSheet()) state.SkipWithError("printer did not start");
    state.counters["print_s"] = seconds(t);
    state.counters["pages"] = grid.printPageCount();
}

void BM_Floor_PrintAllPagesWithoutSpans(benchmark::State& state) {
    for (auto _ : state) {
        SpreadGrid grid;
        fillLog(grid, SpanRows);
        logPrintSettings(grid);
        printAllPages(grid, state);
        state.SetIterationTime(state.counters["print_s"]);
    }
}
BENCHMARK(BM_Floor_PrintAllPagesWithoutSpans)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SpansAddedThenPrinted(benchmark::State& state) {
    const int spans = int(state.range(0));
    for (auto _ : state) {
        SpreadGrid grid;
        grid.resize(900, 700);
        grid.show();
        fillLog(grid, SpanRows);
        logPrintSettings(grid);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < spans; ++k)
            grid.addCellSpan(1 + k % 2, 2 * k + 1, 2, 2);
        QCoreApplication::processEvents();
        state.SetIterationTime(seconds(t));
        printAllPages(grid, state);
    }
}
BENCHMARK(BM_SpansAddedThenPrinted)
    ->Arg(16000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---------------------------------------------------------------- row heights

void BM_RowHeightsOneByOneOnAShownGrid(benchmark::State& state) {
    const int rows = int(state.range(0));
    for (auto _ : state) {
        SpreadGrid grid;
        grid.resize(900, 700);
        grid.show();
        fillLog(grid, rows);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        for (int r = 1; r <= rows; ++r)
            grid.setRowHeight(r, 15 + (r % 3) * 3);
        QCoreApplication::processEvents();
        const QImage shown = grid.grab().toImage();
        state.SetIterationTime(seconds(t));
        benchmark::DoNotOptimize(shown.constBits());
        state.counters["row_px"] = grid.view()->rowHeight(rows - 1);
    }
}
BENCHMARK(BM_RowHeightsOneByOneOnAShownGrid)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---------------------------------------------------------------- the workbook layer

constexpr int BookRows = 60000, BookCols = 10, BookMerges = 8000;

void BM_WorkbookMergesAndBorders(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        Workbook book;
        if (!book.open(QStringLiteral(ZOV_BUILT_DAT_DIR "/Test.dat"))) {
            state.SkipWithError("no template");
            return;
        }
        Worksheet* sheet = book.sheet(QStringLiteral("Sheet1"));
        QElapsedTimer t;
        t.start();
        for (int r = 1; r <= BookRows; ++r)
            for (int c = 1; c <= BookCols; ++c)
                sheet->setText(r + 1, c, cellText(r, c % 4 + 1));
        state.counters["texts_s"] = seconds(t);
        t.restart();
        sheet->setBorders({2, 1, BookRows + 1, BookCols}, Sheet::BorderLine::Thin);
        state.counters["borders_s"] = seconds(t);
        t.restart();
        for (int k = 0; k < BookMerges; ++k) {
            sheet->setText(k + 2, BookCols + 2, QStringLiteral("合并%1").arg(k));
            sheet->merge({k + 2, BookCols + 2, k + 2, BookCols + 3});
        }
        state.counters["merges_s"] = seconds(t);
        const QString file = dir.filePath(QStringLiteral("book.xlsx"));
        t.restart();
        if (!book.save(file)) {
            state.SkipWithError("not saved");
            return;
        }
        state.SetIterationTime(seconds(t));
        state.counters["file_MB"] = double(QFileInfo(file).size()) / 1048576.0;

        // LibreOffice reads it and writes it again; its copy must hold every merge and the texts.
        t.restart();
        const QString back = LibreOffice::resaved(file, dir.path());
        state.counters["lo_s"] = seconds(t);
        Workbook reread;
        if (back.isEmpty() || !reread.open(back) || !reread.sheet(1)) {
            state.SkipWithError("LibreOffice did not read the workbook back");
            return;
        }
        Worksheet* r = reread.sheet(1);
        state.counters["lo_merges"] = double(r->merges().size());
        state.counters["lo_texts_ok"] =
            r->text(BookRows + 1, BookCols) == cellText(BookRows, BookCols % 4 + 1) &&
            r->text(BookMerges + 1, BookCols + 2) == QStringLiteral("合并%1").arg(BookMerges - 1);
    }
}
BENCHMARK(BM_WorkbookMergesAndBorders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::runBenchmarks(argc, argv, [] { heldGrid() = HeldGrid{}; });
}
