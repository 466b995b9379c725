#include "ProgramFolderFixture.h"
#include "core/Database.h"
#include "fieldwork/SelectDetailController.h"

#include <QFile>

namespace {

using C = SelectDetailController;

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class SelectDetailSearch : public ProgramFolderFixture {
protected:
    // One stored record of either kind; the key chosen by the test.
    void store(int kind, int key, const QString& name, const QVariant& tel = qs("tel")) {
        if (kind == C::ErrandKind)
            execAdmin(qs("INSERT INTO TBL_For_Com_Detail (FCD_AutoNumber, FCD_CompanyName, FCD_Tel, "
                         "FCD_MainOperation, FCD_BargainDate) VALUES (?, ?, ?, 'main', '2009-01-02')"),
                      {key, name, tel});
        else
            execAdmin(qs("INSERT INTO TBL_For_Com_Flow (FCF_AutoNumber, FCF_CompanyName, FCF_Tel, "
                         "FCF_MainOperation, FCF_Date) VALUES (?, ?, ?, 'main', '2009-01-02')"),
                      {key, name, tel});
    }
    int count(int kind, int key) {
        const C::KindInfo& k = C::Info(kind);
        return queryAdmin(qs("SELECT count(*) FROM ") + k.table + qs(" WHERE ") + k.keyColumn + qs(" = ?"),
                          {key})
            .value(0)
            .toInt();
    }
    static QStringList names(const C& c) {
        QStringList out;
        for (const C::Row& r : c.Rows())
            out << r[0];
        return out;
    }
};

TEST_F(SelectDetailSearch, SearchCases) {
    const QStringList stored = {qs("甲公司"), qs("甲乙"), qs(" 甲空格"), qs("A_B"), qs("AxB"),
                                qs("a.b"),    qs("乙"),   qs("100%"),    qs("1000")};
    for (int kind : {C::ErrandKind, C::ProcessKind})
        for (int i = 0; i < stored.size(); ++i)
            store(kind, 100 + i, stored[i]);

    struct Case {
        const char* typed;
        int kind;
        C::SearchResult result;
        QStringList found;
    };
    const Case cases[] = {
        {"甲'", C::ErrandKind, C::SearchResult::Refused, {}},
        {"  ' ", C::ProcessKind, C::SearchResult::Refused, {}},
        {" 甲", C::ErrandKind, C::SearchResult::Found, {qs("甲乙"), qs("甲公司")}},
        {" 甲", C::ProcessKind, C::SearchResult::Found, {qs(" 甲空格")}},
        {"甲 ", C::ProcessKind, C::SearchResult::NotFound, {}},
        {"A_", C::ErrandKind, C::SearchResult::Found, {qs("a.b"), qs("A_B"), qs("AxB")}},
        {"_x", C::ErrandKind, C::SearchResult::Found, {qs("AxB")}},
        {"%B", C::ProcessKind, C::SearchResult::Found, {qs("a.b"), qs("A_B"), qs("AxB")}},
        {"100%", C::ErrandKind, C::SearchResult::Found, {qs("100%"), qs("1000")}},
        {"a", C::ErrandKind, C::SearchResult::Found, {qs("a.b"), qs("A_B"), qs("AxB")}},
        {"无", C::ErrandKind, C::SearchResult::NotFound, {}},
        {"",
         C::ProcessKind,
         C::SearchResult::Found,
         {qs(" 甲空格"), qs("100%"), qs("1000"), qs("a.b"), qs("A_B"), qs("AxB"), qs("乙"), qs("甲乙"),
          qs("甲公司")}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.typed);
        C c;
        seams->messages->shown.clear();
        EXPECT_EQ(c.SearchClicked(qs(t.typed), t.kind), t.result);
        EXPECT_EQ(names(c), t.found);
        EXPECT_EQ(c.DeleteEnabled(), !t.found.isEmpty());
        EXPECT_EQ(c.SelectedRecordKey.isEmpty(), t.found.isEmpty());
        if (t.result == C::SearchResult::Refused) {
            ASSERT_EQ(seams->messages->shown.size(), 1);
            EXPECT_EQ(seams->messages->shown[0].text, qs("查询条件不能有单引号"));
            EXPECT_EQ(seams->messages->shown[0].title, qs("提示信息"));
            EXPECT_EQ(seams->messages->shown[0].style, Seams::OkOnly | Seams::IconExclamation);
        } else {
            EXPECT_TRUE(seams->messages->shown.isEmpty());
        }
    }
}

TEST_F(SelectDetailSearch, RowsCarryTheFiveFieldsWithNullAsEmpty) {
    store(C::ProcessKind, 40000, qs("丙"), QVariant());
    C c;
    ASSERT_EQ(c.Search(QString(), C::ProcessKind), C::SearchResult::Found);
    ASSERT_EQ(c.RowCount(), 1);
    EXPECT_EQ(c.Rows()[0], (C::Row{qs("丙"), qs(""), qs("main"), qs("2009-01-02"), qs("40000")}));
    EXPECT_EQ(c.SelectedRecordKey, qs("40000"));
    EXPECT_EQ(c.ListKind(), C::ProcessKind);
    c.Click(0);
    EXPECT_EQ(c.SelectedRecordKey, qs(""));
    c.Click(1);
    EXPECT_EQ(c.SelectedRecordKey, qs("40000"));
    EXPECT_FALSE(c.DoubleClick(0));
    EXPECT_TRUE(c.DoubleClick(1));
    EXPECT_EQ(c.EditRecordKey, qs("40000"));
}

TEST_F(SelectDetailSearch, WithoutTheBusinessDatabaseTheListIsEmpty) {
    store(C::ErrandKind, 1, qs("甲"));
    C c;
    ASSERT_EQ(c.Search(QString(), C::ErrandKind), C::SearchResult::Found);
    Database::CloseDatabase();
    ASSERT_TRUE(QFile::remove(file(qs("DB/Admin.zov"))));
    EXPECT_EQ(c.Search(QString(), C::ErrandKind), C::SearchResult::NoDatabase);
    EXPECT_EQ(c.RowCount(), 0);
    EXPECT_FALSE(c.DeleteEnabled());
    EXPECT_EQ(c.SelectedRecordKey, qs(""));
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, qs("数据库连接错误。"));
    EXPECT_TRUE(seams->process->exits.isEmpty());
}

TEST_F(SelectDetailSearch, DeleteAsksAndRemovesOnlyTheListedKindsRow) {
    // Both tables hold a row with the same key, above the 16-bit range.
    store(C::ErrandKind, 40000, qs("甲"));
    store(C::ProcessKind, 40000, qs("甲"));
    C c;
    EXPECT_EQ(c.DeleteSelected(), C::DeleteResult::NoSelection);
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, qs("请选择一个要删除的单位名称。"));
    EXPECT_EQ(seams->messages->shown[0].style, Seams::OkOnly | Seams::IconInformation);

    ASSERT_EQ(c.Search(QString(), C::ErrandKind), C::SearchResult::Found);
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerCancel};
    EXPECT_EQ(c.DeleteSelected(), C::DeleteResult::Cancelled);
    EXPECT_EQ(count(C::ErrandKind, 40000), 1);
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, qs("删除数据将无法恢复，你确定要删除该数据吗？"));
    EXPECT_EQ(seams->messages->shown[0].style, Seams::OkCancel | Seams::IconInformation);

    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerOk};
    EXPECT_EQ(c.DeleteSelected(), C::DeleteResult::Deleted);
    EXPECT_EQ(count(C::ErrandKind, 40000), 0);
    EXPECT_EQ(count(C::ProcessKind, 40000), 1);
    ASSERT_EQ(seams->messages->shown.size(), 2);
    EXPECT_EQ(seams->messages->shown[1].text, qs("删除数据成功 "));
    EXPECT_EQ(seams->messages->shown[1].style, Seams::OkOnly);

    // The same key again: nothing left to delete, no success message.
    seams->messages->shown.clear();
    EXPECT_EQ(c.DeleteSelected(), C::DeleteResult::NothingDeleted);
    EXPECT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(count(C::ProcessKind, 40000), 1);
}

} // namespace
