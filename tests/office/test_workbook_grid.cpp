#include "office/SheetLoader.h"
#include "office/Workbook.h"
#include "sheet/SheetTransfer.h"
#include "sheet/SpreadGrid.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString builtTemplate() {
    return QStringLiteral(ZOV_BUILT_DAT_DIR "/Test.dat");
}

const SheetContent::Cell* gridCell(const SheetContent& g, int col, int row) {
    for (const SheetContent::Cell& c : g.cells)
        if (c.col == col && c.row == row) return &c;
    return nullptr;
}

TEST(WorkbookGridTest, SavedSheetLoadsIntoTheGridWithTextsSpansWidthsAndHeights) {
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("layout.ss6"));
    {
        // A saved sheet is its workbook's first sheet.
        Workbook book;
        ASSERT_TRUE(book.open(builtTemplate()));
        Worksheet* s = book.sheet(0);
        s->setText(2, 2, QStringLiteral("单位名称："));
        s->setText(3, 4, QStringLiteral("001"));
        s->merge({2, 2, 2, 3});
        s->setColumnWidth(2, 24);
        s->setRowHeight(3, 27);
        s->setHorizontalAlignment(Sheet::Range::cell(3, 4), Sheet::HAlign::Center);
        s->setBorders(Sheet::Range::cell(3, 4), Sheet::BorderLine::Medium);
        s->setBold(Sheet::Range::cell(2, 2), true);
        Sheet::PageSetup page = s->pageSetup();
        page.orientation = Sheet::Orientation::Landscape;
        page.leftMargin = 0.5;
        page.footer = QStringLiteral("&L&\"宋体,Bold\"&12左&R第&P页/共&N页");
        s->setPageSetup(page);
        ASSERT_TRUE(book.save(saved));
    }
    SpreadGrid grid;
    grid.setMaxCols(10);
    grid.setMaxRows(10);
    grid.setText(9, 9, QStringLiteral("旧内容"));
    QString error;
    EXPECT_FALSE(SheetLoader::LoadSavedSheet(grid, dir.filePath(QStringLiteral("none.ss6")), &error));
    EXPECT_EQ(grid.text(9, 9), QStringLiteral("旧内容"));
    ASSERT_TRUE(SheetLoader::LoadSavedSheet(grid, saved, &error)) << error.toStdString();

    EXPECT_EQ(grid.text(9, 9), QString());
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("此表供测试使用。"));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("单位名称："));
    EXPECT_EQ(grid.text(4, 3), QStringLiteral("001"));
    EXPECT_EQ(grid.colWidth(2), 24);
    EXPECT_EQ(grid.rowHeight(3), 27);
    const SheetContent g = grid.sheetContent();
    EXPECT_GE(g.rowCount, 3);
    EXPECT_GE(g.colCount, 4);
    ASSERT_EQ(g.spans.size(), 1);
    EXPECT_EQ(g.spans[0], (CellSpan{2, 2, 2, 1}));
    const SheetContent::Cell* c = gridCell(g, 4, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->format.hAlign, std::optional<int>(int(Qt::AlignHCenter)));
    EXPECT_EQ(c->format.borders, std::optional<int>(int(BorderAll)));
    ASSERT_NE(gridCell(g, 2, 2), nullptr);
    EXPECT_EQ(gridCell(g, 2, 2)->format.bold, std::optional<bool>(true));
    EXPECT_EQ(g.page.orientation, 2);
    EXPECT_EQ(g.page.marginLeft, 720);
    EXPECT_EQ(g.page.footer, QStringLiteral("/l/fn\"宋体\"/fb1/fz\"12\"左/r第/p页//共/pc页"));
}

TEST(WorkbookGridTest, ImportedSheetReplacesTheGridContent) {
    QTemporaryDir dir;
    SheetLoader::ExcelImport import;
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(2);
    grid.setText(1, 1, QStringLiteral("旧"));
    EXPECT_FALSE(import.importSheet(0, grid));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("旧"));
    ASSERT_TRUE(import.open(builtTemplate(), dir.filePath(QStringLiteral("log.txt"))));
    EXPECT_FALSE(import.importSheet(9, grid));
    ASSERT_TRUE(import.importSheet(1, grid));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("测试模板"));
    EXPECT_EQ(grid.text(4, 8), QStringLiteral("末行"));
    EXPECT_EQ(grid.text(2, 3), QStringLiteral("2.000"));
    EXPECT_EQ(grid.colWidth(1), 12.5);
    EXPECT_EQ(grid.rowHeight(1), 30);
    EXPECT_EQ(grid.sheetContent().page.marginTop, 720);
}

TEST(WorkbookGridTest, TheGridsBlockPastesIntoAWorkbook) {
    SpreadGrid grid;
    SheetContent g;
    g.colCount = 3;
    g.rowCount = 2;
    g.cells << SheetContent::Cell{1, 1, QStringLiteral("合并"), {}};
    SheetContent::Cell bordered{3, 2, QStringLiteral("=1+1"), {}};
    bordered.format.borders = BorderAll;
    bordered.format.hAlign = int(Qt::AlignHCenter);
    bordered.format.fontSize = 14;
    g.cells << bordered;
    g.spans << CellSpan{1, 1, 2, 1};
    grid.loadSheet(g);

    const WorkbookSheet block = SheetTransfer::FromGridContent(grid.sheetContent());
    Workbook book;
    ASSERT_TRUE(book.open(builtTemplate()));
    Worksheet* s = book.sheet(QStringLiteral("Sheet1"));
    s->paste(10, 2, block);
    EXPECT_EQ(s->text(10, 2), QStringLiteral("合并"));
    EXPECT_EQ(s->text(11, 4), QStringLiteral("=1+1"));
    EXPECT_FALSE(s->isNumber(11, 4));
    EXPECT_EQ(s->format(11, 4).borders, Sheet::Borders::all(Sheet::BorderLine::Thin));
    EXPECT_EQ(s->format(11, 4).horizontal, Sheet::HAlign::Center);
    EXPECT_EQ(s->format(11, 4).fontSize, 14);
    EXPECT_EQ(s->format(10, 3).borders, Sheet::Borders{});
    EXPECT_EQ(s->merges().back(), (Sheet::Range{10, 2, 10, 3}));
}

TEST(WorkbookGridTest, HeaderCodesBecomeTheGridsCodes) {
    const struct {
        const char* workbook;
        const char* grid;
    } cases[] = {
        {"", ""},
        {"plain", "/cplain"},
        {"&C第 &P 页，共 &N 页", "/c第 /p 页，共 /pc 页"},
        {"&L左&C中&R右", "/l左/c中/r右"},
        {"&B粗&B细", "/c/fb1粗/fb0细"},
        {"a&&b/c", "/ca&b//c"},
        {"&D &T &A", "/c  表"},
        {"&\"Arial,Regular\"&9x", "/c/fn\"Arial\"/fz\"9\"x"},
        {"一\n二", "/c一/n二"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetTransfer::GridHeaderCodes(QString::fromUtf8(c.workbook), QStringLiteral("表")),
                  QString::fromUtf8(c.grid))
            << c.workbook;
}

} // namespace
