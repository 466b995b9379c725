#include "test_main_fixture.h"

#include "core/Database.h"
#include "core/ProgramFolder.h"
#include "frame/frmAbout.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

namespace {
QStringList visibleTitles(const QList<QAction*>& actions) {
    QStringList titles;
    for (QAction* a : actions)
        if (a->isVisible() && !a->isSeparator()) titles << a->text();
    return titles;
}
} // namespace

class MainTest : public MainWindowFixture {};

// A business window that keeps a minimum size of its own, as the query window does; wider and
// higher than the area of a main window at its smallest when `huge`.
template <bool huge> class WideChild : public ChildForm {
public:
    WideChild() : ChildForm(QStringLiteral("frmWide") + QString::number(huge), QStringLiteral("宽窗口")) {}

protected:
    void formResize() override {
        const QSize least = huge ? QSize(1600, 1200) : QSize(700, 420);
        if (frame()->width() < least.width() || frame()->height() < least.height())
            frame()->resize(frame()->size().expandedTo(least));
    }
};

TEST_F(MainTest, TheMainWindowOpensMaximisedAndAChildShownNormallyFitsItsArea) {
    // Asked for by the window itself; the test screen is too small to hold it maximised.
    EXPECT_TRUE(frmMain().windowState() & Qt::WindowMaximized);
    openMain();
    main->showNormal();
    main->resize(main->minimumSize());
    settle();
    const QRect room = main->mdiArea()->viewport()->rect();
    ChildA* a = open<ChildA>();
    a->frame()->showNormal();
    // Opened beside another window, it grows to its own minimum: it moves back into sight.
    auto* wide = open<WideChild<false>>();
    ASSERT_TRUE(wide);
    EXPECT_FALSE(wide->isMaximizedChild());
    EXPECT_EQ(wide->frame()->size(), QSize(700, 420));
    EXPECT_TRUE(room.contains(wide->frame()->geometry()))
        << wide->frame()->x() << "," << wide->frame()->y() << " in " << room.width() << "x" << room.height();
    EXPECT_TRUE(room.contains(a->frame()->geometry()));
    // One larger than the area: its top left corner stays in sight.
    auto* huge = open<WideChild<true>>();
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->frame()->pos(), QPoint(0, 0));
}

TEST_F(MainTest, CaptionControlsAndEmptyTabBand) {
    frmMain::CompanyTitle = QStringLiteral("北京某代理公司");
    openMain();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("北京某代理公司服务端管理系统"));
    EXPECT_EQ(main->tsFrmList->count(), 0);
    EXPECT_EQ(main->lblHelp->text(), QStringLiteral("\n\n\n\n 帮助"));
    EXPECT_TRUE(main->timMain->isActive());
    EXPECT_EQ(main->timMain->interval(), 60000);
    EXPECT_EQ(ModTabManager::MenuButtonIndex, -1);
    EXPECT_TRUE(main->AskBeforeExit);
    QStringList captions;
    for (QLabel* label : main->navigationLabels()) {
        captions << label->text();
        EXPECT_TRUE(label->isEnabled());
        EXPECT_TRUE(label->isVisible());
    }
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("工作管理"), QStringLiteral("客户交接"), QStringLiteral("收款管理"),
                           QStringLiteral("外勤管理"), QStringLiteral("用户管理"), QStringLiteral("合同管理"),
                           QStringLiteral("上机日志")}));
    // Top to bottom in that order.
    const QList<QLabel*> labels = main->navigationLabels();
    for (int i = 1; i < labels.size(); ++i)
        EXPECT_LT(labels[i - 1]->y(), labels[i]->y());
    closeMain();
    frmMain::CompanyTitle.clear();
    openMain();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("服务端管理系统"));
}

TEST_F(MainTest, MenusAsDesignedWithHiddenItemsPresent) {
    openMain();
    EXPECT_EQ(visibleTitles(main->menuBar()->actions()),
              (QStringList{QStringLiteral("辅助工具(&T)"), QStringLiteral("窗口(&W)"),
                           QStringLiteral("帮助(&H)"), QStringLiteral("会计端(&O)")}));
    EXPECT_EQ(visibleTitles(main->MenuTools->actions()),
              (QStringList{QStringLiteral("计算器(&C)"), QStringLiteral("记事本(&N)")}));
    EXPECT_EQ(visibleTitles(main->MainMenuWindow->actions()),
              (QStringList{QStringLiteral("垂直平铺(&H)"), QStringLiteral("层叠(&C)"),
                           QStringLiteral("排列图标(&A)")}));
    EXPECT_EQ(visibleTitles(main->MainMenuHelp->actions()),
              (QStringList{QStringLiteral("在线帮助(&O)"), QStringLiteral("关于Zov(&A)")}));
    EXPECT_EQ(visibleTitles(main->mnuZov->actions()), QStringList{QStringLiteral("打开会计端(&E)")});
    // Hidden by the design, but there.
    EXPECT_FALSE(main->Menu_SystemManagement->menuAction()->isVisible());
    EXPECT_EQ(visibleTitles(main->Menu_SystemManagement->actions()),
              (QStringList{QStringLiteral("系统升级(&D)"), QStringLiteral("升级模式(&P)")}));
    EXPECT_EQ(main->MenuTileVertical->text(), QStringLiteral("水平平铺(&V)"));
    EXPECT_FALSE(main->MenuTileVertical->isVisible());
    EXPECT_EQ(main->MenuHowUse->text(), QStringLiteral("如何使用(&D)"));
    EXPECT_FALSE(main->MenuHowUse->isVisible());
    EXPECT_FALSE(main->MainMenuPanel->menuAction()->isVisible());
    EXPECT_EQ(main->MainMenuPanel->title(), QStringLiteral("系统"));
    EXPECT_EQ(visibleTitles(main->MainMenuPanel->actions()),
              (QStringList{QStringLiteral("关闭"), QStringLiteral("关闭其他")}));
}

TEST_F(MainTest, WindowMenuListsOpenWindowsWithTheActiveTicked) {
    openMain();
    main->updateWindowList();
    EXPECT_EQ(main->MainMenuWindow->actions().size(), 4);
    open<ChildA>();
    ChildB* b = open<ChildB>();
    main->updateWindowList();
    QList<QAction*> listed = main->MainMenuWindow->actions().mid(5);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]->text(), QStringLiteral("&1 ") + ChildA::Caption());
    EXPECT_EQ(listed[1]->text(), QStringLiteral("&2 ") + ChildB::Caption());
    EXPECT_FALSE(listed[0]->isChecked());
    EXPECT_TRUE(listed[1]->isChecked());
    listed[0]->trigger();
    settle();
    EXPECT_EQ(activeWindow(), ChildA::Caption());
    EXPECT_EQ(ModTabManager::CurrentTab, ChildA::Caption());
    b->Unload();
    settle();
    main->updateWindowList();
    EXPECT_EQ(main->MainMenuWindow->actions().size(), 6);
}

TEST_F(MainTest, FieldStaffKeepTwoLabels) {
    logOn(ClsUser::FieldStaff);
    int opened = 0;
    QStringList clicked;
    for (const char* name : {"lblWorkAmount", "lblAccountTransOther", "lblRecieveMoney", "lblOutWork",
                             "lblUserManagement", "lblContractManagement", "lblUseLog"}) {
        const QString n = QLatin1String(name);
        frmMain::registerNavigation(n, [&, n] {
            ++opened;
            clicked << n;
        });
    }
    openMain();
    QStringList enabled;
    for (QLabel* label : main->navigationLabels()) {
        if (label->isEnabled()) enabled << label->text();
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    }
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("外勤管理"), QStringLiteral("用户管理")}));
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("lblOutWork"), QStringLiteral("lblUserManagement")}));
    // The five look disabled: drawn in a grey clearly darker than the light grey of the label under
    // the mouse, so the label just clicked does not look like them.
    QMouseEvent over(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(main->lblOutWork, &over);
    ASSERT_EQ(ModMenuFocus::HoverLabel(), main->lblOutWork);
    // The darkest grey drawn where the label stands, its panel's colour behind it.
    const auto darkest = [&](QLabel* label) {
        const QImage shot = main->picMenuBar->grab(label->geometry()).toImage();
        int dark = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark = std::min(dark, qGray(shot.pixel(x, y)));
        return dark;
    };
    const int hovered = darkest(main->lblOutWork);
    EXPECT_GE(hovered, 190) << "the hovered label is light grey";
    for (QLabel* label : main->navigationLabels()) {
        if (label->isEnabled()) continue;
        EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(128, 128, 128))
            << label->text().toStdString();
        EXPECT_LE(darkest(label), hovered - 50) << label->text().toStdString();
    }
    ModMenuFocus::ResetMenuLabel();
    // A disabled label is not highlighted either.
    QTest::mouseMove(main->lblWorkAmount, main->lblWorkAmount->rect().center());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(main->lblWorkAmount, &move);
    EXPECT_EQ(ModMenuFocus::HoverLabel(), nullptr);
}

TEST_F(MainTest, LabelsOpenTheirRegisteredWindowOnce) {
    openMain();
    // The fixture has no pictures: the load told so, once for each band.
    EXPECT_EQ(seams->messages->shown.size(), 2);
    seams->messages->shown.clear();
    // A label whose window is not registered does nothing.
    QTest::mouseClick(main->lblUseLog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    frmMain::registerNavigation(QStringLiteral("lblOutWork"), [] { ChildForm::ShowForm<ChildA>(); });
    QTest::mouseClick(main->lblOutWork, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(main->lblOutWork, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(tabs(), QStringList{ChildA::Caption()});
    // A failing opener is reported and abandoned.
    seams->messages->shown.clear();
    frmMain::registerNavigation(QStringLiteral("lblUseLog"), [] { throw std::runtime_error("broken"); });
    QTest::mouseClick(main->lblUseLog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("程序发生内部错误！"));
}

TEST_F(MainTest, HoverHighlightFollowsTheMouse) {
    openMain();
    const auto moveOver = [](QLabel* label) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(label, &move);
    };
    const auto grey = [](QLabel* label) {
        return label->palette().color(QPalette::WindowText) == QColor(204, 204, 204);
    };
    moveOver(main->lblWorkAmount);
    EXPECT_EQ(ModMenuFocus::HoverLabel(), main->lblWorkAmount);
    EXPECT_TRUE(grey(main->lblWorkAmount));
    EXPECT_TRUE(main->lblWorkAmount->font().underline());
    moveOver(main->lblRecieveMoney);
    EXPECT_EQ(ModMenuFocus::HoverLabel(), main->lblRecieveMoney);
    EXPECT_FALSE(grey(main->lblWorkAmount));
    EXPECT_FALSE(main->lblWorkAmount->font().underline());
    EXPECT_EQ(main->lblWorkAmount->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    moveOver(main->lblWorkAmount);
    EXPECT_EQ(ModMenuFocus::HoverLabel(), main->lblWorkAmount);
    ModMenuFocus::ResetMenuLabel();
    EXPECT_EQ(ModMenuFocus::HoverLabel(), nullptr);
    EXPECT_FALSE(grey(main->lblWorkAmount));
}

TEST_F(MainTest, TimerStartsTheUpdaterOnTheEleventhCountedTick) {
    struct Case {
        QString mode;
        bool automatic;
    };
    for (const Case& c :
         {Case{QStringLiteral("0"), false}, Case{QStringLiteral("1"), true}, Case{QStringLiteral("2"), true},
          Case{QString(), false}, Case{QStringLiteral("x"), false},
          // Read as the logon reads it (blanks inside the number are skipped), so both agree.
          Case{QStringLiteral("0 1"), true}}) {
        SCOPED_TRACE(c.mode.toStdString());
        writeSetting(QStringLiteral("DB/Config/UpdateMethod.txt"), c.mode);
        seams->launcher->started.clear();
        openMain();
        EXPECT_EQ(main->AutoUpdateEnabled, c.automatic);
        for (int tick = 1; tick <= 10; ++tick)
            main->timMain_Timer();
        EXPECT_TRUE(seams->launcher->started.isEmpty());
        EXPECT_EQ(main->UpdaterTickCount, c.automatic ? 10 : 0);
        for (int tick = 11; tick <= 30; ++tick)
            main->timMain_Timer();
        if (c.automatic) {
            ASSERT_EQ(seams->launcher->started.size(), 1);
            EXPECT_EQ(seams->launcher->started[0].program,
                      ProgramFolder::path(QStringLiteral("DownLoad.exe")));
            EXPECT_EQ(main->UpdaterTickCount, 11);
        } else {
            EXPECT_TRUE(seams->launcher->started.isEmpty());
        }
        closeMain();
    }
}

TEST_F(MainTest, FailedUpdaterStartIsTriedOnTheNextTick) {
    writeSetting(QStringLiteral("DB/Config/UpdateMethod.txt"), QStringLiteral("1"));
    openMain();
    seams->messages->shown.clear(); // the load's picture boxes
    for (int tick = 1; tick <= 10; ++tick)
        main->timMain_Timer();
    seams->launcher->succeed = false;
    main->timMain_Timer();
    main->timMain_Timer();
    EXPECT_EQ(seams->launcher->started.size(), 2);
    EXPECT_EQ(main->UpdaterTickCount, 10);
    seams->launcher->succeed = true;
    main->timMain_Timer();
    main->timMain_Timer();
    EXPECT_EQ(seams->launcher->started.size(), 3);
    EXPECT_EQ(main->UpdaterTickCount, 11);
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << "the timer never reports";
}

TEST_F(MainTest, TheUpdateModeDialogCanTurnTheTimerOff) {
    writeSetting(QStringLiteral("DB/Config/UpdateMethod.txt"), QStringLiteral("1"));
    openMain();
    for (int tick = 1; tick <= 5; ++tick)
        main->timMain_Timer();
    main->AutoUpdateEnabled = false;
    for (int tick = 1; tick <= 20; ++tick)
        main->timMain_Timer();
    EXPECT_EQ(main->UpdaterTickCount, 5);
    EXPECT_TRUE(seams->launcher->started.isEmpty());
}

TEST_F(MainTest, ExitQuestionCancelKeepsEverythingOpen) {
    openMain();
    ChildA* a = open<ChildA>();
    open<ChildB>();
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerCancel};
    EXPECT_FALSE(main->close());
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("是否退出程序?"));
    EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(seams->messages->shown[0].style, Seams::OkCancel | Seams::IconQuestion);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(a->unloads, 0);
    EXPECT_TRUE(seams->process->exits.isEmpty());
}

TEST_F(MainTest, ExitQuestionOkClosesEveryWindowAndEnds) {
    openMain();
    QPointer<ChildA> a = open<ChildA>();
    QList<ChildForm::UnloadMode>* modes = &a->modes;
    int* unloads = &a->unloads;
    open<ChildB>();
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerOk};
    main->close();
    EXPECT_EQ(*unloads, 1);
    EXPECT_EQ(*modes, QList<ChildForm::UnloadMode>{ChildForm::FromMainForm});
    EXPECT_EQ(seams->messages->shown.size(), 1);
    EXPECT_TRUE(tabs().isEmpty());
    EXPECT_EQ(seams->process->exits, QList<int>{0});
    settle();
    EXPECT_TRUE(a.isNull());
}

TEST_F(MainTest, ClosingTheMainWindowClosesTheSharedConnection) {
    openMain();
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("admin")));
    ASSERT_TRUE(Database::SharedConnection()->isOpen());
    seams->messages->answers = {Seams::AnswerCancel};
    main->close();
    EXPECT_TRUE(Database::SharedConnection()->isOpen()) << "the window stayed";
    seams->messages->answers = {Seams::AnswerOk};
    main->close();
    EXPECT_FALSE(Database::SharedConnection()->isOpen());
    EXPECT_EQ(seams->process->exits, QList<int>{0});
}

TEST_F(MainTest, WithoutAskBeforeExitNothingIsAsked) {
    openMain();
    seams->messages->shown.clear();
    main->AskBeforeExit = false;
    main->close();
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(seams->process->exits, QList<int>{0});
}

TEST_F(MainTest, SizeIsClampedToTheDesignMinimum) {
    openMain();
    main->resize(800 / 15, 600 / 15);
    settle();
    EXPECT_GE(main->width() * 15, 13535);
    EXPECT_GE(main->height() * 15, 9999);
    main->resize(1200, 900);
    settle();
    EXPECT_EQ(main->size(), QSize(1200, 900));
    EXPECT_EQ(main->tsFrmList->width(), 1200 - 14);
}

TEST_F(MainTest, ToolsStartTheirConfiguredProgramAndReportFailures) {
    openMain();
    writeSetting(QStringLiteral("DB/Config/Calculator.txt"), QStringLiteral("mycalc --mode \"basic view\""));
    main->MenuToolCalc->trigger();
    ASSERT_EQ(seams->launcher->started.size(), 1);
    EXPECT_EQ(seams->launcher->started[0].program, QStringLiteral("mycalc"));
    EXPECT_EQ(seams->launcher->started[0].arguments,
              (QStringList{QStringLiteral("--mode"), QStringLiteral("basic view")}));

    // Without a setting one of the usual desktop programs is tried.
    main->MenuToolNote->trigger();
    ASSERT_EQ(seams->launcher->started.size(), 2);
    EXPECT_TRUE(frmMain::DefaultTextEditors().contains(seams->launcher->started[1].program));

    seams->messages->shown.clear();
    seams->launcher->succeed = false;
    main->MenuToolCalc->trigger();
    main->MenuToolNote->trigger();
    main->mnuOpenZov->trigger();
    ASSERT_EQ(seams->messages->shown.size(), 3);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("打开计算器出错！"));
    EXPECT_EQ(seams->messages->shown[1].text, QStringLiteral("打开记事本出错！"));
    EXPECT_EQ(seams->messages->shown[2].text, QStringLiteral("打开会计端出错！"));
    EXPECT_EQ(seams->messages->shown[2].style, Seams::OkOnly);
    EXPECT_EQ(seams->launcher->started.last().program, ProgramFolder::path(QStringLiteral("Brel.exe")));
    EXPECT_TRUE(seams->process->exits.isEmpty());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainTest, HelpLabelOpensAnExistingHelpFile) {
    openMain();
    seams->messages->shown.clear();
    // Without the file the label offers the download; declined, nothing else happens.
    seams->messages->answers = {Seams::AnswerNo};
    QTest::mouseClick(main->lblHelp, Qt::LeftButton, Qt::NoModifier, main->lblHelp->rect().center());
    EXPECT_TRUE(seams->launcher->documents.isEmpty());
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("没有找到帮助文件，是否从服务器下载？"));
    seams->messages->shown.clear();
    writeSetting(QStringLiteral("MainHelp.chm"), QStringLiteral("help"));
    QTest::mouseClick(main->lblHelp, Qt::LeftButton, Qt::NoModifier, main->lblHelp->rect().center());
    EXPECT_EQ(seams->launcher->documents, QStringList{file(QStringLiteral("MainHelp.chm"))});
    // From then on it is the program's help file, which F1 opens.
    QTest::keyClick(main.get(), Qt::Key_F1);
    EXPECT_EQ(seams->launcher->documents.size(), 2);
    seams->launcher->succeed = false;
    main->lblHelp_Click();
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("打开帮助失败！"));
}

TEST_F(MainTest, HiddenMenuCommandsRunTheirRegisteredWindowsSilently) {
    openMain();
    int runs = 0;
    frmMain::registerCommand(QStringLiteral("Menu_UpdateMethod"), [&] {
        ++runs;
        throw std::runtime_error("cleared");
    });
    seams->messages->shown.clear();
    main->Menu_UpdateMethod->trigger();
    main->Menu_SystemUpdate->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(MainTest, AboutBoxOpensModally) {
    openMain();
    QString shown;
    seams->dialogs->onExec = [&](QDialog* d) {
        shown = d->objectName();
        return 0;
    };
    main->MenuAbout->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmAbout"));
}
