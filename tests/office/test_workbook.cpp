#include "LibreOffice.h"
#include "core/TextCodec.h"
#include "office/SheetLoader.h"
#include "office/Workbook.h"
#include "sheet/WorkbookSheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <zip.h>

#ifndef ZOV_BUILT_DAT_DIR
#error "ZOV_BUILT_DAT_DIR names the Dat folder the build packs the templates into"
#endif

namespace {

QString builtTemplate() {
    return QStringLiteral(ZOV_BUILT_DAT_DIR "/Test.dat");
}

// The entries of an archive, in archive order, with their contents.
std::vector<std::pair<std::string, QByteArray>> readZip(const QString& path) {
    std::vector<std::pair<std::string, QByteArray>> out;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.emplace_back(st.name, data);
    }
    zip_discard(z);
    return out;
}

QByteArray entry(const QString& path, const std::string& name) {
    for (auto& [n, data] : readZip(path))
        if (n == name) return data;
    return {};
}

void writeZip(const QString& path, const std::map<std::string, std::string>& parts) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, text] : parts) {
        zip_source_t* s = zip_source_buffer(z, text.data(), text.size(), 0);
        zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// A workbook of one sheet whose A1 holds a formula listed in a calculation chain.
std::map<std::string, std::string> formulaBook() {
    const std::string ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    return {
        {"[Content_Types].xml",
         R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
         R"(<Override PartName="/xl/worksheets/s.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
         R"(</Types>)"},
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="r1" Type=")" +
             rel + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         "<workbook " + ns +
             R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
             R"(<sheets><sheet name="Data" sheetId="1" r:id="a"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="a" Type=")" +
             rel +
             R"(worksheet" Target="worksheets/s.xml"/>)"
             R"(<Relationship Id="b" Type=")" +
             rel + R"(calcChain" Target="calcChain.xml"/></Relationships>)"},
        {"xl/worksheets/s.xml", "<worksheet " + ns +
                                    R"(><sheetData><row r="1"><c r="A1"><f>1+1</f><v>2</v></c>)"
                                    R"(<c r="B1" t="b"><v>1</v></c></row></sheetData></worksheet>)"},
        {"xl/calcChain.xml", "<calcChain " + ns + R"(><c r="A1" i="1"/></calcChain>)"},
    };
}

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(builtTemplate())) << "build the program_templates target";
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(WorkbookTest, BuiltTemplateIsAWorkbookWithItsPartsAtTheRoot) {
    const auto entries = readZip(builtTemplate());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().first, "[Content_Types].xml");
    for (const auto& [name, data] : entries) {
        EXPECT_NE(name.rfind("Test.dat", 0), 0u) << name;
        EXPECT_NE(name.back(), '/') << name;
    }
    QFile source(QStringLiteral(ZOV_SOURCE_DAT_DIR "/Test.dat/xl/workbook.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry(builtTemplate(), "xl/workbook.xml"), source.readAll());
}

TEST_F(WorkbookTest, ReadsTheTemplateThroughItsRelationships) {
    Workbook book;
    ASSERT_TRUE(book.open(builtTemplate())) << book.errorString().toStdString();
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("说明"), QStringLiteral("Sheet1")}));
    EXPECT_EQ(book.sheetIndex(QStringLiteral("sheet1")), 1);
    // "说明" lives in sheet1.xml and Sheet1 in sheet2.xml: only the relationships tell them apart.
    EXPECT_EQ(book.sheet(0)->text(1, 1), QStringLiteral("此表供测试使用。"));
    Worksheet* s = book.sheet(QStringLiteral("Sheet1"));
    ASSERT_NE(s, nullptr);
    const struct {
        int row, column;
        const char* text;
    } cells[] = {
        {1, 1, "测试模板"}, {2, 1, "名称："}, {2, 3, "金额（元）"}, {3, 3, "  备注  "},
        {3, 1, "12.5"},     {3, 2, "2.000"},  {8, 4, "末行"},       {5, 5, ""},
    };
    for (const auto& c : cells)
        EXPECT_EQ(s->text(c.row, c.column), QString::fromUtf8(c.text))
            << Sheet::cellName(c.row, c.column).toStdString();
    EXPECT_TRUE(s->isNumber(3, 1));
    EXPECT_FALSE(s->isNumber(2, 1));

    const Sheet::Format title = s->format(1, 1);
    EXPECT_EQ(title.fontSize, 16);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.horizontal, Sheet::HAlign::Center);
    EXPECT_EQ(title.vertical, Sheet::VAlign::Center);
    EXPECT_EQ(s->format(3, 1).borders, Sheet::Borders::all(Sheet::BorderLine::Thin));
    EXPECT_EQ(s->format(2, 1).fontSize, 11);
    EXPECT_FALSE(s->format(2, 1).bold);

    EXPECT_EQ(book.sheet(7), nullptr);
    EXPECT_EQ(book.sheet(QStringLiteral("Sheet9")), nullptr);
    EXPECT_FALSE(book.errorString().isEmpty());
}

TEST_F(WorkbookTest, SavedSheetLoadsWithTextsSpansWidthsHeightsAndPageSetup) {
    // A saved sheet keeps one sheet; make one from the template's Sheet1.
    Workbook book;
    ASSERT_TRUE(book.open(builtTemplate()));
    WorkbookSheet content;
    QString error;
    EXPECT_FALSE(SheetLoader::LoadSavedSheet(file(QStringLiteral("none.ss6")), content, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(SheetLoader::LoadSavedSheet(builtTemplate(), content, &error));
    EXPECT_EQ(content.name, QStringLiteral("说明"));

    content = book.sheet(1)->content();
    EXPECT_EQ(content.name, QStringLiteral("Sheet1"));
    EXPECT_EQ(content.rowCount, 8);
    EXPECT_EQ(content.columnCount, 4);
    EXPECT_EQ(content.text(1, 1), QStringLiteral("测试模板"));
    EXPECT_EQ(content.text(8, 4), QStringLiteral("末行"));
    EXPECT_EQ(content.text(3, 3), QStringLiteral("  备注  "));
    ASSERT_EQ(content.merges.size(), 1u);
    EXPECT_EQ(content.merges[0], (Sheet::Range{1, 1, 1, 4}));
    ASSERT_NE(content.mergeAt(1, 3), nullptr);
    EXPECT_EQ(content.columnWidth(1), 12.5);
    EXPECT_EQ(content.columnWidth(2), 20);
    EXPECT_EQ(content.columnWidth(3), 20);
    EXPECT_EQ(content.columnWidth(4), content.defaultColumnWidth);
    EXPECT_EQ(content.rowHeight(1), 30);
    EXPECT_EQ(content.rowHeight(8), 18);
    EXPECT_EQ(content.rowHeight(2), 14.25);
    EXPECT_EQ(content.defaultFontName, QStringLiteral("宋体"));
    EXPECT_EQ(content.defaultFontSize, 11);
    ASSERT_NE(content.cell(1, 1), nullptr);
    EXPECT_TRUE(content.cell(1, 1)->format.bold);
    EXPECT_EQ(content.cell(3, 2)->format.borders.bottom, Sheet::BorderLine::Thin);

    const Sheet::PageSetup& p = content.page;
    EXPECT_EQ(p.leftMargin, 0.3);
    EXPECT_EQ(p.rightMargin, 0.25);
    EXPECT_EQ(p.topMargin, 0.5);
    EXPECT_EQ(p.bottomMargin, 0.75);
    EXPECT_EQ(p.orientation, Sheet::Orientation::Landscape);
    EXPECT_EQ(p.paperSize, 9);
    EXPECT_TRUE(p.fitToPage);
    EXPECT_EQ(p.fitToWidth, 1);
    EXPECT_EQ(p.fitToHeight, 0);
    EXPECT_EQ(p.footer, QStringLiteral("&C第 &P 页，共 &N 页"));
    EXPECT_EQ(p.printArea, (Sheet::Range{1, 1, 8, 4}));
    EXPECT_FALSE(content.isProtected);
}

TEST_F(WorkbookTest, WritesCellsFormatsMergesAndSheetSettingsThatReadBack) {
    Workbook book;
    ASSERT_TRUE(book.open(builtTemplate()));
    Worksheet* s = book.sheet(QStringLiteral("Sheet1"));
    ASSERT_NE(s, nullptr);
    const QStringList texts = {QStringLiteral("=1+1"),         QStringLiteral("001"),
                               QStringLiteral(" 前后有空格 "), QStringLiteral("a_x0041_b"),
                               QStringLiteral("两行\n文字"),   QStringLiteral("控制\x01符")};
    for (int i = 0; i < texts.size(); ++i)
        s->setText(10, i + 1, texts[i]);
    s->setText(1, 1, QStringLiteral("新标题")); // replaces a shared string, keeps the title's format
    s->setNumber(11, 1, 1234.5);
    s->setText(3, 1, QString()); // empties a number cell
    s->setColumnWidth(3, 30);    // inside the run of columns 2-3
    s->setRowHeight(5, 25);
    const Sheet::Range block{5, 1, 6, 3};
    s->setBorders(block, Sheet::borderFromWeight(Sheet::WeightThin));
    s->setHorizontalAlignment(block, Sheet::HAlign::Center);
    s->setVerticalAlignment(block, Sheet::VAlign::Center);
    s->setFontSize(Sheet::Range::cell(5, 1), 20);
    s->setBold(Sheet::Range::cell(6, 2), true);
    EXPECT_TRUE(s->merge({5, 1, 5, 2}));
    EXPECT_TRUE(s->merge({1, 1, 1, 2})); // dissolves A1:D1
    s->protect();
    Sheet::PageSetup page = s->pageSetup();
    page.orientation = Sheet::Orientation::Portrait;
    page.fitToPage = false;
    page.topMargin = 1;
    page.header = QStringLiteral("&C页眉");
    page.printArea = {1, 1, 12, 6};
    s->setPageSetup(page);
    ASSERT_TRUE(s->setName(QStringLiteral("会计交接单")));
    const QString saved = file(QStringLiteral("out.xlsx"));
    ASSERT_TRUE(book.save(saved)) << book.errorString().toStdString();

    Workbook back;
    ASSERT_TRUE(back.open(saved)) << back.errorString().toStdString();
    EXPECT_EQ(back.sheetNames(), (QStringList{QStringLiteral("说明"), QStringLiteral("会计交接单")}));
    Worksheet* r = back.sheet(QStringLiteral("会计交接单"));
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < texts.size(); ++i) {
        const QString want = i == 5 ? QStringLiteral("控制\x01符") : texts[i];
        EXPECT_EQ(r->text(10, i + 1), want) << i;
        EXPECT_FALSE(r->isNumber(10, i + 1)) << i;
    }
    EXPECT_EQ(r->text(1, 1), QStringLiteral("新标题"));
    EXPECT_TRUE(r->format(1, 1).bold);
    EXPECT_EQ(r->text(11, 1), QStringLiteral("1234.5"));
    EXPECT_TRUE(r->isNumber(11, 1));
    EXPECT_EQ(r->text(3, 1), QString());
    EXPECT_EQ(r->columnWidth(2), 20);
    EXPECT_EQ(r->columnWidth(3), 30);
    EXPECT_EQ(r->columnWidth(1), 12.5);
    EXPECT_EQ(r->rowHeight(5), 25);
    for (int row = 5; row <= 6; ++row) {
        for (int column = 1; column <= 3; ++column) {
            const Sheet::Format f = r->format(row, column);
            EXPECT_EQ(f.borders, Sheet::Borders::all(Sheet::BorderLine::Thin)) << row << column;
            EXPECT_EQ(f.horizontal, Sheet::HAlign::Center);
            EXPECT_EQ(f.vertical, Sheet::VAlign::Center);
        }
    }
    EXPECT_EQ(r->format(5, 1).fontSize, 20);
    EXPECT_EQ(r->format(5, 2).fontSize, 11);
    EXPECT_TRUE(r->format(6, 2).bold);
    EXPECT_EQ(r->format(4, 1).borders, Sheet::Borders{});
    EXPECT_EQ(r->merges(), (std::vector<Sheet::Range>{{5, 1, 5, 2}, {1, 1, 1, 2}}));
    EXPECT_TRUE(r->isProtected());
    const Sheet::PageSetup p = r->pageSetup();
    EXPECT_EQ(p.orientation, Sheet::Orientation::Portrait);
    EXPECT_FALSE(p.fitToPage);
    EXPECT_EQ(p.topMargin, 1);
    EXPECT_EQ(p.header, QStringLiteral("&C页眉"));
    EXPECT_EQ(p.footer, QStringLiteral("&C第 &P 页，共 &N 页"));
    EXPECT_EQ(p.printArea, (Sheet::Range{1, 1, 12, 6}));

    // Text cells, no formulas, no password; the print area follows the new sheet name.
    const QByteArray xml = entry(saved, "xl/worksheets/sheet2.xml");
    EXPECT_FALSE(xml.contains("<f>"));
    const int at = int(xml.indexOf(R"(<c r="A10" t="s"><v>)"));
    ASSERT_GE(at, 0) << xml.constData();
    const int index = xml.mid(at + 20, 8).split('<').first().toInt();
    const QByteArray sst = entry(saved, "xl/sharedStrings.xml");
    EXPECT_FALSE(sst.contains("<f>"));
    EXPECT_EQ(sst.count("<si>"), sst.count("</si>"));
    int from = 0;
    for (int i = 0; i < index; ++i)
        from = int(sst.indexOf("</si>", from)) + 5;
    EXPECT_TRUE(sst.mid(from).startsWith("<si><t>=1+1</t></si>")) << sst.constData();
    EXPECT_FALSE(xml.contains("password"));
    EXPECT_TRUE(entry(saved, "xl/workbook.xml").contains("'会计交接单'!$A$1:$F$12"));
}

// The handover copy's scale: thousands of merges, a bordered block and texts that repeat, as the
// spreadsheet program reads them back.
TEST_F(WorkbookTest, ThousandsOfMergesAndRepeatedTextsReadBackByLibreOffice) {
    if (!LibreOffice::available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    Workbook book;
    ASSERT_TRUE(book.open(builtTemplate()));
    Worksheet* s = book.sheet(QStringLiteral("Sheet1"));
    ASSERT_NE(s, nullptr);
    const int before = int(s->merges().size());
    constexpr int Merges = 3000;
    for (int k = 0; k < Merges; ++k) {
        const int row = 20 + 2 * k;
        s->setText(row, 1, QStringLiteral("凭证%1").arg(k % 7));
        s->setText(row + 1, 2, QStringLiteral("covered")); // a merge keeps only its top-left value
        EXPECT_TRUE(s->merge({row, 1, row + 1, 3}));
    }
    EXPECT_TRUE(s->merge({21, 2, 22, 2})); // overlaps the first two merges: both dissolve
    s->setBorders({20, 1, 20 + 2 * Merges, 3}, Sheet::BorderLine::Thin);
    const int expected = before + Merges - 2 + 1;
    EXPECT_EQ(int(s->merges().size()), expected);
    const QString saved = file(QStringLiteral("merges.xlsx"));
    ASSERT_TRUE(book.save(saved)) << book.errorString().toStdString();

    // Seven texts, each stored once.
    const QByteArray sst = entry(saved, "xl/sharedStrings.xml");
    EXPECT_EQ(sst.count("凭证3"), 1);
    EXPECT_EQ(sst.count("<si>"), sst.count("</si>"));

    const QString back = LibreOffice::resaved(saved, dir.path());
    ASSERT_FALSE(back.isEmpty());
    Workbook reread;
    ASSERT_TRUE(reread.open(back)) << reread.errorString().toStdString();
    Worksheet* r = reread.sheet(QStringLiteral("Sheet1"));
    ASSERT_NE(r, nullptr);
    const std::vector<Sheet::Range> merges = r->merges();
    EXPECT_EQ(int(merges.size()), expected);
    const std::set<std::tuple<int, int, int, int>> read = [&] {
        std::set<std::tuple<int, int, int, int>> out;
        for (const Sheet::Range& m : merges)
            out.emplace(m.firstRow, m.firstColumn, m.lastRow, m.lastColumn);
        return out;
    }();
    EXPECT_TRUE(read.count({21, 2, 22, 2}));
    EXPECT_FALSE(read.count({20, 1, 21, 3}));
    EXPECT_TRUE(read.count({24, 1, 25, 3}));
    EXPECT_TRUE(read.count({20 + 2 * (Merges - 1), 1, 21 + 2 * (Merges - 1), 3}));
    EXPECT_EQ(r->text(24, 1), QStringLiteral("凭证2"));
    EXPECT_EQ(r->text(25, 2), QString());
    EXPECT_EQ(r->text(20 + 2 * 1000, 1), QStringLiteral("凭证%1").arg(1000 % 7));
    EXPECT_EQ(r->format(30, 2).borders, Sheet::Borders::all(Sheet::BorderLine::Thin));
}

TEST_F(WorkbookTest, SheetNamesFollowTheSpreadsheetRules) {
    Workbook book;
    ASSERT_TRUE(book.open(builtTemplate()));
    Worksheet* s = book.sheet(QStringLiteral("Sheet1"));
    ASSERT_NE(s, nullptr);
    const char* refused[] = {"", "a:b", "a/b", "a[1]", "问?", "'x", "说明"};
    for (const char* name : refused)
        EXPECT_FALSE(s->setName(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(s->setName(QString(32, u'x')));
    EXPECT_TRUE(s->setName(QString(31, u'x')));
    EXPECT_TRUE(s->setName(QStringLiteral("SHEET1")));
    EXPECT_EQ(s->name(), QStringLiteral("SHEET1"));
}

TEST_F(WorkbookTest, OverwritingAFormulaDropsTheCalculationChain) {
    const QString path = file(QStringLiteral("f.xlsx"));
    writeZip(path, formulaBook());
    Workbook book;
    ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
    Worksheet* s = book.sheet(QStringLiteral("Data"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text(1, 1), QStringLiteral("2"));
    EXPECT_EQ(s->text(1, 2), QStringLiteral("TRUE"));
    s->setText(1, 1, QStringLiteral("=A2"));
    const QString saved = file(QStringLiteral("g.xlsx"));
    ASSERT_TRUE(book.save(saved));
    for (const auto& [name, data] : readZip(saved))
        EXPECT_NE(name, "xl/calcChain.xml");
    EXPECT_FALSE(entry(saved, "[Content_Types].xml").contains("calcChain"));
    EXPECT_FALSE(entry(saved, "xl/_rels/workbook.xml.rels").contains("calcChain"));
    // The workbook had no styles; it gets a minimal set that the sheet can use.
    Workbook back;
    ASSERT_TRUE(back.open(saved));
    EXPECT_EQ(back.sheet(0)->text(1, 1), QStringLiteral("=A2"));
    EXPECT_TRUE(entry(saved, "[Content_Types].xml").contains("/xl/styles.xml"));
}

TEST_F(WorkbookTest, UnreadableFilesAreReportedNotOpened) {
    Workbook book;
    EXPECT_FALSE(book.open(file(QStringLiteral("missing.xlsx"))));
    EXPECT_FALSE(book.errorString().isEmpty());
    QFile text(file(QStringLiteral("plain.xlsx")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a workbook");
    text.close();
    EXPECT_FALSE(book.open(text.fileName()));
    auto parts = formulaBook();
    parts.erase("xl/workbook.xml");
    writeZip(file(QStringLiteral("broken.xlsx")), parts);
    EXPECT_FALSE(book.open(file(QStringLiteral("broken.xlsx"))));
    EXPECT_FALSE(book.isOpen());
    EXPECT_FALSE(book.save(file(QStringLiteral("x.xlsx"))));
}

TEST_F(WorkbookTest, ExcelImportStepsAnswerAndLog) {
    const QString log = file(QStringLiteral("log.txt"));
    SheetLoader::ExcelImport import;
    QStringList names;
    int count = -1;
    WorkbookSheet content;
    content.setText(1, 1, QStringLiteral("旧"));
    EXPECT_FALSE(import.listSheets(names, count));
    EXPECT_FALSE(import.open(file(QStringLiteral("missing.dat")), log));
    EXPECT_FALSE(import.importSheet(0, content));
    EXPECT_EQ(content.text(1, 1), QStringLiteral("旧"));

    ASSERT_TRUE(import.open(builtTemplate(), log));
    ASSERT_TRUE(import.listSheets(names, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names.value(1), QStringLiteral("Sheet1"));
    EXPECT_FALSE(import.importSheet(2, content));
    ASSERT_TRUE(import.importSheet(0, content));
    EXPECT_EQ(content.name, QStringLiteral("说明"));
    EXPECT_EQ(content.text(1, 1), QStringLiteral("此表供测试使用。"));
    ASSERT_TRUE(import.importSheet(1, content));
    EXPECT_EQ(content.text(1, 1), QStringLiteral("测试模板"));

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_GE(bytes.count("\r\n"), 6);
    EXPECT_TRUE(bytes.contains(TextCodec::toAnsi(QStringLiteral("导入工作表“说明”"))));
}

} // namespace
