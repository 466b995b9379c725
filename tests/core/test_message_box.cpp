#include "core/Seams.h"
#include "support/TestSeams.h"

#include <QApplication>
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

} // namespace
