#include "core/ModCommon.h"
#include "frame/frmLoading.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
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
