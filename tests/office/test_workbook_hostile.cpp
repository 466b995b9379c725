// Workbook files that are not what they claim, kept from fuzzing: each is refused or read, within a
// memory budget far below what the file's declared sizes would ask for.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "office/Workbook.h"

namespace {

QStringList regressionFiles() {
    QStringList files;
    const QDir dir(QStringLiteral(ZOV_SOURCE_DIR "/fuzz/regressions/workbook"));
    for (const QString& name : dir.entryList(QDir::Files))
        files << dir.filePath(name);
    return files;
}

// Opens the bytes in a child process limited to 1 GiB of address space; exits 0 whatever the answer,
// so a crash or an allocation failure is what fails.
void openWithinBudget(const QByteArray& bytes) {
    const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
    setrlimit(RLIMIT_AS, &limit);
    Workbook book;
    if (book.openBytes(bytes, QStringLiteral("hostile.xlsx")))
        for (int i = 0; i < book.sheetCount(); ++i)
            if (Worksheet* sheet = book.sheet(i)) (void)sheet->content();
    std::_Exit(0);
}

TEST(WorkbookHostileFiles, EachIsRefusedOrReadWithinAMemoryBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the budget";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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

} // namespace
