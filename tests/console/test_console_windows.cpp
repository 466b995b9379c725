// The console put together: every navigation label of the main window and both hidden update items
// reach a window once the console's windows are registered.
#include "admin/frmUpdateMethod.h"
#include "ConsoleWindows.h"
#include "frame/test_main_fixture.h"
#include "TestSeams.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>

namespace {

class ConsoleWindows : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        shipWindowPictures();
        RegisterConsoleWindows();
        openMain();
    }

    QStringList openWindows() const {
        QStringList titles;
        for (QMdiSubWindow* frame : main->mdiArea()->subWindowList())
            if (frame->widget()) titles << frame->widget()->windowTitle();
        return titles;
    }
};

TEST_F(ConsoleWindows, EveryNavigationLabelOpensAWindowOfItsOwn) {
    const QList<QLabel*> labels = main->navigationLabels();
    ASSERT_EQ(labels.size(), 7);
    QStringList opened;
    for (QLabel* label : labels) {
        const QStringList before = openWindows();
        main->navigationLabel_Click(label);
        settle();
        const QStringList after = openWindows();
        EXPECT_EQ(after.size(), before.size() + 1) << label->objectName().toStdString() << " opened nothing";
        for (const QString& title : after)
            if (!before.contains(title)) opened << title;
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("工作管理"), QStringLiteral("客户交接单"),
                                   QStringLiteral("收款管理"), QStringLiteral("外勤管理"),
                                   QStringLiteral("用户管理"), QStringLiteral("合同管理"),
                                   QStringLiteral("上机日志")}));
}

TEST_F(ConsoleWindows, TheHiddenUpdateModeItemRunsItsDialog) {
    QStringList ran;
    seams->dialogs->onExec = [&](QDialog* d) {
        ran << QString::fromLatin1(d->metaObject()->className());
        return 0;
    };
    main->Menu_UpdateMethod->trigger();
    settle();
    EXPECT_EQ(ran, QStringList{QString::fromLatin1(frmUpdateMethod::staticMetaObject.className())});
}

} // namespace
