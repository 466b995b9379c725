// Formats by range, indexed spans, the lazy layout and the row-by-row fill of the grid.
#include "sheet/RangeFormats.h"
#include "sheet/SpanIndex.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>
#include <random>

// Readable failures: the members a format sets.
void PrintTo(const CellFormat& f, std::ostream* os) {
    *os << "{";
    if (f.borders) *os << " borders=" << *f.borders;
    if (f.bold) *os << " bold=" << *f.bold;
    if (f.hAlign) *os << " hAlign=" << *f.hAlign;
    if (f.backColor) *os << " back=" << f.backColor->name().toStdString();
    *os << " }";
}

namespace {

// The per-cell model every range store must agree with.
struct NaiveFormats {
    int cols = 0, rows = 0;
    std::vector<std::vector<CellFormat>> cells; // [col][row], both from 1
    NaiveFormats(int c, int r)
        : cols(c), rows(r), cells(size_t(c) + 1, std::vector<CellFormat>(size_t(r) + 2)) {}
    template <typename F> void each(int c0, int r0, int c1, int r1, F f) {
        for (int c = std::max(c0, 1); c <= std::min(c1, cols); ++c)
            for (int r = std::max(r0, 1); r <= std::min(r1, rows); ++r)
                f(cells[size_t(c)][size_t(r)]);
    }
    void insertRows(int row, int count) {
        for (int c = 1; c <= cols; ++c) {
            auto& col = cells[size_t(c)];
            col.insert(col.begin() + row, size_t(count), CellFormat());
            col.resize(size_t(rows) + 1); // the rows pushed past the end drop
            col.resize(size_t(rows) + 2);
        }
    }
    void deleteRows(int row, int count) {
        for (int c = 1; c <= cols; ++c) {
            auto& col = cells[size_t(c)];
            col.erase(col.begin() + row, col.begin() + row + count);
            col.resize(size_t(rows) + 1);
            col.resize(size_t(rows) + 2);
        }
    }
};

CellFormat sample(std::mt19937& rng) {
    CellFormat f;
    switch (rng() % 4) {
    case 0:
        f.borders = int(rng() % 16);
        break;
    case 1:
        f.bold = rng() % 2 == 0;
        break;
    case 2:
        f.hAlign = rng() % 2 ? int(Qt::AlignHCenter) : int(Qt::AlignRight);
        f.borders = BorderAll;
        break;
    default:
        f.backColor = QColor(int(rng() % 3) * 100, 20, 30);
        break;
    }
    return f;
}

} // namespace

// Random blocks, masks, inserts and deletes, cell by cell against the per-cell model.
TEST(RangeFormats, AgreeWithFormatsKeptPerCell) {
    constexpr int Cols = 5, Rows = 40;
    std::mt19937 rng(20090610);
    RangeFormats ranges;
    ranges.setColumnCount(Cols);
    NaiveFormats naive(Cols, Rows);
    for (int step = 0; step < 3000; ++step) {
        const int c0 = 1 + int(rng() % Cols), c1 = c0 + int(rng() % (Cols - c0 + 1));
        const int r0 = 1 + int(rng() % Rows), r1 = std::min(Rows, r0 + int(rng() % 12));
        const CellFormat f = sample(rng);
        const unsigned op = rng() % 10;
        if (op < 4) {
            ranges.merge(c0, r0, c1, r1, f);
            naive.each(c0, r0, c1, r1, [&](CellFormat& x) { x.mergeFrom(f); });
        } else if (op == 4) {
            ranges.clearWhere(c0, r0, c1, r1, f);
            naive.each(c0, r0, c1, r1, [&](CellFormat& x) { x.clearWhere(f); });
        } else if (op == 5) {
            ranges.clearColumnWhere(c0, f);
            naive.each(c0, 1, c0, Rows, [&](CellFormat& x) { x.clearWhere(f); });
        } else if (op == 6) {
            ranges.erase(c0, r0, c1, r1);
            naive.each(c0, r0, c1, r1, [](CellFormat& x) { x = CellFormat(); });
        } else if (op == 7) {
            const int count = std::min(1 + int(rng() % 5), Rows - r0 + 1);
            ranges.insertRows(r0, count, Rows);
            naive.insertRows(r0, count);
        } else if (op == 8) {
            const int count = std::min(1 + int(rng() % 5), Rows - r0 + 1);
            ranges.deleteRows(r0, count, Rows);
            naive.deleteRows(r0, count);
        } else {
            // Shrinking drops the rows below; growing back brings them empty.
            ranges.setRowCount(r0);
            naive.each(1, r0 + 1, Cols, Rows, [](CellFormat& x) { x = CellFormat(); });
        }
        for (int c = 1; c <= Cols; ++c)
            for (int r = 1; r <= Rows; ++r)
                ASSERT_EQ(ranges.at(c, r), naive.cells[size_t(c)][size_t(r)])
                    << "step " << step << " op " << op << " cell " << c << "," << r;
    }
}

TEST(RangeFormats, ABlockOfAMillionRowsIsOneRunPerColumn) {
    RangeFormats ranges;
    ranges.setColumnCount(4);
    CellFormat border;
    border.borders = BorderAll;
    ranges.merge(1, 1, 4, 1000000, border);
    CellFormat bold;
    bold.bold = true;
    for (int r = 1; r <= 1000; ++r) // row by row, the same format: runs merge
        ranges.merge(1, r, 4, r, bold);
    EXPECT_LE(ranges.runCount(), 4 * 3);
    EXPECT_EQ(ranges.at(2, 999999).borders.value_or(0), int(BorderAll));
    EXPECT_TRUE(ranges.at(4, 1000).bold.value_or(false));
    EXPECT_FALSE(ranges.at(4, 1001).bold.has_value());
    EXPECT_FALSE(ranges.at(4, 1000001).borders.has_value()); // a row added later
}

// Random blocks against the rule the grid always had: a new span replaces every span it overlaps.
TEST(SpanIndex, AgreesWithAPlainList) {
    constexpr int Cols = 8, Rows = 30;
    std::mt19937 rng(7);
    SpanIndex index;
    QList<CellSpan> plain;
    auto byCorner = [](QList<CellSpan> l) {
        std::sort(l.begin(), l.end(), [](const CellSpan& a, const CellSpan& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        return l;
    };
    for (int step = 0; step < 2000; ++step) {
        const CellSpan s{1 + int(rng() % Cols), 1 + int(rng() % Rows), 1 + int(rng() % 4),
                         1 + int(rng() % 4)};
        if (rng() % 4) {
            QList<CellSpan> removed;
            index.add(s, &removed);
            QList<CellSpan> expectRemoved;
            for (const CellSpan& o : plain)
                if (o.overlaps(s)) expectRemoved << o;
            plain.removeIf([&](const CellSpan& o) { return o.overlaps(s); });
            if (s.colCount > 1 || s.rowCount > 1) plain << s;
            ASSERT_EQ(byCorner(removed), byCorner(expectRemoved)) << step;
        } else {
            index.remove(s.col, s.row);
            plain.removeIf([&](const CellSpan& o) { return o.col == s.col && o.row == s.row; });
        }
        ASSERT_EQ(index.list(), byCorner(plain)) << step;
        for (int c = 1; c <= Cols + 3; ++c)
            for (int r = 1; r <= Rows + 3; ++r) {
                const CellSpan* want = nullptr;
                for (const CellSpan& o : plain)
                    if (o.contains(c, r)) want = &o;
                const CellSpan* got = index.at(c, r);
                ASSERT_EQ(got != nullptr, want != nullptr) << step << " " << c << "," << r;
                if (got) {
                    ASSERT_EQ(*got, *want);
                }
            }
        const CellSpan area{1 + int(rng() % Cols), 1 + int(rng() % Rows), 1 + int(rng() % 5),
                            1 + int(rng() % 9)};
        QList<CellSpan> hit;
        for (const CellSpan& o : plain)
            if (o.overlaps(area)) hit << o;
        ASSERT_EQ(index.overlapping(area), byCorner(hit)) << step;
    }
}

namespace {

struct FormattedGrid : ::testing::Test {
    SpreadGrid grid;
    void SetUp() override {
        grid.setMaxCols(4);
        grid.setMaxRows(20);
    }
    int borders(int c, int r) const { return grid.model()->effectiveFormat(c, r).borders.value_or(0); }
    bool bold(int c, int r) const { return grid.model()->effectiveFormat(c, r).bold.value_or(false); }
};

} // namespace

TEST_F(FormattedGrid, ACellsOwnFormatStaysOverItsBlockThroughInsertsAndDeletes) {
    grid.setCellBorder(1, 5, 4, 15); // a bordered table, rows 5-15
    grid.setCellFormat(3, 10, [] {   // one cell of it with only a top line
        CellFormat f;
        f.borders = BorderTop;
        return f;
    }());
    grid.setFontBold(-1, 12, true); // a whole row
    EXPECT_LE(grid.model()->rangeFormats().runCount(), 4 * 4);
    EXPECT_EQ(borders(3, 10), int(BorderTop));
    EXPECT_EQ(borders(2, 10), int(BorderAll));

    grid.insertRows(8, 2); // inside the table: the new rows come empty, the rest moves down
    EXPECT_EQ(borders(1, 7), int(BorderAll));
    EXPECT_EQ(borders(1, 8), 0);
    EXPECT_EQ(borders(4, 9), 0);
    EXPECT_EQ(borders(1, 10), int(BorderAll));
    EXPECT_EQ(borders(3, 12), int(BorderTop));
    EXPECT_EQ(borders(2, 12), int(BorderAll));
    EXPECT_TRUE(bold(4, 14));
    EXPECT_FALSE(bold(4, 12));
    EXPECT_EQ(borders(1, 17), int(BorderAll));
    EXPECT_EQ(borders(1, 18), 0);

    grid.deleteRows(8, 3); // the two empty rows and the table's row 8 go
    EXPECT_EQ(borders(1, 7), int(BorderAll));
    EXPECT_EQ(borders(3, 9), int(BorderTop));
    EXPECT_EQ(borders(2, 9), int(BorderAll));
    EXPECT_TRUE(bold(1, 11));
    EXPECT_EQ(borders(1, 14), int(BorderAll));
    EXPECT_EQ(borders(1, 15), 0);
    EXPECT_EQ(borders(1, 20), 0); // left empty at the end
}

TEST_F(FormattedGrid, TheLastSettingWinsWhateverItsRange) {
    grid.setFontBold(1, 2, true);    // a cell
    grid.setCellBorder(1, 1, 4, 20); // a block over it: the cell keeps its bold
    grid.setFontBold(-1, 2, false);  // the row: the cell's bold goes
    EXPECT_FALSE(bold(1, 2));
    grid.setFontBold(2, -1, true); // a column, over the row
    EXPECT_TRUE(bold(2, 2));
    EXPECT_FALSE(bold(3, 2));
    CellFormat none;
    none.borders = 0;
    grid.setCellFormat(3, -1, none); // the column's borders go, the others stay
    EXPECT_EQ(borders(3, 7), 0);
    EXPECT_EQ(borders(4, 7), int(BorderAll));
    grid.setCellBorder(-1, -1, -1, -1, BorderBottom); // the whole sheet, over everything
    EXPECT_EQ(borders(4, 7), int(BorderBottom));
    EXPECT_EQ(borders(3, 7), int(BorderBottom));

    grid.setCellBorder(1, 3, 2, 4);
    grid.clearRange(1, 1, 4, 3, false); // formats too
    EXPECT_EQ(borders(1, 3), int(BorderBottom));
    EXPECT_EQ(borders(1, 4), int(BorderAll));
}

TEST_F(FormattedGrid, KindsOfABlockShapeTheTextsWrittenIntoIt) {
    CellFormat number;
    number.kind = CellKind{};
    number.kind->type = CellKind::Number;
    grid.model()->setBlockFormat(2, 3, 3, 6, number);
    grid.setText(2, 4, QStringLiteral("12.5"));
    grid.setText(4, 4, QStringLiteral("12.5"));
    EXPECT_EQ(grid.text(2, 4), QStringLiteral("12.50"));
    EXPECT_EQ(grid.text(4, 4), QStringLiteral("12.5"));
}

TEST(GridSpans, FollowRowInsertsAndDeletesAndAreFoundByAnyCell) {
    SpreadGrid grid;
    grid.setMaxCols(5);
    grid.setMaxRows(30);
    grid.resize(500, 400);
    grid.show();
    grid.addCellSpan(1, 3, 2, 2);
    grid.addCellSpan(2, 10, 3, 1);
    grid.addCellSpan(5, 20, 1, 3);
    grid.addCellSpan(2, 10, 2, 2); // replaces the block it overlaps
    const SpreadModel* m = grid.model();
    ASSERT_EQ(m->spans().size(), 3);
    EXPECT_EQ(m->spanAt(3, 11)->col, 2);
    EXPECT_EQ(m->spanAt(4, 10), nullptr);

    grid.insertRows(5, 2);
    EXPECT_EQ(*m->spanAt(2, 4), (CellSpan{1, 3, 2, 2})); // above the insert
    EXPECT_EQ(*m->spanAt(3, 13), (CellSpan{2, 12, 2, 2}));
    EXPECT_EQ(*m->spanAt(5, 24), (CellSpan{5, 22, 1, 3}));
    EXPECT_EQ(m->spanAt(5, 21), nullptr);
    grid.insertRows(23, 1); // inside a span: it grows
    EXPECT_EQ(m->spanAt(5, 25)->rowCount, 4);

    grid.deleteRows(12, 1); // the first row of a span takes it along
    EXPECT_EQ(m->spanAt(2, 12), nullptr);
    EXPECT_EQ(*m->spanAt(5, 21), (CellSpan{5, 21, 1, 4}));
    EXPECT_EQ(m->spansIn(1, 1, 5, 30).size(), 2);

    // The view shows exactly the model's spans.
    QTableView* v = grid.findChild<QTableView*>();
    QCoreApplication::processEvents();
    EXPECT_EQ(v->columnSpan(2, 0), 2);
    EXPECT_EQ(v->rowSpan(20, 4), 4);
    EXPECT_EQ(v->columnSpan(11, 1), 1);
    EXPECT_EQ(v->rowSpan(11, 1), 1);
    grid.removeCellSpan(1, 3);
    EXPECT_EQ(v->columnSpan(2, 0), 1);
}

TEST(GridLayout, RowHeightsSetOneByOneReachTheShownViewOnTheNextTurnOfTheLoop) {
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(3000);
    grid.resize(400, 300);
    grid.show();
    QCoreApplication::processEvents();
    for (int r = 1; r <= 3000; ++r)
        grid.setRowHeight(r, 10 + r % 7);
    QHeaderView* rows = grid.findChild<QTableView*>()->verticalHeader();
    QCoreApplication::processEvents();
    for (int r : {1, 2, 1500, 3000})
        EXPECT_EQ(rows->sectionSize(r - 1), SpreadGrid::pointsToPixels(10 + r % 7)) << r;
    grid.setRowHeight(7, 30);
    EXPECT_FALSE(grid.grab().isNull()); // painting lays the view out first
    EXPECT_EQ(rows->sectionSize(6), SpreadGrid::pointsToPixels(30));
    grid.setRowHeight(-1, 12); // every row back at the default
    QCoreApplication::processEvents();
    EXPECT_EQ(rows->sectionSize(6), SpreadGrid::pointsToPixels(12));
    EXPECT_EQ(rows->sectionSize(2999), SpreadGrid::pointsToPixels(12));
}

TEST(GridFill, RowsAppendedWhilePaintingIsOffReachTheViewInOneInsert) {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(2);
    grid.setCellBorder(1, 1, 3, 2);
    grid.resize(400, 300);
    grid.show();
    QTableView* v = grid.findChild<QTableView*>();
    int inserts = 0;
    QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    grid.setReDraw(false);
    grid.setMaxRows(0);
    for (int i = 1; i <= 5000; ++i) {
        const int r = grid.appendRow({QStringLiteral("甲%1").arg(i), QString::number(i)});
        ASSERT_EQ(r, i);
    }
    EXPECT_EQ(grid.maxRows(), 5000);
    grid.setReDraw(true);
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(v->model()->rowCount(), 5000);
    EXPECT_EQ(v->model()->index(4999, 1).data().toString(), QStringLiteral("5000"));
    EXPECT_EQ(grid.model()->effectiveFormat(1, 1).borders.value_or(0), 0); // nothing left of the old rows
    grid.setActiveCell(1, 5000);
    EXPECT_EQ(grid.activeRow(), 5000);
}
