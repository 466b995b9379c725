#include "sheet/SheetTransfer.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace {

// The cell editor now open; one closed a moment ago may linger until the event loop deletes it.
QLineEdit* openEditor(SpreadGrid& grid) {
    const QList<QLineEdit*> editors = grid.view()->viewport()->findChildren<QLineEdit*>();
    for (auto it = editors.crbegin(); it != editors.crend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

struct ShownGrid : ::testing::Test {
    SpreadGrid grid;
    void SetUp() override {
        grid.setMaxCols(4);
        grid.setMaxRows(10);
        grid.resize(500, 300);
        grid.show();
        grid.view()->setFocus();
    }
};

} // namespace

TEST_F(ShownGrid, ChangeIsRaisedByUserEditsOnly) {
    QSignalSpy changes(&grid, &SpreadGrid::Change);
    grid.setText(2, 3, QStringLiteral("代码写入"));
    grid.setCol(1);
    grid.setRow(1);
    grid.setText(QStringLiteral("当前格"));
    grid.clearRange(1, 1, 4, 10);
    EXPECT_EQ(changes.count(), 0);

    grid.setActiveCell(2, 1);
    QTest::keyClick(grid.view(), 'a'); // opens the editor with the key
    QLineEdit* editor = openEditor(grid);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("b"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on the next turn of the loop
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("ab"));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 1);
}

TEST_F(ShownGrid, KeyPressZeroCancelsTheKey) {
    QObject::connect(&grid, &SpreadGrid::KeyPress, [](int& key) {
        if (key == '\'') key = 0;
    });
    QList<int> downs;
    QObject::connect(&grid, &SpreadGrid::KeyDown, [&](int& code, int shift) { downs << code * 10 + shift; });
    grid.setActiveCell(1, 2);
    // Filtered before the editor opens, then inside it.
    QTest::keyClick(grid.view(), '\'');
    EXPECT_EQ(openEditor(grid), nullptr);
    QTest::keyClick(grid.view(), 'a');
    QLineEdit* editor = openEditor(grid);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("'b'"));
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(downs.contains(86 * 10 + 2)); // Ctrl+V reported as key 86 with Ctrl
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("ab"));
}

TEST_F(ShownGrid, RowInsertWhileTypingKeepsTheTypedText) {
    // F9 in the handover sheet while a cell is still being typed into.
    QSignalSpy changes(&grid, &SpreadGrid::Change);
    grid.setActiveCell(2, 5);
    QTest::keyClick(grid.view(), 't'); // opens the editor with the key
    QLineEdit* editor = openEditor(grid);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("yped"));
    grid.insertRows(3);
    EXPECT_EQ(grid.text(2, 6), QStringLiteral("typed"));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 5); // where the user typed it
}

TEST_F(ShownGrid, ATypingLimitNeverCutsAStoredText) {
    grid.setCellTypeText(1, 1, 5);
    grid.setCellTypeText(1, 2, 5);
    grid.setText(1, 1, QStringLiteral("abcdefgh"));
    // Opened and committed as it stands: kept whole, and typing adds nothing past its length.
    grid.setActiveCell(1, 1);
    QTest::keyClick(grid.view(), Qt::Key_F2);
    QLineEdit* editor = openEditor(grid);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("abcdefgh"));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("abcdefgh"));
    // A new text still stops at the limit.
    grid.setActiveCell(1, 2);
    QTest::keyClick(grid.view(), 'a'); // opens the editor with the key
    editor = openEditor(grid);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("bcdefg"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("abcde"));
}

// Typed into a number cell and committed with Enter: a plain decimal number within the range is
// taken with the cell's decimals; anything else stays as typed, every key of it, to be refused when
// it is saved.
TEST_F(ShownGrid, NumberCellsKeepEveryKeyAndTakePlainDecimalsOnly) {
    grid.setMaxRows(30);
    grid.setCellTypeNumber(1, -1, 2, -99999999.99, 99999999.99);
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"600", "600.00"},
        {"-50.5", "-50.50"},
        {"0.05", "0.05"},
        {"1,234.50", "1234.50"},
        {"12,345,678", "12345678.00"},
        {"99999999.99", "99999999.99"},
        {"1,50", "1,50"},
        {"12,34.5", "12,34.5"},
        {"1234,567", "1234,567"},
        {"1.2,3", "1.2,3"},
        {"123456789012.5", "123456789012.5"},
        {"100000000", "100000000"},
        {"12.345", "12.345"},
        {"1.2.3", "1.2.3"},
        {".", "."},
        {"-", "-"},
        {"+5", "+5"},
        {"1e3", "1e3"},
        {"nan", "nan"},
        {"5y", "5y"},
    };
    QSignalSpy changes(&grid, &SpreadGrid::Change);
    int row = 0;
    for (const auto& c : cases) {
        grid.setActiveCell(1, ++row);
        grid.view()->setFocus();
        QTest::keyClick(grid.view(), Qt::Key_F2);
        QLineEdit* editor = openEditor(grid);
        ASSERT_NE(editor, nullptr) << c.typed;
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.text(1, row), QString::fromUtf8(c.kept)) << c.typed;
    }
    EXPECT_EQ(changes.count(), row);
}

// A drop-down cell opened on a text that is none of its items, and left without a pick, keeps the
// text and raises no change; a pick still changes it.
TEST_F(ShownGrid, ADropDownLeftWithoutAPickKeepsItsText) {
    const QStringList items{QStringLiteral("已办理"), QStringLiteral("未办理")};
    grid.setCellTypeComboBox(2, -1, items);
    grid.setText(2, 1, QStringLiteral("办理中"));
    grid.setText(2, 2, QStringLiteral("未办理"));
    QSignalSpy changes(&grid, &SpreadGrid::Change);
    // The cell's drop-down, opened with F2.
    const auto open = [&](int row) {
        grid.setActiveCell(2, row);
        grid.view()->setFocus();
        QTest::keyClick(grid.view(), Qt::Key_F2);
        QComboBox* box = nullptr;
        for (QComboBox* b : grid.view()->viewport()->findChildren<QComboBox*>())
            if (b->isVisible()) box = b;
        return box;
    };
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
        for (int row : {1, 2, 3}) {
            QComboBox* box = open(row);
            ASSERT_NE(box, nullptr);
            if (row == 1) {
                EXPECT_EQ(box->currentIndex(), -1);
                EXPECT_EQ(box->placeholderText(), QStringLiteral("办理中")); // shown as stored
            }
            QTest::keyClick(box, leave);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(grid.text(2, 1), QStringLiteral("办理中"));
        EXPECT_EQ(grid.text(2, 2), QStringLiteral("未办理"));
        EXPECT_EQ(grid.text(2, 3), QString());
        EXPECT_EQ(changes.count(), 0);
    }
    // Picked with the keys.
    QComboBox* box = open(1);
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("已办理"));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ShownGrid, LockedCellsRefuseEditsAndPastes) {
    grid.setLock(1, -1, true);
    grid.setActiveCell(1, 1);
    QTest::keyClicks(grid.view(), QStringLiteral("x"));
    EXPECT_EQ(openEditor(grid), nullptr);
    EXPECT_TRUE(grid.text(1, 1).isEmpty());
}

// Ctrl+A, Ctrl+C: a block of up to 20,000 cells is copied in its three forms; a larger one as its
// tab-separated text only, made under the wait cursor.
TEST_F(ShownGrid, CtrlCOfALargeBlockCopiesItsTextOnlyUnderTheWaitCursor) {
    struct Case {
        int rows;
        bool textOnly;
    };
    for (const Case t : {Case{10, false}, Case{5000, false}, Case{5001, true}}) {
        SCOPED_TRACE(t.rows);
        grid.setMaxRows(t.rows);
        for (int r = 1; r <= t.rows; ++r)
            for (int c = 1; c <= 4; ++c)
                grid.setText(c, r, QStringLiteral("%1格%2").arg(c).arg(r));
        grid.setText(2, 1, QStringLiteral("有\t制表符和\"引号\""));
        grid.setText(3, t.rows, QStringLiteral("两\n行"));
        QApplication::clipboard()->clear();
        bool waiting = false;
        const QMetaObject::Connection seen =
            QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [&] {
                waiting = QApplication::overrideCursor() &&
                          QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            });
        QTest::keyClick(grid.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(grid.view(), Qt::Key_C, Qt::ControlModifier);
        QObject::disconnect(seen);
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(mime);
        EXPECT_EQ(mime->text(), grid.blockAsTabText(QRect(1, 1, 4, t.rows)));
        EXPECT_EQ(mime->hasHtml(), !t.textOnly);
        EXPECT_EQ(mime->hasFormat(SheetTransfer::BlockMimeType()), !t.textOnly);
        EXPECT_EQ(waiting, t.textOnly);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A column dragged narrower than its cell padding keeps a width of its own: it is not hidden.
TEST_F(ShownGrid, AColumnDraggedNarrowIsNotHidden) {
    QHeaderView* header = grid.view()->horizontalHeader();
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int y = header->height() / 2;
    const QPoint to(header->sectionViewportPosition(1) + 2, y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    ASSERT_LT(grid.colWidth(2), 1.0) << "dragged narrow";
    EXPECT_GT(grid.colWidth(2), 0);
    EXPECT_FALSE(grid.colHidden(2));
    EXPECT_FALSE(grid.view()->isColumnHidden(1));
    EXPECT_GT(header->sectionSize(1), 0);
    // The program still hides a column by a width of 0.
    grid.setColWidth(3, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.view()->isColumnHidden(2));
}

// A fill with painting off leaves the headers and the cells painting again afterwards.
TEST_F(ShownGrid, AFillWithPaintingOffLeavesTheHeadersPainting) {
    grid.setReDraw(false);
    grid.setMaxRows(0);
    for (int r = 1; r <= 50; ++r)
        grid.appendRow({QStringLiteral("行%1").arg(r)});
    grid.setRowHeight(3, 30);
    grid.setReDraw(true);
    // At once, not only once some later layout happens to switch it back on.
    EXPECT_TRUE(grid.view()->verticalHeader()->updatesEnabled());
    EXPECT_FALSE(grid.view()->verticalHeader()->testAttribute(Qt::WA_ForceUpdatesDisabled));
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.view()->verticalHeader()->updatesEnabled());
    EXPECT_TRUE(grid.view()->horizontalHeader()->updatesEnabled());
    EXPECT_TRUE(grid.view()->viewport()->updatesEnabled());
    EXPECT_EQ(grid.view()->verticalHeader()->sectionSize(2), SpreadGrid::pointsToPixels(30));
}

TEST(Grid, CellKindsShapeWhatTheyAreGiven) {
    SpreadGrid grid;
    grid.setMaxCols(4);
    grid.setMaxRows(3);
    grid.setCellTypeNumber(1, -1, 2, -99999999.99, 99999999.99);
    grid.setCellTypeDate(2, -1, QDate(1990, 1, 1), QDate(9999, 12, 31));
    grid.setCellTypeText(3, -1, 4);
    grid.setCellTypeComboBox(4, 1, {QStringLiteral("已办理"), QStringLiteral("未办理")});
    grid.setText(1, 1, QStringLiteral("500"));
    grid.setText(2, 1, QStringLiteral("2008-1-5"));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("500.00"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("2008-01-05"));
    grid.setText(2, 2, QStringLiteral("非日期"));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("非日期")); // code's text is never lost

    SpreadModel* m = grid.model();
    QSignalSpy changes(&grid, &SpreadGrid::Change);
    // A number beyond the range and a date before it stay as typed, for a save to refuse.
    EXPECT_TRUE(m->setData(m->index(0, 0), QStringLiteral("123456789"), Qt::EditRole));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("123456789"));
    EXPECT_TRUE(m->setData(m->index(0, 1), QStringLiteral("1980-01-01"), Qt::EditRole));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("1980-01-01"));
    EXPECT_EQ(grid.refusedCell(), QPoint(1, 1));
    EXPECT_TRUE(m->setData(m->index(1, 1), QString(), Qt::EditRole)); // a date cell may be empty
    EXPECT_TRUE(m->setData(m->index(0, 2), QStringLiteral("abcdefg"), Qt::EditRole));
    EXPECT_EQ(grid.text(3, 1), QStringLiteral("abcd"));
    EXPECT_FALSE(m->setData(m->index(0, 3), QStringLiteral("别的"), Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(0, 3), QStringLiteral("未办理"), Qt::EditRole));
    EXPECT_EQ(changes.count(), 5);
    // Put right by the user or written by code, a cell refuses nothing any more.
    EXPECT_TRUE(m->setData(m->index(0, 0), QStringLiteral("12"), Qt::EditRole));
    EXPECT_EQ(grid.refusedCell(), QPoint(2, 1));
    grid.setText(2, 1, QStringLiteral("2008-1-5"));
    EXPECT_TRUE(grid.refusedCell().isNull());
}

// Whatever shortcut a number cell takes for the texts lists write, it shows what reading the text as
// a number and writing it with the cell's decimals shows.
TEST(Grid, NumberCellsShowTheirTextsWithTheirDecimals) {
    const char* const texts[] = {"0",
                                 "7",
                                 "500",
                                 "-5",
                                 "6000",
                                 "-0",
                                 "-0.00",
                                 "007",
                                 "1.5",
                                 "12.50",
                                 "-12.30",
                                 "12.345",
                                 "1,234.00",
                                 " 5",
                                 "5 ",
                                 "+5",
                                 "1e3",
                                 ".5",
                                 "5.",
                                 "-",
                                 "abc",
                                 "9999999999999",
                                 "99999999999999",
                                 "12345678901234567",
                                 "1234567890123.99"};
    for (int decimals : {0, 2, 3}) {
        CellKind kind;
        kind.type = CellKind::Number;
        kind.decimals = decimals;
        for (const char* text : texts) {
            const QString t = QString::fromLatin1(text);
            bool ok = false;
            QString trimmed = t.trimmed();
            trimmed.remove(QLatin1Char(','));
            const double v = trimmed.toDouble(&ok);
            EXPECT_EQ(SpreadModel::normalise(kind, t), ok ? QString::number(v, 'f', decimals) : t)
                << text << " with " << decimals << " decimals";
        }
    }
}

// A list whose rows are known fills in one go: the earlier rows go, the row count is the rows or the
// minimum, and every row gets its texts from column 1 on.
TEST(Grid, FillRowsSetsTheRowCountOnceAndWritesTheTexts) {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(50);
    grid.setText(2, 40, QStringLiteral("旧"));
    const std::vector<std::array<QString, 2>> rows{{QStringLiteral("甲"), QStringLiteral("1")},
                                                   {QStringLiteral("乙"), QStringLiteral("2")}};
    grid.fillRows(int(rows.size()), 30, [&](int r) { return std::span(rows[size_t(r - 1)]); });
    EXPECT_EQ(grid.maxRows(), 30);
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("乙"));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("2"));
    EXPECT_TRUE(grid.text(3, 1).isEmpty());
    for (int r = 3; r <= 30; ++r)
        EXPECT_TRUE(grid.text(1, r).isEmpty() && grid.text(2, r).isEmpty()) << r;
    EXPECT_TRUE(grid.reDraw());
    grid.fillRows(int(rows.size()), 0, [&](int r) { return std::span(rows[size_t(r - 1)]); });
    EXPECT_EQ(grid.maxRows(), 2);
}

TEST(Grid, NumberCellsTakeFiniteNumbersOnlyAndDateCellsStoredDatesOnly) {
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(1);
    grid.setCellTypeNumber(1, -1, 2);
    grid.setCellTypeDate(2, -1);
    SpreadModel* m = grid.model();
    const QModelIndex number = m->index(0, 0);
    ASSERT_TRUE(m->setData(number, QStringLiteral("12.5"), Qt::EditRole));
    // Refused as a number beyond the range is: the cell keeps it as typed, and a save refuses it.
    for (const char* text : {"nan", "NAN", "-nan", "inf", "-inf", "Infinity", "1e400", "-1e400"}) {
        EXPECT_TRUE(m->setData(number, QString::fromUtf8(text), Qt::EditRole)) << text;
        EXPECT_EQ(grid.text(1, 1), QString::fromUtf8(text)) << text;
        EXPECT_EQ(grid.refusedCell(), QPoint(1, 1)) << text;
    }
    // What code writes that is no number is kept as written, never as a number of its own.
    grid.setText(1, 1, QStringLiteral("nan"));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("nan"));
    EXPECT_TRUE(grid.refusedCell().isNull());

    // A date cell shows a stored date in ISO; a text that only begins like one stays as it is.
    const struct {
        const char* stored;
        const char* shown;
    } dates[] = {
        {"2008-1-5", "2008-01-05"},        {"2008/1/5", "2008-01-05"}, {"2008/1/5 10:30:00", "2008-01-05"},
        {"2008-01-05 0:00", "2008-01-05"}, {"2008-1-5x", "2008-1-5x"}, {"2008-1-51", "2008-1-51"},
        {"3/4/2010", "3/4/2010"},          {"2008-2-30", "2008-2-30"},
    };
    for (const auto& d : dates) {
        grid.setText(2, 1, QString::fromUtf8(d.stored));
        EXPECT_EQ(grid.text(2, 1), QString::fromUtf8(d.shown)) << d.stored;
    }
}

TEST(Grid, InsertAndDeleteKeepTheRowCount) {
    // The handover sheet's way: raise the count, insert before the foot, the foot moves down.
    SpreadGrid grid;
    grid.setMaxCols(4);
    grid.setMaxRows(28);
    for (int r = 1; r <= 28; ++r)
        grid.setText(1, r, QString::number(r));
    grid.addCellSpan(1, 28, 4, 1);
    grid.setRowHeight(28, 18.9);
    grid.setCellBorder(1, 28, 4, 28);

    grid.setMaxRows(29);
    grid.insertRows(29 - 10);
    EXPECT_EQ(grid.maxRows(), 29);
    EXPECT_TRUE(grid.text(1, 19).isEmpty());
    EXPECT_EQ(grid.text(1, 20), QStringLiteral("19"));
    EXPECT_EQ(grid.text(1, 29), QStringLiteral("28"));
    ASSERT_NE(grid.model()->spanAt(2, 29), nullptr);
    EXPECT_EQ(grid.model()->spanAt(2, 29)->row, 29);
    EXPECT_EQ(grid.model()->spanAt(2, 28), nullptr);
    EXPECT_DOUBLE_EQ(grid.rowHeight(29), 18.9f);
    EXPECT_EQ(grid.model()->effectiveFormat(3, 29).borders.value_or(0), int(BorderAll));
    EXPECT_EQ(grid.model()->effectiveFormat(3, 28).borders.value_or(0), 0);

    // A fixed count: inserting pushes the last row out.
    grid.insertRows(1);
    EXPECT_EQ(grid.maxRows(), 29);
    EXPECT_EQ(grid.text(1, 29), QStringLiteral("27"));
    grid.deleteRows(1);
    EXPECT_EQ(grid.text(1, 29), QString());
    EXPECT_EQ(grid.text(1, 28), QStringLiteral("27"));

    grid.deleteRows(29 - 10);
    grid.setMaxRows(28);
    EXPECT_EQ(grid.text(1, 19), QStringLiteral("19"));
    EXPECT_EQ(grid.text(1, 27), QStringLiteral("27"));

    grid.setMaxRows(0);
    grid.setMaxRows(3);
    EXPECT_TRUE(grid.text(1, 1).isEmpty());
}

TEST(Grid, WiderFormatSettingsOverrideNarrowerOnes) {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(3);
    grid.setFontBold(2, 2, true);
    grid.setFontSize(2, -1, 14);
    EXPECT_TRUE(grid.model()->cellFont(2, 2).bold());
    EXPECT_DOUBLE_EQ(grid.model()->cellFont(2, 3).pointSizeF(), 14);
    grid.setFontBold(-1, -1, false);
    EXPECT_FALSE(grid.model()->cellFont(2, 2).bold());
    grid.setHAlign(-1, 2, Qt::AlignHCenter); // a whole row
    EXPECT_EQ(grid.model()->effectiveFormat(3, 2).hAlign.value_or(0), int(Qt::AlignHCenter));
    EXPECT_EQ(grid.model()->effectiveFormat(3, 1).hAlign.value_or(0), int(Qt::AlignLeft));
}

TEST(Grid, HeadersTiersSpansAndRowHeaderColumns) {
    SpreadGrid grid;
    grid.setMaxCols(10);
    grid.setMaxRows(30);
    grid.setColHeaderRows(2);
    for (int c : {1, 2, 3, 7})
        grid.addColHeaderSpan(c, 0, 1, 2);
    grid.setColHeaderText(4, 0, QStringLiteral("收费（元）"));
    grid.addColHeaderSpan(4, 0, 3, 1);
    grid.setColHeaderText(4, 1, QStringLiteral("应收款"));
    grid.setText(1, 0, QStringLiteral("客户名称"));
    grid.setColWidth(8, 0);
    EXPECT_TRUE(grid.colHidden(8));
    EXPECT_EQ(grid.model()->colHeaderSpanAt(0, 6)->col, 4);
    EXPECT_EQ(grid.model()->colHeaderSpanAt(1, 2)->col, 2);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("客户名称"));
    EXPECT_EQ(grid.model()->shownColHeader(1, 5), QStringLiteral("E")); // no text: the letter

    grid.setRowHeaderCols(2);
    grid.setRowHeaderText(1, 0, QStringLiteral("国税"));
    grid.addRowHeaderSpan(1, 0, 2, 1);
    grid.setText(0, 1, QStringLiteral("申报开始"));
    grid.addRowHeaderSpan(5, 0, 1, 2);
    EXPECT_EQ(grid.model()->rowHeaderText(1, 1), QStringLiteral("申报开始"));
    EXPECT_EQ(grid.model()->rowHeaderSpanAt(0, 2)->row, 1);
    EXPECT_EQ(grid.model()->rowHeaderSpanAt(1, 5)->colCount, 2);
    grid.setColWidth(0, 13.25);
    auto* vh = static_cast<QHeaderView*>(grid.view()->verticalHeader());
    EXPECT_EQ(vh->sizeHint().width(), 2 * grid.charsToPixels(13.25));
    auto* hh = grid.view()->horizontalHeader();
    EXPECT_EQ(hh->sizeHint().height(), 2 * SpreadGrid::pointsToPixels(12));

    grid.resize(800, 400);
    grid.show();
    const QImage shot = grid.grab().toImage(); // paints spanned headers without a fault
    EXPECT_FALSE(shot.isNull());
}

TEST(Grid, ClipboardCopyPastesBackAsTheSameCells) {
    SpreadGrid grid;
    grid.setMaxCols(4);
    grid.setMaxRows(10);
    const QStringList texts = {QStringLiteral("甲"),
                               QStringLiteral("有\t制表符"),
                               QStringLiteral("两\n行"),
                               QStringLiteral("引\"号"),
                               QString(),
                               QStringLiteral("001")};
    for (int i = 0; i < texts.size(); ++i)
        grid.setText(1 + i % 3, 1 + i / 3, texts[i]);
    grid.setFontBold(1, 1, true);
    grid.setSelection(1, 1, 3, 2);
    grid.clipboardCopy();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasHtml());
    EXPECT_TRUE(mime->html().contains(QStringLiteral("font-weight:bold")));
    EXPECT_TRUE(mime->html().contains(QStringLiteral("引&quot;号")));

    QSignalSpy changes(&grid, &SpreadGrid::Change);
    grid.setLock(3, 6, true);
    grid.setActiveCell(1, 5);
    grid.clipboardPaste();
    for (int i = 0; i < texts.size(); ++i) {
        const int c = 1 + i % 3, r = 5 + i / 3;
        if (c == 3 && r == 6) continue;
        EXPECT_EQ(grid.text(c, r), texts[i]) << c << "," << r;
    }
    EXPECT_TRUE(grid.text(3, 6).isEmpty()); // locked
    EXPECT_EQ(changes.count(), 4);          // the empty cell changed nothing, the locked one refused
}

TEST(Grid, TabTextCodecHandlesQuotesAndLineBreaks) {
    const QList<QStringList> rows = {{QStringLiteral("a"), QStringLiteral("b\tc")},
                                     {QStringLiteral("\"q\""), QStringLiteral("x\r\ny")}};
    EXPECT_EQ(SpreadGrid::fromTabText(SpreadGrid::toTabText(rows)), rows);
    EXPECT_EQ(SpreadGrid::fromTabText(QStringLiteral("1\t2\r\n3\t4")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("2")},
                                  {QStringLiteral("3"), QStringLiteral("4")}}));
}

TEST(Grid, LoadsAWholeSheetAndGivesItBack) {
    SheetContent sheet;
    sheet.colCount = 4;
    sheet.rowCount = 5;
    CellFormat title;
    title.fontSize = 16;
    title.bold = true;
    title.hAlign = int(Qt::AlignHCenter);
    sheet.cells << SheetContent::Cell{1, 1, QStringLiteral("会计代理公司名称"), title};
    sheet.cells << SheetContent::Cell{2, 3, QStringLiteral("数量"), {}};
    sheet.spans << CellSpan{1, 1, 4, 1};
    sheet.colWidths[2] = 25.25;
    sheet.rowHeights[1] = 28.85;
    sheet.page.marginTop = 1440;
    sheet.page.orientation = 2;

    SpreadGrid grid;
    grid.setMaxCols(9);
    grid.setText(1, 1, QStringLiteral("旧"));
    grid.loadSheet(sheet);
    EXPECT_EQ(grid.maxCols(), 4);
    EXPECT_EQ(grid.maxRows(), 5);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("会计代理公司名称"));
    EXPECT_TRUE(grid.model()->cellFont(1, 1).bold());
    EXPECT_EQ(grid.view()->columnSpan(0, 0), 4);
    EXPECT_EQ(grid.view()->columnWidth(1), grid.charsToPixels(25.25));
    EXPECT_EQ(grid.view()->rowHeight(0), SpreadGrid::pointsToPixels(28.85));
    EXPECT_EQ(grid.printOrientation(), 2);

    const SheetContent back = grid.sheetContent();
    EXPECT_EQ(back.spans, sheet.spans);
    EXPECT_EQ(back.colWidths, sheet.colWidths);
    ASSERT_EQ(back.cells.size(), 2);
    EXPECT_EQ(back.cells[0].format.fontSize.value_or(0), 16);
    EXPECT_EQ(back.page, sheet.page);
}

TEST(Grid, ModesClicksAndActiveCell) {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(5);
    grid.setOperationMode(SpreadGrid::ModeSingleSelect);
    grid.resize(400, 300);
    grid.show();
    QSignalSpy clicks(&grid, &SpreadGrid::Click);
    QSignalSpy doubles(&grid, &SpreadGrid::DblClick);
    QSignalSpy right(&grid, &SpreadGrid::RightClick);
    QTableView* v = grid.view();
    const QPoint at = v->visualRect(grid.model()->index(2, 1)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 3);
    EXPECT_EQ(grid.activeRow(), 3);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(grid.view()->viewport()->findChild<QLineEdit*>(), nullptr); // lists are not edited
    QTest::mouseClick(v->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(right.count(), 1);
    grid.setActiveCell(-1, -1);
    EXPECT_EQ(grid.activeRow(), 0);
}

namespace {

// A list of the size in the mode, shown.
void showList(SpreadGrid& grid, int cols, int rows, SpreadGrid::OperationMode mode, QSize size) {
    grid.setMaxCols(cols);
    grid.setMaxRows(rows);
    grid.setOperationMode(mode);
    grid.resize(size);
    grid.show();
}

// The rows a list highlights.
QList<int> highlightedRows(SpreadGrid& grid) {
    QList<int> rows;
    for (const QModelIndex& i : grid.view()->selectionModel()->selectedRows())
        rows << i.row() + 1;
    return rows;
}

} // namespace

// Whatever moves a list's highlight, the active row is the highlighted one and is reported.
TEST(Grid, AListsActiveRowIsTheHighlightedOneHoweverItMoves) {
    SpreadGrid grid;
    showList(grid, 3, 60, SpreadGrid::ModeSingleSelect, QSize(400, 300));
    grid.setColHidden(3, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* v = grid.view();
    QSignalSpy moves(&grid, &SpreadGrid::ActiveCellChanged);
    const auto rowAt = [&](int row) { return v->visualRect(grid.model()->index(row - 1, 0)).center(); };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(v, k, mods); };
    const auto drag = [&](int from, int to) {
        QTest::mousePress(v->viewport(), Qt::LeftButton, {}, rowAt(from));
        QMouseEvent move(QEvent::MouseMove, rowAt(to), v->viewport()->mapToGlobal(rowAt(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &move);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, rowAt(to));
    };
    const int page = v->viewport()->height() / v->rowHeight(0);
    ASSERT_GT(page, 3);
    ASSERT_LT(page, 50);

    struct Case {
        const char* label;
        std::function<void()> act;
        int row; // the highlighted row after it, 0 for none, -1 a page down from the first
    };
    const Case cases[] = {
        {"click", [&] { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowAt(3)); }, 3},
        {"down", [&] { key(Qt::Key_Down); }, 4},
        {"down again", [&] { key(Qt::Key_Down); }, 5},
        {"up", [&] { key(Qt::Key_Up); }, 4},
        {"end", [&] { key(Qt::Key_End); }, 60},
        {"home", [&] { key(Qt::Key_Home); }, 1},
        {"ctrl+end", [&] { key(Qt::Key_End, Qt::ControlModifier); }, 60},
        {"ctrl+home", [&] { key(Qt::Key_Home, Qt::ControlModifier); }, 1},
        {"page down", [&] { key(Qt::Key_PageDown); }, -1},
        {"page up", [&] { key(Qt::Key_PageUp); }, 1},
        {"drag", [&] { drag(2, 5); }, 5},
        {"ctrl+click on the highlighted row",
         [&] { QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(5)); }, 5},
        {"ctrl+space", [&] { key(Qt::Key_Space, Qt::ControlModifier); }, 5},
        {"code", [&] { grid.setActiveCell(1, 7); }, 7},
        {"none by code", [&] { grid.setActiveCell(-1, -1); }, 0},
        {"refilled",
         [&] {
             grid.setActiveCell(1, 9);
             grid.setMaxRows(0);
             grid.setMaxRows(60);
         },
         0},
    };
    v->setFocus();
    for (const Case& t : cases) {
        SCOPED_TRACE(t.label);
        t.act();
        if (t.row >= 0)
            EXPECT_EQ(grid.activeRow(), t.row);
        else // a page further, as far as the rows in sight
            EXPECT_GT(grid.activeRow(), page / 2);
        EXPECT_EQ(highlightedRows(grid), grid.activeRow() ? QList<int>{grid.activeRow()} : QList<int>{});
        ASSERT_FALSE(moves.isEmpty());
        EXPECT_EQ(moves.last().at(1).toInt(), grid.activeRow());
    }
    // A refilled list with no active row gets none when it gets the focus again.
    QWidget other;
    other.show();
    other.setFocus();
    v->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid.activeRow(), 0);
    EXPECT_TRUE(highlightedRows(grid).isEmpty());
}

// A list that gets the focus before any row was made active highlights the row the view picks.
TEST(Grid, TheRowAListPicksOnFocusIsHighlighted) {
    SpreadGrid grid;
    showList(grid, 2, 5, SpreadGrid::ModeRow, QSize(300, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.view()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(grid.activeRow(), 1);
    EXPECT_EQ(highlightedRows(grid), QList<int>{1});
}
