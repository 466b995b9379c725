#include "LibreOffice.h"
#include "office/OfficeAutomation.h"
#include "sheet/SpreadGrid.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder's Dat with the packed test template, and an export folder of the test's own.
class OfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        seams = std::make_unique<TestSeams::Installed>();
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Dat"))));
        templatePath = dir.filePath(QStringLiteral("Dat/Test.dat"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZOV_BUILT_DAT_DIR "/Test.dat"), templatePath));
        original = fileBytes(templatePath);
        exportFolder = dir.filePath(QStringLiteral("用户/导出"));
        OfficeAutomation::SetExportFolder(exportFolder);
    }
    void TearDown() override {
        OfficeAutomation::SetExportFolder(QString());
        seams.reset();
    }
    QStringList exported() const { return QDir(exportFolder).entryList(QDir::Files); }

    QTemporaryDir dir;
    std::unique_ptr<TestSeams::Installed> seams;
    QString templatePath;
    QByteArray original;
    QString exportFolder;
};

// What a handover copy does: head texts, the grid's block pasted at A1, borders, font size, row
// height, centring, merges, protection and a new sheet name.
void fillLikeAHandover(Worksheet& s) {
    s.setText(1, 1, QStringLiteral("某某代理记账有限公司"));
    s.setText(2, 1, QStringLiteral("2009年会计档案交接记录"));
    WorkbookSheet block = WorkbookSheet::fromRows({
        {QStringLiteral("代理公司"), QString(), QString(), QString()},
        {QStringLiteral("2009年会计档案交接记录")},
        {QStringLiteral("2009年6月10日")},
        {QStringLiteral("客户"), QStringLiteral("甲公司")},
        {QStringLiteral("月份"), QStringLiteral("凭证"), QStringLiteral("=SUM(B1:B4)"),
         QStringLiteral("001")},
    });
    block.cells[{5, 1}].format.bold = true;
    block.cells[{5, 1}].format.borders = Sheet::Borders::all(Sheet::BorderLine::Thin);
    s.paste(1, 1, block);
    const Sheet::Range table{1, 1, 5, 4};
    s.setBorders(table, Sheet::borderFromWeight(Sheet::WeightThin));
    s.setFontSize(table, 12);
    s.setHorizontalAlignment({4, 1, 5, 4}, Sheet::HAlign::Center);
    s.setVerticalAlignment({4, 1, 5, 4}, Sheet::VAlign::Center);
    for (int row = 1; row <= 5; ++row)
        s.setRowHeight(row, 20);
    for (const Sheet::Range& m : {Sheet::Range{1, 1, 1, 4}, Sheet::Range{2, 1, 2, 4},
                                  Sheet::Range{3, 1, 3, 4}, Sheet::Range{4, 2, 4, 4}})
        s.merge(m);
    s.setFontSize(Sheet::Range::cell(1, 1), 20);
    s.protect();
    ASSERT_TRUE(s.setName(QStringLiteral("会计交接单")));
}

TEST_F(OfficeTest, FillsACopyInTheExportFolderAndLeavesTheTemplateAlone) {
    OfficeAutomation::ExcelWorkbook excel;
    ASSERT_TRUE(excel.openTemplate(templatePath, QStringLiteral("会计交接单")))
        << excel.errorDescription().toStdString();
    EXPECT_EQ(excel.copyPath(), exportFolder + QStringLiteral("/会计交接单_20090610_140305.xlsx"));
    Worksheet* s = excel.worksheet(QStringLiteral("Sheet1"));
    ASSERT_NE(s, nullptr);
    fillLikeAHandover(*s);
    ASSERT_TRUE(excel.show()) << excel.errorDescription().toStdString();
    EXPECT_EQ(seams->launcher->documents, QStringList{excel.copyPath()});

    EXPECT_EQ(fileBytes(templatePath), original);
    EXPECT_EQ(
        QDir(dir.filePath(QStringLiteral("Dat"))).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("Test.dat")});

    Workbook back;
    ASSERT_TRUE(back.open(excel.copyPath()));
    EXPECT_EQ(back.sheetIndex(QStringLiteral("Sheet1")), -1);
    Worksheet* r = back.sheet(QStringLiteral("会计交接单"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text(1, 1), QStringLiteral("代理公司")); // the pasted head replaces A1
    EXPECT_EQ(r->text(4, 2), QStringLiteral("甲公司"));
    EXPECT_EQ(r->text(5, 3), QStringLiteral("=SUM(B1:B4)"));
    EXPECT_EQ(r->text(5, 4), QStringLiteral("001"));
    EXPECT_EQ(r->text(8, 4), QStringLiteral("末行")); // outside the block: the template's
    EXPECT_EQ(r->merges(),
              (std::vector<Sheet::Range>{{1, 1, 1, 4}, {2, 1, 2, 4}, {3, 1, 3, 4}, {4, 2, 4, 4}}));
    EXPECT_EQ(r->format(1, 1).fontSize, 20);
    EXPECT_TRUE(r->format(5, 1).bold);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(r->rowHeight(row), 20);
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(r->format(row, column).borders, Sheet::Borders::all(Sheet::BorderLine::Thin));
    }
    EXPECT_EQ(r->format(5, 3).horizontal, Sheet::HAlign::Center);
    EXPECT_EQ(r->format(5, 3).vertical, Sheet::VAlign::Center);
    EXPECT_EQ(r->format(2, 1).horizontal, Sheet::HAlign::General);
    EXPECT_EQ(r->format(2, 1).fontSize, 12);
    EXPECT_EQ(r->rowHeight(8), 18);
    EXPECT_TRUE(r->isProtected());
}

TEST_F(OfficeTest, TheGridsCopyPastesThroughTheClipboardWithEverything) {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(3);
    grid.setCellBorder(-1, -1, -1, -1); // the whole sheet: empty cells carry no format of their own
    grid.setText(1, 1, QStringLiteral("合并"));
    grid.addCellSpan(1, 1, 2, 1);
    grid.setText(3, 2, QStringLiteral("=1+1"));
    grid.setFontSize(3, 2, 14);
    grid.setHAlign(-1, 2, Qt::AlignHCenter);
    grid.setSelection(1, 1, 3, 3);
    grid.clipboardCopy();
    grid.clearSelection();

    OfficeAutomation::ExcelWorkbook excel;
    ASSERT_TRUE(excel.openTemplate(templatePath));
    Worksheet* s = excel.worksheet(QStringLiteral("Sheet1"));
    ASSERT_NE(s, nullptr);
    s->setBold(Sheet::Range::cell(10, 2), true);
    ASSERT_TRUE(OfficeAutomation::PasteClipboard(*s, 1, 1));
    // Plain text from elsewhere: texts only, as text, the cells keep their formats.
    QApplication::clipboard()->setText(QStringLiteral("甲\t001\r\n"));
    ASSERT_TRUE(OfficeAutomation::PasteClipboard(*s, 10, 1));
    ASSERT_TRUE(excel.show());

    Workbook back;
    ASSERT_TRUE(back.open(excel.copyPath()));
    Worksheet* r = back.sheet(QStringLiteral("Sheet1"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text(1, 1), QStringLiteral("合并"));
    EXPECT_EQ(r->merges(), (std::vector<Sheet::Range>{{1, 1, 1, 2}}));
    EXPECT_EQ(r->text(2, 3), QStringLiteral("=1+1"));
    EXPECT_FALSE(r->isNumber(2, 3));
    EXPECT_EQ(r->format(2, 3).fontSize, 14);
    EXPECT_EQ(r->format(2, 1).horizontal, Sheet::HAlign::Center);
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(r->format(row, column).borders, Sheet::Borders::all(Sheet::BorderLine::Thin))
                << row << "," << column;
    EXPECT_EQ(r->text(10, 1), QStringLiteral("甲"));
    EXPECT_EQ(r->text(10, 2), QStringLiteral("001"));
    EXPECT_FALSE(r->isNumber(10, 2));
    EXPECT_TRUE(r->format(10, 2).bold);

    QApplication::clipboard()->clear();
    EXPECT_FALSE(OfficeAutomation::PasteClipboard(*r, 1, 1));
}

TEST_F(OfficeTest, EveryCopyGetsANameOfItsOwn) {
    OfficeAutomation::ExcelWorkbook first;
    OfficeAutomation::ExcelWorkbook second;
    ASSERT_TRUE(first.openTemplate(templatePath));
    ASSERT_TRUE(second.openTemplate(templatePath));
    EXPECT_EQ(QFileInfo(first.copyPath()).fileName(), QStringLiteral("Test_20090610_140305.xlsx"));
    EXPECT_EQ(QFileInfo(second.copyPath()).fileName(), QStringLiteral("Test_20090610_140305_2.xlsx"));
    OfficeAutomation::ExcelWorkbook odd;
    ASSERT_TRUE(odd.openTemplate(templatePath, QStringLiteral("../a:b")));
    EXPECT_EQ(QFileInfo(odd.copyPath()).dir().absolutePath(), QDir(exportFolder).absolutePath());
}

// A file name takes at most 255 bytes: a long copy name keeps its beginning, never half a character.
TEST_F(OfficeTest, ALongCopyNameIsCutToWhatAFileNameHolds) {
    for (const QString& piece :
         {QStringLiteral("账"), QStringLiteral("a"), QString::fromUtf8("\xF0\xA0\x80\x80")}) {
        const QString name = piece.repeated(5000);
        OfficeAutomation::ExcelWorkbook excel;
        ASSERT_TRUE(excel.openTemplate(templatePath, name)) << excel.errorDescription().toStdString();
        const QString file = QFileInfo(excel.copyPath()).fileName();
        EXPECT_LE(QFile::encodeName(file).size(), 255);
        EXPECT_TRUE(file.startsWith(piece.repeated(10))) << file.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral("_20090610_140305.xlsx"))) << file.toStdString();
        EXPECT_TRUE(QFileInfo::exists(excel.copyPath()));
    }
}

TEST_F(OfficeTest, MissingTemplateOrSheetIsAFailure) {
    OfficeAutomation::ExcelWorkbook excel;
    EXPECT_FALSE(excel.openTemplate(dir.filePath(QStringLiteral("Dat/wqb2.dat"))));
    EXPECT_EQ(excel.errorNumber(), OfficeAutomation::ErrorApplication);
    EXPECT_TRUE(excel.errorDescription().contains(QStringLiteral("wqb2.dat")));
    EXPECT_EQ(excel.worksheet(QStringLiteral("Sheet1")), nullptr);
    EXPECT_FALSE(excel.show());
    EXPECT_TRUE(exported().isEmpty());

    QFile broken(dir.filePath(QStringLiteral("Dat/broken.dat")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK not really");
    broken.close();
    EXPECT_FALSE(excel.openTemplate(broken.fileName()));
    EXPECT_EQ(excel.errorNumber(), OfficeAutomation::ErrorApplication);
    EXPECT_TRUE(exported().isEmpty());

    // A workbook whose sheet is not called "Sheet1".
    {
        Workbook book;
        ASSERT_TRUE(book.open(templatePath));
        ASSERT_TRUE(book.sheet(1)->setName(QStringLiteral("别的")));
        ASSERT_TRUE(book.save(dir.filePath(QStringLiteral("Dat/other.dat"))));
    }
    ASSERT_TRUE(excel.openTemplate(dir.filePath(QStringLiteral("Dat/other.dat"))));
    EXPECT_EQ(excel.worksheet(QStringLiteral("Sheet1")), nullptr);
    EXPECT_EQ(excel.errorNumber(), OfficeAutomation::ErrorSubscriptOutOfRange);
    EXPECT_TRUE(seams->launcher->documents.isEmpty());
}

TEST_F(OfficeTest, ShowReportsADesktopThatCannotOpenTheCopy) {
    seams->launcher->succeed = false;
    OfficeAutomation::ExcelWorkbook excel;
    ASSERT_TRUE(excel.openTemplate(templatePath));
    EXPECT_FALSE(excel.show());
    EXPECT_NE(excel.errorNumber(), 0);
}

TEST_F(OfficeTest, LibreOfficeShowsTheWrittenTexts) {
    if (!LibreOffice::available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    OfficeAutomation::ExcelWorkbook excel;
    ASSERT_TRUE(excel.openTemplate(templatePath, QStringLiteral("handover")));
    Worksheet* s = excel.worksheet(QStringLiteral("Sheet1"));
    ASSERT_NE(s, nullptr);
    fillLikeAHandover(*s);
    s->setText(9, 1, QStringLiteral("=1+1"));
    s->setText(9, 2, QStringLiteral("0012"));
    ASSERT_TRUE(excel.show());

    const QStringList files = LibreOffice::convertToCsv(excel.copyPath(), dir.path(), true);
    const QString out = dir.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(files.contains(out + QStringLiteral("/handover_20090610_140305-会计交接单.csv")))
        << files.join(u' ').toStdString();
    const QString csv =
        QString::fromUtf8(fileBytes(out + QStringLiteral("/handover_20090610_140305-会计交接单.csv")));
    ASSERT_FALSE(csv.isEmpty()) << QDir(out).entryList().join(u' ').toStdString();
    const QStringList lines = csv.split(QStringLiteral("\n"));
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("代理公司,,,"));
    EXPECT_EQ(lines[3], QStringLiteral("客户,甲公司,,"));
    EXPECT_EQ(lines[4], QStringLiteral("月份,凭证,=SUM(B1:B4),001"));
    EXPECT_EQ(lines[7], QStringLiteral(",,,末行"));
    EXPECT_EQ(lines[8], QStringLiteral("=1+1,0012,,"));
}

TEST_F(OfficeTest, FileSearchListsOnlyTheFilesDirectlyInTheFolder) {
    const QString upload = dir.filePath(QStringLiteral("upload"));
    ASSERT_TRUE(QDir().mkpath(upload + QStringLiteral("/sub.dat")));
    ASSERT_TRUE(QDir().mkpath(upload + QStringLiteral("/deeper")));
    for (const QString& name :
         {QStringLiteral("abc.dat"), QStringLiteral("abc.DAT"), QStringLiteral("a.b.dat"),
          QStringLiteral(".hidden.dat"), QStringLiteral("deeper/inner.dat")}) {
        QFile f(upload + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(upload + QStringLiteral("/deeper"), upload + QStringLiteral("/linked.dat")));
    // A name that is no UTF-8 is listed as the file system has it ("客户.dat" in GBK).
    const QByteArray gbk("\xBF\xCD\xBB\xA7.dat");
    const QByteArray gbkPath = QFile::encodeName(upload) + '/' + gbk;
    ::close(::open(gbkPath.constData(), O_WRONLY | O_CREAT, 0644));
    bool found = false;
    QList<QByteArray> names, paths;
    for (const OfficeAutomation::FoundFile& f : OfficeAutomation::FindFiles(upload, &found)) {
        names << f.name;
        paths << f.path;
    }
    EXPECT_TRUE(found);
    const QList<QByteArray> expected = {".hidden.dat", "a.b.dat", "abc.DAT", "abc.dat", gbk};
    EXPECT_EQ(names, expected);
    QList<QByteArray> expectedPaths;
    for (const QByteArray& name : expected)
        expectedPaths << QFile::encodeName(QDir(upload).absolutePath()) + '/' + name;
    EXPECT_EQ(paths, expectedPaths);

    EXPECT_TRUE(OfficeAutomation::FindFiles(dir.filePath(QStringLiteral("none")), &found).empty());
    EXPECT_FALSE(found);
}

TEST_F(OfficeTest, DocumentsOpenInTheDesktopsProgram) {
    const QString doc = dir.filePath(QStringLiteral("合同.doc"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(OfficeAutomation::OpenDocument(doc));
    EXPECT_FALSE(OfficeAutomation::OpenDocument(dir.filePath(QStringLiteral("无.doc"))));
    EXPECT_EQ(seams->launcher->documents, QStringList{doc});
}

} // namespace
