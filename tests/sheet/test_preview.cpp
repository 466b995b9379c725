#include "sheet/PagePreview.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"
#include "sheet/frmPrintSetup.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(20000);
    // The CJK font maps some glyphs to radicals (⾏ for 行, ⻚ for 页); fold them back.
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .replace(QChar(0x2EDA), QChar(0x9875));
}

// A sheet of `pages` A4 pages without margins: two rows of 400 px a page.
class PreviewTest : public ::testing::Test {
protected:
    TestSeams::Installed seams;
    QTemporaryDir dir;
    SpreadGrid grid;
    QString pdf;

    void SetUp() override {
        QPrinter& printer = Paginator::sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        printer.setOutputFileName(pdf);
        grid.setMaxCols(2);
        grid.setRowHeight(-1, 300);
        grid.setPrintColHeaders(false);
        grid.setPrintRowHeaders(false);
    }
    void TearDown() override { Paginator::sharedPrinter().setPageOrientation(QPageLayout::Portrait); }

    void sheetOf(int pages) {
        grid.setMaxRows(2 * pages);
        for (int r = 1; r <= 2 * pages; ++r)
            grid.setText(1, r, QStringLiteral("行%1").arg(r));
    }

    std::unique_ptr<frmPrintPreview> open(double top = 0, double left = 0, double right = 0,
                                          double bottom = 0) {
        auto preview = std::make_unique<frmPrintPreview>();
        preview->setSheetPrint(&grid);
        preview->PrintMargin(top, left, right, bottom);
        preview->Form_Load();
        return preview;
    }
};

} // namespace

TEST_F(PreviewTest, OnePageHasBothPageButtonsOff) {
    sheetOf(1);
    auto p = open();
    EXPECT_EQ(p->lblPage->text(), QStringLiteral("1/1"));
    EXPECT_FALSE(p->btnNextPage->isEnabled());
    EXPECT_FALSE(p->btnPreviousPage->isEnabled());
    EXPECT_EQ(p->cmbZoom->currentText(), QStringLiteral("100%"));
    EXPECT_TRUE(p->Option1[0]->isChecked());
    EXPECT_EQ(p->SP->pageCount(), 1);
}

TEST_F(PreviewTest, ThreePagesShownOneAtATime) {
    sheetOf(3);
    auto p = open();
    EXPECT_EQ(p->SP->pageCount(), 3);
    EXPECT_TRUE(p->btnNextPage->isEnabled());
    EXPECT_FALSE(p->btnPreviousPage->isEnabled());
    QList<int> seen;
    while (p->btnNextPage->isEnabled()) {
        p->btnNextPage->click();
        seen << p->currentPage();
    }
    EXPECT_EQ(seen, (QList<int>{2, 3}));
    EXPECT_EQ(p->lblPage->text(), QStringLiteral("3/3"));
    EXPECT_TRUE(p->btnPreviousPage->isEnabled());
    seen.clear();
    while (p->btnPreviousPage->isEnabled()) {
        p->btnPreviousPage->click();
        seen << p->currentPage();
    }
    EXPECT_EQ(seen, (QList<int>{2, 1}));
    EXPECT_TRUE(p->btnNextPage->isEnabled());
}

TEST_F(PreviewTest, FivePagesShownTwoAtATime) {
    sheetOf(5);
    auto p = open();
    p->setPagesShownAtOnce(2);
    QList<int> seen;
    while (p->btnNextPage->isEnabled()) {
        p->btnNextPage->click();
        seen << p->currentPage();
    }
    EXPECT_EQ(seen, (QList<int>{3, 5}));
    p->btnPreviousPage->click();
    EXPECT_EQ(p->currentPage(), 3);
}

TEST_F(PreviewTest, MarginsAreAppliedToTheGridOnLoad) {
    sheetOf(1);
    auto p = open(0.5, 0.3, 0.2, 0.5);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginTop, 720);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginLeft, 432);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginRight, 288);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginBottom, 720);
}

TEST_F(PreviewTest, ZoomListAndZoomSwitch) {
    sheetOf(1);
    auto p = open();
    p->cmbZoom->setCurrentIndex(2);
    p->cmbZoom_Click(2); // "200%"
    EXPECT_EQ(p->SP->zoomMode(), PagePreview::CustomZoom);
    EXPECT_DOUBLE_EQ(p->SP->zoomFactor(), 2.0);
    p->btnZoom->click();
    EXPECT_EQ(p->SP->zoomMode(), PagePreview::FitInView);
    p->btnZoom->click();
    EXPECT_EQ(p->SP->zoomMode(), PagePreview::CustomZoom);
    EXPECT_DOUBLE_EQ(p->SP->zoomFactor(), 2.0);
}

TEST_F(PreviewTest, CurrentPagePrintsOnlyThePageShown) {
    sheetOf(3);
    auto p = open();
    p->btnNextPage->click();
    p->Option1[1]->click();
    p->btnPrint->click();
    ASSERT_EQ(seams.messages->shown.size(), 1);
    EXPECT_EQ(seams.messages->shown[0].text, QStringLiteral("打印结束。"));
    EXPECT_EQ(seams.messages->shown[0].style, 48);
    EXPECT_EQ(seams.messages->shown[0].title, QStringLiteral("提示信息"));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("行3")));
    EXPECT_TRUE(text.contains(QStringLiteral("行4")));
    EXPECT_FALSE(text.contains(QStringLiteral("行1")));
    EXPECT_FALSE(text.contains(QStringLiteral("行5")));
    EXPECT_EQ(grid.printType(), SpreadGrid::PrintRange);
}

TEST_F(PreviewTest, RangeAndAllPagesPrintWhatTheySay) {
    sheetOf(3);
    auto p = open();
    p->Option1[2]->click();
    EXPECT_TRUE(p->txtPage[0]->isEnabled());
    p->txtPage[0]->setText(QStringLiteral("2"));
    p->txtPage[1]->setText(QStringLiteral("3"));
    QTest::keyClick(p.get(), Qt::Key_F11); // F11 prints as the button does
    const QString range = pdfText(pdf);
    EXPECT_FALSE(range.contains(QStringLiteral("行2")));
    EXPECT_TRUE(range.contains(QStringLiteral("行3")));
    EXPECT_TRUE(range.contains(QStringLiteral("行6")));

    p->Option1[0]->click(); // all pages, whatever the boxes hold
    EXPECT_FALSE(p->txtPage[0]->isEnabled());
    p->btnPrint->click();
    const QString all = pdfText(pdf);
    EXPECT_TRUE(all.contains(QStringLiteral("行1")));
    EXPECT_TRUE(all.contains(QStringLiteral("行6")));
    EXPECT_EQ(seams.messages->shown.size(), 2);
}

TEST_F(PreviewTest, ABadRangeIsRefusedWithAMessage) {
    sheetOf(3);
    auto p = open();
    p->Option1[2]->click();
    QTest::keyClicks(p->txtPage[0], QStringLiteral("x")); // digits only
    EXPECT_EQ(p->txtPage[0]->text(), QStringLiteral("1"));
    p->txtPage[1]->clear();
    p->btnPrint->click();
    p->txtPage[0]->setText(QStringLiteral("3"));
    p->txtPage[1]->setText(QStringLiteral("2"));
    p->btnPrint->click();
    ASSERT_EQ(seams.messages->shown.size(), 2);
    EXPECT_EQ(seams.messages->shown[0].text, QStringLiteral("请输入要打印的页码范围。"));
    EXPECT_EQ(seams.messages->shown[1].text, QStringLiteral("起始页不能大于结束页。"));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PreviewTest, APrinterThatCannotStartIsReported) {
    sheetOf(1);
    auto p = open();
    Paginator::sharedPrinter().setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    p->btnPrint->click();
    ASSERT_EQ(seams.messages->shown.size(), 1);
    EXPECT_EQ(seams.messages->shown[0].text, QStringLiteral("打印机无法启动，未能打印。"));
}

// A printer that failed to start is made anew: the next print, to a file that can be written, works.
TEST_F(PreviewTest, AFailedPrintIsFollowedByOneThatWorks) {
    sheetOf(1);
    auto p = open();
    Paginator::sharedPrinter().setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    p->btnPrint->click();
    ASSERT_EQ(seams.messages->shown.size(), 1);
    EXPECT_EQ(seams.messages->shown[0].text, QStringLiteral("打印机无法启动，未能打印。"));
    // What the printer dialog does when the user chooses to print to a PDF file.
    Paginator::sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    Paginator::sharedPrinter().setOutputFileName(pdf);
    EXPECT_EQ(Paginator::sharedPrinter().outputFileName(), pdf);
    p->btnPrint->click();
    ASSERT_EQ(seams.messages->shown.size(), 2);
    EXPECT_EQ(seams.messages->shown[1].text, QStringLiteral("打印结束。"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("行1")));
    // The new printer kept the paper of the one it replaced, and the preview shows on it.
    EXPECT_EQ(Paginator::sharedPrinter().pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(p->SP->pageCount(), 1);
}

// The printer dialog of a desk without a printer: it offers Qt's PDF output, and the user names a
// file (the next answer) or cancels (none left).
class PdfPrinterDialog : public Seams::Dialogs {
public:
    QStringList answers;
    int shown = 0;
    int exec(QDialog*) override { return 0; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool printerDialog(QPrinter* printer, QWidget*) override {
        ++shown;
        if (answers.isEmpty()) return false;
        printer->setOutputFileName(answers.takeFirst());
        return true;
    }
};

// A desk without a printer has Qt's PDF output, without a file: F11 asks for the file each time;
// Cancel prints nothing and says nothing.
TEST_F(PreviewTest, WithoutAPrinterF11AsksForAPdfFileAndCancelPrintsNothing) {
    sheetOf(1);
    auto p = open();
    p->show();
    auto own = std::make_unique<PdfPrinterDialog>();
    PdfPrinterDialog* dialog = own.get();
    Seams::setDialogs(std::move(own));
    Paginator::sharedPrinter().setOutputFileName(QString());
    QTest::keyClick(p->SP, Qt::Key_F11);
    ASSERT_EQ(dialog->shown, 1);
    EXPECT_TRUE(seams.messages->shown.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    const QString named = dir.filePath(QStringLiteral("日志.pdf"));
    dialog->answers = {named};
    QTest::keyClick(p->SP, Qt::Key_F11);
    ASSERT_EQ(dialog->shown, 2);
    ASSERT_EQ(seams.messages->shown.size(), 1);
    EXPECT_EQ(seams.messages->shown[0].text, QStringLiteral("打印结束。"));
    EXPECT_TRUE(pdfText(named).contains(QStringLiteral("行1")));
    EXPECT_TRUE(Paginator::sharedPrinter().outputFileName().isEmpty());

    QTest::keyClick(p->SP, Qt::Key_F11);
    EXPECT_EQ(dialog->shown, 3);
    EXPECT_EQ(seams.messages->shown.size(), 1);
}

// The handover sheet's preview stays open beside its sheet and follows what is typed and inserted.
TEST_F(PreviewTest, AnOpenPreviewFollowsItsGrid) {
    sheetOf(1);
    auto p = open();
    p->resize(800, 600);
    p->show();
    p->SP->grab();
    ASSERT_EQ(p->lblPage->text(), QStringLiteral("1/1"));
    ASSERT_GE(p->SP->paintedPages(), 1);
    grid.setText(2, 1, QStringLiteral("刚输入"));
    grid.setMaxRows(6);
    grid.insertRows(1, 2);
    grid.setText(1, 1, QStringLiteral("插入行"));
    // Laid out once, when the changes are in, and the pages painted before are forgotten.
    EXPECT_EQ(p->SP->pageCount(), 1);
    QCoreApplication::sendPostedEvents(p->SP, QEvent::MetaCall);
    EXPECT_EQ(p->SP->paintedPages(), 0);
    EXPECT_EQ(p->SP->keptPages(), 0);
    EXPECT_EQ(p->SP->pageCount(), 3);
    EXPECT_EQ(p->lblPage->text(), QStringLiteral("1/3"));
    EXPECT_TRUE(p->btnNextPage->isEnabled());
    // What is shown and printed is the sheet as it is now.
    p->btnPrint->click();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("插入行")));
    EXPECT_TRUE(text.contains(QStringLiteral("刚输入")));
}

// Each page is drawn as it was painted: whole pixels, no row or column of it lost to scaling.
TEST_F(PreviewTest, APageIsDrawnUnscaledAtAWholePixel) {
    // Lines and digits all over the page, so that a row or column of pixels dropped anywhere shows.
    grid.setMaxCols(8);
    grid.setMaxRows(70);
    grid.setRowHeight(-1, 12);
    grid.setCellBorder(1, 1, 8, 70, BorderAll);
    for (int r = 1; r <= 70; ++r)
        for (int c = 1; c <= 8; ++c)
            grid.setText(c, r, QStringLiteral("%1%2").arg(r).arg(c));
    auto p = open(0.2, 0.2, 0, 0);
    p->resize(900, 1300);
    p->show();
    const QImage shot = p->SP->viewport()->grab().toImage();
    const QRectF at = p->SP->pageRect(1);
    ASSERT_EQ(at, at.toRect().toRectF());
    Paginator paginator(grid.printSource());
    paginator.layout(Paginator::sharedPrinter());
    QImage page(at.size().toSize(), QImage::Format_RGB32);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paginator.paintPage(painter, 1);
    }
    // Inside the frame drawn around it.
    const QRect seen = at.toRect().adjusted(1, 1, -1, -1) & shot.rect();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(shot.copy(seen) ==
                page.copy(seen.translated(-at.toRect().topLeft())).convertToFormat(shot.format()));
}

TEST_F(PreviewTest, F12Closes) {
    sheetOf(1);
    auto p = open();
    p->show();
    ASSERT_TRUE(p->isVisible());
    QTest::keyClick(p->cmbZoom, Qt::Key_F12);
    EXPECT_FALSE(p->isVisible());
}

TEST_F(PreviewTest, PrintSetupEitherButtonBringsThePreviewBackToPageOne) {
    sheetOf(3);
    auto p = open();
    grid.setPrintOrientation(1);
    // Cancelled first: the portrait sheet stays portrait; then confirmed: landscape.
    for (bool confirm : {false, true}) {
        p->btnNextPage->click();
        p->btnNextPage->click();
        ASSERT_EQ(p->currentPage(), 3);
        seams.dialogs->onExec = [confirm](QDialog* d) {
            auto* setup = qobject_cast<frmPrintSetup*>(d);
            setup->Form_Load();
            setup->porientation[1]->setChecked(true);
            if (confirm)
                setup->cmdprint->click();
            else
                setup->cmdCancel->click();
            return d->result();
        };
        p->cmdPrintSetup->click();
        EXPECT_EQ(p->currentPage(), 1);
        EXPECT_FALSE(p->btnPreviousPage->isEnabled());
        EXPECT_EQ(grid.printOrientation(), confirm ? 2 : 1); // landscape only when confirmed
        EXPECT_EQ(p->lblPage->text(), QStringLiteral("1/%1").arg(grid.printPageCount()));
    }
    // Landscape pages hold one 400 px row.
    EXPECT_EQ(p->SP->pageCount(), 6);
    EXPECT_EQ(p->SP->orientation(), QPageLayout::Landscape);
}

TEST_F(PreviewTest, PagingInsideThePreviewMovesTheLabelAndButtons) {
    sheetOf(3);
    auto p = open();
    p->resize(600, 500);
    p->show();
    QScrollBar* bar = p->SP->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(p->currentPage(), 3);
    EXPECT_EQ(p->lblPage->text(), QStringLiteral("3/3"));
    EXPECT_FALSE(p->btnNextPage->isEnabled());
    EXPECT_TRUE(p->btnPreviousPage->isEnabled());
}

// The hand-over every printout uses: grid and margins first, applied when the window shows.
TEST_F(PreviewTest, HandOverAppliesGridAndMarginsAndKeepsOnePreviewOpen) {
    sheetOf(3);
    grid.setPrintType(SpreadGrid::PrintRange);
    QString label;
    seams.dialogs->onExec = [&](QDialog* d) {
        auto* preview = qobject_cast<frmPrintPreview*>(d);
        if (!preview) return 0;
        d->show();
        label = preview->lblPage->text();
        d->close();
        return 0;
    };
    frmPrintPreview::Preview(&grid, 0.5, 0.25, 0.75, 1, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(label, QStringLiteral("1/3"));
    EXPECT_EQ(grid.printType(), SpreadGrid::PrintAll);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginTop, 720);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginLeft, 360);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginRight, 1080);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginBottom, 1440);

    // Left open (the handover sheet): a second hand-over replaces the open window.
    const auto openPreviews = [] {
        QList<frmPrintPreview*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPrintPreview*>(w); p && p->isVisible()) open << p;
        return open;
    };
    SpreadGrid other;
    other.setMaxRows(1);
    frmPrintPreview::Preview(&grid, 0, 0, 0, 0, false);
    frmPrintPreview::Preview(&other, 0, 0, 0, 0, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<frmPrintPreview*> open = openPreviews();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->SheetPrint(), &other);
    open[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openPreviews().isEmpty());
}

// A long printout: the preview counts its pages and paints only those it shows.
TEST_F(PreviewTest, TwoThousandPagesOpenWithoutPaintingEveryPage) {
    sheetOf(2000);
    auto p = open();
    p->resize(800, 600);
    p->show();
    EXPECT_FALSE(p->SP->grab().isNull());
    EXPECT_EQ(p->lblPage->text(), QStringLiteral("1/2000"));
    EXPECT_EQ(p->SP->pageCount(), 2000);
    EXPECT_GE(p->SP->paintedPages(), 1);
    EXPECT_LE(p->SP->paintedPages(), 2);
    for (int i = 0; i < 3; ++i) {
        p->btnNextPage->click();
        p->SP->grab();
    }
    EXPECT_EQ(p->lblPage->text(), QStringLiteral("4/2000"));
    EXPECT_LE(p->SP->paintedPages(), 6);
    p->btnPreviousPage->click(); // page 3 was painted on the way and is kept
    const int painted = p->SP->paintedPages();
    p->SP->grab();
    EXPECT_EQ(p->SP->paintedPages(), painted);

    // Back from the print setup: the pages are counted again, still without painting them all.
    seams.dialogs->onExec = [](QDialog* d) {
        auto* setup = qobject_cast<frmPrintSetup*>(d);
        setup->Form_Load();
        setup->cmdCancel->click();
        return d->result();
    };
    p->cmdPrintSetup->click();
    p->SP->grab();
    EXPECT_EQ(p->lblPage->text(), QStringLiteral("1/2000"));
    EXPECT_LE(p->SP->paintedPages(), 2);
    EXPECT_LE(p->SP->keptPages(), 13);
}

// A printout the caller's window drops while the preview is left open paints nothing further.
TEST_F(PreviewTest, AGridDroppedWhileThePreviewIsOpenLeavesItEmpty) {
    auto dropped = std::make_unique<SpreadGrid>();
    dropped->setMaxCols(2);
    dropped->setMaxRows(300);
    auto p = std::make_unique<frmPrintPreview>();
    p->setSheetPrint(dropped.get());
    p->Form_Load();
    p->resize(600, 500);
    p->show();
    EXPECT_FALSE(p->SP->grab().isNull());
    dropped.reset();
    EXPECT_FALSE(p->SP->grab().isNull());
    EXPECT_EQ(p->SP->pageCount(), 0);
    p->btnNextPage->click(); // nothing to move to, and no fault
}

TEST_F(PreviewTest, ARangeBeyondThePagesIsRefusedNotReportedAsPrinted) {
    sheetOf(3);
    auto p = open();
    p->Option1[2]->click();
    struct Case {
        const char* first;
        const char* last;
        bool prints;
    };
    for (const Case& c : {Case{"4", "6", false}, Case{"0", "0", false}, Case{"2", "9", true}}) {
        seams.messages->shown.clear();
        QFile::remove(pdf);
        p->txtPage[0]->setText(QString::fromLatin1(c.first));
        p->txtPage[1]->setText(QString::fromLatin1(c.last));
        p->btnPrint->click();
        ASSERT_EQ(seams.messages->shown.size(), 1) << c.first;
        if (!c.prints) {
            EXPECT_EQ(seams.messages->shown[0].text, QStringLiteral("打印范围超出总页数（共 3 页）。"));
            EXPECT_FALSE(QFile::exists(pdf)) << c.first;
            continue;
        }
        EXPECT_EQ(seams.messages->shown[0].text, QStringLiteral("打印结束。"));
        const QString text = pdfText(pdf); // what there is of the range: pages 2 and 3
        EXPECT_FALSE(text.contains(QStringLiteral("行2")));
        EXPECT_TRUE(text.contains(QStringLiteral("行3")));
        EXPECT_TRUE(text.contains(QStringLiteral("行6")));
    }
}

TEST(PrintSetup, OpeningAndConfirmingRoundsToHundredthsOfAnInch) {
    TestSeams::Installed seams;
    SpreadGrid grid;
    grid.setPrintMarginTop(0.333 * 1440);
    grid.setPrintMarginLeft(0.3 * 1440);
    grid.setPrintMarginRight(1.006 * 1440);
    grid.setPrintMarginBottom(0);
    grid.setPrintOrientation(0);
    frmPrintSetup setup;
    setup.setSheetPrint(&grid);
    setup.Form_Load();
    EXPECT_EQ(setup.pagemargin[0]->displayText(), QStringLiteral("0.30"));
    EXPECT_EQ(setup.pagemargin[1]->displayText(), QStringLiteral("1.01"));
    EXPECT_EQ(setup.pagemargin[2]->displayText(), QStringLiteral("0.33"));
    EXPECT_EQ(setup.pagemargin[3]->displayText(), QStringLiteral("0.00"));
    EXPECT_TRUE(setup.porientation[0]->isChecked()); // the default opens as portrait
    EXPECT_EQ(setup.porientation[0]->text(), QStringLiteral("纵向"));
    setup.cmdprint->click();
    EXPECT_NEAR(grid.pageSetup().marginTop, 0.33 * 1440, 1e-9);
    EXPECT_NEAR(grid.pageSetup().marginLeft, 0.30 * 1440, 1e-9);
    EXPECT_NEAR(grid.pageSetup().marginRight, 1.01 * 1440, 1e-9);
    EXPECT_EQ(grid.printOrientation(), 1);
    EXPECT_EQ(setup.result(), QDialog::Accepted);
}

TEST(PrintSetup, TypedMarginsAndPartlyEmptyBoxes) {
    TestSeams::Installed seams;
    SpreadGrid grid;
    grid.setPrintOrientation(2);
    frmPrintSetup setup;
    setup.setSheetPrint(&grid);
    setup.Form_Load();
    EXPECT_TRUE(setup.porientation[1]->isChecked());
    setup.pagemargin[2]->clear();
    QTest::keyClicks(setup.pagemargin[2], QStringLiteral("050"));
    EXPECT_EQ(setup.pagemargin[2]->displayText(), QStringLiteral("0.50"));
    setup.pagemargin[3]->clear();
    QTest::keyClicks(setup.pagemargin[3], QStringLiteral("1"));
    EXPECT_EQ(setup.pagemargin[3]->displayText(), QStringLiteral("1.__"));
    setup.pagemargin[0]->clear();
    setup.cmdprint->click();
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginTop, 720);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginBottom, 1440);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginLeft, 0);
    EXPECT_EQ(grid.printOrientation(), 2);
}

TEST(PrintSetup, AMarginTooWideForTheMaskKeepsItsValue) {
    TestSeams::Installed seams;
    SpreadGrid grid;
    grid.setPrintMarginTop(12 * 1440);
    grid.setPrintMarginLeft(10.5 * 1440);
    frmPrintSetup setup;
    setup.setSheetPrint(&grid);
    setup.Form_Load();
    EXPECT_EQ(setup.pagemargin[2]->displayText(), QStringLiteral("_.__"));
    QTest::keyClicks(setup.pagemargin[0], QStringLiteral("2")); // a typed value wins
    setup.cmdprint->click();
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginTop, 12 * 1440);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginLeft, 2 * 1440);
}

TEST(PrintSetup, CancelChangesNothingAndThePrinterDialogGoesThroughTheSeam) {
    TestSeams::Installed seams;
    SpreadGrid grid;
    grid.setPrintMarginTop(0.333 * 1440);
    frmPrintSetup setup;
    setup.setSheetPrint(&grid);
    setup.Form_Load();
    setup.porientation[1]->setChecked(true);
    setup.cmdPrinterSetup->click();
    EXPECT_EQ(seams.dialogs->printerDialogs, 1);
    setup.cmdCancel->click();
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginTop, 0.333 * 1440);
    EXPECT_EQ(grid.printOrientation(), 0);
    EXPECT_EQ(setup.result(), QDialog::Rejected);
}

TEST(PrintSetup, EscapeFromAMarginBoxCancels) {
    TestSeams::Installed seams;
    SpreadGrid grid;
    grid.setPrintMarginTop(720);
    frmPrintSetup setup;
    setup.setSheetPrint(&grid);
    setup.show();
    setup.pagemargin[2]->setFocus();
    QTest::keyClicks(setup.pagemargin[2], QStringLiteral("2"));
    QTest::keyClick(setup.pagemargin[2], Qt::Key_Escape);
    EXPECT_FALSE(setup.isVisible());
    EXPECT_EQ(setup.result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(grid.pageSetup().marginTop, 720);
}

TEST(PrintSetup, OpensCentredOnTheScreen) {
    TestSeams::Installed seams;
    SpreadGrid grid;
    frmPrintSetup setup;
    setup.setSheetPrint(&grid);
    setup.show();
    // Centred with the size its layout gives it, not the size it had before it was shown
    // (a few pixels of window frame aside).
    const QPoint offset = setup.frameGeometry().center() - setup.screen()->geometry().center();
    EXPECT_LE(offset.manhattanLength(), 8) << offset.x() << ", " << offset.y();
}
