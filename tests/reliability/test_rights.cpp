// Every command reserved to the supervisor, invoked by a field-staff user signed on through the
// logon window: through its handler, by its key and by its button, menu item or label. None runs:
// no table and no file changes, no window or dialog opens, nothing is started, asked of the
// network or deleted. The same ways given by a supervisor do reach their commands, so a way that
// reached nothing at all would be seen.

#include "ReliabilityFixture.h"
#include "WebServerFixture.h"

#include "admin/frmDownload.h"
#include "admin/frmUpdateMethod.h"
#include "admin/frmUserEdit.h"
#include "admin/frmUserList.h"
#include "billing/ContractStore.h"
#include "billing/CustomerFeeList.h"
#include "billing/frmContractManage.h"
#include "billing/frmCusManage.h"
#include "billing/frmGatherDetailed.h"
#include "billing/frmGatherManage.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>

namespace {

using namespace Reliability;

class Rights;

// One supervisor-only command. What a row needs:
//   prepare  opens what the command is given in - as code would, where field staff cannot reach
//            it - and runs `invoke` while it is open (a modal dialog only inside its own loop);
//   handler, key, control  the three ways to give the command: its handler called directly, its
//            key pressed in its window, its button clicked or its menu item or label chosen; an
//            empty one where the command has no such way;
//   messages what the command may say when it refuses;
//   check    anything the generic check cannot see (the generic one: no table, file, window,
//            dialog, started program, request or update run comes of it);
//   live     false while the command's window has not landed (nothing is registered for it yet,
//            so the supervisor's ways reach nothing either).
struct CommandRow {
    const char* id;
    std::function<void(Rights&, const std::function<void()>& invoke)> prepare;
    std::function<void(Rights&)> handler, key, control;
    QStringList messages;
    std::function<void(Rights&)> check;
    bool live = true;
};

const QList<CommandRow>& Rows();

class Rights : public WithWebServer<ReliabilityFixture>, public ::testing::WithParamInterface<int> {
public:
    using ReliabilityFixture::execAdmin;
    using ReliabilityFixture::file;
    using ReliabilityFixture::main;
    using ReliabilityFixture::press;
    using ReliabilityFixture::queryAdmin;
    using ReliabilityFixture::seams;
    using ReliabilityFixture::settle;
    using ReliabilityFixture::writeFile;

    void SetUp() override {
        WithWebServer::SetUp();
        shipWindowPictures();
        qputenv("XDG_CACHE_HOME", file(QStringLiteral("cache")).toLocal8Bit());
        // A service that would hand out a release to anyone who asked.
        pointAtServer();
        server.serveService(
            QStringLiteral("SoftManageUpdate"), QStringLiteral("SystemManageUpdate"),
            {QStringLiteral("version"), QStringLiteral("passport")},
            TestHttpServer::soapResult(QStringLiteral("SystemManageUpdate"),
                                       QStringLiteral("000") + server.url(QStringLiteral("/list.txt"))));
        server.serveBytes(QStringLiteral("/list.txt"), "http://127.0.0.1/\r\n3.0001.0008\r\nA.exe");
        writeFile(QStringLiteral("DB/Config/UpdateMethod.txt"), "0\r\n");
        boss = addUser(qs("主管乙"), ClsUser::Supervisor);
        colleague = addUser(qs("外勤乙"), ClsUser::FieldStaff);
        writeFile(QStringLiteral("../source/扫描件.jpg"), "JPEG bytes");
    }
    void TearDown() override {
        if (frmDownload* d = frmDownload::instance()) d->close();
        seams->dialogs->onExec = [](QDialog*) { return 0; };
        qunsetenv("XDG_CACHE_HOME");
        WithWebServer::TearDown();
    }

    QString source() const { return file(QStringLiteral("../source/扫描件.jpg")); }

    // Every dialog the code runs is counted, and answered as closed; `inside` runs while it is open.
    void countDialogs(std::function<void(QDialog*)> inside = {}) {
        seams->dialogs->onExec = [this, inside](QDialog* d) {
            ++dialogsRun;
            if (inside) inside(d);
            return 0;
        };
    }

    frmUserList* userList() { return byLabel<frmUserList>(&frmMain::lblUserManagement); }
    void selectUser(int id) {
        frmUserList* list = userList();
        for (int r = 1; r <= list->fpSpreadUser->maxRows(); ++r)
            if (list->fpSpreadUser->text(frmUserList::KeyColumn, r) == QString::number(id))
                list->fpSpreadUser->setActiveCell(1, r);
    }
    // The user editor on the account, opened by the list's edit command; `invoke` runs while it is
    // open, with the fields changed as a supervisor would change them.
    void editUser(int id, bool changeAll, const std::function<void()>& invoke) {
        selectUser(id);
        // The editor is the one dialog expected; any other that runs while it is open is counted.
        seams->dialogs->onExec = [this, changeAll, invoke, opened = false](QDialog* d) mutable {
            if (opened || !qobject_cast<frmUserEdit*>(d)) {
                ++dialogsRun;
                return 0;
            }
            opened = true;
            editor = qobject_cast<frmUserEdit*>(d);
            editor->show();
            QApplication::setActiveWindow(editor);
            settle();
            editor->cmbUsrAuth->setCurrentIndex(ClsUser::Supervisor);
            if (changeAll) {
                editor->txtUsrName->setText(qs("改名"));
                editor->txtUsrPwd->setText(qs("新密码"));
                editor->txtUsrDesc->setText(qs("改了"));
            }
            invoke();
            const int result = editor ? editor->result() : 0;
            if (editor) editor->hide();
            return result;
        };
        userList()->cmdUpdate_Click();
        countDialogs();
        QApplication::setActiveWindow(main.get());
        settle();
    }

    // The archive, as code opens it (its label is disabled for field staff).
    static frmContractManage* archive() {
        frmContractManage* w = ChildForm::ShowForm<frmContractManage>();
        settle();
        return w;
    }
    // A contract on file, with its read-only copy, and no other.
    QString fileContract(const QString& number) {
        ContractStore::EnsureFolder();
        const QString path = ContractStore::StoredPath(number, qs("x.jpg"));
        execAdmin(qs("DELETE FROM TBL_Contract_Mag"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("scan");
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner);
        execAdmin(qs("INSERT INTO TBL_Contract_Mag (CON_NO, CON_CustomerName, CON_Path, CON_ContractDate) "
                     "VALUES (?, ?, ?, '2009-06-01')"),
                  {number, qs("客户甲"), path});
        return path;
    }

    // A customer as it comes from outside the console, paid ahead, so no arrears notice is due.
    void storeCustomer() {
        execAdmin(qs("DELETE FROM TBL_Income_Basic"));
        execAdmin(qs("DELETE FROM TBL_Income_Detail"));
        execAdmin(qs("INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, "
                     "CUS_ContractValidBegin, CUS_ContractValidEnd) VALUES (1, ?, 1, 100, '2008-01-05', "
                     "'2009-01-05')"),
                  {qs("客户甲")});
        execAdmin(qs("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, DET_Fare) "
                     "VALUES (1, 2007, 12, 5000)"));
    }
    // The fee list, as code opens it (its label is disabled for field staff), on the customer's row.
    static frmGatherManage* feeList() {
        frmGatherManage* w = ChildForm::ShowForm<frmGatherManage>();
        settle();
        if (w) w->fpSpread1->setActiveCell(1, 1);
        return w;
    }
    // What a user does before a customer command: presses the mouse on the customer in the list,
    // which offers the commands to a supervisor.
    static void pressOnCustomer(frmGatherManage* list) {
        QTableView* view = list->fpSpread1->view();
        const QRect cell = view->visualRect(view->model()->index(0, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        settle();
    }
    static void clickButton(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // The hidden menu "系统管理(&M)" popped up and its item chosen by its access key.
    void chooseSystemMenuItem(Qt::Key accessKey) {
        QMenu* menu = main->Menu_SystemManagement;
        menu->popup(main->mapToGlobal(QPoint(10, 10)));
        settle();
        QTest::keyClick(menu, accessKey);
        settle();
        menu->hide();
    }

    // The navigation label's own command, reached although the label is disabled.
    void throughLabelCommand(QLabel* label) {
        const bool enabled = label->isEnabled();
        label->setEnabled(true);
        main->navigationLabel_Click(label);
        label->setEnabled(enabled);
        settle();
    }
    void clickLabel(QLabel* label) {
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        settle();
    }
    // A button's access key (Alt and the underlined letter) in its window; the button clicks itself
    // a moment later, once it has shown itself pressed.
    static void pressAccessKey(QWidget* window, Qt::Key letter, QAbstractButton* button) {
        QTest::keyClick(window, letter, Qt::AltModifier);
        (void)QTest::qWaitFor([button] { return !button->isDown(); }, 2000);
        settle();
    }

    // What giving the command came to, one line per effect; messages the row allows are none.
    QStringList effectsOf(const std::function<void(Rights&)>& give, const QStringList& allowedMessages);

    // Gives the row's command each way it has, each from the same place; `judge` sees what each way
    // came to, less the allowed messages.
    void eachWay(const CommandRow& row, const QStringList& allowedMessages,
                 const std::function<void(const QStringList& effects)>& judge);

    int boss = 0, colleague = 0, me = 0;
    int dialogsRun = 0;
    QPointer<frmUserEdit> editor;
    QPointer<frmUpdateMethod> updateDialog;
    QPointer<frmCusManage> terms;
    QPointer<frmGatherDetailed> ledger;
};

// What is open, for telling whether a command opened anything.
QStringList openWindows(const frmMain* main) {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) out << w->objectName();
    for (QMdiSubWindow* frame : main->mdiArea()->subWindowList())
        if (frame->widget()) out << QStringLiteral("mdi:") + frame->widget()->objectName();
    return out;
}

int launched(const TestSeams::RecordingLauncher* l) {
    return int(l->started.size() + l->urls.size() + l->documents.size());
}

bool updateRunning() {
    const frmDownload* d = frmDownload::instance();
    return d && (d->currentStage() > 0 || d->isTransferring());
}

QStringList Rights::effectsOf(const std::function<void(Rights&)>& give, const QStringList& allowedMessages) {
    const DatabaseState admin = adminState();
    const DatabaseState config = configState();
    const FileState files = allFiles();
    const QStringList windows = openWindows(main.get());
    const int dialogs = dialogsRun;
    const qsizetype messages = seams->messages->shown.size();
    const int started = launched(seams->launcher);
    server.clearLog();
    const bool autoUpdate = main->AutoUpdateEnabled;

    give(*this);
    for (int i = 0; i < 5; ++i) // a run of the online update begins after its activation
        settle();

    QStringList effects;
    effects << unexpectedChanges(admin, adminState(), {}) << unexpectedChanges(config, configState(), {});
    for (const QString& f : filesChangedOutside(files, allFiles(), {}))
        effects << QStringLiteral("file ") + f;
    for (const QString& w : openWindows(main.get()))
        if (!windows.contains(w)) effects << QStringLiteral("window ") + w;
    if (dialogsRun != dialogs) effects << QStringLiteral("a dialog ran");
    for (const QString& m : shownSince(messages))
        if (!allowedMessages.contains(m)) effects << QStringLiteral("said ") + m;
    if (launched(seams->launcher) != started) effects << QStringLiteral("something was started or opened");
    if (!server.requests().isEmpty()) effects << QStringLiteral("the update service was asked");
    if (updateRunning()) effects << QStringLiteral("the online update began its run");
    if (main->AutoUpdateEnabled != autoUpdate) effects << QStringLiteral("the update timer changed");
    return effects;
}

void Rights::eachWay(const CommandRow& row, const QStringList& allowedMessages,
                     const std::function<void(const QStringList& effects)>& judge) {
    const std::pair<const char*, std::function<void(Rights&)>> ways[] = {
        {"handler", row.handler}, {"key", row.key}, {"control", row.control}};
    for (const auto& [way, give] : ways) {
        if (!give) continue;
        SCOPED_TRACE(way);
        countDialogs();
        row.prepare(*this, [&] { judge(effectsOf(give, allowedMessages)); });
        for (QMdiSubWindow* frame : main->mdiArea()->subWindowList())
            if (auto* form = qobject_cast<ChildForm*>(frame->widget())) form->Unload(ChildForm::FromMainForm);
        if (frmConInfo* upload = frmConInfo::instance()) upload->close();
        if (frmDownload* d = frmDownload::instance()) d->close();
        countDialogs();
        QApplication::setActiveWindow(main.get());
        settle();
    }
}

TEST_P(Rights, NoSupervisorCommandRunsForFieldStaff) {
    const CommandRow& row = Rows()[GetParam()];
    me = signOn(qs("外勤甲"), ClsUser::FieldStaff);
    ASSERT_EQ(CurrentUser->UserAuth(), ClsUser::FieldStaff);
    eachWay(row, row.messages, [&](const QStringList& effects) {
        EXPECT_EQ(effects, QStringList());
        EXPECT_EQ(CurrentUser->UserAuth(), ClsUser::FieldStaff);
        if (row.check) row.check(*this);
    });
}

TEST_P(Rights, TheSameWaysReachTheCommandForTheSupervisor) {
    const CommandRow& row = Rows()[GetParam()];
    if (!row.live) GTEST_SKIP() << "its window is still to land";
    me = signOn(qs("主管丙"), ClsUser::Supervisor);
    // Whatever the command says counts: some say the same to both, having done their part.
    eachWay(row, {}, [&](const QStringList& effects) {
        EXPECT_FALSE(effects.isEmpty()) << "the way reached nothing";
    });
}

// ---------------------------------------------------------------- the table

// The user editor's save, given by its handler, F3 and its button, in an editor `prepare` opens.
CommandRow editorSave(const char* id, std::function<void(Rights&, const std::function<void()>&)> prepare,
                      QStringList messages = {}, std::function<void(Rights&)> check = {}) {
    return {id,
            std::move(prepare),
            [](Rights& t) { t.editor->cmdSave_Click(); },
            [](Rights& t) { Rights::press(t.editor->txtUsrName, Qt::Key_F3); },
            [](Rights& t) { t.editor->cmdSave->click(); },
            std::move(messages),
            std::move(check)};
}

// An item of the hidden menu "系统管理(&M)": its action triggered, or chosen in the menu by its
// access key. The hidden menu takes no key of its own.
CommandRow systemMenuItem(const char* id, QAction* frmMain::*item, Qt::Key accessKey) {
    return {id,
            [](Rights&, const std::function<void()>& invoke) { invoke(); },
            [item](Rights& t) { (t.main.get()->*item)->trigger(); },
            {},
            [accessKey](Rights& t) { t.chooseSystemMenuItem(accessKey); },
            {},
            {}};
}

CommandRow navigation(const char* id, QLabel* frmMain::*label) {
    return {id,
            [](Rights&, const std::function<void()>& invoke) { invoke(); },
            [label](Rights& t) { t.throughLabelCommand(t.main.get()->*label); },
            {},
            [label](Rights& t) { t.clickLabel(t.main.get()->*label); },
            {},
            {}};
}

// A command of the fee list on its customer: its handler, its key and its button, each after the
// mouse was pressed on the customer.
CommandRow feeListCommand(const char* id, void (frmGatherManage::*handler)(),
                          QPushButton* frmGatherManage::*button, std::function<void(frmGatherManage*)> key) {
    return {id,
            [](Rights& t, const std::function<void()>& invoke) {
                t.storeCustomer();
                ASSERT_TRUE(Rights::feeList());
                ASSERT_EQ(
                    ChildForm::Instance<frmGatherManage>()->fpSpread1->text(CustomerFeeList::NameColumn, 1),
                    qs("客户甲"));
                invoke();
            },
            [handler](Rights&) { (ChildForm::Instance<frmGatherManage>()->*handler)(); },
            [key](Rights&) { key(ChildForm::Instance<frmGatherManage>()); },
            [button](Rights&) {
                frmGatherManage* list = ChildForm::Instance<frmGatherManage>();
                Rights::pressOnCustomer(list);
                Rights::clickButton(list->*button);
            },
            {},
            {}};
}

// The save of a fee dialog on the customer, given by its handler, F3 and its button; `fill` changes
// what the save writes.
template <class Dialog>
CommandRow feeDialogSave(const char* id, QPointer<Dialog> Rights::*open, std::function<void(Dialog*)> fill,
                         std::function<QWidget*(Dialog*)> keyTarget) {
    return {id,
            [open, fill](Rights& t, const std::function<void()>& invoke) {
                t.storeCustomer();
                Dialog dialog(FeeListLink{}, t.main.get());
                dialog.CusId = qs("1");
                ASSERT_TRUE(dialog.Form_Load());
                dialog.show();
                QApplication::setActiveWindow(&dialog);
                Rights::settle();
                fill(&dialog);
                t.*open = &dialog;
                invoke();
            },
            [open](Rights& t) { (t.*open)->cmdSave_Click(); },
            [open, keyTarget](Rights& t) { Rights::press(keyTarget(t.*open), Qt::Key_F3); },
            [open](Rights& t) { Rights::clickButton((t.*open)->cmdSave); },
            {},
            {}};
}

const QList<CommandRow>& Rows() {
    static const QList<CommandRow> rows = {
        // 用户管理: adding and deleting users.
        {"UserAdd",
         [](Rights& t, const std::function<void()>& invoke) {
             ASSERT_TRUE(t.userList());
             invoke();
         },
         [](Rights& t) { t.userList()->cmdAdd_Click(); },
         [](Rights& t) { Rights::press(t.userList(), Qt::Key_F2); },
         [](Rights& t) { t.userList()->cmdAdd->click(); },
         {},
         {}},
        {"UserDelete",
         [](Rights& t, const std::function<void()>& invoke) {
             t.selectUser(t.colleague);
             invoke();
         },
         [](Rights& t) { t.userList()->cmdDelete_Click(); },
         [](Rights& t) { Rights::press(t.userList()->fpSpreadUser->view(), Qt::Key_F4); },
         [](Rights& t) { t.userList()->cmdDelete->click(); },
         {},
         {}},
        // A new user saved from an editor that was opened, however, in the new-user mode.
        editorSave("UserAddSave",
                   [](Rights& t, const std::function<void()>& invoke) {
                       frmUserEdit editor(t.userList(), t.userList());
                       editor.setMode(QStringLiteral("NEW"));
                       editor.InitForm();
                       editor.show();
                       Rights::settle();
                       editor.txtUsrName->setText(qs("新人"));
                       editor.txtUsrPwd->setText(qs("pw"));
                       editor.cmbUsrAuth->setCurrentIndex(ClsUser::Supervisor);
                       t.editor = &editor;
                       invoke();
                   }),
        // Another user's account: field staff only look at it.
        editorSave(
            "UserEditAnother",
            [](Rights& t, const std::function<void()>& invoke) { t.editUser(t.colleague, true, invoke); }),
        editorSave("UserEditSupervisor",
                   [](Rights& t, const std::function<void()>& invoke) { t.editUser(t.boss, true, invoke); }),
        // One's own account: the name, password and description are one's own, the authority not.
        editorSave(
            "UserEditOwnAuthority",
            [](Rights& t, const std::function<void()>& invoke) { t.editUser(t.me, false, invoke); },
            {qs("用户修改成功！")},
            [](Rights& t) {
                EXPECT_EQ(
                    t.queryAdmin(qs("SELECT USR_Auth FROM TBL_Admin_User WHERE USR_Id = ?"), {t.me}).value(0),
                    QVariant(int(ClsUser::FieldStaff)));
            }),

        // 合同管理: the archive itself, filing a contract and deleting one.
        navigation("ContractArchive", &frmMain::lblContractManagement),
        {"ContractUploadOpen",
         [](Rights&, const std::function<void()>& invoke) {
             ASSERT_TRUE(Rights::archive());
             invoke();
         },
         [](Rights&) { ChildForm::Instance<frmContractManage>()->cmdAdd_Click(); },
         [](Rights&) {
             frmContractManage* w = ChildForm::Instance<frmContractManage>();
             Rights::pressAccessKey(w, Qt::Key_U, w->cmdAdd);
         },
         [](Rights&) { ChildForm::Instance<frmContractManage>()->cmdAdd->click(); },
         {},
         {}},
        {"ContractUploadConfirm",
         [](Rights& t, const std::function<void()>& invoke) {
             ASSERT_TRUE(Rights::archive());
             frmConInfo* d = frmConInfo::ShowDialog();
             QApplication::setActiveWindow(d);
             Rights::settle();
             d->txtConNO->setText(qs("HT9"));
             d->txtCusName->setText(qs("客户乙"));
             t.seams->dialogs->fileAnswers = {t.source()};
             d->cmdBrose->click();
             invoke();
         },
         [](Rights&) { frmConInfo::instance()->cmdYes_Click(); },
         [](Rights&) {
             Rights::pressAccessKey(frmConInfo::instance(), Qt::Key_N, frmConInfo::instance()->cmdYes);
         },
         [](Rights&) { frmConInfo::instance()->cmdYes->click(); },
         {},
         {}},
        {"ContractDelete",
         [](Rights& t, const std::function<void()>& invoke) {
             t.fileContract(qs("HT1"));
             frmContractManage* w = Rights::archive();
             ASSERT_TRUE(w);
             w->fpSpreadContr->setActiveCell(1, 1);
             ASSERT_EQ(w->fpSpreadContr->text(frmContractManage::NumberColumn, 1), qs("HT1"));
             invoke();
         },
         [](Rights&) { ChildForm::Instance<frmContractManage>()->cmdDel_Click(); },
         [](Rights&) {
             Rights::press(ChildForm::Instance<frmContractManage>()->fpSpreadContr->view(), Qt::Key_F4);
         },
         [](Rights&) { ChildForm::Instance<frmContractManage>()->cmdDel->click(); },
         {},
         {}},

        // 系统管理(&M): the update mode and the online update, from the menu and from their windows.
        systemMenuItem("UpdateModeOpen", &frmMain::Menu_UpdateMethod, Qt::Key_P),
        {"UpdateModeSave",
         [](Rights& t, const std::function<void()>& invoke) {
             frmUpdateMethod dialog(t.main.get());
             dialog.show();
             QApplication::setActiveWindow(&dialog);
             Rights::settle();
             dialog.optAuto->setChecked(true);
             t.updateDialog = &dialog;
             invoke();
         },
         [](Rights& t) { t.updateDialog->cmdSave_Click(); },
         [](Rights& t) { Rights::pressAccessKey(t.updateDialog, Qt::Key_N, t.updateDialog->cmdSave); },
         [](Rights& t) { t.updateDialog->cmdSave->click(); },
         {},
         {}},
        systemMenuItem("OnlineUpdateOpen", &frmMain::Menu_SystemUpdate, Qt::Key_D),
        // The window, opened all the same, starts its run when it is first activated.
        {"OnlineUpdateRun",
         [](Rights&, const std::function<void()>& invoke) { invoke(); },
         [](Rights& t) {
             auto* window = new frmDownload(t.main.get());
             window->show();
             QApplication::setActiveWindow(window);
         },
         {},
         {},
         {},
         {}},

        // The navigation labels of the windows field staff do not use.
        navigation("WorkAmount", &frmMain::lblWorkAmount),
        navigation("AccountTransfer", &frmMain::lblAccountTransOther),
        navigation("ReceiveMoney", &frmMain::lblRecieveMoney),
        navigation("UseLog", &frmMain::lblUseLog),

        // 收款管理: deleting a customer and changing its fee terms, from the list.
        feeListCommand("FeeCustomerDelete", &frmGatherManage::cmdDelete_Click, &frmGatherManage::cmdDelete,
                       [](frmGatherManage* list) { Rights::press(list->fpSpread1->view(), Qt::Key_F2); }),
        feeListCommand(
            "FeeCustomerTerms", &frmGatherManage::cmdDetail_Click, &frmGatherManage::cmdDetail,
            [](frmGatherManage* list) { Rights::pressAccessKey(list, Qt::Key_R, list->cmdDetail); }),
        // 客户维护 and 收款明细: the terms and a month's amount saved from a dialog opened, however, on the
        // customer.
        feeDialogSave<frmCusManage>(
            "FeeTermsSave", &Rights::terms, [](frmCusManage* d) { d->txtMonthlyPay->setText(qs("250")); },
            [](frmCusManage* d) { return d->txtMonthlyPay; }),
        feeDialogSave<frmGatherDetailed>(
            "ReceiptsSave", &Rights::ledger,
            [](frmGatherDetailed* d) { d->fpSpread1->setText(3, 2, qs("600.00")); },
            [](frmGatherDetailed* d) { return d->fpSpread1->view(); }),
    };
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, Rights, ::testing::Range(0, int(Rows().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(Rows()[info.param].id);
                         });

} // namespace
