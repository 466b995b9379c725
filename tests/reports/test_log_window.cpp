#include "PdfReader.h"
#include "core/ModCommon.h"
#include "frame/frmLoading.h"
#include "frame/test_main_fixture.h"
#include "reports/LogWindows.h"
#include "reports/frmLookLog.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"
#include "test_log_fixture.h"

#include <QGroupBox>
#include <QMap>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

using namespace LogTesting;

class LogWindowTest : public LogWindowFixture {
protected:
    // The shared printer, printing A4 portrait pages to the file.
    static QPrinter& printToPdf(const QString& pdf) {
        QPrinter& printer = Paginator::sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setOutputFileName(pdf);
        return printer;
    }
    // 打印预览, then 打印 in the preview.
    void printFromPreview(frmLookLog* w) {
        seams->dialogs->onExec = [](QDialog* dialog) {
            auto* preview = qobject_cast<frmPrintPreview*>(dialog);
            if (!preview) return 0;
            preview->Form_Load();
            preview->btnPrint_Click();
            preview->close();
            return 1;
        };
        w->cmdPrint->click();
        settle();
    }
    static int borders(frmLookLog* w, int col, int row) {
        return w->fpSpread1->model()->effectiveFormat(col, row).borders.value_or(0);
    }
    // The load is over: no notice, no hourglass.
    static void expectLoadOver() {
        EXPECT_EQ(frmLoading::instance(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

TEST_F(LogWindowTest, TheLabelOpensTheLogWithItsColumnsAndThirtyThreeBorderedRows) {
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("上机日志"));
    EXPECT_EQ(tabs(), QStringList{qs("上机日志")});
    EXPECT_EQ(w->Frame1->title(), qs("日志信息"));
    EXPECT_EQ(w->cmdSel->text(), qs("过滤(&S)"));
    EXPECT_EQ(w->cmdPrint->text(), qs("打印预览(&P)"));
    EXPECT_EQ(w->btnExit->text(), qs("关闭(F12)"));

    SpreadGrid* grid = w->fpSpread1;
    ASSERT_EQ(grid->maxCols(), 4);
    const char* headers[] = {"日期/时间", "用户名称", "操作", "状态"};
    const double widths[] = {16.12, 14.87, 45.85, 5.87};
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(grid->text(c, 0), qs(headers[c - 1]));
        EXPECT_DOUBLE_EQ(grid->colWidth(c), widths[c - 1]);
    }
    EXPECT_EQ(grid->maxRows(), 33);
    EXPECT_TRUE(listed(w).isEmpty());
    for (auto [col, row] : {std::pair{1, 1}, {4, 1}, {2, 17}, {1, 33}, {4, 33}})
        EXPECT_EQ(borders(w, col, row), BorderAll) << col << "," << row;
    EXPECT_TRUE(w->FilterBeginDate.isEmpty() && w->FilterEndDate.isEmpty() && w->FilterUserName.isEmpty() &&
                w->FilterOperation.isEmpty());
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
    expectLoadOver();
}

TEST_F(LogWindowTest, FortyRowsAreListedOldestFirstAndTheSameTimeKeepsTheStoredOrder) {
    QStringList expected;
    // Stored newest first, with three rows of the same second stored in the order 甲, 乙, 丙.
    for (int i = 40; i >= 4; --i)
        store(qs("c"),
              QDateTime(QDate(2009, 1, 1), QTime(0, 0)).addSecs(i * 60).toString(qs("yyyy-MM-dd HH:mm:ss")),
              qs("用户%1").arg(i), qs("操作%1").arg(i));
    for (const char* user : {"甲", "乙", "丙"})
        store(qs("c"), qs("2009-01-01 00:01:30"), qs(user), qs("同一时刻"));
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->fpSpread1->maxRows(), 40);
    const QStringList users = listed(w, 2);
    ASSERT_EQ(users.size(), 40);
    EXPECT_EQ(users.mid(0, 3), (QStringList{qs("甲"), qs("乙"), qs("丙")}));
    for (int i = 4; i <= 40; ++i)
        EXPECT_EQ(users[i - 1], qs("用户%1").arg(i));
    EXPECT_EQ(w->fpSpread1->text(1, 4), qs("2009-01-01 00:04:00"));
    EXPECT_EQ(w->fpSpread1->text(3, 40), qs("操作40"));
    EXPECT_EQ(w->fpSpread1->text(4, 40), qs("成功"));
    EXPECT_EQ(borders(w, 4, 40), BorderAll);
}

// Rows from outside may hold a Null, a number or an empty text where the log keeps texts: each is
// listed as its text, and a text listed again is the same text whatever kind it came as.
TEST_F(LogWindowTest, ValuesOfOtherKindsAreListedAsTheirTexts) {
    const QString insert = qs("INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, LOG_LogOp, "
                              "LOG_LogState) VALUES ('c', ?, ?, ?, ?)");
    execAdmin(insert, {qs("2009-01-01 00:00:01"), QVariant(), qs(""), 1});
    execAdmin(insert, {qs("2009-01-01 00:00:02"), 42, qs("结账"), qs("成功")});
    execAdmin(insert, {qs("2009-01-01 00:00:03"), qs("42"), qs("结账"), 1.5});
    execAdmin(insert, {qs("2009-01-01 00:00:04"), qs("42"), QVariant(), qs("成功")});
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    const SpreadGrid* g = w->fpSpread1;
    const auto row = [&](int r) {
        return QStringList{g->text(1, r), g->text(2, r), g->text(3, r), g->text(4, r)};
    };
    EXPECT_EQ(row(1), (QStringList{qs("2009-01-01 00:00:01"), QString(), QString(), qs("1")}));
    EXPECT_EQ(row(2), (QStringList{qs("2009-01-01 00:00:02"), qs("42"), qs("结账"), qs("成功")}));
    EXPECT_EQ(row(3), (QStringList{qs("2009-01-01 00:00:03"), qs("42"), qs("结账"), qs("1.5")}));
    EXPECT_EQ(row(4), (QStringList{qs("2009-01-01 00:00:04"), qs("42"), QString(), qs("成功")}));
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(LogWindowTest, TheLoadImportsTheUploadFolderUnderThePleaseWaitNotice) {
    store(qs("abc"), qs("2001-01-01 00:00:00"), qs("旧"), qs("旧的操作"));
    upload(qs("abc.dat"), qs("2008-4-10 10:05:12,张三,结账,成功\r\n无效的日期,张三,结账,成功\r\n"));
    bool noticeUp = false;
    seams->messages->onShow = [&](const TestSeams::ShownBox&) {
        noticeUp = frmLoading::instance() && frmLoading::instance()->isVisible() &&
                   frmLoading::instance()->Label1->text() == qs("正在生成日志.........");
    };
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(shownTexts(), QStringList{qs("更新数据库失败。程序发生内部错误！")});
    EXPECT_TRUE(noticeUp);
    EXPECT_EQ(listed(w), QStringList{qs("2008-04-10 10:05:12")});
    expectLoadOver();
}

// A box shown while the import goes on is in sight and answered with the normal pointer; the
// import then goes on to the end.
TEST_F(LogWindowTest, TheImportsBoxIsNotCoveredByTheNotice) {
    upload(qs("abc.dat"), qs("2008-4-10 10:05:12,张三,结账,成功\r\n无效的日期,张三,结账,成功\r\n"
                             "2008-4-11 09:00:00,李四,结账,成功\r\n"));
    frmLookLog* w = nullptr;
    const TestSeams::SeenBox seen = TestSeams::ShowForReal(*seams, [&] {
        w = logWindow();
        return 0;
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.labels, QStringList{qs("更新数据库失败。程序发生内部错误！")});
    EXPECT_TRUE(seen.above.isEmpty()) << seen.above.join(u' ').toStdString();
    EXPECT_FALSE(seen.busyPointer);
    EXPECT_EQ(seen.button, qs("确定"));
    ASSERT_TRUE(w);
    EXPECT_EQ(listed(w), (QStringList{qs("2008-04-10 10:05:12"), qs("2008-04-11 09:00:00")}));
    expectLoadOver();
}

TEST_F(LogWindowTest, EveryRowOfALongLogIsListedAndBordered) {
    storeMany(qs("c"), 40000);
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    SpreadGrid* grid = w->fpSpread1;
    EXPECT_EQ(grid->maxRows(), 40000);
    EXPECT_EQ(grid->text(1, 32768), qs("2009-01-01 09:06:07"));
    EXPECT_EQ(grid->text(3, 40000), qs("操作40000"));
    EXPECT_EQ(borders(w, 4, 40000), BorderAll);
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(LogWindowTest, ALogThatCannotBeReadIsReportedAndLeftWithoutBorders) {
    execAdmin(qs("DROP TABLE TBL_Log"));
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w) << "the window stays open";
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].title, ModCommon::AppTitle());
    EXPECT_EQ(seams->messages->shown[0].buttons(), Seams::OkOnly);
    EXPECT_EQ(w->fpSpread1->maxRows(), 33);
    EXPECT_EQ(borders(w, 1, 1), 0);
    expectLoadOver();
}

TEST_F(LogWindowTest, ShrinkingSnapsBackAndTheFrameAndButtonsFollowTheWindow) {
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    w->frame()->showNormal();
    w->frame()->resize(300, 200);
    settle();
    EXPECT_EQ(w->frame()->size(), QSize(8000 / 15, 6000 / 15));
    w->frame()->resize(900, 700);
    settle();
    EXPECT_EQ(w->Frame1->width(), 900 - 300 / 15);
    EXPECT_EQ(w->Frame1->height(), 700 - w->cmdPrint->height() - 1000 / 15);
    EXPECT_EQ(w->fpSpread1->width(), w->Frame1->width() - 2 * w->fpSpread1->x());
    EXPECT_EQ(w->fpSpread1->height(), w->Frame1->height() - 2 * w->fpSpread1->y());
    for (QPushButton* b : {w->cmdSel, w->cmdPrint, w->btnExit})
        EXPECT_EQ(b->y(), w->Frame1->y() + w->Frame1->height() + 100 / 15) << b->objectName().toStdString();
    EXPECT_TRUE(w->fpSpread1->reDraw());
}

TEST_F(LogWindowTest, F12ClosesTheWindow) {
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    QTest::keyClick(w->fpSpread1, Qt::Key_F12);
    settle();
    EXPECT_EQ(ChildForm::Instance<frmLookLog>(), nullptr);
    EXPECT_TRUE(tabs().isEmpty());
}

TEST_F(LogWindowTest, ThePrintoutTitlesEveryPageAndCountsThePagesAtTheFoot) {
    storeMany(qs("c"), 150);
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);

    const QString pdf = file(qs("log.pdf"));
    QPrinter& printer = printToPdf(pdf);
    PageSetup handed;
    int previews = 0;
    seams->dialogs->onExec = [&](QDialog* dialog) {
        auto* preview = qobject_cast<frmPrintPreview*>(dialog);
        if (!preview || preview->SheetPrint() != w->fpSpread1) return 0;
        ++previews;
        preview->Form_Load();
        handed = preview->SheetPrint()->pageSetup();
        preview->btnPrint_Click();
        preview->close();
        return 1;
    };
    w->cmdPrint->click();
    settle();
    printer.setOutputFileName(QString());

    ASSERT_EQ(previews, 1);
    EXPECT_EQ(handed.header, qs("/fn\"Arial\"/fz\"27\"/fb1/fi0/fu0/fk0/fs1/f1/c上机日志/n/n"));
    EXPECT_EQ(handed.footer, qs("/c第 /p 页，共 /pc 页"));
    EXPECT_EQ(handed.marginTop, 0.5 * 1440);
    EXPECT_EQ(handed.marginLeft, 0.3 * 1440);
    EXPECT_EQ(handed.marginRight, 0.2 * 1440);
    EXPECT_EQ(handed.marginBottom, 0.5 * 1440);
    EXPECT_FALSE(handed.printBorder);
    EXPECT_FALSE(handed.printColHeaders);
    EXPECT_FALSE(handed.printRowHeaders);
    EXPECT_TRUE(handed.printColor);

    const int pages = PdfReader::pages(pdf);
    ASSERT_GE(pages, 3);
    const QString text = PdfReader::text(pdf);
    EXPECT_EQ(text.count(PdfReader::asText(qs("上机日志"))), pages);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(PdfReader::asText(qs("第 %1 页，共 %2 页").arg(page).arg(pages))))
            << "page " << page;
    EXPECT_TRUE(text.contains(qs("操作150")));
    EXPECT_FALSE(text.contains(qs("用户名称"))) << "no column headers";
}

// Each row's date and time printed whole on its line, in the list's own size: every word stands
// inside the room of its column (a text cut by its column keeps its characters in the file, standing
// past the cut).
TEST_F(LogWindowTest, ThePrintoutPrintsEveryDateWithItsTimeAndNoValueCut) {
    for (int i = 0; i < 60; ++i)
        store(qs("c"), qs("2026-03-01 10:%1:30").arg(i, 2, 10, QChar(u'0')),
              qs("会计用户名称很长的会计%1").arg(i % 10),
              qs("删除账套[北京市某某科技有限公司二〇二五年账套]"));
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    const QString pdf = file(qs("log.pdf"));
    QPrinter& printer = printToPdf(pdf);
    printFromPreview(w);

    // The room of each printed column, in points: the cell less its margin of 2 pixels a side.
    Paginator layout(w->fpSpread1->printSource());
    layout.layout(printer);
    printer.setOutputFileName(QString());
    ASSERT_EQ(layout.pageArea(1).lastCol, 4) << "the four columns on one page";
    QList<QPair<double, double>> rooms;
    double x = w->fpSpread1->pageSetup().marginLeft / 20.0; // twips to points
    for (int c = 1; c <= 4; ++c) {
        const double width = layout.columnWidth(c) * 0.75;
        rooms << qMakePair(x + 1.5, x + width - 1.5);
        x += width;
    }
    const QList<PdfReader::Word> words = PdfReader::words(pdf);
    // The page numbers at the foot are in the list's font and size: so is a value printed whole, not
    // drawn smaller to fit a column too narrow for it.
    const QRegularExpression date(qs("^2026-03-01$")), time(qs("^10:\\d\\d:30$")), number(qs("^\\d+$"));
    double fullHeight = 0;
    for (const PdfReader::Word& word : words)
        if (word.page == 1 && number.match(word.text).hasMatch()) fullHeight = word.box.height();
    ASSERT_GT(fullHeight, 0);

    QMap<QPair<int, int>, QList<PdfReader::Word>> lines; // by page and line
    for (const PdfReader::Word& word : words)
        lines[{word.page, int(std::lround(word.box.top()))}] << word;
    int dated = 0;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        QList<PdfReader::Word> line = it.value();
        std::sort(line.begin(), line.end(),
                  [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
        if (!date.match(line[0].text).hasMatch()) continue;
        ++dated;
        ASSERT_GE(line.size(), 2);
        EXPECT_TRUE(time.match(line[1].text).hasMatch()) << line[1].text.toStdString();
        EXPECT_NEAR(line[1].box.height(), fullHeight, 0.01) << line[1].text.toStdString();
        for (const PdfReader::Word& word : line) {
            const auto room = std::find_if(rooms.begin(), rooms.end(), [&](const auto& r) {
                return word.box.left() >= r.first - 0.05 && word.box.left() < r.second;
            });
            ASSERT_NE(room, rooms.end()) << word.text.toStdString();
            EXPECT_LE(word.box.right(), room->second + 0.05) << word.text.toStdString() << " is cut";
        }
    }
    EXPECT_EQ(dated, 60);
}

// One operation far longer than its column: the printout stays two pages of all four columns, the
// columns growing only into the paper's free width, and the long text is printed whole, its last word
// inside the page.
TEST_F(LogWindowTest, OneLongOperationKeepsEveryColumnOnEachPageAndIsPrintedWhole) {
    const QString lastWord = qs("第六期凭证全部完成");
    const QString longOp = qs("凭证复核 ").repeated(12) + lastWord;
    ASSERT_EQ(longOp.size(), 69);
    storeMany(qs("c"), 99);
    store(qs("c"), qs("2009-01-01 00:00:50"), qs("用户9"), longOp);
    frmLookLog* w = logWindow();
    ASSERT_TRUE(w);
    const QString pdf = file(qs("log.pdf"));
    QPrinter& printer = printToPdf(pdf);
    printFromPreview(w);
    const double pageRight = printer.pageLayout().fullRect(QPageLayout::Point).width() -
                             w->fpSpread1->pageSetup().marginRight / 20.0;
    Paginator layout(w->fpSpread1->printSource());
    layout.layout(printer);
    printer.setOutputFileName(QString());
    const double tableLeft = w->fpSpread1->pageSetup().marginLeft / 20.0;
    double tableWidth = 0;
    for (int c = 1; c <= 4; ++c)
        tableWidth += layout.columnWidth(c) * 0.75;

    ASSERT_EQ(PdfReader::pages(pdf), 2);
    const QList<PdfReader::Word> words = PdfReader::words(pdf);
    const QRegularExpression columns[] = {
        QRegularExpression(qs("^2009-01-01$")), QRegularExpression(qs("^用户\\d$")),
        QRegularExpression(qs("^操作\\d+$")), QRegularExpression(qs("^成功$"))};
    for (int page = 1; page <= 2; ++page)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                                    [&](const PdfReader::Word& word) {
                                        return word.page == page && columns[c].match(word.text).hasMatch();
                                    }))
                << "page " << page << " column " << c + 1;
    const auto last = std::find_if(words.begin(), words.end(), [&](const PdfReader::Word& word) {
        return word.text == PdfReader::asText(lastWord);
    });
    ASSERT_NE(last, words.end()) << PdfReader::text(pdf).toStdString();
    EXPECT_LE(last->box.right(), pageRight + 0.05) << "the long text is cut";
    for (const PdfReader::Word& word : words) {
        EXPECT_LE(word.box.right(), pageRight + 0.05) << word.text.toStdString() << " runs off the paper";
        // The title stands centred over the columns.
        if (word.text == PdfReader::asText(qs("上机日志"))) {
            EXPECT_NEAR(word.box.center().x(), tableLeft + tableWidth / 2, 3) << "page " << word.page;
        }
    }
}

} // namespace
