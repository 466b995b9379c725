#pragma once

// The whole console on one program folder: the main window with every window registered, a
// supervisor logged on, and earlier data of every kind in the business database, so that a fault
// can be shown to leave all of it as it was.

#include "DatabaseFile.h"
#include "Faults.h"
#include "admin/FrmConfig.h"
#include "admin/frmUserEdit.h"
#include "admin/frmUserList.h"
#include "billing/CustomerFeeList.h"
#include "billing/frmConInfo.h"
#include "billing/frmContractManage.h"
#include "billing/frmCusManage.h"
#include "billing/frmGatherDetailed.h"
#include "billing/frmGatherManage.h"
#include "ConsoleWindows.h"
#include "core/ClsUser.h"
#include "core/PasswordHash.h"
#include "fieldwork/frmComDetail.h"
#include "fieldwork/frmComFlow.h"
#include "fieldwork/frmSelectDetail.h"
#include "fieldwork/test_fieldwork_window_fixture.h"
#include "frame/frmLogon.h"
#include "frame/test_main_fixture.h"
#include "office/OfficeAutomation.h"
#include "reports/frmLookLog.h"
#include "reports/frmPrintAssociateLst.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace FaultTesting {

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

using C = SelectDetailController;

// Earlier data of every kind in the business database of a program folder fixture, and what tells
// whether a fault left it alone.
template <class Base> class WithEarlierData : public Base {
protected:
    QString adminFile() const { return this->file(qs("DB/Admin.zov")); }

    int bossId = 0;
    int staffId = 0;
    static constexpr int ErrandKey = 7;
    static constexpr int ProcessKey = 8;
    static constexpr int CustomerKey = 9;
    static QString bossPassword() { return qs("老板的密码"); }

    void seedEarlierData() {
        this->execAdmin(
            qs("INSERT INTO TBL_For_Com_Detail (FCD_AutoNumber, FCD_CompanyName, FCD_Tel) VALUES (?, ?, ?)"),
            {ErrandKey, qs("甲公司"), qs("010-1111")});
        this->execAdmin(qs("INSERT INTO TBL_For_Com_Flow (FCF_AutoNumber, FCF_CompanyName, FCF_ContactMan) "
                           "VALUES (?, ?, ?)"),
                        {ProcessKey, qs("乙公司"), qs("老王")});
        this->writeFile(qs("Contracts/C001.jpg"), QByteArray("an earlier scan"));
        this->execAdmin(
            qs("INSERT INTO TBL_Contract_Mag (CON_NO, CON_CustomerName, CON_Path, CON_ContractDate) "
               "VALUES (?, ?, ?, ?)"),
            {qs("C001"), qs("甲公司"), this->file(qs("Contracts/C001.jpg")), qs("2009-06-01")});
        this->execAdmin(qs("INSERT INTO TBL_Admin_User (USR_Name, USR_Pwd, USR_Auth, USR_Desc, USR_Default, "
                           "USR_Display) VALUES (?, ?, 1, ?, 1, 1)"),
                        {qs("老板"), PasswordHash::hash(bossPassword()), qs("主管")});
        bossId = this->queryAdmin(qs("SELECT max(USR_Id) FROM TBL_Admin_User")).value(0).toInt();
        this->execAdmin(qs("INSERT INTO TBL_Admin_User (USR_Name, USR_Pwd, USR_Auth, USR_Desc, USR_Default, "
                           "USR_Display) VALUES (?, ?, 2, ?, 0, 1)"),
                        {qs("小李"), PasswordHash::hash(qs("y")), qs("外勤")});
        staffId = this->queryAdmin(qs("SELECT max(USR_Id) FROM TBL_Admin_User")).value(0).toInt();
        this->execAdmin(
            qs("INSERT INTO TBL_ProxyCompInfo (PROXY_CompName, PROXY_CompCorporation, PROXY_CompTel, "
               "PROXY_CompAddress, PROXY_CompFax, PROXY_CompPostcode, PROXY_CompEmail) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {qs("旧代理公司"), qs("赵六"), qs("010-2222"), qs("旧地址"), qs("010-3333"), qs("100001"),
             qs("old@example.cn")});
        this->execAdmin(qs("INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, "
                           "CUS_ContractValidBegin, CUS_ContractValidEnd) VALUES (?, ?, 2, 200, ?, ?)"),
                        {CustomerKey, qs("丙公司"), qs("2008-03-15"), qs("2010-03-15")});
        this->execAdmin(qs("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, DET_Fare) VALUES "
                           "(?, 2009, 2, 600)"),
                        {CustomerKey});
        for (const char* client : {"a", "b", "c"})
            this->execAdmin(qs("INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, LOG_LogOp, "
                               "LOG_LogState) VALUES (?, '2009-01-02 08:00:00', ?, '结账', '成功')"),
                            {qs(client), qs(client) + qs("的会计")});
    }

    // The receipts of the earlier customer, "year-month:amount" in key order.
    QVariantList receipts() {
        return this->queryAdmin(
            qs("SELECT DET_Year || '-' || DET_Month || ':' || DET_Fare FROM TBL_Income_Detail "
               "WHERE DET_CusId = ? ORDER BY DET_Year, DET_Month, rowid"),
            {CustomerKey});
    }
    // The log rows of a client, "user|operation" in key order.
    QVariantList logRowsOf(const QString& client) {
        return this->queryAdmin(qs("SELECT LOG_LogUserName || '|' || LOG_LogOp FROM TBL_Log "
                                   "WHERE LOG_GuestName = ? ORDER BY log_logid"),
                                {client});
    }

    // Every row of every table, in key order, as text, and the database's own check last: what
    // "nothing changed" compares. Read on a connection of the test's own that never makes a file.
    QStringList dump() {
        QStringList out;
        const bool read = OnDatabaseFile(adminFile(), true, [&out](QSqlDatabase& db) {
            QStringList tables;
            QSqlQuery t(db);
            t.exec(qs("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                      "ORDER BY name"));
            while (t.next())
                tables << t.value(0).toString();
            for (const QString& table : tables) {
                QSqlQuery q(db);
                q.exec(qs("SELECT * FROM \"") + table + qs("\" ORDER BY rowid"));
                while (q.next()) {
                    QStringList row{table};
                    for (int i = 0; i < q.record().count(); ++i)
                        row << (q.value(i).isNull() ? qs("<null>") : q.value(i).toString());
                    out << row.join(u'|');
                }
            }
            QSqlQuery check(db);
            check.exec(qs("PRAGMA integrity_check"));
            out << qs("integrity|") + (check.next() ? check.value(0).toString() : qs("<none>"));
        });
        if (!read) out << qs("<cannot open>");
        return out;
    }

    // The files of a folder below the program folder, hidden ones included.
    QStringList filesIn(const QString& relative) const {
        return QDir(this->file(relative)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // The boxes shown since the last clear, as "title|text".
    QStringList boxes() const {
        QStringList out;
        for (const auto& b : this->seams->messages->shown)
            out << b.title + u'|' + b.text;
        return out;
    }
};

class ConsoleFixture : public WithEarlierData<FieldworkTesting::FieldworkDriver<MainWindowFixture>> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        OfficeAutomation::SetExportFolder(file(qs("导出")));
        shipWindowPictures();
        seedEarlierData();
        logOnAsBoss();
        RegisterConsoleWindows(); // as main.cpp connects them
        openMain();
        seams->messages->shown.clear(); // the main window's own notices
    }
    void TearDown() override {
        if (frmConInfo* d = frmConInfo::instance()) d->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FrmConfig*>(w) || qobject_cast<frmLogon*>(w)) delete w;
        settle();
        for (int kind : {C::ErrandKind, C::ProcessKind})
            frmSelectDetail::RegisterEditor(kind, {});
        frmConInfo::SetUploadedHook({});
        OfficeAutomation::SetExportFolder(QString());
        MainWindowFixture::TearDown();
    }

    void logOnAsBoss() {
        CurrentUser.reset();
        const std::optional<UserList> users = ClsUser().GetUsers();
        ASSERT_TRUE(users);
        for (const ClsUserPtr& u : *users)
            if (u->UserID() == QString::number(bossId)) CurrentUser = u;
        ASSERT_TRUE(CurrentUser);
    }

    // ---- the windows, as a user drives them ----

    frmContractManage* archive() {
        if (auto* w = ChildForm::Instance<frmContractManage>()) return w;
        main->navigationLabel_Click(main->lblContractManagement);
        settle();
        return ChildForm::Instance<frmContractManage>();
    }
    // The upload dialog filled in as the user does, the file through the chooser.
    frmConInfo* upload(const QString& number, const QString& customer, const QString& source) {
        archive()->cmdAdd->click();
        settle();
        frmConInfo* d = frmConInfo::instance();
        if (!d) return nullptr;
        d->txtConNO->setText(number);
        d->txtCusName->setText(customer);
        seams->dialogs->fileAnswers = QStringList{source};
        d->cmdBrose->click();
        return d;
    }
    // A small JPEG picture below the program folder.
    QString putPicture(const QString& relative) {
        QImage image(QSize(24, 16), QImage::Format_RGB32);
        image.fill(Qt::red);
        writeFile(relative, QByteArray());
        EXPECT_TRUE(image.save(file(relative), "JPG"));
        return file(relative);
    }

    // The log window opened by its label; it imports the clients' files as it opens.
    frmLookLog* openLog() {
        main->navigationLabel_Click(main->lblUseLog);
        settle();
        return ChildForm::Instance<frmLookLog>();
    }
    void closeLog() {
        if (frmLookLog* w = ChildForm::Instance<frmLookLog>()) w->btnExit_Click();
        settle();
    }

    frmUserList* users() {
        if (auto* w = ChildForm::Instance<frmUserList>()) return w;
        main->navigationLabel_Click(main->lblUserManagement);
        settle();
        return ChildForm::Instance<frmUserList>();
    }
    // Runs a modal dialog a window opens through the dialog seam: the script runs while it is
    // "open"; the dialog's result is Rejected while it stays open.
    template <class Dialog>
    void whileDialogOpen(const std::function<void()>& opener, const std::function<void(Dialog*)>& script) {
        int opened = 0;
        seams->dialogs->onExec = [&](QDialog* d) {
            auto* dialog = qobject_cast<Dialog*>(d);
            if (!dialog) return otherDialog ? otherDialog(d) : 0;
            ++opened;
            dialog->show();
            settle();
            script(dialog);
            const bool open = dialog->isVisible();
            dialog->hide();
            return open ? int(QDialog::Rejected) : dialog->result();
        };
        opener();
        settle();
        seams->dialogs->onExec = [](QDialog*) { return 0; };
        EXPECT_EQ(opened, 1);
    }

    // What answers the dialogs that a dialog run by whileDialogOpen runs in turn (a preview).
    std::function<int(QDialog*)> otherDialog;

    // Opens the user editor from the list (a new user, or the listed user of the key) and runs the
    // script while the modal dialog is "open".
    void whileUserEditorOpen(bool newUser, int key, const std::function<void(frmUserEdit*)>& script) {
        frmUserList* list = users();
        whileDialogOpen<frmUserEdit>(
            [&] {
                if (newUser) return list->cmdAdd_Click();
                SpreadGrid* g = list->fpSpreadUser;
                for (int r = 1; r <= g->maxRows(); ++r)
                    if (g->text(frmUserList::KeyColumn, r) == QString::number(key)) g->setActiveCell(1, r);
                list->cmdUpdate_Click();
            },
            script);
    }

    // The fee list, opened by its navigation label, with the earlier customer's row active.
    frmGatherManage* feeList() {
        if (!ChildForm::Instance<frmGatherManage>()) {
            main->navigationLabel_Click(main->lblRecieveMoney);
            settle();
        }
        frmGatherManage* list = ChildForm::Instance<frmGatherManage>();
        if (!list) return nullptr;
        for (int r = 1; r <= list->fpSpread1->maxRows(); ++r)
            if (list->fpSpread1->text(CustomerFeeList::KeyColumn, r) == QString::number(CustomerKey)) {
                list->fpSpread1->setActiveCell(1, r);
                return list;
            }
        ADD_FAILURE() << "the earlier customer is not listed";
        return nullptr;
    }
    // The receipts ledger of the earlier customer, as a double click on its row opens it.
    void whileLedgerOpen(const std::function<void(frmGatherDetailed*)>& script) {
        frmGatherManage* list = feeList();
        ASSERT_TRUE(list);
        whileDialogOpen<frmGatherDetailed>([&] { list->fpSpread1_DblClick(1, list->fpSpread1->activeRow()); },
                                           script);
    }
    // The fee terms editor of the earlier customer, as 客户管理(&R) opens it.
    void whileTermsEditorOpen(const std::function<void(frmCusManage*)>& script) {
        frmGatherManage* list = feeList();
        ASSERT_TRUE(list);
        whileDialogOpen<frmCusManage>([&] { list->cmdDetail_Click(); }, script);
    }
};

} // namespace FaultTesting
