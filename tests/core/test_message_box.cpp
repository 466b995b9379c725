#include "core/Seams.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class RealMessageBox : public ::testing::Test {
protected:
    TestSeams::Installed seams;
};

TEST_F(RealMessageBox, AShortTextIsAnOrdinaryBox) {
    const TestSeams::SeenBox seen = TestSeams::ShowForReal(seams, [] {
        return Seams::messages().show(qs("保存成功。"), Seams::OkOnly | Seams::IconInformation,
                                      qs("提示信息"));
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, qs("提示信息"));
    EXPECT_TRUE(seen.labels.contains(qs("保存成功。")));
    EXPECT_EQ(seen.button, qs("确定"));
    EXPECT_TRUE(seen.buttonInSight);
    EXPECT_EQ(seen.answer, Seams::AnswerOk);
}

TEST_F(RealMessageBox, AListBoxOfAFewIsAnOrdinaryBoxOfTheWholeText) {
    const TestSeams::SeenBox seen = TestSeams::ShowForReal(seams, [] {
        return Seams::messages().showList(qs("当前欠费客户："), {qs("甲公司"), qs("O'Neil 会计")},
                                          Seams::OkOnly | Seams::IconExclamation, qs("欠费客户提示信息"));
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.labels.contains(qs("当前欠费客户：甲公司 O'Neil 会计 ")))
        << seen.labels.join(u'|').toStdString();
    EXPECT_TRUE(seen.items.isEmpty());
    EXPECT_EQ(seen.answer, Seams::AnswerOk);
    // Scripted boxes see the same text.
    EXPECT_EQ(Seams::ListText(qs("当前欠费客户："), {qs("甲公司"), qs("O'Neil 会计")}),
              qs("当前欠费客户：甲公司 O'Neil 会计 "));
}

TEST_F(RealMessageBox, TenThousandNamesScrollInABoxThatFitsTheScreenWithItsButtonInSight) {
    QStringList names;
    for (int i = 1; i <= 10000; ++i)
        names << qs("客户%1代理记账有限公司").arg(i);
    const TestSeams::SeenBox seen = TestSeams::ShowForReal(seams, [&] {
        return Seams::messages().showList(qs("当前欠费客户："), names, Seams::OkOnly | Seams::IconExclamation,
                                          qs("欠费客户提示信息"));
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, qs("欠费客户提示信息"));
    EXPECT_TRUE(seen.labels.contains(qs("当前欠费客户：")));
    EXPECT_EQ(seen.items.split(u'\n'), names);
    EXPECT_LE(seen.frame.height(), seen.screen.height());
    EXPECT_LE(seen.frame.width(), seen.screen.width());
    EXPECT_EQ(seen.button, qs("确定"));
    EXPECT_TRUE(seen.buttonInSight) << seen.frame.height() << " of " << seen.screen.height();
    EXPECT_EQ(seen.answer, Seams::AnswerOk);

    // OK and Cancel: the first is OK.
    const TestSeams::SeenBox asked = TestSeams::ShowForReal(seams, [&] {
        return Seams::messages().showList(qs("确定删除："), names, Seams::OkCancel, qs("确认删除"));
    });
    EXPECT_EQ(asked.button, qs("确定"));
    EXPECT_EQ(asked.answer, Seams::AnswerOk);
}

TEST_F(RealMessageBox, ABoxWithoutATitleOfItsOwnIsTitledWithTheConsolesName) {
    for (const bool list : {false, true}) {
        const TestSeams::SeenBox seen = TestSeams::ShowForReal(seams, [&] {
            return list ? Seams::messages().showList(qs("删除数据成功 "), {}, Seams::OkOnly, QString())
                        : Seams::messages().show(qs("删除数据成功 "), Seams::OkOnly, QString());
        });
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, qs("Zov代理版管理端")) << list;
    }
}

// The window manager draws the title in its bar beside the bar's icon and its three buttons, each about
// as wide as the bar is high; the box leaves room for all of them.
TEST_F(RealMessageBox, AShortBoxIsWideEnoughForItsWholeTitle) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int bar = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight),
                             QFontMetrics(bold).height() + 8);
    struct Case {
        const char* text;
        int style;
        const char* title;
    };
    const Case cases[] = {
        {"公司名称不能为空。", Seams::OkOnly, "提示信息"},
        {"是", Seams::OkOnly | Seams::IconExclamation, "提示信息"},
        {"删除数据成功 ", Seams::OkOnly, ""},
        {"当前版本已是最新版本。", Seams::OkOnly | Seams::IconInformation, "系统升级提示信息"},
    };
    for (const Case& c : cases) {
        const QString title = c.title[0] ? qs(c.title) : qs("Zov代理版管理端");
        const TestSeams::SeenBox seen = TestSeams::ShowForReal(
            seams, [&] { return Seams::messages().show(qs(c.text), c.style, qs(c.title)); });
        ASSERT_TRUE(seen.shown) << c.text;
        EXPECT_GE(seen.frame.width(), QFontMetrics(bold).horizontalAdvance(title) + 4 * bar)
            << c.text << " titled " << title.toStdString();
        EXPECT_TRUE(seen.buttonInSight) << c.text;
    }
}

} // namespace
