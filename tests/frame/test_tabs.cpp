#include "test_main_fixture.h"

#include <QMenu>

using ModTabManager::CurrentTab;
using ModTabManager::PreviousTab;

namespace {
const QString A = ChildA::Caption();
const QString B = ChildB::Caption();
const QString C = ChildC::Caption();
} // namespace

class TabsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        openMain();
    }
    static void closeWindow(ChildForm* form) {
        form->frame()->close();
        settle();
    }
};

TEST_F(TabsTest, StripAndSelectionFollowOpenActivateAndClose) {
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList tabs;
        QString selected, current, previous, active;
    };
    const std::vector<Step> steps = {
        {"open A", [&] { open<ChildA>(); }, {A}, A, A, QString(), A},
        {"open B", [&] { open<ChildB>(); }, {A, B}, B, B, A, B},
        {"open C", [&] { open<ChildC>(); }, {A, B, C}, C, C, B, C},
        {"close C returns to B", [&] { closeWindow(ChildForm::Instance<ChildC>()); }, {A, B}, B, B, C, B},
        // PreviousTab names the closed C: nothing is selected by the removal; the window the
        // area activates next (A) selects its own tab.
        {"close B", [&] { closeWindow(ChildForm::Instance<ChildB>()); }, {A}, A, A, B, A},
        {"open B again", [&] { open<ChildB>(); }, {A, B}, B, B, A, B},
        {"click tab A", [&] { clickTab(A); }, {A, B}, A, A, B, A},
        {"open loaded B", [&] { open<ChildB>(); }, {A, B}, B, B, A, B},
        {"close A, not current", [&] { closeWindow(ChildForm::Instance<ChildA>()); }, {B}, B, B, A, B},
        {"close the only window",
         [&] { closeWindow(ChildForm::Instance<ChildB>()); },
         {},
         QString(),
         B,
         A,
         QString()},
    };
    for (const Step& s : steps) {
        s.act();
        SCOPED_TRACE(s.what);
        EXPECT_EQ(tabs(), s.tabs);
        EXPECT_EQ(selectedTab(), s.selected);
        EXPECT_EQ(CurrentTab, s.current);
        EXPECT_EQ(PreviousTab, s.previous);
        EXPECT_EQ(activeWindow(), s.active);
    }
}

TEST_F(TabsTest, EachWindowLoadsOnceWithOneTab) {
    ChildA* a = open<ChildA>();
    open<ChildB>();
    EXPECT_EQ(open<ChildA>(), a);
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(tabs(), (QStringList{A, B}));
    EXPECT_EQ(CurrentTab, A);
    ModTabManager::AddTab(B);
    settle();
    EXPECT_EQ(tabs(), (QStringList{A, B}));
    EXPECT_EQ(activeWindow(), B);
}

TEST_F(TabsTest, CloseOnTabThatIsNotCurrent) {
    open<ChildA>();
    ChildB* b = open<ChildB>();
    ChildC* c = open<ChildC>();
    QTest::mousePress(main->tsFrmList, Qt::RightButton, Qt::NoModifier, tabCentre(A));
    QTest::mouseRelease(main->tsFrmList, Qt::RightButton, Qt::NoModifier, tabCentre(A));
    EXPECT_EQ(ModTabManager::TabMenuIndex, 1);
    ASSERT_TRUE(main->MainMenuPanel->isVisible());
    const QRect r = main->tsFrmList->tabRect(0);
    EXPECT_EQ(main->MainMenuPanel->pos(), main->tsFrmList->mapToGlobal(QPoint(r.x(), r.height())));
    main->MainMenuPanel->hide();
    main->MainMenuPanelClose->trigger();
    settle();
    EXPECT_EQ(ChildForm::Instance<ChildA>(), nullptr);
    EXPECT_EQ(tabs(), (QStringList{B, C}));
    EXPECT_EQ(CurrentTab, B);
    EXPECT_EQ(PreviousTab, C);
    // Every window was minimised first; the one selected next comes back maximised.
    EXPECT_TRUE(b->isMaximizedChild());
    EXPECT_TRUE(c->isMinimizedChild());
    EXPECT_EQ(activeWindow(), B);
}

TEST_F(TabsTest, CloseOthersLeavesOneWindow) {
    open<ChildA>();
    ChildB* b = open<ChildB>();
    open<ChildC>();
    QTest::mousePress(main->tsFrmList, Qt::RightButton, Qt::NoModifier, tabCentre(B));
    QTest::mouseRelease(main->tsFrmList, Qt::RightButton, Qt::NoModifier, tabCentre(B));
    main->MainMenuPanel->hide();
    main->MainMenuPanelCloseOther->trigger();
    settle();
    EXPECT_EQ(tabs(), QStringList{B});
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(ChildForm::Instance<ChildB>(), b);
    EXPECT_EQ(selectedTab(), B);
}

TEST_F(TabsTest, RightClickOffTheTabsShowsNoMenu) {
    ChildA* a = open<ChildA>();
    open<ChildB>();
    const QRect first = main->tsFrmList->tabRect(0);
    const QList<QPoint> misses = {
        QPoint(first.x() + first.width(), first.center().y()),      // the border between the two tabs
        QPoint(first.center().x(), first.y() + first.height()),     // the bottom border
        QPoint(first.center().x(), first.y() + first.height() + 5), // below the tabs
        QPoint(main->tsFrmList->tabRect(1).right() + 20, first.center().y()), // right of the last tab
    };
    for (const QPoint& p : misses) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        QTest::mousePress(main->tsFrmList, Qt::RightButton, Qt::NoModifier, p);
        QTest::mouseRelease(main->tsFrmList, Qt::RightButton, Qt::NoModifier, p);
        EXPECT_EQ(ModTabManager::TabMenuIndex, 0);
        EXPECT_FALSE(main->MainMenuPanel->isVisible());
        // With no tab under the mouse the pop-up's commands close nothing.
        main->MainMenuPanelClose->trigger();
        settle();
        EXPECT_EQ(tabs().size(), 2);
    }
    EXPECT_EQ(ChildForm::Instance<ChildA>(), a);
}

TEST_F(TabsTest, HitTestIsStrict) {
    open<ChildA>();
    open<ChildB>();
    const QRect r = main->tsFrmList->tabRect(1);
    EXPECT_EQ(ModTabManager::HitTest(main->tsFrmList, QPoint(r.x() + 1, r.y() + 1)), 2);
    EXPECT_EQ(ModTabManager::HitTest(main->tsFrmList, QPoint(r.x(), r.center().y())), 0);
    EXPECT_EQ(ModTabManager::HitTest(main->tsFrmList, QPoint(r.center().x(), r.y())), 0);
    EXPECT_EQ(ModTabManager::HitTest(main->tsFrmList, QPoint(r.x() + r.width() - 1, r.y() + r.height() - 1)),
              2);
    EXPECT_EQ(ModTabManager::HitTest(main->tsFrmList, QPoint(r.x() + r.width(), r.center().y())), 0);
}

TEST_F(TabsTest, TabMaximisesTheOnlyOrAMinimisedWindow) {
    ChildA* a = open<ChildA>();
    EXPECT_FALSE(a->isMaximizedChild());
    clickTab(A);
    EXPECT_TRUE(a->isMaximizedChild());

    a->frame()->showNormal();
    ChildB* b = open<ChildB>();
    b->frame()->showNormal();
    a->frame()->showMinimized();
    settle();
    clickTab(B);
    EXPECT_FALSE(b->isMaximizedChild()) << "two windows, neither minimised: no change of state";
    clickTab(A);
    EXPECT_TRUE(a->isMaximizedChild());
    EXPECT_EQ(activeWindow(), A);
    EXPECT_EQ(CurrentTab, A);
}

TEST_F(TabsTest, ActivatingAMinimisedWindowKeepsTheSelection) {
    ChildA* a = open<ChildA>();
    open<ChildB>();
    a->frame()->showMinimized();
    main->mdiArea()->setActiveSubWindow(a->frame());
    settle();
    EXPECT_EQ(CurrentTab, B);
    EXPECT_GE(a->activations, 2);
}

TEST_F(TabsTest, SetChildWindowStateReachesEveryWindow) {
    ChildA* a = open<ChildA>();
    ChildB* b = open<ChildB>();
    ModTabManager::SetChildWindowState(1);
    EXPECT_TRUE(a->isMinimizedChild());
    EXPECT_TRUE(b->isMinimizedChild());
    ModTabManager::SetChildWindowState(2);
    // The area shows one maximised window at a time; every other one is maximised when activated.
    EXPECT_FALSE(a->isMinimizedChild());
    EXPECT_FALSE(b->isMinimizedChild());
    for (ChildForm* w : std::initializer_list<ChildForm*>{a, b, a}) {
        main->mdiArea()->setActiveSubWindow(w->frame());
        settle();
        EXPECT_TRUE(w->isMaximizedChild()) << w->windowTitle().toStdString();
    }
    ModTabManager::SetChildWindowState(0);
    EXPECT_FALSE(a->isMinimizedChild() || a->isMaximizedChild());
    EXPECT_FALSE(b->isMinimizedChild() || b->isMaximizedChild());
}

TEST_F(TabsTest, AWindowThatStaysKeepsItsTab) {
    ChildA* a = open<ChildA>();
    a->keepOpen = true;
    EXPECT_FALSE(a->Unload());
    EXPECT_EQ(tabs(), QStringList{A});
    EXPECT_EQ(a->modes, QList<ChildForm::UnloadMode>{ChildForm::FromCode});
    a->keepOpen = false;
    EXPECT_TRUE(a->Unload());
    settle();
    EXPECT_TRUE(tabs().isEmpty());
}

TEST_F(TabsTest, RoutinesWithoutAMainWindowDoNothing) {
    closeMain();
    EXPECT_EQ(ChildForm::ShowForm<ChildA>(), nullptr);
    ModTabManager::AddTab(A);
    ModTabManager::SelectTab(A, true);
    ModTabManager::RemoveTab(A);
    ModTabManager::CloseOtherChildForms(A);
    EXPECT_EQ(ModTabManager::FindTab(A), 0);
    EXPECT_TRUE(CurrentTab.isEmpty());
}
