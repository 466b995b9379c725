#include "core/Database.h"
#include "fieldwork/frmComDetail.h"
#include "frame/frmLoading.h"
#include "test_fieldwork_window_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <functional>

namespace {

using namespace FieldworkTesting;

class SelectDetailWindow : public FieldworkWindowFixture {
protected:
    // The window as the navigation label opens it: emptied.
    frmSelectDetail* openByLabel() {
        main->navigationLabel_Click(main->lblOutWork);
        settle();
        return ChildForm::Instance<frmSelectDetail>();
    }
    frmSelectDetail* searched(const QString& typed, int kind) {
        frmSelectDetail* w = ChildForm::Instance<frmSelectDetail>();
        if (!w) w = openByLabel();
        w->CmbComFlow->setCurrentIndex(kind);
        w->txtCompanyName->setText(typed);
        w->btnSelect->click();
        return w;
    }
    static QStringList listed(frmSelectDetail* w) {
        QStringList out;
        for (int r = 1; r <= w->fpSpread1->maxRows(); ++r)
            out << w->fpSpread1->text(1, r);
        return out;
    }
};

TEST_F(SelectDetailWindow, TheLabelOpensItEmptiedAfterTheLoadSearch) {
    storeNamed(C::ErrandKind, 1, qs("甲"));
    frmSelectDetail* w = openByLabel();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("外勤管理"));
    EXPECT_EQ(tabs(), QStringList{qs("外勤管理")});
    EXPECT_EQ(w->CmbComFlow->count(), 2);
    EXPECT_EQ(w->CmbComFlow->currentText(), qs("外勤代办事项"));
    EXPECT_EQ(w->Label2->text(), qs("代办事项："));
    EXPECT_EQ(w->fpSpread1->maxRows(), 0);
    EXPECT_FALSE(w->btnDel->isEnabled());
    EXPECT_EQ(w->SelectedRecordKey(), qs(""));
    EXPECT_TRUE(w->fpSpread1->colHidden(5));
    w->CmbComFlow->setCurrentIndex(C::ProcessKind);
    EXPECT_EQ(w->Label2->text(), qs("代办流程："));
    // A second click on the label empties the same window again.
    searched(QString(), C::ErrandKind);
    EXPECT_EQ(openByLabel(), w);
    EXPECT_EQ(w->fpSpread1->maxRows(), 0);
}

TEST_F(SelectDetailWindow, SearchCases) {
    for (int i = 0; i < 31; ++i)
        storeNamed(C::ErrandKind, 100 + i, qs("多") + QString::number(100 + i));
    storeNamed(C::ErrandKind, 1, qs("甲"));
    storeNamed(C::ProcessKind, 2, qs(" 甲"));
    struct Case {
        const char* typed;
        int kind;
        QStringList listed;
        const char* message; // a box shown, or nothing
        int pauses;          // "查询无结果。" notices
        const char* boxAfter;
    };
    const Case cases[] = {
        {"甲'", C::ErrandKind, {}, "查询条件不能有单引号", 0, ""},
        {" 甲", C::ErrandKind, {qs("甲")}, nullptr, 0, " 甲"},
        {" 甲", C::ProcessKind, {qs(" 甲")}, nullptr, 0, " 甲"},
        {"甲", C::ProcessKind, {}, nullptr, 1, ""},
        {"_甲", C::ProcessKind, {qs(" 甲")}, nullptr, 0, "_甲"},
        {"无", C::ErrandKind, {}, nullptr, 1, ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.typed);
        frmSelectDetail* w = searched(QString(), C::ErrandKind); // a full list first
        ASSERT_EQ(w->fpSpread1->maxRows(), 32);
        seams->messages->shown.clear();
        seams->clock->pauses.clear();
        searched(qs(t.typed), t.kind);
        if (t.message) {
            ASSERT_EQ(seams->messages->shown.size(), 1);
            EXPECT_EQ(seams->messages->shown[0].text, qs(t.message));
            // Refused: the list stays as it was.
            EXPECT_EQ(w->fpSpread1->maxRows(), 32);
            EXPECT_TRUE(w->btnDel->isEnabled());
        } else {
            EXPECT_TRUE(seams->messages->shown.isEmpty());
            EXPECT_EQ(listed(w), t.listed);
            EXPECT_EQ(w->btnDel->isEnabled(), !t.listed.isEmpty());
            EXPECT_EQ(w->SelectedRecordKey().isEmpty(), t.listed.isEmpty());
        }
        EXPECT_EQ(seams->clock->pauses, QList<int>(t.pauses, 1000));
        EXPECT_EQ(w->txtCompanyName->text(), qs(t.boxAfter));
        EXPECT_EQ(frmLoading::instance(), nullptr);
    }
}

// However many rows, the horizontal bar shows whenever the columns are wider than the list, and
// only then, and it reaches the last column and back to the first.
TEST_F(SelectDetailWindow, TheHorizontalScrollBarShowsWheneverTheColumnsAreWiderThanTheList) {
    frmSelectDetail* w = openByLabel();
    for (int i = 0; i < 40; ++i)
        storeNamed(C::ErrandKind, 100 + i, qs("长") + QString(40, u'名') + QString::number(i));
    storeNamed(C::ErrandKind, 1, qs("少"));
    QTableView* view = w->fpSpread1->view();
    QScrollBar* bar = view->horizontalScrollBar();
    const auto columnsWider = [&] {
        int sum = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c)) sum += view->columnWidth(c);
        return sum > view->viewport()->width();
    };
    for (const char* typed : {"少", "长", "少"}) {
        searched(qs(typed), C::ErrandKind);
        settle();
        EXPECT_EQ(bar->isVisible(), columnsWider()) << typed;
        EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }
    searched(qs("长"), C::ErrandKind);
    settle();
    ASSERT_EQ(w->fpSpread1->maxRows(), 40);
    ASSERT_TRUE(bar->isVisible());
    int last = view->model()->columnCount() - 1;
    while (last > 0 && view->isColumnHidden(last))
        --last;
    bar->setValue(bar->maximum());
    EXPECT_LE(view->columnViewportPosition(last) + view->columnWidth(last), view->viewport()->width() + 1);
    bar->setValue(bar->minimum());
    EXPECT_EQ(view->columnViewportPosition(0), 0);
}

TEST_F(SelectDetailWindow, DeleteAsksThenDeletesSearchesAgainAndSelectsTheFirstRow) {
    storeNamed(C::ErrandKind, 40000, qs("甲一"));
    storeNamed(C::ErrandKind, 40001, qs("甲二"));
    frmSelectDetail* w = searched(qs("甲"), C::ErrandKind);
    w->fpSpread1->setActiveCell(1, 2);
    ASSERT_EQ(w->SelectedRecordKey(), qs("40001"));

    seams->messages->answers = {Seams::AnswerCancel};
    press(w, Qt::Key_F4);
    EXPECT_EQ(countOf(C::ErrandKind), 2);

    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerOk, Seams::AnswerOk};
    press(w->txtCompanyName, Qt::Key_F4);
    EXPECT_EQ(countOf(C::ErrandKind), 1);
    ASSERT_EQ(seams->messages->shown.size(), 2);
    EXPECT_EQ(seams->messages->shown[1].text, qs("删除数据成功 "));
    EXPECT_EQ(listed(w), QStringList{qs("甲一")});
    EXPECT_EQ(w->SelectedRecordKey(), qs("40000"));
    EXPECT_EQ(w->fpSpread1->activeRow(), 1);
}

// Delete, Enter and double-click act on the row the user sees highlighted, however he moved there.
TEST_F(SelectDetailWindow, TheCommandsActOnTheHighlightedRowHoweverItMoved) {
    for (int k = 1; k <= 40; ++k)
        storeNamed(C::ErrandKind, 100 + k, qs("甲") + QString::number(k).rightJustified(2, QLatin1Char('0')));
    QStringList opened;
    frmSelectDetail::RegisterEditor(C::ErrandKind, {{}, {}, [&] { opened << qs("open"); }});
    frmSelectDetail* w = searched(QString(), C::ErrandKind);
    w->frame()->showNormal();
    settle();
    QTableView* v = w->fpSpread1->view();
    const auto rowAt = [&](int row) {
        v->scrollTo(w->fpSpread1->model()->index(row - 1, 0));
        return v->visualRect(w->fpSpread1->model()->index(row - 1, 0)).center();
    };
    const auto keyOf = [&](int row) { return w->fpSpread1->text(C::KeyColumn, row); };
    const auto highlighted = [&] {
        const QModelIndexList rows = v->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows[0].row() + 1 : 0;
    };

    struct Case {
        const char* label;
        std::function<void()> move;
        int row; // the row then highlighted; -1 a page down from the first
    };
    const Case cases[] = {
        {"click, down twice",
         [&] {
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowAt(1));
             press(v, Qt::Key_Down);
             press(v, Qt::Key_Down);
         },
         3},
        {"up", [&] { press(v, Qt::Key_Up); }, 2},
        {"end", [&] { press(v, Qt::Key_End); }, 40},
        {"home", [&] { press(v, Qt::Key_Home); }, 1},
        {"page down", [&] { press(v, Qt::Key_PageDown); }, -1},
        {"click on a row", [&] { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowAt(6)); }, 6},
        {"drag",
         [&] {
             QTest::mousePress(v->viewport(), Qt::LeftButton, {}, rowAt(2));
             const QPoint to = rowAt(4);
             QMouseEvent drag(QEvent::MouseMove, to, v->viewport()->mapToGlobal(to), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(v->viewport(), &drag);
             QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, to);
         },
         4},
        {"the header clicked",
         [&] {
             QHeaderView* header = v->horizontalHeader();
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
         },
         4},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.label);
        t.move();
        settle();
        const int row = w->fpSpread1->activeRow();
        if (t.row >= 0)
            EXPECT_EQ(row, t.row);
        else
            EXPECT_GT(row, 3);
        EXPECT_EQ(highlighted(), row);
        EXPECT_EQ(w->SelectedRecordKey(), keyOf(row));
        // Enter opens the highlighted record.
        opened.clear();
        press(v, Qt::Key_Return);
        EXPECT_EQ(opened, QStringList{qs("open")});
        EXPECT_EQ(w->EditRecordKey(), keyOf(row));
        w->frame()->showNormal();
        settle();
    }

    // A double-click opens the row double-clicked, which is then the highlighted one.
    opened.clear();
    // A real double-click: a press and release, then the double-click's own event.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowAt(9));
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, rowAt(9));
    settle();
    EXPECT_EQ(opened, QStringList{qs("open")});
    EXPECT_EQ(w->EditRecordKey(), keyOf(9));
    EXPECT_EQ(w->SelectedRecordKey(), keyOf(9));
    w->frame()->showNormal();
    settle();

    // As the user met it: row 1 clicked, Down twice, F4 and OK delete the record of row 3.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowAt(1));
    press(v, Qt::Key_Down);
    press(v, Qt::Key_Down);
    seams->messages->answers = {Seams::AnswerOk, Seams::AnswerOk};
    press(v, Qt::Key_F4);
    EXPECT_EQ(countOf(C::ErrandKind), 39);
    EXPECT_EQ(queryAdmin(qs("SELECT FCD_AutoNumber FROM TBL_For_Com_Detail WHERE FCD_AutoNumber < 105 "
                            "ORDER BY FCD_AutoNumber")),
              (QVariantList{101, 102, 104}));
    // The list is searched again, its first row highlighted and selected.
    EXPECT_EQ(w->fpSpread1->activeRow(), 1);
    EXPECT_EQ(highlighted(), 1);
    EXPECT_EQ(w->SelectedRecordKey(), qs("101"));
}

TEST_F(SelectDetailWindow, AChangedKindNeverReachesTheOtherTable) {
    storeNamed(C::ErrandKind, 7, qs("甲"));
    storeNamed(C::ProcessKind, 7, qs("乙"));
    int errandOpens = 0, processOpens = 0;
    frmSelectDetail::RegisterEditor(C::ErrandKind, {{}, {}, [&] { ++errandOpens; }});
    frmSelectDetail::RegisterEditor(C::ProcessKind, {{}, {}, [&] { ++processOpens; }});

    frmSelectDetail* w = searched(QString(), C::ErrandKind);
    w->CmbComFlow->setCurrentIndex(C::ProcessKind);
    EXPECT_EQ(listed(w), QStringList{qs("甲")});

    w->fpSpread1_DblClick(1, 1);
    EXPECT_EQ(w->EditRecordKey(), qs("7"));
    EXPECT_EQ(errandOpens, 1);
    EXPECT_EQ(processOpens, 0);
    EXPECT_TRUE(w->isMinimizedChild());

    storeNamed(C::ErrandKind, 8, qs("甲二"));
    seams->messages->answers = {Seams::AnswerOk, Seams::AnswerOk};
    w->btnDel_Click();
    EXPECT_EQ(countOf(C::ErrandKind), 1);
    EXPECT_EQ(countOf(C::ProcessKind), 1);
    // The list is made again for its own kind, and the kind box and its label name it.
    EXPECT_EQ(listed(w), QStringList{qs("甲二")});
    EXPECT_EQ(w->ListKind(), C::ErrandKind);
    EXPECT_EQ(w->CmbComFlow->currentIndex(), C::ErrandKind);
    EXPECT_EQ(w->Label2->text(), qs("代办事项："));
}

TEST_F(SelectDetailWindow, DoubleClickAndNewOpenTheEditorOfTheirKind) {
    storeNamed(C::ProcessKind, 9, qs("乙"));
    QStringList calls;
    frmSelectDetail::RegisterEditor(
        C::ProcessKind,
        {[&] { calls << qs("clear"); }, [&] { calls << qs("show"); }, [&] { calls << qs("max"); }});
    frmSelectDetail* w = searched(QString(), C::ProcessKind);
    w->fpSpread1_DblClick(1, 0);
    EXPECT_TRUE(calls.isEmpty());
    w->fpSpread1_DblClick(1, 1);
    EXPECT_EQ(calls, QStringList{qs("max")});
    EXPECT_EQ(w->EditRecordKey(), qs("9"));

    // With the editor open, a double-click has it load the record, and F2 starts it empty.
    ModTabManager::AddTab(qs("外勤代办流程维护界面"));
    calls.clear();
    w->fpSpread1_DblClick(1, 1);
    EXPECT_EQ(calls, (QStringList{qs("max"), qs("show")}));
    calls.clear();
    w->frame()->showNormal();
    settle();
    press(w, Qt::Key_F2);
    EXPECT_EQ(w->EditRecordKey(), qs(""));
    EXPECT_EQ(calls, (QStringList{qs("clear"), qs("show"), qs("max")}));
    ModTabManager::RemoveTab(qs("外勤代办流程维护界面"));
}

TEST_F(SelectDetailWindow, WithoutTheBusinessDatabaseTheListIsEmptied) {
    storeNamed(C::ErrandKind, 1, qs("甲"));
    frmSelectDetail* w = searched(QString(), C::ErrandKind);
    ASSERT_EQ(w->fpSpread1->maxRows(), 1);
    Database::CloseDatabase();
    ASSERT_TRUE(QFile::remove(file(qs("DB/Admin.zov"))));
    seams->messages->shown.clear();
    searched(QString(), C::ErrandKind);
    EXPECT_EQ(w->fpSpread1->maxRows(), 0);
    EXPECT_FALSE(w->btnDel->isEnabled());
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, qs("数据库连接错误。"));
    EXPECT_TRUE(seams->process->exits.isEmpty());
    EXPECT_EQ(ChildForm::Instance<frmSelectDetail>(), w);
}

TEST_F(SelectDetailWindow, ResizeKeepsTheMinimumAndStretchesTheList) {
    frmSelectDetail* w = openByLabel();
    w->frame()->resize(300, 200);
    settle();
    EXPECT_EQ(w->frame()->width(), 11000 / 15);
    EXPECT_EQ(w->frame()->height(), 6000 / 15);
    w->frame()->resize(900, 600);
    settle();
    const int listLeft = 270 / 15, listTop = 1350 / 15;
    EXPECT_EQ(w->fpSpread1->width(), w->width() - 2 * listLeft);
    EXPECT_EQ(w->fpSpread1->height(), w->height() - 2 * listTop + 40);
    EXPECT_EQ(w->btnDel->y(), (listTop * 15 + w->fpSpread1->height() * 15 + 250) / 15);
    EXPECT_EQ(w->Frame2->width(), w->Frame1->width());
    EXPECT_EQ(w->CmbComFlow->width(), w->txtCompanyName->width());

    press(w, Qt::Key_F12);
    EXPECT_EQ(ChildForm::Instance<frmSelectDetail>(), nullptr);
    EXPECT_TRUE(tabs().isEmpty());
}

} // namespace

namespace {

// The editor minimised the query window; closing the editor brings it back with the keyboard focus
// in one of its controls, so its command keys work at once, as typing does.
TEST_F(SelectDetailWindow, AfterTheEditorClosesTheQueryWindowsKeysWorkAgain) {
    frmSelectDetail* w = openByLabel();
    QTest::keyClick(w->txtCompanyName, Qt::Key_F2);
    settle();
    RecordEditorForm* editor = ChildForm::Instance<frmComDetail>();
    ASSERT_TRUE(editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    settle();
    ASSERT_FALSE(ChildForm::Instance<frmComDetail>());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(w->isAncestorOf(focus)) << focus->metaObject()->className();
    QTest::keyClick(focus, Qt::Key_F12);
    settle();
    EXPECT_FALSE(ChildForm::Instance<frmSelectDetail>());
}

} // namespace
