#include "FakeOpener.h"
#include "fieldwork/ComFlowPrint.h"
#include "test_com_detail_print_fixture.h"

using namespace RecordPrintTesting;

namespace {

// Where each entry of the process value array lands on the sheet, with its fixed text.
CellTexts processCells(const QStringList& v) {
    CellTexts cells{
        {QStringLiteral("A3"), QStringLiteral("单位名称：") + v[0]},
        {QStringLiteral("E3"), QStringLiteral("联系电话：") + v[3]},
        {QStringLiteral("A4"), QStringLiteral("联系人：") + v[1]},
        {QStringLiteral("E4"), QStringLiteral("主营业务：") + v[4]},
        {QStringLiteral("A5"), QStringLiteral("收费情况：") + v[2]},
        {QStringLiteral("E5"), QStringLiteral("合同签定日期：") + v[5]},
        {QStringLiteral("A39"), QStringLiteral("客户：") + v[198]},
        {QStringLiteral("D39"), v[199]},
        {QStringLiteral("E39"), QStringLiteral("国地税经办人：") + v[200]},
        {QStringLiteral("H39"), QStringLiteral("时间：") + v[201]},
    };
    // State, start date, licence date in C to E, fee, payer, handler in G to I; steps in rows 7 to 38.
    const int columns[] = {3, 4, 5, 7, 8, 9};
    for (int f = 0; f < 6; ++f)
        for (int s = 1; s <= 32; ++s)
            cells[cellName(6 + s, columns[f])] = v[6 + 32 * f + (s - 1)];
    return cells;
}

class ComFlowPrintTest : public RecordPrintFixture {
protected:
    QStringList values = distinctValues(202);

    void expectSpotChecks(const CellTexts& texts) {
        EXPECT_EQ(texts.value(QStringLiteral("C7")), QStringLiteral("值006"));  // step 1's state
        EXPECT_EQ(texts.value(QStringLiteral("G18")), QStringLiteral("值113")); // step 12's fee
        EXPECT_EQ(texts.value(QStringLiteral("I38")), QStringLiteral("值197")); // step 32's handler
        EXPECT_EQ(texts.value(QStringLiteral("D39")), QStringLiteral("值199")); // the manager, no label
        // The layout's own: the manager's label and the column between the licence date and the fee.
        EXPECT_EQ(texts.value(QStringLiteral("C39")), QStringLiteral("客服经理："));
        EXPECT_EQ(texts.value(QStringLiteral("F6")), QStringLiteral("办理部门"));
        EXPECT_EQ(texts.value(QStringLiteral("F7")), QStringLiteral("工商局"));
        EXPECT_EQ(texts.value(QStringLiteral("F37")), QStringLiteral("开户银行"));
    }
};

} // namespace

TEST_F(ComFlowPrintTest, PreviewShowsEveryValueInItsCellWithTheRecordsPrintSettings) {
    ASSERT_TRUE(ComFlowPrint::PreviewComFlow(values));
    EXPECT_EQ(previews, 1);
    ASSERT_TRUE(handed.ok);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(handed.rows, 39);
    EXPECT_EQ(handed.cols, 9);
    const CellTexts expected = processCells(values);
    expectCells(handed.texts, layoutTexts(QStringLiteral("wqb1.ss6")), expected);
    expectSpotChecks(handed.texts);
    expectTopLeft(handed.spans, expected);
    expectPageSettings(0.1);
}

TEST_F(ComFlowPrintTest, ExcelCopyIsFilledCellByCellAndTheTemplateStaysAsItWas) {
    const QByteArray workbook = fileBytes(datFile(QStringLiteral("wqb1.dat")));
    values[0] = QStringLiteral("乙公司");
    ComFlowPrint::CopyToExcel(values);
    QString copy;
    ASSERT_NO_FATAL_FAILURE(expectOneCopy(QStringLiteral("乙公司_"), copy));
    EXPECT_EQ(previews, 0) << "the editor's copy opens no print preview";

    const CellTexts expected = processCells(values);
    const CellTexts filled = workbookTexts(copy);
    expectCells(filled, workbookTexts(datFile(QStringLiteral("wqb1.dat"))), expected);
    expectSpotChecks(filled);
    expectTopLeft(workbookMerges(copy), expected);
    EXPECT_EQ(fileBytes(datFile(QStringLiteral("wqb1.dat"))), workbook);
    settle();
    EXPECT_FALSE(noticeShown());
}

TEST_F(ComFlowPrintTest, EmptyValuesStillWriteTheirLabels) {
    const QStringList empty(202, QString());
    ASSERT_TRUE(ComFlowPrint::PreviewComFlow(empty));
    EXPECT_EQ(handed.texts.value(QStringLiteral("A3")), QStringLiteral("单位名称："));
    EXPECT_EQ(handed.texts.value(QStringLiteral("H39")), QStringLiteral("时间："));
    EXPECT_FALSE(handed.texts.contains(QStringLiteral("D39")));
    ComFlowPrint::CopyToExcel(empty);
    ASSERT_EQ(opened().size(), 1);
    EXPECT_EQ(workbookTexts(opened().first()).value(QStringLiteral("A3")), QStringLiteral("单位名称："));
}

TEST_F(ComFlowPrintTest, CopyWithPreviewAlsoPreviewsTheFilledSheet) {
    ASSERT_TRUE(ComFlowPrint::PrintForComDetail(values, true));
    EXPECT_EQ(opened().size(), 1);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(handed.texts.value(QStringLiteral("I38")), QStringLiteral("值197"));
}

TEST_F(ComFlowPrintTest, LibreOfficeReadsTheValuesFromTheCopy) {
    if (!LibreOffice::available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ComFlowPrint::CopyToExcel(values);
    expectLibreOfficeReads(processCells(values), 39);
}

TEST_F(ComFlowPrintTest, MissingWorkbookTemplateGivesTheErrorNumberAndClosesTheNotice) {
    ASSERT_TRUE(QFile::remove(datFile(QStringLiteral("wqb1.dat"))));
    TestSeams::ShownBox box;
    ASSERT_NO_FATAL_FAILURE(expectTemplateFailure([&] { ComFlowPrint::CopyToExcel(values); }, box));
    EXPECT_TRUE(box.text.contains(QStringLiteral("wqb1.dat"))) << box.text.toStdString();
}

TEST_F(ComFlowPrintTest, ADesktopThatCannotOpenTheCopyIsAFailureToo) {
    seams->launcher->succeed = false;
    EXPECT_FALSE(ComFlowPrint::PrintForComDetail(values));
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_TRUE(seams->messages->shown[0].text.startsWith(QStringLiteral("错误号:")));
}

TEST_F(ComFlowPrintTest, ACopyTheDesktopsOpenerTurnsDownIsReportedAndRemoved) {
    FakeOpener opener(FakeOpener::FindsNothing);
    ComFlowPrint::CopyToExcel(values);
    EXPECT_EQ(opener.handed().size(), 1);
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_TRUE(seams->messages->shown[0].text.startsWith(QStringLiteral("错误号:")));
    EXPECT_TRUE(QDir(exportFolder).entryList(QDir::Files).isEmpty())
        << QDir(exportFolder).entryList(QDir::Files).join(u'|').toStdString();
}

TEST_F(ComFlowPrintTest, NoPrinterMeansNoPreview) {
    seams->printers->present = false;
    expectNoPrinterBox(ComFlowPrint::PreviewComFlow(values));
}

// A desk without an installed printer still has Qt's PDF output: the preview opens.
TEST_F(ComFlowPrintTest, WithoutAnInstalledPrinterThePreviewOpens) {
    Seams::setPrinters(nullptr); // the desk's own answer
    EXPECT_TRUE(ComFlowPrint::PreviewComFlow(values));
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
}

TEST_F(ComFlowPrintTest, MissingLayoutIsReportedInsteadOfAnEmptyPreview) {
    ASSERT_TRUE(QFile::remove(datFile(QStringLiteral("wqb1.ss6"))));
    EXPECT_FALSE(ComFlowPrint::PreviewComFlow(values));
    EXPECT_EQ(previews, 0);
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_TRUE(seams->messages->shown[0].text.contains(QStringLiteral("Dat\\wqb1.ss6")));
}

TEST_F(ComFlowPrintTest, PrintedRecordFitsOnePage) {
    values[0] = QStringLiteral("上海浦江商贸有限公司");
    printFromPreview = true;
    ASSERT_TRUE(ComFlowPrint::PreviewComFlow(values));
    QString text = PdfReader::text(pdf);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(QStringLiteral("上海浦江商贸有限公司"))) << text.toStdString();
    EXPECT_EQ(PdfReader::pages(pdf), 1);
}
