#include "admin/TypedLength.h"
#include "admin/UserRules.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace UserRules;

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString repeat(const char* piece, int times) {
    return QString::fromUtf8(piece).repeated(times);
}

TEST(UserRules, RightsByModeRoleAndAccount) {
    struct Case {
        const char* what;
        bool newMode;
        int signedOn;
        bool own;
        EditRights rights; // name, password, authority, description, save
    };
    const EditRights all{true, true, true, true, true};
    const EditRights none{};
    const EditRights ownOnly{true, true, false, true, true};
    const Case cases[] = {
        {"supervisor adds", true, 1, false, all},
        {"field staff adds", true, 2, false, none},
        {"nobody adds", true, 0, false, none},
        {"supervisor edits himself", false, 1, true, ownOnly},
        {"supervisor edits another", false, 1, false, all},
        {"field staff edits himself", false, 2, true, ownOnly},
        {"field staff views another", false, 2, false, none},
        {"unknown role edits himself", false, 3, true, ownOnly},
        {"unknown role views another", false, 3, false, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RightsFor(c.newMode, c.signedOn, c.own), c.rights) << c.what;
}

TEST(UserRules, ChecksInTheirOrder) {
    struct Case {
        const char* what;
        Entry entry;
        std::optional<Field> field; // nothing: accepted
        const char* message;
    };
    const QString name20 = repeat("名", 20);
    const Case cases[] = {
        {"blank name", {qs("   "), {}, {}, 1}, Field::Name, "用户姓名不能为空！"},
        {"blank name before no authority", {qs(" "), {}, {}, 0}, Field::Name, "用户姓名不能为空！"},
        {"no authority", {qs("甲"), {}, {}, 0}, Field::Authority, "请选择用户权限！"},
        {"no authority before a long name",
         {repeat("名", 21), {}, {}, 0},
         Field::Authority,
         "请选择用户权限！"},
        {"20 characters", {name20, repeat("p", 20), repeat("说", 100), 2}, std::nullopt, ""},
        {"20 characters between blanks", {qs("  ") + name20 + qs(" "), {}, {}, 1}, std::nullopt, ""},
        {"21 characters", {repeat("名", 21), {}, {}, 1}, Field::Name, "用户姓名长度不能超过20！"},
        {"password of 21", {qs("甲"), repeat("p", 21), {}, 1}, Field::Password, "用户密码长度不能超过20！"},
        {"description of 101",
         {qs("甲"), {}, repeat("说", 101), 1},
         Field::Description,
         "用户说明长度不能超过100！"},
        {"long password before long description",
         {qs("甲"), repeat("p", 21), repeat("说", 101), 1},
         Field::Password,
         "用户密码长度不能超过20！"},
        {"empty password", {qs("甲"), {}, {}, 2}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refusal = CheckEntry(c.entry);
        ASSERT_EQ(refusal.has_value(), c.field.has_value());
        if (!refusal) continue;
        EXPECT_EQ(refusal->field, *c.field);
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
    }
}

TEST(UserRules, SearchTest) {
    ClsUser u;
    u.setUserName(qs("张三"));
    u.setUserAuth(2);
    struct Case {
        const char* name;
        int authority;
        bool found;
    };
    const Case cases[] = {
        {"张三", 0, true}, {"张三", 2, true},   {"张三", 1, false}, {"", 2, true},
        {"", 1, false},    {" 张三", 0, false}, {"张", 0, false},   {"请选择．．．", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchMatches(u, qs(c.name), c.authority), c.found) << c.name << " " << c.authority;
}

TEST(TypedLength, TypingStopsAtTheLimitWhileALongerStoredTextStaysWhole) {
    QLineEdit box;
    LimitTypedLength(&box, 5);
    QTest::keyClicks(&box, QStringLiteral("abcdefg"));
    EXPECT_EQ(box.text(), QStringLiteral("abcde"));
    // A paste into the middle keeps what fits.
    box.setText(QStringLiteral("ab"));
    box.setCursorPosition(1);
    box.insert(QStringLiteral("12345"));
    EXPECT_EQ(box.text(), QStringLiteral("a123b"));

    box.setText(QStringLiteral("0123456789"));
    EXPECT_EQ(box.text(), QStringLiteral("0123456789"));
    box.end(false);
    QTest::keyClicks(&box, QStringLiteral("x"));
    EXPECT_EQ(box.text(), QStringLiteral("0123456789"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("012345678"));
}

} // namespace
