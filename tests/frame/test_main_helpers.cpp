#include "test_main_fixture.h"

#include "core/ModCommon.h"
#include "frame/QtTranslations.h"
#include "frame/frmLoading.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
// A child window with a separator line, resized by the standard rule.
class LinedChild : public ChildForm {
public:
    LinedChild() : ChildForm(QStringLiteral("frmLined"), QStringLiteral("带线窗口")) {
        line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(0, 40, 50, 2);
        resize(600, 500);
    }
    QFrame* line;
    int layouts = 0;

protected:
    QFrame* separatorLine() const override { return line; }
    void layoutControls() override { ++layouts; }
};
// A child window with buttons whose access keys are those of the main window's menus or not.
class ButtonsChild : public ChildForm {
public:
    ButtonsChild() : ChildForm(QStringLiteral("frmButtons"), QStringLiteral("按钮窗口")) {
        box = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        for (const char* text : {"复制数据到Excel(&W)", "下载(&T)", "上传(&U)", "关闭(&H)"}) {
            auto* b = new QPushButton(QString::fromUtf8(text), this);
            connect(b, &QPushButton::clicked, this, [this, b] { clicked << b->text(); });
            layout->addWidget(b);
            buttons << b;
        }
        resize(400, 300);
    }
    QLineEdit* box;
    QList<QPushButton*> buttons;
    QStringList clicked;
};
} // namespace

class WindowHelpersTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        openMain();
    }
};

TEST_F(WindowHelpersTest, IsOtherChildMaximized) {
    ChildA* a = open<ChildA>();
    ChildB* b = open<ChildB>();
    a->frame()->showNormal();
    b->frame()->showNormal();
    EXPECT_FALSE(ModCommon::IsOtherChildMaximized(a->objectName()));
    b->frame()->showMaximized();
    EXPECT_TRUE(ModCommon::IsOtherChildMaximized(a->objectName()));
    EXPECT_FALSE(ModCommon::IsOtherChildMaximized(b->objectName()));
    // The compare is exact.
    EXPECT_TRUE(ModCommon::IsOtherChildMaximized(b->objectName().toLower()));
    closeMain();
    EXPECT_FALSE(ModCommon::IsOtherChildMaximized(QStringLiteral("frmTestA")));
}

TEST_F(WindowHelpersTest, MinimumChildSizeAndTheLine) {
    LinedChild* c = open<LinedChild>();
    c->frame()->showNormal();
    c->frame()->resize(100, 100);
    settle();
    // The resize rule brought the frame back to 5400 x 6800 twips.
    EXPECT_GE(c->frame()->width() * 15, 5400);
    EXPECT_GE(c->frame()->height() * 15, 6800);
    EXPECT_EQ(c->line->x() + c->line->width(), c->width());
    EXPECT_GT(c->layouts, 0);

    // Maximised: no size changes, the line still spans the window.
    c->frame()->showMaximized();
    settle();
    c->line->resize(10, 2);
    ModCommon::EnforceMinFormSize(c, c->line, false);
    EXPECT_EQ(c->line->x() + c->line->width(), c->width());

    // With the main window minimised nothing at all changes.
    c->frame()->showNormal();
    c->frame()->resize(900, 900);
    c->line->resize(10, 2);
    main->showMinimized();
    ASSERT_TRUE(main->isMinimized());
    const QSize before = c->frame()->size();
    ModCommon::EnforceMinFormSize(c, c->line, true);
    EXPECT_EQ(c->frame()->size(), before);
    EXPECT_EQ(c->line->width(), 10);
}

TEST_F(WindowHelpersTest, WideMinimumIsTwiceAsWide) {
    LinedChild* c = open<LinedChild>();
    c->frame()->showNormal();
    c->frame()->resize(100, 600);
    ModCommon::EnforceMinFormSize(c, nullptr, true);
    EXPECT_GE(c->frame()->width() * 15, 10800);
}

TEST_F(WindowHelpersTest, ResizeRuleWaitsWhileAnotherChildIsMaximised) {
    open<ChildA>()->frame()->showMaximized();
    LinedChild* c = open<LinedChild>();
    c->frame()->showNormal();
    main->mdiArea()->subWindowList().first()->showMaximized();
    settle();
    const int layouts = c->layouts;
    c->frame()->resize(100, 100);
    settle();
    EXPECT_EQ(c->layouts, layouts);
}

TEST_F(WindowHelpersTest, UnloadFormByNameClosesLoadedWindowsOnly) {
    ChildA* a = open<ChildA>();
    open<ChildB>();
    ModCommon::UnloadFormByName(QStringLiteral("FRMTESTA"), QStringLiteral("另一个标题"));
    settle();
    EXPECT_EQ(ChildForm::Instance<ChildA>(), a) << "the caption must match too";
    ModCommon::UnloadFormByName(QStringLiteral("FRMTESTA"), QString());
    settle();
    EXPECT_EQ(ChildForm::Instance<ChildA>(), nullptr);
    EXPECT_EQ(tabs(), QStringList{ChildB::Caption()});

    ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
    EXPECT_EQ(frmLoading::instance(), nullptr);
    frmLoading::ShowMessage(QStringLiteral("正在生成日志........."));
    ASSERT_NE(frmLoading::instance(), nullptr);
    ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
    settle();
    EXPECT_EQ(frmLoading::instance(), nullptr);
}

TEST_F(WindowHelpersTest, AButtonsAccessKeyWinsOverTheMainMenusOfTheSameLetter) {
    ButtonsChild* c = open<ButtonsChild>();
    ASSERT_TRUE(c);
    // "窗口(&W)" and "辅助工具(&T)" are menus of the main window; "帮助(&H)" too, but that button is
    // disabled and the menu keeps its key.
    c->buttons[3]->setEnabled(false);
    const struct {
        Qt::Key key;
        const char* clicked; // nothing: no button of the window is pressed
        bool menuOpens;
    } cases[] = {
        {Qt::Key_W, "复制数据到Excel(&W)", false},
        {Qt::Key_T, "下载(&T)", false},
        {Qt::Key_H, nullptr, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        c->clicked.clear();
        c->box->clear();
        c->box->setFocus();
        settle();
        // Through the window system, as a real key comes: to the focus widget of the active window.
        QTest::keyClick(main->windowHandle(), k.key, Qt::AltModifier);
        settle();
        EXPECT_EQ(c->clicked, k.clicked ? QStringList{QString::fromUtf8(k.clicked)} : QStringList());
        EXPECT_TRUE(c->box->text().isEmpty()) << "nothing is typed into the box";
        QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(open != nullptr, k.menuOpens);
        if (open) open->close();
        settle();
    }
    // Pressed again, the key presses the button again: it is no longer ambiguous.
    c->clicked.clear();
    c->box->setFocus();
    QTest::keyClick(main->windowHandle(), Qt::Key_W, Qt::AltModifier);
    settle();
    QTest::keyClick(main->windowHandle(), Qt::Key_W, Qt::AltModifier);
    settle();
    EXPECT_EQ(c->clicked, QStringList(2, QString::fromUtf8("复制数据到Excel(&W)")));
}

// The printer dialog, the file chooser, the standard buttons and every calendar and date box in the
// console's language, whatever the system's locale.
TEST(QtTranslations, QtsOwnDialogsAndButtonsSpeakChinese) {
    const QLocale systems;
    // A server's LANG=C.UTF-8.
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(QtTranslations::Load(*qApp));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 16));
    calendar.show();
    if (const auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
        EXPECT_EQ(month->text(), QStringLiteral("十二月"));
    else
        ADD_FAILURE() << "no month button";
    const auto* days = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(days);
    QStringList weekdays;
    for (int c = 0; c < days->model()->columnCount(); ++c)
        weekdays << days->model()->index(0, c).data().toString();
    EXPECT_TRUE(weekdays.contains(QStringLiteral("周一"))) << weekdays.join(u' ').toStdString();
    QDateEdit dateBox(QDate(2026, 12, 16));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9/.-]+$")).match(dateBox.text()).hasMatch())
        << dateBox.text().toStdString();
    EXPECT_EQ(QFileDialog().locale().language(), QLocale::Chinese);
    EXPECT_TRUE(QtTranslations::Load(*qApp)); // installed once
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(chooser.labelText(QFileDialog::FileType), QStringLiteral("文件类型："));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("打印"));
    // The other tests of this program see Qt as it comes.
    qDeleteAll(qApp->findChildren<QTranslator*>());
    QLocale::setDefault(systems);
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
              QStringLiteral("Cancel"));
}
