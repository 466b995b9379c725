#include "PdfReader.h"
#include "sheet/HeaderFooter.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using HeaderFooter::FontSpec;
using HeaderFooter::Line;

namespace {

FontSpec arialTitle() {
    FontSpec f;
    f.family = QStringLiteral("Arial");
    f.size = 27;
    f.bold = true;
    return f;
}

struct CodeCase {
    const char* codes;
    int page, count;
    QStringList plain; // each line as left|centre|right
};

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(20000);
    // The CJK font maps some glyphs to radicals (⾏ for 行, ⻚ for 页); fold them back.
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .replace(QChar(0x2EDA), QChar(0x9875));
}

int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

TEST(HeaderFooterCodes, PlainTextOfEachCase) {
    const CodeCase cases[] = {
        {"/c第 /p 页，共 /pc 页", 2, 3, {QStringLiteral("|第 2 页，共 3 页|")}},
        {"/fn\"Arial\"/fz\"27\"/fb1/fi0/fu0/fk0/fs1/f1/c上机日志/n/n",
         1,
         1,
         {QStringLiteral("|上机日志|"), QStringLiteral("||"), QStringLiteral("||")}},
        {"左/c中/r右", 1, 1, {QStringLiteral("左|中|右")}},
        {"a//b /x", 1, 1, {QStringLiteral("a/b /x||")}},
        {"/p/pc", 12, 34, {QStringLiteral("1234||")}},
        {"", 1, 1, {}},
        {"/c一/n二", 1, 1, {QStringLiteral("|一|"), QStringLiteral("|二|")}}, // the alignment carries on
    };
    for (const CodeCase& c : cases) {
        QStringList plain;
        for (const Line& l : HeaderFooter::parse(QString::fromUtf8(c.codes), c.page, c.count))
            plain << HeaderFooter::plainText(l);
        EXPECT_EQ(plain, c.plain) << c.codes;
    }
}

TEST(HeaderFooterCodes, FontsAreStoredRecalledAndSwitched) {
    const auto lines = HeaderFooter::parse(
        QStringLiteral("/fn\"Arial\"/fz\"27\"/fb1/fi0/fu0/fk0/fs1/fn\"宋体\"/fz\"9\"/fb0甲/f1/c上机日志/n/n"),
        1, 1);
    ASSERT_EQ(lines.size(), 3);
    FontSpec song;
    song.family = QStringLiteral("宋体");
    song.size = 9;
    EXPECT_EQ(lines[0].left, (QList<HeaderFooter::Run>{{QStringLiteral("甲"), song}}));
    EXPECT_EQ(lines[0].centre, (QList<HeaderFooter::Run>{{QStringLiteral("上机日志"), arialTitle()}}));
    EXPECT_EQ(lines[1].font, arialTitle()); // empty lines are as high as the title font
    FontSpec styled;
    styled.italic = true, styled.underline = true, styled.strikeOut = true;
    EXPECT_EQ(HeaderFooter::parse(QStringLiteral("/fi1/fu1/fk1x"), 1, 1)[0].left,
              (QList<HeaderFooter::Run>{{QStringLiteral("x"), styled}}));
}

namespace {

struct PageCase {
    int rows;
    double rowHeight;               // points
    double marginTop, marginBottom; // inches
    bool colHeaders;
    QSizeF paper; // points
    int pages;
};

} // namespace

TEST(Paginator, PageCountsForRowsHeightsAndMargins) {
    const QSizeF letter(612, 792), letterLandscape(792, 612); // 816 x 1056 pixels
    const PageCase cases[] = {
        {200, 12, 0.5, 0.5, false, letter, 4}, // 960 px: 60 rows a page
        {180, 12, 0.5, 0.5, false, letter, 3}, // exactly full pages
        {181, 12, 0.5, 0.5, false, letter, 4},
        {200, 12, 0.5, 0.5, true, letter, 4}, // 944 px: 59 rows a page
        {177, 12, 0.5, 0.5, true, letter, 3},
        {178, 12, 0.5, 0.5, true, letter, 4},
        {200, 12, 0.5, 0.5, false, letterLandscape, 5}, // 720 px: 45 rows a page
        {200, 24, 1.0, 1.0, false, letter, 8},          // 864 px / 32 px: 27 rows a page
        {0, 12, 0, 0, false, letter, 1},                // an empty sheet is one empty page
        {1, 12, 0, 0, false, letter, 1},
    };
    for (const PageCase& c : cases) {
        SpreadGrid grid;
        grid.setMaxCols(4);
        grid.setMaxRows(c.rows);
        grid.setRowHeight(-1, c.rowHeight);
        grid.setPrintColHeaders(c.colHeaders);
        grid.setPrintRowHeaders(false);
        grid.setPrintMarginTop(c.marginTop * 1440);
        grid.setPrintMarginBottom(c.marginBottom * 1440);
        Paginator p(grid.printSource());
        p.layout(c.paper);
        EXPECT_EQ(p.pageCount(), c.pages) << c.rows << " rows of " << c.rowHeight << " pt";
    }
}

TEST(Paginator, WideSheetsRunDownThenAcross) {
    SpreadGrid grid;
    grid.setMaxCols(6);
    grid.setMaxRows(100);
    grid.setColWidth(-1, 24); // about 190 px each: four to a 816 px sheet
    grid.setColHidden(2, true);
    grid.setPrintRowHeaders(false);
    grid.setPrintColHeaders(false);
    Paginator p(grid.printSource());
    p.layout(QSizeF(612, 792));
    ASSERT_LE(4 * p.columnWidth(1), 816);
    ASSERT_GT(5 * p.columnWidth(1), 816);
    EXPECT_EQ(p.columnWidth(2), 0);  // hidden
    ASSERT_EQ(p.pageCount(), 2 * 2); // 100 rows of 16 px need two pages; five visible columns two bands
    EXPECT_EQ(p.pageArea(1).firstCol, 1);
    EXPECT_EQ(p.pageArea(2).firstCol, 1);
    EXPECT_EQ(p.pageArea(2).firstRow, p.pageArea(1).lastRow + 1);
    EXPECT_EQ(p.pageArea(3).firstCol, 6);
    EXPECT_EQ(p.pageArea(3).firstRow, 1);
}

class PdfPrint : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    SpreadGrid grid;
    void SetUp() override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        grid.setMaxCols(2);
        grid.setMaxRows(6);
        for (int r = 1; r <= 6; ++r)
            grid.setText(1, r, QStringLiteral("第%1行").arg(r));
        grid.setPrintFooter(QStringLiteral("/c第 /p 页，共 /pc 页"));
        grid.setPrintHeader(QStringLiteral("/fn\"Arial\"/fz\"27\"/fb1/fi0/fu0/fk0/fs1/f1/c上机日志/n/n"));
        grid.setRowHeight(-1, 250); // 333 px: two rows to an A4 page under the title
    }
    QString file(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(PdfPrint, ARangePrintsOnlyItsPagesWithHeaderAndFooter) {
    ASSERT_EQ(grid.printPageCount(&printer), 3);
    printer.setOutputFileName(file("range.pdf"));
    grid.setPrintType(SpreadGrid::PrintRange);
    grid.setPrintPageStart(2);
    grid.setPrintPageEnd(9); // beyond the last page: up to the last
    ASSERT_TRUE(grid.printSheet(&printer));
    EXPECT_EQ(pdfPages(file("range.pdf")), 2);
    const QString text = pdfText(file("range.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("第3行"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第6行")));
    EXPECT_FALSE(text.contains(QStringLiteral("第2行")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 2 页，共 3 页").normalized(QString::NormalizationForm_KC)));
    EXPECT_TRUE(text.contains(QStringLiteral("第 3 页，共 3 页").normalized(QString::NormalizationForm_KC)));
    EXPECT_EQ(text.count(QStringLiteral("上机日志")), 2);
}

TEST_F(PdfPrint, AllPagesAndLandscape) {
    grid.setPrintOrientation(2);
    const int pages = grid.printPageCount(&printer);
    EXPECT_GT(pages, 3); // landscape holds fewer rows a page
    printer.setOutputFileName(file("all.pdf"));
    grid.setPrintType(SpreadGrid::PrintAll);
    ASSERT_TRUE(grid.printSheet(&printer));
    EXPECT_EQ(pdfPages(file("all.pdf")), pages);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PdfPrint, APrinterThatCannotStartReportsFailure) {
    printer.setOutputFileName(file("missing/folder/x.pdf"));
    EXPECT_FALSE(grid.printSheet(&printer));
}

// A sheet of fixed layout keeps its widths; a text too long for its cell is printed smaller, whole,
// inside the cell. A list's columns are printed as wide as their widest value instead.
TEST(PdfPrintWidths, FixedSheetsShrinkWhatDoesNotFitAndListsWidenTheirColumns) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString dateTime = QStringLiteral("2026-03-01 10:15:30");
    const QString wrapped = QStringLiteral("本表一式两份 公司一份 客户一份 双方须妥善保存 如有遗失概不负责");
    for (const bool list : {false, true}) {
        SpreadGrid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(1);
        grid.setPrintColHeaders(false);
        grid.setPrintRowHeaders(false);
        grid.setPrintMarginLeft(1440);
        grid.setColWidth(1, 8);
        grid.setColWidth(2, 10);
        grid.setColWidth(3, 8);
        grid.setRowHeight(1, 30);
        grid.setText(1, 1, dateTime);
        CellFormat wrap;
        wrap.wrap = true;
        grid.setCellFormat(2, 1, wrap);
        grid.setText(2, 1, wrapped);
        grid.setText(3, 1, QStringLiteral("99"));
        grid.setFitColumns(list);
        Paginator layout(grid.printSource());
        layout.layout(printer);
        const QString pdf = dir.filePath(list ? QStringLiteral("list.pdf") : QStringLiteral("fixed.pdf"));
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(grid.printSheet(&printer));
        // Every word inside its cell, the cell less its margins.
        QList<QRectF> cells;
        double x = 72;
        for (int c = 1; c <= 3; ++c) {
            const double w = layout.columnWidth(c) * 0.75;
            cells << QRectF(x + 1.4, 0, w - 2.8, 1e6);
            x += w;
        }
        if (!list) {
            EXPECT_DOUBLE_EQ(layout.columnWidth(1), grid.charsToPixels(8) - grid.cellPadding() + 5);
        }
        double digitHeight = 0, dateHeight = 0;
        QString text;
        for (const PdfReader::Word& word : PdfReader::words(pdf)) {
            const auto cell = std::find_if(cells.begin(), cells.end(), [&](const QRectF& r) {
                return word.box.left() >= r.left() - 0.05 && word.box.left() < r.right();
            });
            ASSERT_NE(cell, cells.end()) << word.text.toStdString();
            EXPECT_LE(word.box.right(), cell->right() + 0.05)
                << word.text.toStdString() << (list ? " list" : " fixed");
            if (word.text == QStringLiteral("99")) digitHeight = word.box.height();
            if (word.text == QStringLiteral("2026-03-01")) dateHeight = word.box.height();
            text += word.text;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("2026-03-01") + QStringLiteral("10:15:30")));
        EXPECT_TRUE(text.contains(QStringLiteral("如有遗失概不负责")));
        ASSERT_GT(digitHeight, 0);
        if (list) {
            EXPECT_NEAR(dateHeight, digitHeight, 0.01) << "printed at its size";
        } else {
            EXPECT_LT(dateHeight, digitHeight - 0.5) << "printed smaller";
        }
    }
}
