#include "core/PasswordHash.h"
#include "fieldwork/ComDetailRecord.h"
#include "fieldwork/ComFlowRecord.h"
#include "fieldwork/frmComDetail.h"
#include "fieldwork/frmComFlow.h"
#include "frame/frmLogon.h"
#include "test_fieldwork_window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace FieldworkTesting;

// A real user signed on through the logon window, with the authority stored in the user table;
// the main window is the one the logon opens.
class FieldworkRights : public FieldworkWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp(); // not the fixture's own main window: the logon makes it
        CurrentUser.reset();
        RegisterFieldworkWindows();
    }

    void signOn(int auth) {
        signOnThroughLogon(qs("王五"), auth);
        ASSERT_TRUE(main);
        ASSERT_TRUE(CurrentUser);
    }

    // The stored company name of the record of the kind.
    QString storedName(int kind, int key) {
        const C::KindInfo& k = C::Info(kind);
        return queryAdmin(qs("SELECT ") +
                              (kind == C::ErrandKind ? qs("FCD_CompanyName") : qs("FCF_CompanyName")) +
                              qs(" FROM ") + k.table + qs(" WHERE ") + k.keyColumn + qs(" = ?"),
                          {key})
            .value(0)
            .toString();
    }
};

// Field staff keep the field-work records: they add, save and delete them. A user of a higher
// authority only looks: no save by button, key, close question or the handler itself, and no new
// record.
TEST_F(FieldworkRights, WhoMayAddSaveAndDeleteFieldWorkRecords) {
    struct Case {
        int auth;
        bool mayChange;
    };
    for (const Case& t : {Case{ClsUser::FieldStaff, true}, Case{3, false}}) {
        SCOPED_TRACE(t.auth);
        signOn(t.auth);
        for (int kind : {C::ErrandKind, C::ProcessKind}) {
            SCOPED_TRACE(kind);
            storeNamed(kind, 7, qs("甲"));
            storeNamed(kind, 8, qs("乙"));
            frmSelectDetail* q = query();
            q->CmbComFlow->setCurrentIndex(kind);
            EXPECT_EQ(q->btnAdd->isEnabled(), t.mayChange);
            q->btnAdd_Click();
            settle();
            const bool editorOpen = kind == C::ErrandKind ? ChildForm::Instance<frmComDetail>() != nullptr
                                                          : ChildForm::Instance<frmComFlow>() != nullptr;
            EXPECT_EQ(editorOpen, t.mayChange) << "a new record by the handler";

            RecordEditorForm* w = nullptr;
            SpreadGrid* names = nullptr;
            int nameRow = 0;
            if (kind == C::ErrandKind) {
                auto* e = openListedRecord<frmComDetail>(kind, 7);
                w = e;
                names = e ? e->fpSpread4 : nullptr;
                nameRow = frmComDetail::CompanyRow;
            } else {
                auto* e = openListedRecord<frmComFlow>(kind, 7);
                w = e;
                names = e ? e->fpSpread1 : nullptr;
                nameRow = frmComFlow::CompanyRow;
            }
            ASSERT_TRUE(w);
            EXPECT_EQ(w->btnSave->isEnabled(), t.mayChange);
            const auto rename = [&](const char* name) { edit(names, 1, nameRow, qs(name)); };

            rename("按键");
            press(names->view(), Qt::Key_F3);
            EXPECT_EQ(storedName(kind, 7), t.mayChange ? qs("按键") : qs("甲")) << "F3";
            rename("按钮");
            w->btnSave->click();
            EXPECT_EQ(storedName(kind, 7), t.mayChange ? qs("按钮") : qs("甲")) << "the button";
            rename("处理");
            w->btnSave_Click();
            EXPECT_EQ(storedName(kind, 7), t.mayChange ? qs("处理") : qs("甲")) << "the handler";
            rename("关闭");
            seams->messages->shown.clear();
            seams->messages->answers = {Seams::AnswerYes, Seams::AnswerOk};
            press(w, Qt::Key_F12);
            EXPECT_EQ(messages().contains(qs("是否保存当前数据？")), t.mayChange) << "the close question";
            EXPECT_EQ(storedName(kind, 7), t.mayChange ? qs("关闭") : qs("甲"));
            settle();

            // Deleting from the query window is every user's.
            q = query();
            q->frame()->showNormal();
            settle();
            q->CmbComFlow->setCurrentIndex(kind);
            q->btnSelect_Click_Action();
            ASSERT_EQ(q->fpSpread1->maxRows(), 2);
            q->fpSpread1->setActiveCell(1, 2);
            seams->messages->answers = {Seams::AnswerOk, Seams::AnswerOk};
            press(q, Qt::Key_F4);
            EXPECT_EQ(countOf(kind), 1);
            execAdmin(qs("DELETE FROM ") + C::Info(kind).table);
        }
        closeMain();
        execAdmin(qs("DELETE FROM TBL_Admin_User"));
        CurrentUser.reset();
    }
}

} // namespace
