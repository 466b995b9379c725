#include "fieldwork/ComDetailPrint.h"
#include "test_com_detail_print_fixture.h"

using namespace RecordPrintTesting;

namespace {

// Where each entry of the errand value array lands on the sheet, with its fixed text.
CellTexts errandCells(const QStringList& v) {
    CellTexts cells{
        {QStringLiteral("A3"), QStringLiteral("客户名称（实际委托人）：") + v[0]},
        {QStringLiteral("G3"), QStringLiteral("联系电话：") + v[3]},
        {QStringLiteral("A4"), QStringLiteral("单位名称：") + v[1]},
        {QStringLiteral("G4"), QStringLiteral("合同签订日期：") + v[4]},
        {QStringLiteral("A5"), QStringLiteral("注册地址：") + v[2]},
        {QStringLiteral("G5"), QStringLiteral("主营业务：") + v[5]},
    };
    // Standard time, charge, handler, completion date, remark in D to H; kinds 1 to 20 in rows 7 to 26.
    for (int f = 0; f < 5; ++f)
        for (int k = 1; k <= 20; ++k)
            cells[cellName(6 + k, 4 + f)] = v[6 + 20 * f + (k - 1)];
    for (int i = 0; i < 5; ++i)
        cells[cellName(28 + i, 4)] = v[106 + i];
    for (int i = 0; i < 4; ++i)
        cells[cellName(34 + i, 4)] = v[111 + i];
    return cells;
}

class ComDetailPrintTest : public RecordPrintFixture {
protected:
    QStringList values = distinctValues(115);

    void expectSpotChecks(const CellTexts& texts) {
        EXPECT_EQ(texts.value(QStringLiteral("D7")), QStringLiteral("值006"));  // first standard time
        EXPECT_EQ(texts.value(QStringLiteral("E7")), QStringLiteral("值026"));  // first charge
        EXPECT_EQ(texts.value(QStringLiteral("H26")), QStringLiteral("值105")); // last remark
        EXPECT_EQ(texts.value(QStringLiteral("D32")), QStringLiteral("值110")); // accounting hand-over person
        EXPECT_EQ(texts.value(QStringLiteral("D34")), QStringLiteral("值111")); // invoice collector
        EXPECT_EQ(texts.value(QStringLiteral("D37")), QStringLiteral("值114"));
        EXPECT_EQ(texts.value(QStringLiteral("D33")), QStringLiteral("姓名")); // the layout's own
    }
};

} // namespace

TEST_F(ComDetailPrintTest, PreviewShowsEveryValueInItsCellWithTheRecordsPrintSettings) {
    ASSERT_TRUE(ComDetailPrint::PreviewComDetail(values));
    EXPECT_EQ(previews, 1);
    ASSERT_TRUE(handed.ok);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(handed.rows, 37);
    EXPECT_EQ(handed.cols, 8);
    const CellTexts expected = errandCells(values);
    expectCells(handed.texts, layoutTexts(QStringLiteral("wqb2.ss6")), expected);
    expectSpotChecks(handed.texts);
    expectTopLeft(handed.spans, expected);
    expectPageSettings(0.3);
}

TEST_F(ComDetailPrintTest, ExcelCopyIsFilledCellByCellAndTheTemplateStaysAsItWas) {
    const QByteArray workbook = fileBytes(datFile(QStringLiteral("wqb2.dat")));
    const QByteArray layout = fileBytes(datFile(QStringLiteral("wqb2.ss6")));
    values[1] = QStringLiteral("甲公司");
    ComDetailPrint::CopyToExcel(values);
    QString copy;
    ASSERT_NO_FATAL_FAILURE(expectOneCopy(QStringLiteral("甲公司_"), copy));

    const CellTexts expected = errandCells(values);
    const CellTexts filled = workbookTexts(copy);
    expectCells(filled, workbookTexts(datFile(QStringLiteral("wqb2.dat"))), expected);
    expectSpotChecks(filled);
    expectTopLeft(workbookMerges(copy), expected);

    EXPECT_EQ(fileBytes(datFile(QStringLiteral("wqb2.dat"))), workbook);
    EXPECT_EQ(fileBytes(datFile(QStringLiteral("wqb2.ss6"))), layout);
    EXPECT_EQ(
        QDir(dir.filePath(QStringLiteral("Dat"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
        4);
    settle();
    EXPECT_FALSE(noticeShown());
}

TEST_F(ComDetailPrintTest, EmptyValuesLeaveTheFixedTextsAlone) {
    const QStringList empty(115, QString());
    ASSERT_TRUE(ComDetailPrint::PreviewComDetail(empty));
    EXPECT_EQ(handed.texts.value(QStringLiteral("A4")), QStringLiteral("单位名称："));
    EXPECT_EQ(handed.texts.value(QStringLiteral("G4")), QStringLiteral("合同签订日期："));
    EXPECT_FALSE(handed.texts.contains(QStringLiteral("D7")));
    ComDetailPrint::CopyToExcel(empty);
    ASSERT_EQ(opened().size(), 1);
    const CellTexts filled = workbookTexts(opened().first());
    EXPECT_EQ(filled.value(QStringLiteral("A4")), QStringLiteral("单位名称："));
    EXPECT_FALSE(filled.contains(QStringLiteral("H26")));
}

TEST_F(ComDetailPrintTest, LibreOfficeReadsTheValuesFromTheCopy) {
    if (!LibreOffice::available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ComDetailPrint::CopyToExcel(values);
    expectLibreOfficeReads(errandCells(values), 37);
}

TEST_F(ComDetailPrintTest, MissingOrBrokenWorkbookTemplateGivesTheErrorNumberAndClosesTheNotice) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken" : "missing");
        seams->messages->shown.clear();
        QFile::remove(datFile(QStringLiteral("wqb2.dat")));
        if (broken) {
            QFile f(datFile(QStringLiteral("wqb2.dat")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("PK this is no workbook");
        }
        TestSeams::ShownBox box;
        ASSERT_NO_FATAL_FAILURE(expectTemplateFailure([&] { ComDetailPrint::CopyToExcel(values); }, box));
        EXPECT_GT(box.text.size(), QStringLiteral("错误号:1004\r\n错误描述:").size());
        EXPECT_EQ(box.style, 0);
        EXPECT_TRUE(QDir(exportFolder).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(ComDetailPrintTest, NoPrinterMeansNoPreview) {
    seams->printers->present = false;
    ASSERT_NO_FATAL_FAILURE(expectNoPrinterBox(ComDetailPrint::PreviewComDetail(values)));
    EXPECT_EQ(seams->messages->shown[0].style, 0);
}

// A desk without an installed printer still has Qt's PDF output: the preview opens.
TEST_F(ComDetailPrintTest, WithoutAnInstalledPrinterThePreviewOpens) {
    Seams::setPrinters(nullptr); // the desk's own answer
    EXPECT_TRUE(ComDetailPrint::PreviewComDetail(values));
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
}

TEST_F(ComDetailPrintTest, MissingOrBrokenLayoutIsReportedInsteadOfAnEmptyPreview) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken" : "missing");
        seams->messages->shown.clear();
        QFile::remove(datFile(QStringLiteral("wqb2.ss6")));
        if (broken) {
            QFile f(datFile(QStringLiteral("wqb2.ss6")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a sheet");
        }
        EXPECT_FALSE(ComDetailPrint::PreviewComDetail(values));
        EXPECT_EQ(previews, 0);
        ASSERT_EQ(seams->messages->shown.size(), 1);
        EXPECT_TRUE(seams->messages->shown[0].text.contains(QStringLiteral("Dat\\wqb2.ss6")))
            << seams->messages->shown[0].text.toStdString();
        EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("提示信息"));
    }
}

TEST_F(ComDetailPrintTest, PrintedRecordHoldsTheCompanyOnOnePage) {
    values[1] = QStringLiteral("北京长城伟业科技有限公司");
    values[0] = QStringLiteral("张三");
    printFromPreview = true;
    ASSERT_TRUE(ComDetailPrint::PreviewComDetail(values));
    ASSERT_TRUE(boxTexts().contains(QStringLiteral("打印结束。"))) << boxTexts().join(u'|').toStdString();
    QString text = PdfReader::text(pdf);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(PdfReader::asText(QStringLiteral("单位名称：北京长城伟业科技有限公司"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("值114"))) << "the last hand-over row is on the page";
    EXPECT_EQ(PdfReader::pages(pdf), 1);
}
