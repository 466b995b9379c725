#include "core/ModCommon.h"
#include "frame/frmLoading.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(LoadingTest, ShowsCentredAndReplacesItsText) {
    ASSERT_EQ(frmLoading::instance(), nullptr);
    frmLoading::ShowMessage(QStringLiteral("查询无结果。"));
    QPointer<frmLoading> w = frmLoading::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("查询无结果。"));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(204, 222, 253));
    EXPECT_EQ(w->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(w->size(), QSize(3870 / 15, 750 / 15));
    // Borderless, but named in the desktop's window list by the console's name.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zov代理版管理端"));
    const QRect screen = w->screen()->geometry();
    EXPECT_NEAR(w->frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(w->frameGeometry().center().y(), screen.center().y(), 2);

    frmLoading::ShowMessage(QStringLiteral("没有相关信息。"));
    EXPECT_EQ(frmLoading::instance(), w.data()) << "a second call only replaces the text";
    EXPECT_EQ(w->Label1->text(), QStringLiteral("没有相关信息。"));

    ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(frmLoading::instance(), nullptr);

    // After an unload the next call loads a fresh window.
    frmLoading::ShowMessage(QStringLiteral("正在导出…………"));
    ASSERT_NE(frmLoading::instance(), nullptr);
    EXPECT_EQ(frmLoading::instance()->Label1->text(), QStringLiteral("正在导出…………"));
    frmLoading::instance()->close();
    settle();
    EXPECT_EQ(frmLoading::instance(), nullptr);
}

// Work that meets a box while its notice is up: the box is not covered and is answered with the normal
// pointer; the notice and the hourglass come back when the work goes on.
TEST(LoadingTest, StepsAsideWhileABoxIsOpen) {
    TestSeams::Installed seams;
    frmLoading::ShowMessage(QStringLiteral("正在生成日志........."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const bool list : {false, true}) {
        QStringList many;
        for (int i = 0; i < (list ? 2000 : 0); ++i)
            many << QStringLiteral("客户%1").arg(i);
        const TestSeams::SeenBox seen = TestSeams::ShowForReal(seams, [&] {
            if (list)
                return Seams::messages().showList(QStringLiteral("当前欠费客户："), many, Seams::OkOnly,
                                                  QString());
            ModCommon::ShowInternalError(QStringLiteral("更新数据库失败。"));
            return 0;
        });
        ASSERT_TRUE(seen.shown) << list;
        EXPECT_TRUE(seen.above.isEmpty()) << seen.above.join(u' ').toStdString();
        EXPECT_FALSE(seen.busyPointer) << list;
        ASSERT_NE(frmLoading::instance(), nullptr);
        EXPECT_TRUE(frmLoading::instance()->isVisible()) << list;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // A notice closed while a box is open stays closed.
    const TestSeams::SeenBox seen = TestSeams::ShowForReal(seams, [] {
        QTimer::singleShot(0, [] { ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString()); });
        return ModCommon::ShowMsg(QStringLiteral("下载失败!"), Seams::OkOnly);
    });
    EXPECT_TRUE(seen.shown);
    settle();
    EXPECT_EQ(frmLoading::instance(), nullptr);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
