#pragma once

#include "ProgramFolderFixture.h"
#include "core/ClsUser.h"
#include "core/PasswordHash.h"
#include "core/TextCodec.h"
#include "frame/ChildForm.h"
#include "frame/ModMenuFocus.h"
#include "frame/ModTabManager.h"
#include "frame/frmLogon.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << l.join(QLatin1Char('|')).toStdString();
}

// Three child windows of the test's own, each a class of its own so each exists once.
template <int N> class TestChild : public ChildForm {
public:
    static QString Caption() { return QStringLiteral("窗口") + QChar(u'A' + N); }
    TestChild() : ChildForm(QStringLiteral("frmTest") + QChar(u'A' + N), Caption()) { resize(400, 480); }
    int loads = 0;
    int activations = 0;
    int unloads = 0;
    bool keepOpen = false;
    QList<UnloadMode> modes;

protected:
    void formLoad() override { ++loads; }
    void formActivate() override { ++activations; }
    bool formQueryUnload(UnloadMode mode) override {
        modes << mode;
        return !keepOpen;
    }
    void formUnload() override { ++unloads; }
};
using ChildA = TestChild<0>;
using ChildB = TestChild<1>;
using ChildC = TestChild<2>;

// A program folder, doubles in every seam, a supervisor logged on and the main window shown.
class MainWindowFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        ModTabManager::ResetState();
        ModMenuFocus::ResetMenuLabel();
        frmMain::clearCommands();
        frmMain::CompanyTitle.clear();
        logOn(ClsUser::Supervisor);
    }
    void TearDown() override {
        closeMain();
        CurrentUser.reset();
        frmMain::clearCommands();
        ProgramFolderFixture::TearDown();
    }

    void logOn(short auth) {
        CurrentUser = std::make_shared<ClsUser>();
        CurrentUser->setUserName(QStringLiteral("张三"));
        CurrentUser->setUserAuth(auth);
    }

    // A user row as the user administration writes it, the password hashed; its key.
    int addUserRow(const QString& name, int auth, const QString& password, bool isDefault = false) {
        execAdmin(QStringLiteral("INSERT INTO TBL_Admin_User (USR_Name, USR_Pwd, USR_Auth, USR_Desc, "
                                 "USR_Default, USR_Display) VALUES (?, ?, ?, '', ?, 1)"),
                  {name, PasswordHash::hash(password), auth, isDefault ? 1 : 0});
        return queryAdmin(QStringLiteral("SELECT max(USR_Id) FROM TBL_Admin_User")).value(0).toInt();
    }

    // A real user of the authority, stored in the user table, signs on through the logon window,
    // which opens the main window; the user's key. The boxes about pictures the folder lacks are
    // forgotten.
    int signOnThroughLogon(const QString& name, int auth) {
        const int id = addUserRow(name, auth, QStringLiteral("pw"), true);
        auto* logon = new frmLogon();
        logon->setAttribute(Qt::WA_DeleteOnClose);
        logon->txtUserPwd->setText(QStringLiteral("pw"));
        logon->cmdConfirm->click();
        settle();
        main.reset(frmMain::instance());
        EXPECT_TRUE(main);
        EXPECT_TRUE(CurrentUser);
        if (CurrentUser) {
            EXPECT_EQ(CurrentUser->UserAuth(), auth);
        }
        if (main) QApplication::setActiveWindow(main.get());
        settle();
        seams->messages->shown.clear();
        return id;
    }

    void writeSetting(const QString& relative, const QString& firstLine) {
        QDir().mkpath(QFileInfo(file(relative)).path());
        QFile f(file(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(TextCodec::toAnsi(firstLine + QStringLiteral("\r\n")));
    }

    frmMain* openMain() {
        main.reset(new frmMain);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        QApplication::setActiveWindow(main.get());
        settle();
        return main.get();
    }

    void closeMain() {
        if (!main) return;
        main->AskBeforeExit = false;
        for (QMdiSubWindow* frame : main->mdiArea()->subWindowList())
            frame->close();
        settle();
        main.reset();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    template <class T> T* open() {
        T* t = ChildForm::ShowForm<T>();
        settle();
        return t;
    }

    QStringList tabs() const {
        QStringList keys;
        for (int i = 0; i < main->tsFrmList->count(); ++i)
            keys << main->tsFrmList->key(i);
        return keys;
    }
    QString selectedTab() const {
        const int i = main->tsFrmList->currentIndex();
        return i < 0 ? QString() : main->tsFrmList->key(i);
    }
    QString activeWindow() const {
        QMdiSubWindow* a = main->mdiArea()->activeSubWindow();
        return a && a->widget() ? a->widget()->windowTitle() : QString();
    }
    QPoint tabCentre(const QString& caption) const {
        return main->tsFrmList->tabRect(ModTabManager::FindTab(caption) - 1).center();
    }
    void clickTab(const QString& caption) {
        QTest::mouseClick(main->tsFrmList, Qt::LeftButton, Qt::NoModifier, tabCentre(caption));
        settle();
    }

    std::unique_ptr<frmMain> main;
};
