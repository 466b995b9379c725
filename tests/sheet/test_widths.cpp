// Column widths: the unit they are counted in, lists widened to their values, and the cell borders
// as the grid draws them.
#include "sheet/CharUnit.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QString widestDigits(const QFont& font, int count) {
    const QFontMetricsF m(font);
    QChar widest(u'0');
    for (char16_t d = u'0'; d <= u'9'; ++d)
        if (m.horizontalAdvance(QChar(d)) > m.horizontalAdvance(widest)) widest = QChar(d);
    return QString(count, widest);
}

// A shown list of three columns set 5 characters wide, refilled with the texts given by column.
struct ListGrid : ::testing::Test {
    SpreadGrid grid;
    void SetUp() override {
        grid.setMaxCols(3);
        for (int c = 1; c <= 3; ++c)
            grid.setColWidth(c, 5);
        grid.setFitColumns(true);
        grid.resize(900, 300);
        grid.show();
    }
    void fill(const QList<QStringList>& rows) {
        grid.setReDraw(false);
        grid.setMaxRows(0);
        for (const QStringList& row : rows)
            grid.appendRow(row);
        grid.setReDraw(true);
    }
    int drawn(int col) { return grid.view()->columnWidth(col - 1); }
    int need(const QString& text) const {
        return int(std::ceil(QFontMetricsF(grid.model()->cellFont(1, 1)).horizontalAdvance(text))) +
               grid.cellPadding();
    }
    // Wide enough for the text, and no wider than it takes (a pixel for the rounding of the sum).
    void expectFits(int col, const QString& text) {
        EXPECT_GE(drawn(col), need(text)) << col;
        EXPECT_LE(drawn(col), need(text) + 1) << col;
    }
};

} // namespace

TEST(CharUnit, NUnitsHoldNDigitsOfTheFontAtEverySize) {
    for (const double points : {9.0, 16.0}) {
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        const double padding = 7;
        const CharUnit unit(font, padding);
        const QFontMetricsF metrics(font);
        for (const double n : {1.0, 5.37, 9.0, 16.12, 45.85}) {
            const int digits = int(n);
            const double room = unit.pixels(n) - padding;
            EXPECT_LE(metrics.horizontalAdvance(widestDigits(font, digits)), room) << points << " pt, " << n;
            // A whole number of units holds no digit more.
            if (n == std::floor(n)) {
                EXPECT_GT(metrics.horizontalAdvance(widestDigits(font, digits + 1)), room)
                    << points << " pt, " << n;
            }
            EXPECT_NEAR(unit.chars(unit.pixels(n)), n, 1.0 / unit.digitWidth()) << points << " pt, " << n;
        }
    }
}

TEST(CharUnit, TheGridCountsItsWidthsAndRowHeaderInItsOwnFont) {
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(3);
    grid.setColWidth(1, 9);
    grid.setRowHeaderColWidth(0, 4.12);
    const CharUnit unit(grid.model()->unitFont(), grid.cellPadding());
    EXPECT_EQ(grid.view()->columnWidth(0), unit.pixels(9));
    EXPECT_EQ(grid.view()->verticalHeader()->sizeHint().width(), unit.pixels(4.12));
    // A sheet with a larger font of its own counts larger characters.
    CellFormat big;
    big.fontSize = 16;
    grid.setCellFormat(-1, -1, big);
    EXPECT_GT(grid.charsToPixels(9), unit.pixels(9));
    EXPECT_EQ(grid.view()->columnWidth(0), grid.charsToPixels(9));
}

TEST_F(ListGrid, EachColumnTakesItsWidestValueAndTheWidthSetStaysTheLeast) {
    const QString dateTime = QStringLiteral("2026-03-01 10:15:30");
    const QString names = QStringLiteral("北京市海淀区某某科技发展有限公司分部");
    fill({{dateTime, QStringLiteral("1"), names}, {QStringLiteral("2026"), QString(), QStringLiteral("短")}});
    expectFits(1, dateTime);
    EXPECT_EQ(drawn(2), grid.charsToPixels(5)); // its values fit: the width set
    expectFits(3, names);
    // A refill with shorter values goes back to the widths set.
    fill({{QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("甲")}});
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(drawn(c), grid.charsToPixels(5)) << c;
}

TEST_F(ListGrid, HiddenColumnsStayHiddenAndAUserWidthHoldsUntilTheNextFill) {
    grid.setColHidden(2, true);
    const QString wide = QStringLiteral("99999999.99 99999999.99");
    fill({{wide, wide, wide}});
    EXPECT_TRUE(grid.view()->isColumnHidden(1));
    expectFits(1, wide);
    // Narrowed by hand: the value may be cut (the view's ellipsis shows it) until the list is filled again.
    grid.view()->horizontalHeader()->resizeSection(0, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn(1), 30);
    EXPECT_EQ(grid.view()->textElideMode(), Qt::ElideRight);
    fill({{wide, wide, wide}});
    expectFits(1, wide);
}

// A value of a million characters: its column grows to what the grid shows and no further, and the
// grid paints it.
TEST_F(ListGrid, AVeryLongValueWidensItsColumnNoFurtherThanTheGridShows) {
    const QString longText = QStringLiteral("很长的操作说明 ").repeated(125000);
    fill({{longText, QStringLiteral("1"), QStringLiteral("2")}});
    EXPECT_LE(drawn(1), grid.width());
    EXPECT_GT(drawn(1), grid.width() / 2);
    EXPECT_EQ(drawn(2), grid.charsToPixels(5));
    EXPECT_FALSE(grid.grab().isNull());
    EXPECT_EQ(grid.text(1, 1).size(), longText.size()) << "the value itself is kept whole";
}

TEST_F(ListGrid, HeaderTextsFitTheirCellsWrappedOverTheirRows) {
    grid.setColHeaderRows(2);
    grid.setColHeaderRowHeight(0, 20); // a line of Chinese text each
    grid.setColHeaderRowHeight(1, 20);
    grid.setColHeaderText(1, 0, QStringLiteral("服务费   （元/月）"));
    grid.addColHeaderSpan(1, 0, 1, 2); // two header rows to wrap into
    grid.setColHeaderText(2, 0, QStringLiteral("收费（元）这一格横跨两列"));
    grid.addColHeaderSpan(2, 0, 2, 1); // over columns 2 and 3
    grid.setColHeaderText(2, 1, QStringLiteral("应收款"));
    fill({{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}});
    const QFontMetrics metrics(grid.model()->baseFont());
    const auto fits = [&](const QString& text, int width, int height) {
        const QRect r =
            metrics.boundingRect(QRect(0, 0, width - 5, 1 << 20), Qt::AlignCenter | Qt::TextWordWrap, text);
        return r.width() <= width - 5 && r.height() <= height;
    };
    const int row = SpreadGrid::pointsToPixels(grid.model()->colHeaderRowHeight(0));
    EXPECT_TRUE(fits(grid.text(1, 0), drawn(1), 2 * row)) << drawn(1);
    EXPECT_TRUE(fits(grid.model()->colHeaderText(0, 2), drawn(2) + drawn(3), row)) << drawn(2) + drawn(3);
    // Wrapped over its two rows, the first header needs less than its one-line width.
    EXPECT_LT(drawn(1), metrics.horizontalAdvance(grid.text(1, 0)) + 5);
}

TEST_F(ListGrid, RowNumbersFitTheRowHeader) {
    grid.setRowHeaderColWidth(0, 2);
    QList<QStringList> rows(123456, QStringList{QStringLiteral("x")});
    fill(rows);
    const int header = grid.view()->verticalHeader()->sizeHint().width();
    EXPECT_GE(
        header,
        int(std::ceil(QFontMetricsF(grid.model()->baseFont()).horizontalAdvance(QStringLiteral("123456")))) +
            5);
}

TEST(Grid, ASheetOfFixedLayoutKeepsItsWidths) {
    SpreadGrid grid;
    grid.setMaxCols(1);
    grid.setMaxRows(1);
    grid.setColWidth(1, 5);
    grid.setText(1, 1, QStringLiteral("2026-03-01 10:15:30"));
    EXPECT_EQ(grid.view()->columnWidth(0), grid.charsToPixels(5));
}

TEST(Grid, ABorderIsTheOneLineBetweenTwoCells) {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(3);
    grid.setRowHeadersShow(false);
    grid.setColHeadersShow(false);
    grid.setBorderStyle(false);
    grid.setCellBorder(1, 1, 2, 2, BorderAll);
    grid.resize(400, 200);
    grid.show();
    QTableView* view = grid.view();
    grid.setActiveCell(-1, -1); // no cell highlighted
    QCoreApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    const int w1 = view->columnWidth(0), w2 = view->columnWidth(1), h1 = view->rowHeight(0);
    const QColor white = shot.pixelColor(w1 / 2, h1 / 2);
    // Across the middle of the first row: a line at the left edge and at the end of each bordered
    // cell, each one pixel, black, and nothing else up to the third column's own grid line.
    QList<int> lines;
    for (int x = 0; x < w1 + w2 + 3; ++x)
        if (shot.pixelColor(x, h1 / 2) != white) {
            lines << x;
            EXPECT_EQ(shot.pixelColor(x, h1 / 2), QColor(Qt::black)) << x;
        }
    EXPECT_EQ(lines, (QList<int>{0, w1 - 1, w1 + w2 - 1}));
    // Down the middle of the first column: the top edge, then the line under each bordered row.
    QList<int> rows;
    for (int y = 0; y < 2 * h1 + 2; ++y)
        if (shot.pixelColor(w1 / 2, y) != white) rows << y;
    EXPECT_EQ(rows, (QList<int>{0, h1 - 1, h1 + view->rowHeight(1) - 1}));
    // Cells without a border keep the grid's own lighter line.
    const QColor grid3 = shot.pixelColor(w1 + w2 + view->columnWidth(2) - 1, h1 / 2);
    EXPECT_NE(grid3, white);
    EXPECT_NE(grid3, QColor(Qt::black));
}
