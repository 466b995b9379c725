#include "core/Database.h"
#include "test_user_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>

namespace {

using namespace UserTesting;

class UserList : public UserWindowFixture {
protected:
    void search(const QString& name, int authority) {
        list()->txtUsrName->setText(name);
        list()->cmbUsrAuth->setCurrentIndex(authority);
        list()->cmdSearch->click();
    }
    QStringList boxes() const { return shownTexts(); }
};

TEST_F(UserList, TheLabelOpensTheListOfDisplayedUsers) {
    const int wang = addUser(qs("王外勤"), ClsUser::FieldStaff, true, qs("跑腿"));
    addUser(qs("隐藏"), ClsUser::FieldStaff, false);
    logOnAs(boss);
    frmUserList* w = list();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("用户管理"));
    EXPECT_EQ(tabs(), QStringList{qs("用户管理")});
    EXPECT_EQ(listedNames(), (QStringList{qs("老板"), qs("王外勤")}));
    SpreadGrid* g = w->fpSpreadUser;
    EXPECT_EQ(g->text(frmUserList::AuthColumn, 1), qs("主管"));
    EXPECT_EQ(g->text(frmUserList::AuthColumn, 2), qs("外勤"));
    EXPECT_EQ(g->text(frmUserList::DescColumn, 2), qs("跑腿"));
    EXPECT_EQ(g->text(frmUserList::KeyColumn, 2), QString::number(wang));
    EXPECT_TRUE(g->colHidden(frmUserList::KeyColumn));
    EXPECT_TRUE(g->lock(1, 1));
    EXPECT_EQ(g->text(1, 0), qs("用户姓名"));
    EXPECT_EQ(g->text(4, 0), qs("用户ID"));
    EXPECT_EQ(g->operationMode(), SpreadGrid::ModeRow);
    EXPECT_EQ(w->cmbUsrAuth->count(), 3);
    EXPECT_EQ(w->cmbUsrAuth->itemText(0), qs("请选择．．．"));
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_EQ(list(), w);
}

TEST_F(UserList, HeaderIsLightGreenOnlyForAnEvenNumberOfListedUsers) {
    logOnAs(boss);
    frmUserList* w = list();
    EXPECT_FALSE(w->fpSpreadUser->model()->colHeaderBackColor(1).isValid()); // one user
    w->Unload();
    settle();
    addUser(qs("乙"), ClsUser::FieldStaff);
    addUser(qs("不列出"), ClsUser::FieldStaff, false);
    w = list();
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(w->fpSpreadUser->model()->colHeaderBackColor(c), QColor(192, 255, 192)) << c;
}

TEST_F(UserList, SearchCases) {
    const int hidden = addUser(qs("隐藏外勤"), ClsUser::FieldStaff, false);
    addUser(qs("O'Brien"), ClsUser::Supervisor);
    addUser(qs(" 前空"), ClsUser::FieldStaff);
    addUser(qs("末位"), ClsUser::Supervisor);
    logOnAs(boss);
    struct Case {
        const char* name;
        int authority;
        QStringList rows; // "" a blank row
    };
    const Case cases[] = {
        // the last user in table order does not match: a blank row ends the list
        {"隐藏外勤", 0, {qs("隐藏外勤"), qs("")}},
        {"", 2, {qs("隐藏外勤"), qs(" 前空"), qs("")}},
        {"O'Brien", 1, {qs("O'Brien"), qs("")}},
        {"O'Brien", 2, {qs("")}},
        {"前空", 0, {qs("")}},
        {" 前空", 0, {qs(" 前空"), qs("")}},
        {"请选择．．．", 0, {qs("")}},
        // the last user matches: no blank row
        {"末位", 0, {qs("末位")}},
        {"", 1, {qs("老板"), qs("O'Brien"), qs("末位")}},
        {"", 0, {qs("老板"), qs("O'Brien"), qs(" 前空"), qs("末位")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search(qs(c.name), c.authority);
        EXPECT_EQ(listedNames(), c.rows);
    }
    // The blank row of a search is no user.
    search(qs("隐藏外勤"), 0);
    list()->fpSpreadUser->setActiveCell(1, 2);
    seams->messages->shown.clear();
    list()->cmdUpdate->click();
    EXPECT_EQ(boxes(), QStringList{qs("没有用户信息!")});
    EXPECT_EQ(editorsOpened, 0);
    // A hidden user found by the search opens in the editor.
    whenEditorOpens([](frmUserEdit*) {});
    list()->fpSpreadUser->setActiveCell(1, 1);
    list()->cmdUpdate->click();
    EXPECT_EQ(editorsOpened, 1);

    list()->cmdClear->click();
    EXPECT_EQ(list()->txtUsrName->text(), qs(""));
    EXPECT_EQ(list()->cmbUsrAuth->currentIndex(), 0);
    EXPECT_EQ(listedNames(), (QStringList{qs("老板"), qs("O'Brien"), qs(" 前空"), qs("末位")}));
    EXPECT_EQ(rowOf(hidden), 0);
}

TEST_F(UserList, DeleteRefusesOneselfBeforeAnyQuestionAsksThenDeletes) {
    const int wang = addUser(qs("王外勤"), ClsUser::FieldStaff);
    logOnAs(boss);
    list();
    select(boss);
    QTest::keyClick(list()->fpSpreadUser->view(), Qt::Key_F4);
    EXPECT_EQ(boxes(), QStringList{qs("不能删除自己。")});
    EXPECT_EQ(seams->messages->shown[0].title, qs("提示"));
    EXPECT_EQ(seams->messages->shown[0].icon(), int(Seams::IconInformation));
    EXPECT_EQ(userCount(), 2);

    seams->messages->shown.clear();
    select(wang);
    seams->messages->answers = {Seams::AnswerCancel};
    list()->cmdDelete->click();
    EXPECT_EQ(boxes(), QStringList{qs("确定删除该记录吗？")});
    EXPECT_EQ(seams->messages->shown[0].buttons(), int(Seams::OkCancel));
    EXPECT_EQ(seams->messages->shown[0].icon(), int(Seams::IconQuestion));
    EXPECT_EQ(userCount(), 2);
    EXPECT_EQ(listedNames(), (QStringList{qs("老板"), qs("王外勤")}));

    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerOk};
    list()->cmdDelete->click();
    EXPECT_EQ(boxes(), QStringList{qs("确定删除该记录吗？")});
    EXPECT_EQ(userCount(), 1);
    EXPECT_EQ(listedNames(), QStringList{qs("老板")});
}

// Edit and delete act on the row the user highlighted with the mouse and the keys.
TEST_F(UserList, EditAndDeleteActOnTheHighlightedRow) {
    addUser(qs("甲"), ClsUser::FieldStaff);
    const int yi = addUser(qs("乙"), ClsUser::FieldStaff);
    logOnAs(boss);
    list()->frame()->showNormal();
    settle();
    QTableView* v = list()->fpSpreadUser->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(list()->fpSpreadUser->model()->index(0, 0)).center());
    QTest::keyClick(v, Qt::Key_Down);
    QTest::keyClick(v, Qt::Key_Down);
    ASSERT_EQ(list()->fpSpreadUser->activeRow(), rowOf(yi));
    QString edited;
    whenEditorOpens([&](frmUserEdit* editor) { edited = editor->txtUsrName->text(); });
    // A double-click: a press and release, then the double-click's own event.
    const QPoint at = v->visualRect(list()->fpSpreadUser->model()->index(rowOf(yi) - 1, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(edited, qs("乙"));
    QTest::keyClick(v, Qt::Key_Up);
    edited.clear();
    list()->cmdUpdate->click();
    EXPECT_EQ(edited, qs("甲"));
    QTest::keyClick(v, Qt::Key_Down);
    seams->messages->answers = {Seams::AnswerOk};
    QTest::keyClick(v, Qt::Key_F4);
    EXPECT_EQ(listedNames(), (QStringList{qs("老板"), qs("甲")}));
}

TEST_F(UserList, ADeleteThatRemovesNothingIsReportedAndTheListReadAgain) {
    const int wang = addUser(qs("王外勤"), ClsUser::FieldStaff);
    logOnAs(boss);
    list();
    select(wang);
    // The row goes away behind the list's back: the delete finds nothing to delete.
    execAdmin(qs("DELETE FROM TBL_Admin_User WHERE USR_Id = ?"), {wang});
    seams->messages->answers = {Seams::AnswerOk};
    list()->cmdDelete->click();
    EXPECT_EQ(boxes(), (QStringList{qs("确定删除该记录吗？"), qs("记录删除失败，请重试。")}));
    EXPECT_EQ(listedNames(), QStringList{qs("老板")});
}

TEST_F(UserList, EditingAUserThatIsNotInTheCollectionShowsNoUserInsteadOfTheOneBefore) {
    const int wang = addUser(qs("王外勤"), ClsUser::FieldStaff);
    logOnAs(boss);
    QStringList editedNames;
    whenEditorOpens([&](frmUserEdit* e) { editedNames << e->txtUsrName->text(); });
    select(wang);
    list()->cmdUpdate->click();
    // A row whose key the collection read with it does not hold (a fill that broke off half-way).
    list()->fpSpreadUser->setText(frmUserList::KeyColumn, rowOf(wang), qs("999"));
    seams->messages->shown.clear();
    list()->cmdUpdate->click();
    EXPECT_EQ(editedNames, QStringList{qs("王外勤")});
    EXPECT_EQ(boxes(), QStringList{qs("没有用户信息!")});
    EXPECT_EQ(seams->messages->shown[0].icon(), int(Seams::IconExclamation));
}

TEST_F(UserList, FieldStaffCannotAddOrDeleteByButtonKeyOrCode) {
    const int wang = addUser(qs("王外勤"), ClsUser::FieldStaff);
    addUser(qs("李外勤"), ClsUser::FieldStaff);
    logOnAs(wang);
    EXPECT_TRUE(main->lblUserManagement->isEnabled());
    frmUserList* w = list();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    whenEditorOpens([](frmUserEdit*) {});
    select(boss);
    QTest::keyClick(w->txtUsrName, Qt::Key_F2);
    QTest::keyClick(w->txtUsrName, Qt::Key_F4);
    w->cmdAdd_Click();
    w->cmdDelete_Click();
    EXPECT_EQ(editorsOpened, 0);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(userCount(), 3);
    // Editing stays open to them (read-only for others, by the editor's rules).
    w->cmdUpdate->click();
    EXPECT_EQ(editorsOpened, 1);
}

TEST_F(UserList, KeysWorkOnlyWithoutModifiersAndF12Closes) {
    logOnAs(boss);
    frmUserList* w = list();
    whenEditorOpens([](frmUserEdit* e) { EXPECT_EQ(e->windowTitle(), qs("新增用户")); });
    QTest::keyClick(w->txtUsrName, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(editorsOpened, 0);
    QTest::keyClick(w->txtUsrName, Qt::Key_F2);
    EXPECT_EQ(editorsOpened, 1);
    w->txtUsrName->setFocus();
    QTest::keyClick(w->txtUsrName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmbUsrAuth);
    QTest::keyClick(w->txtUsrName, Qt::Key_F12, Qt::ShiftModifier);
    settle();
    ASSERT_EQ(ChildForm::Instance<frmUserList>(), w);
    QTest::keyClick(w->txtUsrName, Qt::Key_F12);
    settle();
    EXPECT_EQ(ChildForm::Instance<frmUserList>(), nullptr);
    EXPECT_TRUE(tabs().isEmpty());
}

TEST_F(UserList, ResizeKeepsTheMinimumAndStretchesTheList) {
    logOnAs(boss);
    frmUserList* w = list();
    w->frame()->showNormal();
    w->frame()->resize(300, 200);
    settle();
    EXPECT_EQ(w->frame()->width(), 8000 / 15);
    EXPECT_EQ(w->frame()->height(), (6800 + 14) / 15);
    w->frame()->resize(1000, 700);
    settle();
    EXPECT_EQ(w->Line1->width(), w->width() - w->Line1->x());
    EXPECT_EQ(w->fraResult->width(), w->fraSearch->width());
    const int gridRight = w->fraResult->x() + w->fpSpreadUser->x() + w->fpSpreadUser->width();
    EXPECT_EQ(gridRight + w->fpSpreadUser->x(), w->fraResult->x() + w->fraResult->width());
    EXPECT_GT(w->fpSpreadUser->height(), 400);
    EXPECT_GT(w->Picture1->y(), w->fraResult->y() + w->fraResult->height());
    EXPECT_EQ(w->btnClose->y(), w->Picture1->y());
    EXPECT_LE(w->Picture2->y() + w->Picture2->height(), w->height());
    EXPECT_LE(w->Picture2->mapTo(w, QPoint(0, w->Picture1->y() + w->Picture1->height())).y(), w->height());
    EXPECT_EQ(w->cmdClear->x(), w->cmdSearch->x());
    EXPECT_GT(w->cmdSearch->x(), w->txtUsrName->x() + w->txtUsrName->width());
}

} // namespace
