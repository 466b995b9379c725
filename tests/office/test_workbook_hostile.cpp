// Workbook files that are not what they claim, kept from fuzzing: each is refused or read, within a
// memory budget far below what the file's declared sizes would ask for.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "MinimalWorkbook.h"
#include "office/SheetLoader.h"
#include "office/Workbook.h"
#include "sheet/SpreadGrid.h"

#include <QTemporaryDir>

namespace {

QStringList regressionFiles() {
    QStringList files;
    const QDir dir(QStringLiteral(ZOV_SOURCE_DIR "/fuzz/regressions/workbook"));
    for (const QString& name : dir.entryList(QDir::Files))
        files << dir.filePath(name);
    return files;
}

constexpr int BudgetMB = 1024;

// Opens the bytes in a child process limited to 1 GiB of address space; exits 0 whatever the answer,
// so a crash or an allocation failure is what fails.
void openWithinBudget(const QByteArray& bytes) {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit{rlim_t(BudgetMB) << 20, rlim_t(BudgetMB) << 20};
    setrlimit(RLIMIT_AS, &limit);
#endif
    Workbook book;
    if (book.openBytes(bytes, QStringLiteral("hostile.xlsx")))
        for (int i = 0; i < book.sheetCount(); ++i)
            if (Worksheet* sheet = book.sheet(i)) (void)sheet->content();
    std::_Exit(0);
}

TEST(WorkbookHostileFiles, EachIsRefusedOrReadWithinAMemoryBudget) {
    // The child is this program started afresh, with the environment of the moment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow alone takes more address space than the budget, so its own limits stand
    // for it: no allocation beyond the budget (malloc answers null, as it does at the limit) and no
    // more resident memory than the budget on top of what the sanitizer itself holds.
    const QByteArray options = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", options + ":allocator_may_return_null=1:max_allocation_size_mb=" +
                                QByteArray::number(BudgetMB) +
                                ":hard_rss_limit_mb=" + QByteArray::number(2 * BudgetMB));
    const auto restore = qScopeGuard([&] { qputenv("ASAN_OPTIONS", options); });
#endif
    const QStringList files = regressionFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_EXIT(openWithinBudget(bytes), ::testing::ExitedWithCode(0), "") << path.toStdString();
    }
}

TEST(WorkbookHostileFiles, ADeclaredSizeBeyondTheLimitIsADamagedFile) {
    QFile f(QStringLiteral(ZOV_SOURCE_DIR "/fuzz/regressions/workbook/declared-size-4gb.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Workbook book;
    EXPECT_FALSE(book.openBytes(f.readAll(), QStringLiteral("x.xlsx")));
    EXPECT_TRUE(book.errorString().contains(QStringLiteral("已损坏"))) << book.errorString().toStdString();
}

const std::string PlainStyles =
    R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="宋体"/></font></fonts><fills count="1"><fill/></fills>)"
    R"(<borders count="1"><border/></borders><cellXfs count="1"><xf fontId="0" borderId="0"/></cellXfs></styleSheet>)";
const std::string NoStrings =
    R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)";

std::string inlineCell(const std::string& ref, const std::string& text) {
    return R"(<c r=")" + ref + R"(" t="inlineStr"><is><t>)" + text + "</t></is></c>";
}

// References beyond the sheet's last row and column (a column of a dozen letters overflowed the
// reader's counter, a row numbered at the integer limit made the next unnumbered row overflow it) are
// left out; the cells inside are read.
TEST(WorkbookHostileFiles, CellsAndRowsBeyondTheSheetAreLeftOut) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("far.xlsx")).toStdString();
    const std::string data = R"(<row r="1">)" + inlineCell("A1", "甲") + inlineCell("AAAAAAAAAAAAA1", "远") +
                             "</row>" + R"(<row r="2147483647">)" + inlineCell("B2147483647", "远") +
                             "</row>" + "<row>" + inlineCell("C5", "近") + "</row>";
    ASSERT_TRUE(WriteMinimalWorkbook(path, SheetXml(data), NoStrings, PlainStyles));
    Workbook book;
    ASSERT_TRUE(book.open(QString::fromStdString(path))) << book.errorString().toStdString();
    const WorkbookSheet content = book.sheet(0)->content();
    EXPECT_EQ(content.text(1, 1), QStringLiteral("甲"));
    // The unnumbered row follows the last row read, not the one left out.
    EXPECT_EQ(content.text(2, 3), QStringLiteral("近"));
    for (const auto& [at, cell] : content.cells) {
        EXPECT_LE(at.first, 1048576);
        EXPECT_LE(at.second, 16384);
        EXPECT_NE(cell.text, QStringLiteral("远")) << at.first << "," << at.second;
    }
    EXPECT_LE(content.rowCount, 1048576);
    EXPECT_LE(content.columnCount, 16384);
}

// One stray cell at the sheet's far corner makes a layout of billions of grid cells: it is refused
// as too large, and the grid keeps what it held.
TEST(WorkbookHostileFiles, ALayoutReachingTheSheetsFarCornerIsRefusedAndTheGridKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corner.ss6"));
    const std::string data = R"(<row r="1">)" + inlineCell("A1", "标题") + R"(</row><row r="1048576">)" +
                             inlineCell("XFD1048576", "角") + "</row>";
    ASSERT_TRUE(WriteMinimalWorkbook(path.toStdString(), SheetXml(data), NoStrings, PlainStyles));
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(5);
    grid.setText(1, 1, QStringLiteral("原有"));
    QString error;
    EXPECT_FALSE(SheetLoader::LoadSavedSheet(grid, path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();
    EXPECT_EQ(grid.maxRows(), 5);
    EXPECT_EQ(grid.maxCols(), 3);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("原有"));

    SheetLoader::ExcelImport import;
    ASSERT_TRUE(import.open(path, QString()));
    EXPECT_FALSE(import.importSheet(0, grid));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("原有"));
}

} // namespace
