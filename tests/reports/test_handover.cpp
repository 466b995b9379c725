#include "PdfReader.h"
#include "core/Database.h"
#include "reports/HandoverData.h"
#include "sheet/frmPrintPreview.h"
#include "test_handover_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <vector>

namespace {

using namespace HandoverTesting;
namespace H = HandoverSheet;

// The form as the agency uses it: the texts of each row (c1 to c4) and its height.
struct FormRow {
    std::vector<const char*> texts;
    double height;
};
const std::vector<FormRow>& form() {
    static const std::vector<FormRow> rows = {
        {{"会计代理公司名称", "", "", ""}, 28.85},
        {{"2008年会计档案交接记录", "", "", ""}, 16.8},
        {{"2008年4月10日", "", "", ""}, 16.8},
        {{"客户名称:", "", "", ""}, 16.1},
        {{"序号", "会计档案名称", "数量", "备注"}, 16.1},
        {{"1", "总分类账", "", ""}, 14.7},
        {{"2", "现金日记账", "", ""}, 14},
        {{"3", "银行存款日记账", "", ""}, 14.7},
        {{"4", "明细分类账汇总", "", ""}, 14.7},
        {{"5", "会计报表", "", ""}, 16.1},
        {{"6", "纳税申报表", "", ""}, 16.8},
        {{"7", "增值税进项抵扣联", "", ""}, 16.8},
        {{"8", "综合申报密码", "", ""}, 16.1},
        {{"9", "个人所得税明细申报密码", "", ""}, 17.5},
        {{"10", "IC卡", "", ""}, 17.5},
        {{"11", "安装盘", "", ""}, 17.5},
        {{"12", "录入器", "", ""}, 16.1},
        {{"13", "", "", ""}, 16.8},
        {{"记账凭证", "数量", "记账凭证", "数量"}, 17.5},
        {{"一月", "", "七月", ""}, 15.4},
        {{"二月", "", "八月", ""}, 15.4},
        {{"三月", "", "九月", ""}, 18.9},
        {{"四月", "", "十月", ""}, 16.8},
        {{"五月", "", "十一月", ""}, 17.5},
        {{"六月", "", "十二月", ""}, 16.1},
        {{"移交人:", "", "接交人:", ""}, 16.1},
        {{"", "", "", ""}, 14},
        {{"本表一式两份：公司一份、客户一份，双方须妥善保存。", "", "", ""}, 18.9},
    };
    return rows;
}
const QString ClosingNote = qs("本表一式两份：公司一份、客户一份，双方须妥善保存。");

class HandoverSheetWindow : public HandoverFixture {
protected:
    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(target, key, mods);
        settle();
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    void type(frmPrintAssociateLst* w, const QString& text) {
        w->txtWrapName->setFocus();
        w->txtWrapName->setText(text);
        settle();
    }
    static QStringList listed(frmPrintAssociateLst* w) {
        QStringList out;
        for (int i = 0; i < w->lstWrapName->count(); ++i)
            out << w->lstWrapName->item(i)->text();
        return out;
    }
};

TEST_F(HandoverSheetWindow, TheLabelOpensTheFormWithItsControls) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("客户交接单"));
    EXPECT_TRUE(tabs().contains(qs("客户交接单")));
    EXPECT_EQ(w->frameMain->title(), qs("会计交接单"));
    EXPECT_EQ(w->lblWrapName->text(), qs("账套名称："));
    EXPECT_FALSE(w->lstWrapName->isVisible());
    const std::vector<std::tuple<QPushButton*, const char*, const char*>> buttons = {
        {w->cmdSubmit, "确定(&N)", ""},
        {w->cmdNew, "插行(F9)", "在当前行插入定义"},
        {w->cmdRemove, "删行(F10)", "删除当前行定义"},
        {w->cmdPrint, "打印预览(&P)", ""},
        {w->cmdCopyData, "复制数据到Excel(&W)", ""},
        {w->cmdExit, "关闭(F12)", "关闭本窗口"},
    };
    for (const auto& [button, caption, tip] : buttons) {
        EXPECT_EQ(button->text(), qs(caption));
        EXPECT_EQ(button->toolTip(), qs(tip)) << caption;
    }
    // A second click on the label brings the same window back.
    EXPECT_EQ(openSheet(), w);
    EXPECT_EQ(tabs().count(qs("客户交接单")), 1);
}

TEST_F(HandoverSheetWindow, TheSheetIsTheFormRowByRow) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    const SpreadGrid& g = *w->Worksheet;
    ASSERT_EQ(g.maxRows(), 28);
    ASSERT_EQ(g.maxCols(), 4);
    for (int r = 1; r <= 28; ++r) {
        SCOPED_TRACE(r);
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(g.text(c, r), qs(form()[r - 1].texts[c - 1])) << "column " << c;
        EXPECT_NEAR(g.rowHeight(r), form()[r - 1].height, 1e-4);
    }
    const double widths[] = {14.25, 25.25, 19.75, 21.87};
    for (int c = 1; c <= 4; ++c)
        EXPECT_NEAR(g.colWidth(c), widths[c - 1], 1e-4);
    QList<CellSpan> spans = g.model()->spans();
    std::sort(spans.begin(), spans.end(), [](const CellSpan& a, const CellSpan& b) { return a.row < b.row; });
    const QList<CellSpan> expected = {{1, 1, 4, 1}, {1, 2, 4, 1}, {1, 3, 4, 1}, {2, 4, 3, 1}, {1, 28, 4, 1}};
    EXPECT_EQ(spans, expected);
    EXPECT_FALSE(g.colHeadersShown());
    EXPECT_FALSE(g.rowHeadersShown());
}

TEST_F(HandoverSheetWindow, TheHeadCarriesTheAgencyTheYearAndTodayWithoutLeadingZeros) {
    addAgency(qs("北京长城代理记账有限公司"));
    seams->clock->current = QDateTime(QDate(2009, 6, 5), QTime(9, 0));
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    const SpreadGrid& g = *w->Worksheet;
    EXPECT_EQ(g.text(1, 1), qs("北京长城代理记账有限公司"));
    EXPECT_EQ(g.text(1, 2), qs("2009年会计档案交接记录"));
    EXPECT_EQ(g.text(1, 3), qs("2009年6月5日"));
    const CellFormat head = g.model()->effectiveFormat(1, 1);
    EXPECT_EQ(head.fontSize, 16);
    EXPECT_EQ(head.bold, true);
    for (int r = 2; r <= 28; ++r)
        for (int c = 1; c <= 4; ++c) {
            const CellFormat f = g.model()->effectiveFormat(c, r);
            EXPECT_EQ(f.fontSize, 10) << r << "," << c;
            EXPECT_EQ(f.hAlign, int(Qt::AlignHCenter)) << r << "," << c;
        }
    // The title may be edited in place; the account-set name only comes through the name box.
    for (int c = 1; c <= 4; ++c) {
        EXPECT_FALSE(g.lock(c, 2));
        EXPECT_TRUE(g.lock(c, 4));
    }
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(Database::SharedConnection()->isOpen() == false);
}

TEST_F(HandoverSheetWindow, WithoutAnAgencyRowTheFormKeepsItsOwnHead) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    const SpreadGrid& g = *w->Worksheet;
    EXPECT_EQ(g.text(1, 1), qs("会计代理公司名称"));
    EXPECT_EQ(g.text(1, 2), qs("2008年会计档案交接记录"));
    EXPECT_EQ(g.text(1, 3), qs("2008年4月10日"));
    EXPECT_FALSE(g.model()->effectiveFormat(1, 1).bold.value_or(false));
    const std::optional<double> plain = g.model()->sheetFormat().fontSize;
    EXPECT_EQ(g.model()->effectiveFormat(1, 1).fontSize, plain);
    EXPECT_EQ(g.model()->effectiveFormat(2, 10).fontSize, plain);
    EXPECT_FALSE(g.lock(2, 4));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(HandoverSheetWindow, AnUnreadableAgencyTableIsAnInternalErrorAndTheFormStays) {
    execAdmin(qs("DROP TABLE TBL_ProxyCompInfo"));
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_EQ(w->Worksheet->text(1, 1), qs("会计代理公司名称"));
}

TEST(HandoverSheetTexts, TitleAndDateOfTheDay) {
    const std::vector<std::tuple<QDate, const char*, const char*>> cases = {
        {QDate(2009, 6, 5), "2009年会计档案交接记录", "2009年6月5日"},
        {QDate(2010, 12, 31), "2010年会计档案交接记录", "2010年12月31日"},
        {QDate(2011, 1, 10), "2011年会计档案交接记录", "2011年1月10日"},
    };
    for (const auto& [day, title, date] : cases) {
        EXPECT_EQ(H::TitleText(day), qs(title));
        EXPECT_EQ(H::DateText(day), qs(date));
    }
}

// --- item rows ---

TEST_F(HandoverSheetWindow, ItemRowsByKeyOnRelease) {
    enum Step { F9, F10, ShiftF9, CtrlF10, F9PressOnly };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int rows;
        std::vector<std::pair<int, const char*>> column1; // row, text of column 1
    };
    const std::vector<Case> cases = {
        {"two added", {F9, F9}, 30, {{18, "13"}, {19, "14"}, {20, "15"}, {21, "记账凭证"}, {28, "移交人:"}}},
        {"none to remove", {F10}, 28, {{18, "13"}, {19, "记账凭证"}}},
        {"two added, one removed", {F9, F9, F10}, 29, {{19, "14"}, {20, "记账凭证"}}},
        {"with Shift", {ShiftF9}, 28, {{19, "记账凭证"}}},
        {"with Ctrl", {F9, CtrlF10}, 29, {{19, "14"}}},
        {"pressed, not released", {F9PressOnly}, 28, {{19, "记账凭证"}}},
        {"more removed than added", {F9, F10, F10, F10}, 28, {{18, "13"}, {19, "记账凭证"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmPrintAssociateLst* w = openSheet();
        ASSERT_TRUE(w);
        QWidget* target = w->Worksheet->view();
        target->setFocus();
        for (Step s : c.steps) {
            switch (s) {
            case F9:
                press(target, Qt::Key_F9);
                break;
            case F10:
                press(target, Qt::Key_F10);
                break;
            case ShiftF9:
                press(target, Qt::Key_F9, Qt::ShiftModifier);
                break;
            case CtrlF10:
                press(target, Qt::Key_F10, Qt::ControlModifier);
                break;
            case F9PressOnly:
                QTest::keyPress(target, Qt::Key_F9);
                settle();
                break;
            }
        }
        const SpreadGrid& g = *w->Worksheet;
        ASSERT_EQ(g.maxRows(), c.rows);
        for (const auto& [row, text] : c.column1)
            EXPECT_EQ(g.text(1, row), qs(text)) << "row " << row;
        // The foot always takes the last ten rows.
        EXPECT_EQ(g.text(1, c.rows), ClosingNote);
        EXPECT_EQ(g.text(1, c.rows - 9), qs("记账凭证"));
        EXPECT_TRUE(g.model()->spanAt(4, c.rows) != nullptr) << "the closing note keeps its span";
        for (int row = 19; row <= c.rows - 10; ++row) {
            EXPECT_EQ(g.text(1, row), QString::number(row - 5));
            EXPECT_NEAR(g.rowHeight(row), 16.8, 1e-4);
            for (int col = 2; col <= 4; ++col) {
                EXPECT_TRUE(g.text(col, row).isEmpty());
                EXPECT_EQ(g.model()->effectiveFormat(col, row).hAlign, int(Qt::AlignHCenter));
            }
        }
        ASSERT_TRUE(w->Unload());
        settle();
    }
}

TEST_F(HandoverSheetWindow, RemovingTakesTheLastAddedRowWhicheverCellIsSelected) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    SpreadGrid& g = *w->Worksheet;
    w->cmdNew_Click();
    w->cmdNew_Click();
    g.setText(2, 19, qs("第十四项"));
    g.setText(2, 20, qs("第十五项"));
    g.setActiveCell(2, 7);
    w->cmdRemove_Click();
    EXPECT_EQ(g.maxRows(), 29);
    EXPECT_EQ(g.text(2, 19), qs("第十四项"));
    EXPECT_EQ(g.text(2, 7), qs("现金日记账"));
    EXPECT_EQ(g.text(1, 20), qs("记账凭证"));
}

// --- the name box ---

TEST_F(HandoverSheetWindow, SuggestionsListEveryNameContainingTheText) {
    addWorkload(qs("张会计"), qs("甲公司"));
    addWorkload(qs("张会计"), qs("甲公司"), 2);
    addWorkload(qs("李会计"), qs("乙有限公司"));
    addWorkload(qs("李会计"), qs("丙商行"));
    addWorkload(qs("李会计"), qs("百分之100%"));
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    type(w, qs("公司"));
    EXPECT_TRUE(w->lstWrapName->isVisible());
    QStringList names = listed(w);
    names.sort();
    EXPECT_EQ(names, (QStringList{qs("乙有限公司"), qs("甲公司")}));
    // Wildcards typed are taken as they are.
    type(w, qs("0%"));
    EXPECT_EQ(listed(w), QStringList{qs("百分之100%")});
    type(w, qs("_"));
    EXPECT_FALSE(w->lstWrapName->isVisible());
    type(w, qs("无此名"));
    EXPECT_FALSE(w->lstWrapName->isVisible());
    type(w, qs("公司"));
    type(w, QString());
    EXPECT_FALSE(w->lstWrapName->isVisible());
    EXPECT_EQ(w->lstWrapName->count(), 0);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    EXPECT_FALSE(Database::SharedConnection()->isOpen());
}

TEST_F(HandoverSheetWindow, DownEnterAndDoubleClickTakeASuggestion) {
    addWorkload(qs("张会计"), qs("甲公司"));
    addWorkload(qs("李会计"), qs("乙公司"));
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    type(w, qs("公司"));
    ASSERT_TRUE(w->lstWrapName->isVisible());
    press(w->txtWrapName, Qt::Key_Down);
    EXPECT_EQ(focus(), w->lstWrapName);
    EXPECT_EQ(w->lstWrapName->currentRow(), 0);
    const QString second = w->lstWrapName->item(1)->text();
    press(w->lstWrapName, Qt::Key_Down);
    press(w->lstWrapName, Qt::Key_Return);
    EXPECT_EQ(w->txtWrapName->text(), second);
    EXPECT_FALSE(w->lstWrapName->isVisible());
    EXPECT_EQ(focus(), w->txtWrapName);

    type(w, qs("公司"));
    ASSERT_TRUE(w->lstWrapName->isVisible());
    QListWidgetItem* first = w->lstWrapName->item(0);
    const QString firstName = first->text();
    const QRect at = w->lstWrapName->visualItemRect(first);
    QTest::mouseClick(w->lstWrapName->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_TRUE(w->lstWrapName->isVisible()) << "the click into the list keeps it";
    QTest::mouseDClick(w->lstWrapName->viewport(), Qt::LeftButton, {}, at.center());
    settle();
    EXPECT_EQ(w->txtWrapName->text(), firstName);
    EXPECT_FALSE(w->lstWrapName->isVisible());
    EXPECT_EQ(focus(), w->cmdSubmit);
}

TEST_F(HandoverSheetWindow, LeavingTheNameBoxOrTheListHidesTheSuggestions) {
    addWorkload(qs("张会计"), qs("甲公司"));
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    type(w, qs("公司"));
    ASSERT_TRUE(w->lstWrapName->isVisible());
    w->Worksheet->view()->setFocus();
    settle();
    EXPECT_FALSE(w->lstWrapName->isVisible());

    type(w, qs("甲"));
    press(w->txtWrapName, Qt::Key_Down);
    ASSERT_EQ(focus(), w->lstWrapName);
    w->cmdExit->setFocus();
    settle();
    EXPECT_FALSE(w->lstWrapName->isVisible());
    EXPECT_EQ(w->lstWrapName->count(), 0);
}

TEST_F(HandoverSheetWindow, ConfirmingAKnownNameFillsTheClientRow) {
    addWorkload(qs("张会计"), qs("O'Brien 账套"));
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    type(w, qs("O'Br"));
    EXPECT_EQ(listed(w), QStringList{qs("O'Brien 账套")});
    type(w, qs("o'brien 账套")); // letter case aside, as names were always compared
    w->cmdSubmit_Click();
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(w->Worksheet->text(2, 4), qs("o'brien 账套"));
    EXPECT_FALSE(Database::SharedConnection()->isOpen());
}

TEST_F(HandoverSheetWindow, AnUnknownNameIsAskedAbout) {
    for (const int answer : {Seams::AnswerNo, Seams::AnswerYes}) {
        SCOPED_TRACE(answer);
        seams->messages->shown.clear();
        seams->messages->answers = {answer};
        frmPrintAssociateLst* w = openSheet();
        ASSERT_TRUE(w);
        type(w, qs("新客户"));
        w->cmdSubmit->setFocus();
        w->cmdSubmit->click();
        settle();
        ASSERT_EQ(seams->messages->shown.size(), 1);
        const TestSeams::ShownBox& box = seams->messages->shown[0];
        EXPECT_EQ(box.text, qs("账套名称不存在，是否继续？"));
        EXPECT_EQ(box.title, qs("提示信息"));
        EXPECT_EQ(box.style, Seams::YesNo);
        if (answer == Seams::AnswerNo) {
            EXPECT_TRUE(w->Worksheet->text(2, 4).isEmpty());
            EXPECT_EQ(focus(), w->txtWrapName);
        } else {
            EXPECT_EQ(w->Worksheet->text(2, 4), qs("新客户"));
        }
        ASSERT_TRUE(w->Unload());
        settle();
    }
}

TEST_F(HandoverSheetWindow, ANameCheckThatCannotRunIsAnInternalError) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    execAdmin(qs("DROP TABLE TBL_Accountant_Stat"));
    type(w, qs("甲"));
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_FALSE(w->lstWrapName->isVisible());
    seams->messages->shown.clear();
    w->cmdSubmit_Click();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_TRUE(w->Worksheet->text(2, 4).isEmpty());
}

// --- keys and size ---

TEST_F(HandoverSheetWindow, EnterMovesOnOutsideTheSheetAndF12ReleasedHereCloses) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    w->txtWrapName->setFocus();
    press(w->txtWrapName, Qt::Key_Return);
    EXPECT_EQ(focus(), w->cmdSubmit);
    w->Worksheet->setActiveCell(2, 6);
    w->Worksheet->view()->setFocus();
    press(w->Worksheet->view(), Qt::Key_Return);
    EXPECT_TRUE(w->Worksheet->isAncestorOf(focus())) << "Enter stays the sheet's own";

    press(w->Worksheet->view(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(ChildForm::Instance<frmPrintAssociateLst>());
    // F12 closing the preview: its release comes to the sheet, which stays.
    w->cmdPrint_Click();
    settle();
    // Closing deletes the preview, so it is held by a guarded pointer.
    QPointer<frmPrintPreview> preview = main->findChild<frmPrintPreview*>();
    ASSERT_TRUE(preview);
    QTest::keyPress(preview, Qt::Key_F12);
    settle();
    EXPECT_TRUE(!preview || !preview->isVisible());
    QTest::keyRelease(w->Worksheet->view(), Qt::Key_F12);
    settle();
    EXPECT_TRUE(ChildForm::Instance<frmPrintAssociateLst>());
    press(w->Worksheet->view(), Qt::Key_F12);
    EXPECT_FALSE(ChildForm::Instance<frmPrintAssociateLst>());
    EXPECT_FALSE(tabs().contains(qs("客户交接单")));
}

TEST_F(HandoverSheetWindow, ResizingKeepsTheMinimumAndTheSheetAndButtonsFollow) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    w->frame()->showNormal();
    w->frame()->resize(300, 200);
    settle();
    EXPECT_EQ(w->frame()->width(), 8000 / 15);
    EXPECT_EQ(w->frame()->height(), 6000 / 15);
    w->frame()->resize(900, 800);
    settle();
    EXPECT_EQ(w->frameMain->size(), w->size());
    EXPECT_EQ(w->Worksheet->width(), w->width() - 1000 / 15);
    EXPECT_EQ(w->Worksheet->height(), w->height() - 2100 / 15);
    const int top = w->Worksheet->y() + w->Worksheet->height() + 100 / 15;
    for (QPushButton* b : {w->cmdNew, w->cmdRemove, w->cmdPrint, w->cmdCopyData, w->cmdExit})
        EXPECT_EQ(b->y(), top) << b->objectName().toStdString();
}

TEST_F(HandoverSheetWindow, TheMouseOverTheSheetOrItsClosingResetsTheHighlightedLabel) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    ModMenuFocus::HighlightMenuLabel(main->lblWorkAmount);
    QTest::mouseMove(w->frameMain, QPoint(5, w->frameMain->height() - 5));
    settle();
    EXPECT_EQ(ModMenuFocus::HoverLabel(), nullptr);
    ModMenuFocus::HighlightMenuLabel(main->lblWorkAmount);
    w->cmdExit_Click();
    settle();
    EXPECT_EQ(ModMenuFocus::HoverLabel(), nullptr);
}

// --- the printout ---

TEST_F(HandoverSheetWindow, ThePreviewStaysOpenBesideTheSheetAndPrintsItsHead) {
    addAgency(qs("北京长城代理记账有限公司"));
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    w->cmdPrint_Click();
    settle();
    frmPrintPreview* preview = main->findChild<frmPrintPreview*>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->SheetPrint(), w->Worksheet);
    const PageSetup& page = w->Worksheet->pageSetup();
    EXPECT_DOUBLE_EQ(page.marginTop, 1.1 * 1440);
    EXPECT_DOUBLE_EQ(page.marginLeft, 0.5 * 1440);
    EXPECT_DOUBLE_EQ(page.marginRight, 0.3 * 1440);
    EXPECT_DOUBLE_EQ(page.marginBottom, 0.9 * 1440);
    // Print options stay as the grid has them.
    EXPECT_TRUE(page.printGrid);
    EXPECT_TRUE(page.header.isEmpty());

    preview->btnPrint_Click();
    EXPECT_TRUE(shownTexts().contains(qs("打印结束。"))) << shownTexts().join(u'|').toStdString();
    QString text = PdfReader::text(pdf);
    text.remove(QRegularExpression(qs("\\s")));
    EXPECT_TRUE(text.contains(qs("北京长城代理记账有限公司"))) << text.toStdString();
    EXPECT_TRUE(text.contains(qs("会计档案交接记录"))) << text.toStdString();
    preview->close();
    settle();
}

} // namespace
