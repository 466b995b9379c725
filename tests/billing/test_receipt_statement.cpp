#include "PdfReader.h"
#include "billing/ReceiptStatement.h"
#include "billing/frmGatherDetailed.h"
#include "core/ModCommon.h"
#include "office/SheetLoader.h"
#include "sheet/Paginator.h"
#include "sheet/frmPrintPreview.h"
#include "test_billing_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QMap>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>

namespace {

using namespace BillingTesting;
using CellTexts = QMap<std::pair<int, int>, QString>; // (col, row) -> text

CellTexts gridTexts(const SpreadGrid& grid) {
    CellTexts out;
    for (int r = 1; r <= grid.maxRows(); ++r)
        for (int c = 1; c <= grid.maxCols(); ++c)
            if (!grid.text(c, r).isEmpty()) out[{c, r}] = grid.text(c, r);
    return out;
}

class ReceiptStatementPrint : public BillingWindowFixture {
protected:
    void SetUp() override {
        BillingWindowFixture::SetUp();
        shipTemplates({QStringLiteral("dgkhskmxb.dat")});
        pdf = file(QStringLiteral("statement.pdf"));
        QPrinter& printer = Paginator::sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setOutputFileName(pdf);
        seams->dialogs->onExec = [this](QDialog* d) { return onPreview(d); };
    }
    QString templateFile() const { return file(QStringLiteral("Dat/dgkhskmxb.dat")); }

    // The template's own texts as the grid imports them.
    CellTexts templateTexts() const {
        SheetLoader::ExcelImport import;
        SpreadGrid grid;
        EXPECT_TRUE(import.open(templateFile(), QString()));
        EXPECT_TRUE(import.importSheet(0, grid));
        return gridTexts(grid);
    }

    // While the preview is "open": what it was handed; optionally printed from it.
    int onPreview(QDialog* dialog) {
        auto* preview = qobject_cast<frmPrintPreview*>(dialog);
        if (!preview || !preview->SheetPrint()) return 0;
        ++previews;
        preview->Form_Load();
        handed = gridTexts(*preview->SheetPrint());
        page = preview->SheetPrint()->pageSetup();
        if (orientation) preview->SheetPrint()->setPrintOrientation(orientation); // as the print setup does
        if (printFromPreview) preview->btnPrint_Click();
        preview->close();
        return 1;
    }

    // The Part's quarterly example: 2009 of a contract 2008-2-5 to 2010-2-5 at 200 a month.
    std::unique_ptr<frmGatherDetailed> quarterlyLedger() {
        customer(7, qs("北京长城伟业科技有限公司"), 2, 200, qs("2008-02-05"), qs("2010-02-05"));
        receipt(7, 2009, 2, 600);
        auto l = std::make_unique<frmGatherDetailed>(FeeListLink{});
        l->CusId = qs("7");
        EXPECT_TRUE(l->Form_Load());
        l->comYear->setCurrentIndex(1);
        return l;
    }
    static void type(frmGatherDetailed* l, int month, const QString& text) {
        SpreadModel* m = l->fpSpread1->model();
        m->setData(m->index(month - 1, 2), text, Qt::EditRole);
    }

    QString pdf;
    int previews = 0;
    bool printFromPreview = false;
    int orientation = 0;
    CellTexts handed;
    PageSetup page;
};

TEST_F(ReceiptStatementPrint, TheQuarterlyExampleCellByCell) {
    auto l = quarterlyLedger();
    seams->messages->shown.clear();
    l->cmdPrint->click();
    ASSERT_EQ(previews, 1) << shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();

    const CellTexts written = {
        {{2, 1}, qs("北京长城伟业科技有限公司")},
        {{5, 1}, qs("2009")},
        {{2, 2}, qs("2008-2-5 ～ 2010-2-5")},
        {{5, 2}, qs("200元")},
        {{1, 3}, qs("支付方式：月付（  ）季付（√）半年付（  ）年付（  ）")},
        {{2, 6}, qs("应收:600.00元 ---  已收:600.00元")},
        {{2, 9}, qs("应收:600.00元 ---  已收:0元")},
        {{2, 12}, qs("应收:600.00元 ---  已收:0元")},
        {{2, 15}, qs("应收:600.00元 ---  已收:0元")},
    };
    CellTexts expected = templateTexts();
    // The months without receivable or receipt keep the template's form.
    EXPECT_EQ(expected.value({2, 5}), qs("应收:        元 ---  已收:        元"));
    EXPECT_EQ(expected.value({2, 7}), expected.value({2, 5}));
    for (auto it = written.begin(); it != written.end(); ++it)
        expected[it.key()] = it.value();
    EXPECT_EQ(handed, expected);

    EXPECT_EQ(page.marginTop, 0);
    EXPECT_EQ(page.marginLeft, 1440);
    EXPECT_EQ(page.marginRight, 0);
    EXPECT_EQ(page.marginBottom, 0);
    EXPECT_FALSE(page.printBorder);
    EXPECT_FALSE(page.printColHeaders);
    EXPECT_FALSE(page.printRowHeaders);
    EXPECT_TRUE(page.printColor);
}

TEST_F(ReceiptStatementPrint, MonthLinesAndMethodLines) {
    EXPECT_EQ(ReceiptStatement::MonthLine(QString(), qs(" 50.00 ")), qs("应收:0元 ---  已收:50.00元"));
    EXPECT_EQ(ReceiptStatement::MonthLine(qs("100.00"), QString()), qs("应收:100.00元 ---  已收:0元"));
    EXPECT_EQ(ReceiptStatement::MonthLine(qs(" "), QString()), QString());
    const std::pair<const char*, const char*> methods[] = {
        {"月付", "支付方式：月付（√）季付（  ）半年付（  ）年付（  ）"},
        {"季付", "支付方式：月付（  ）季付（√）半年付（  ）年付（  ）"},
        {"半年付", "支付方式：月付（  ）季付（  ）半年付（√）年付（  ）"},
        {"一年付", "支付方式：月付（  ）季付（  ）半年付（  ）年付（√）"},
        {"年付", ""},
        {"", ""},
    };
    for (const auto& [method, line] : methods)
        EXPECT_EQ(ReceiptStatement::MethodLine(qs(method)), qs(line)) << method;

    // A receipt without a receivable, and a fee of many digits written in full.
    customer(8, qs("乙公司"), 9, 12345678.9, qs("2009-01-05"), qs("2009-12-05"));
    receipt(8, 2009, 4, 50);
    auto l = std::make_unique<frmGatherDetailed>(FeeListLink{});
    l->CusId = qs("8");
    ASSERT_TRUE(l->Form_Load()); // no method: the schedule's internal-error box
    seams->messages->shown.clear();
    l->PrintGatherDetailed();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(handed.value({2, 8}), qs("应收:0元 ---  已收:50.00元"));
    EXPECT_EQ(handed.value({5, 2}), qs("12345678.9元"));
    // No method: the template's line stays.
    EXPECT_EQ(handed.value({1, 3}), templateTexts().value({1, 3}));
}

TEST_F(ReceiptStatementPrint, PrintingTwiceStartsFromTheTemplateAgain) {
    auto l = quarterlyLedger();
    type(l.get(), 4, qs("80"));
    l->PrintGatherDetailed();
    EXPECT_EQ(handed.value({2, 8}), qs("应收:0元 ---  已收:80.00元"));
    type(l.get(), 4, QString());
    l->PrintGatherDetailed();
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(handed.value({2, 8}), templateTexts().value({2, 8}));
}

TEST_F(ReceiptStatementPrint, AMissingOrBrokenTemplateIsTheInternalErrorMessage) {
    auto l = quarterlyLedger();
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken" : "missing");
        seams->messages->shown.clear();
        QFile::remove(templateFile());
        if (broken) {
            QFile f(templateFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("no workbook");
        }
        l->cmdPrint->click();
        EXPECT_EQ(previews, 0);
        ASSERT_EQ(seams->messages->shown.size(), 1);
        EXPECT_EQ(seams->messages->shown[0].text, qs("程序发生内部错误，请重新操作"));
        EXPECT_EQ(seams->messages->shown[0].style, Seams::OkOnly);
        EXPECT_EQ(seams->messages->shown[0].title, qs("提示信息"));
    }
}

TEST_F(ReceiptStatementPrint, NoPrinterNoPreview) {
    auto l = quarterlyLedger();
    seams->printers->present = false;
    seams->messages->shown.clear();
    l->cmdPrint->click();
    EXPECT_EQ(previews, 0);
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, qs("请先连接打印机。"));
    EXPECT_EQ(seams->messages->shown[0].title, ModCommon::AppTitle());
    EXPECT_EQ(seams->messages->shown[0].style, Seams::OkOnly);
}

// A desk without an installed printer still has Qt's PDF output: the preview opens.
TEST_F(ReceiptStatementPrint, WithoutAnInstalledPrinterThePreviewOpens) {
    auto l = quarterlyLedger();
    Seams::setPrinters(nullptr); // the desk's own answer
    seams->messages->shown.clear();
    l->cmdPrint->click();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(ReceiptStatementPrint, APrintedStatementHoldsTheCustomerOnOnePage) {
    auto l = quarterlyLedger();
    printFromPreview = true;
    l->cmdPrint->click();
    ASSERT_EQ(previews, 1);
    QString text = PdfReader::text(pdf);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(PdfReader::asText(qs("客户名称：北京长城伟业科技有限公司"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(PdfReader::asText(qs("客户收款明细表")))) << text.toStdString();
    EXPECT_TRUE(text.contains(PdfReader::asText(qs("客户签字：")))) << "the last row is on the page";
    EXPECT_EQ(PdfReader::pages(pdf), 1);
}

// In landscape the table takes less than the paper's width: its title stands centred over it.
TEST_F(ReceiptStatementPrint, TheTitleStandsCentredOverTheTableInLandscape) {
    auto l = quarterlyLedger();
    printFromPreview = true;
    orientation = 2;
    l->cmdPrint->click();
    ASSERT_EQ(previews, 1);
    QPrinter& printer = Paginator::sharedPrinter();
    Paginator layout(l->fpSpread2->printSource());
    layout.layout(printer);
    printer.setOutputFileName(QString());
    ASSERT_GT(layout.paperSize().width(), layout.paperSize().height()) << "landscape";
    const Paginator::PageArea area = layout.pageArea(1);
    double tableWidth = 0; // points
    for (int c = area.firstCol; c <= area.lastCol; ++c)
        tableWidth += layout.columnWidth(c) * 0.75;
    const double tableLeft = l->fpSpread2->pageSetup().marginLeft / 20.0;
    ASSERT_LT(tableLeft + tableWidth, layout.paperSize().width() * 0.75 - 72) << "room beside the table";

    const QList<PdfReader::Word> words = PdfReader::words(pdf);
    const auto title = std::find_if(words.begin(), words.end(), [](const PdfReader::Word& word) {
        return word.text == PdfReader::asText(qs("客户收款明细表"));
    });
    ASSERT_NE(title, words.end()) << PdfReader::text(pdf).toStdString();
    EXPECT_NEAR(title->box.center().x(), tableLeft + tableWidth / 2, 3);
}

} // namespace
