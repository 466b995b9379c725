#include "ProgramFolderFixture.h"
#include "core/Database.h"
#include "fieldwork/ComDetailRecord.h"
#include "fieldwork/ComFlowRecord.h"

#include <functional>

namespace {

// clang-format off
// Column of each value index, written out in full.
const char* const DetailColumnByValue[] = {
    "FCD_ConsignerName", "FCD_CompanyName", "FCD_RegistedAddress",
    "FCD_Tel", "FCD_BargainDate", "FCD_MainOperation",
    "FCD_StdTimePreNaming", "FCD_StdTimePreBusiness", "FCD_StdTimePreBusinessAdd",
    "FCD_StdTimePreBusinessPro", "FCD_StdTimePreBusinessProHouseTax", "FCD_StdTimePreBusinessStampTax",
    "FCD_StdTimePreBusinessCap", "FCD_StdTimePreBusinessCapStampTax", "FCD_StdTimePreBusinessConst",
    "FCD_StdTimePreReport", "FCD_StdTimePreOrgCode", "FCD_StdTimePreCounTaxReg",
    "FCD_StdTimePreCounTaxReport", "FCD_StdTimePreCounTaxDecTax", "FCD_StdTimePreCounTaxEaa",
    "FCD_StdTimePreLandTaxReg", "FCD_StdTimePreLandTaxRep", "FCD_StdTimePreLandTaxEaa",
    "FCD_StdTimePreLandTaxTickMaker", "FCD_StdTimePreBankOpAccount", "FCD_GovDeptChargeNaming",
    "FCD_GovDeptChargeBusiness", "FCD_GovDeptChargeBusinessAdd", "FCD_GovDeptChargeBusinessPro",
    "FCD_GovDeptChargeBusinessProHouseTax", "FCD_GovDeptChargeBusinessStampTax", "FCD_GovDeptChargeBusinessCap",
    "FCD_GovDeptChargeBusinessCapStampTax", "FCD_GovDeptChargeBusinessConst", "FCD_GovDeptChargeReport",
    "FCD_GovDeptChargeOrgCode", "FCD_GovDeptChargeCounTaxReg", "FCD_GovDeptChargeCounTaxReport",
    "FCD_GovDeptChargeCounTaxDecTax", "FCD_GovDeptChargeCounTaxEaa", "FCD_GovDeptChargeLandTaxReg",
    "FCD_GovDeptChargeLandTaxRep", "FCD_GovDeptChargeLandTaxEaa", "FCD_GovDeptChargeLandTaxTickMaker",
    "FCD_GovDeptChargeBankOpAccount", "FCD_TransacterNaming", "FCD_TransacterBusiness",
    "FCD_TransacterBusinessAdd", "FCD_TransacterBusinessPro", "FCD_TransacterBusinessProHouseTax",
    "FCD_TransacterBusinessStampTax", "FCD_TransacterBusinessCap", "FCD_TransacterBusinessCapStampTax",
    "FCD_TransacterBusinessConst", "FCD_TransacterReport", "FCD_TransacterOrgCode",
    "FCD_TransacterCounTaxReg", "FCD_TransacterCounTaxReport", "FCD_TransacterCounTaxDecTax",
    "FCD_TransacterCounTaxEaa", "FCD_TransacterLandTaxReg", "FCD_TransacterLandTaxRep",
    "FCD_TransacterLandTaxEaa", "FCD_TransacterLandTaxTickMaker", "FCD_TransacterBankOpAccount",
    "FCD_CompDateNaming", "FCD_CompDateBusiness", "FCD_CompDateBusinessAdd",
    "FCD_CompDateBusinessPro", "FCD_CompDateBusinessProHouseTax", "FCD_CompDateBusinessStampTax",
    "FCD_CompDateBusinessCap", "FCD_CompDateBusinessCapStampTax", "FCD_CompDateBusinessConst",
    "FCD_CompDateReport", "FCD_CompDateOrgCode", "FCD_CompDateCounTaxReg",
    "FCD_CompDateCounTaxReport", "FCD_CompDateCounTaxDecTax", "FCD_CompDateCounTaxEaa",
    "FCD_CompDateLandTaxReg", "FCD_CompDateLandTaxRep", "FCD_CompDateLandTaxEaa",
    "FCD_CompDateLandTaxTickMaker", "FCD_CompDateBankOpAccount", "FCD_RemarkNaming",
    "FCD_RemarkBusiness", "FCD_RemarkBusinessAdd", "FCD_RemarkBusinessPro",
    "FCD_RemarkBusinessProHouseTax", "FCD_RemarkBusinessStampTax", "FCD_RemarkBusinessCap",
    "FCD_RemarkBusinessCapStampTax", "FCD_RemarkBusinessConst", "FCD_RemarkReport",
    "FCD_RemarkOrgCode", "FCD_RemarkCounTaxReg", "FCD_RemarkCounTaxReport",
    "FCD_RemarkCounTaxDecTax", "FCD_RemarkCounTaxEaa", "FCD_RemarkLandTaxReg",
    "FCD_RemarkLandTaxRep", "FCD_RemarkLandTaxEaa", "FCD_RemarkLandTaxTickMaker",
    "FCD_RemarkBankOpAccount", "FCD_AccCounTaxDecDate", "FCD_AccCounTaxDecWay",
    "FCD_AccLandTaxDecDate", "FCD_AccLandTaxDecWay", "FCD_AccAssociate",
    "FCD_ForTaxTicketGet", "FCD_ForTaxTicketGive", "FCD_ForSubmitTax",
    "FCD_ForAssociate",
};

// Column of each value index, written out in full.
const char* const FlowColumnByValue[] = {
    "FCF_CompanyName", "FCF_ContactMan", "FCF_ChargeState",
    "FCF_Tel", "FCF_MainOperation", "FCF_Date",
    "FCF_StateBusinessRegDrawLic", "FCF_StateBusinessRegDrawOrgCode", "FCF_StateBusinessRegCachet",
    "FCF_StateBusinessRegDrawStat", "FCF_StateBusinessRegBusReg", "FCF_StateBusinessRegStat",
    "FCF_StateBusinessRegOther", "FCF_StateCounTaxRegDrawTaxOriginal", "FCF_StateCounTaxRegDrawTaxCopy",
    "FCF_StateCounTaxRegBuyCA", "FCF_StateCounTaxRegCounTaxRep", "FCF_StateCounTaxRegTaxDcl",
    "FCF_StateCounTaxRegTradeProce", "FCF_StateCounTaxRegAppNormalTaxpayer", "FCF_StateCounTaxRegAppDecTax",
    "FCF_StateCounTaxRegOther", "FCF_StateLandTaxRegLandKind", "FCF_StateLandTaxRegDrawTaxCopy",
    "FCF_StateLandTaxRegBuyCA", "FCF_StateLandTaxRegTenancyBargain", "FCF_StateLandTaxRegTaxfreeProve",
    "FCF_StateLandTaxRegCodeBadge", "FCF_StateLandTaxRegSignNetPro", "FCF_StateLandTaxRegDrawDecPass",
    "FCF_StateLandTaxRegDrawLandTaxCon", "FCF_StateLandTaxRegLandTaxRep", "FCF_StateLandTaxRegStreetRep",
    "FCF_StateLandTaxRegTaxDecMonth", "FCF_StateLandTaxRegLandTaxProce", "FCF_StateLandTaxRegOther",
    "FCF_StateBankOpAccount", "FCF_StateOther", "FCF_TranDateBusinessRegDrawLic",
    "FCF_TranDateBusinessRegDrawOrgCode", "FCF_TranDateBusinessRegCachet", "FCF_TranDateBusinessRegDrawStat",
    "FCF_TranDateBusinessRegBusReg", "FCF_TranDateBusinessRegStat", "FCF_TranDateBusinessRegOther",
    "FCF_TranDateCounTaxRegDrawTaxOriginal", "FCF_TranDateCounTaxRegDrawTaxCopy", "FCF_TranDateCounTaxRegBuyCA",
    "FCF_TranDateCounTaxRegCounTaxRep", "FCF_TranDateCounTaxRegTaxDcl", "FCF_TranDateCounTaxRegTradeProce",
    "FCF_TranDateCounTaxRegAppNormalTaxpayer", "FCF_TranDateCounTaxRegAppDecTax", "FCF_TranDateCounTaxRegOther",
    "FCF_TranDateLandTaxRegLandKind", "FCF_TranDateLandTaxRegDrawTaxCopy", "FCF_TranDateLandTaxRegBuyCA",
    "FCF_TranDateLandTaxRegTenancyBargain", "FCF_TranDateLandTaxRegTaxfreeProve", "FCF_TranDateLandTaxRegCodeBadge",
    "FCF_TranDateLandTaxRegSignNetPro", "FCF_TranDateLandTaxRegDrawDecPass", "FCF_TranDateLandTaxRegDrawLandTaxCon",
    "FCF_TranDateLandTaxRegLandTaxRep", "FCF_TranDateLandTaxRegStreetRep", "FCF_TranDateLandTaxRegTaxDecMonth",
    "FCF_TranDateLandTaxRegLandTaxProce", "FCF_TranDateLandTaxRegOther", "FCF_TranDateBankOpAccount",
    "FCF_TranDateOther", "FCF_LicDateBusinessRegDrawLic", "FCF_LicDateBusinessRegDrawOrgCode",
    "FCF_LicDateBusinessRegCachet", "FCF_LicDateBusinessRegDrawStat", "FCF_LicDateBusinessRegBusReg",
    "FCF_LicDateBusinessRegStat", "FCF_LicDateBusinessRegOther", "FCF_LicDateCounTaxRegDrawTaxOriginal",
    "FCF_LicDateCounTaxRegDrawTaxCopy", "FCF_LicDateCounTaxRegBuyCA", "FCF_LicDateCounTaxRegCounTaxRep",
    "FCF_LicDateCounTaxRegTaxDcl", "FCF_LicDateCounTaxRegTradeProce", "FCF_LicDateCounTaxRegAppNormalTaxpayer",
    "FCF_LicDateCounTaxRegAppDecTax", "FCF_LicDateCounTaxRegOther", "FCF_LicDateLandTaxRegLandKind",
    "FCF_LicDateLandTaxRegDrawTaxCopy", "FCF_LicDateLandTaxRegBuyCA", "FCF_LicDateLandTaxRegTenancyBargain",
    "FCF_LicDateLandTaxRegTaxfreeProve", "FCF_LicDateLandTaxRegCodeBadge", "FCF_LicDateLandTaxRegSignNetPro",
    "FCF_LicDateLandTaxRegDrawDecPass", "FCF_LicDateLandTaxRegDrawLandTaxCon", "FCF_LicDateLandTaxRegLandTaxRep",
    "FCF_LicDateLandTaxRegStreetRep", "FCF_LicDateLandTaxRegTaxDecMonth", "FCF_LicDateLandTaxRegLandTaxProce",
    "FCF_LicDateLandTaxRegOther", "FCF_LicDateBankOpAccount", "FCF_LicDateOther",
    "FCF_MoneyBusinessRegDrawLic", "FCF_MoneyBusinessRegDrawOrgCode", "FCF_MoneyBusinessRegCachet",
    "FCF_MoneyBusinessRegDrawStat", "FCF_MoneyBusinessRegBusReg", "FCF_MoneyBusinessRegStat",
    "FCF_MoneyBusinessRegOther", "FCF_MoneyCounTaxRegDrawTaxOriginal", "FCF_MoneyCounTaxRegDrawTaxCopy",
    "FCF_MoneyCounTaxRegBuyCA", "FCF_MoneyCounTaxRegCounTaxRep", "FCF_MoneyCounTaxRegTaxDcl",
    "FCF_MoneyCounTaxRegTradeProce", "FCF_MoneyCounTaxRegAppNormalTaxpayer", "FCF_MoneyCounTaxRegAppDecTax",
    "FCF_MoneyCounTaxRegOther", "FCF_MoneyLandTaxRegLandKind", "FCF_MoneyLandTaxRegDrawTaxCopy",
    "FCF_MoneyLandTaxRegBuyCA", "FCF_MoneyLandTaxRegTenancyBargain", "FCF_MoneyLandTaxRegTaxfreeProve",
    "FCF_MoneyLandTaxRegCodeBadge", "FCF_MoneyLandTaxRegSignNetPro", "FCF_MoneyLandTaxRegDrawDecPass",
    "FCF_MoneyLandTaxRegDrawLandTaxCon", "FCF_MoneyLandTaxRegLandTaxRep", "FCF_MoneyLandTaxRegStreetRep",
    "FCF_MoneyLandTaxRegTaxDecMonth", "FCF_MoneyLandTaxRegLandTaxProce", "FCF_MoneyLandTaxRegOther",
    "FCF_MoneyBankOpAccount", "FCF_MoneyOther", "FCF_PayManBusinessRegDrawLic",
    "FCF_PayManBusinessRegDrawOrgCode", "FCF_PayManBusinessRegCachet", "FCF_PayManBusinessRegDrawStat",
    "FCF_PayManBusinessRegBusReg", "FCF_PayManBusinessRegStat", "FCF_PayManBusinessRegOther",
    "FCF_PayManounTaxRegDrawTaxOriginal", "FCF_PayManCounTaxRegDrawTaxCopy", "FCF_PayManCounTaxRegBuyCA",
    "FCF_PayManCounTaxRegCounTaxRep", "FCF_PayManCounTaxRegTaxDcl", "FCF_PayManCounTaxRegTradeProce",
    "FCF_PayManCounTaxRegAppNormalTaxpayer", "FCF_PayManCounTaxRegAppDecTax", "FCF_PayManCounTaxRegOther",
    "FCF_PayManLandTaxRegLandKind", "FCF_PayManLandTaxRegDrawTaxCopy", "FCF_PayManLandTaxRegBuyCA",
    "FCF_PayManLandTaxRegTenancyBargain", "FCF_PayManLandTaxRegTaxfreeProve", "FCF_PayManLandTaxRegCodeBadge",
    "FCF_PayManLandTaxRegSignNetPro", "FCF_PayManLandTaxRegDrawDecPass", "FCF_PayManLandTaxRegDrawLandTaxCon",
    "FCF_PayManLandTaxRegLandTaxRep", "FCF_PayManLandTaxRegStreetRep", "FCF_PayManLandTaxRegTaxDecMonth",
    "FCF_PayManLandTaxRegLandTaxProce", "FCF_PayManLandTaxRegOther", "FCF_PayManBankOpAccount",
    "FCF_PayManOther", "FCF_TransacterBusinessRegDrawLic", "FCF_TransacterBusinessRegDrawOrgCode",
    "FCF_TransacterBusinessRegCachet", "FCF_TransacterBusinessRegDrawStat", "FCF_TransacterBusinessRegBusReg",
    "FCF_TransacterBusinessRegStat", "FCF_TransacterBusinessRegOther", "FCF_TransacterCounTaxRegDrawTaxOriginal",
    "FCF_TransacterCounTaxRegDrawTaxCopy", "FCF_TransacterCounTaxRegBuyCA", "FCF_TransacterCounTaxRegCounTaxRep",
    "FCF_TransacterCounTaxRegTaxDcl", "FCF_TransacterCounTaxRegTradeProce", "FCF_TransacterCounTaxRegAppNormalTaxpayer",
    "FCF_TransacterCounTaxRegAppDecTax", "FCF_TransacterCounTaxRegOther", "FCF_TransacterLandTaxRegLandKind",
    "FCF_TransacterLandTaxRegDrawTaxCopy", "FCF_TransacterLandTaxRegBuyCA", "FCF_TransacterLandTaxRegTenancyBargain",
    "FCF_TransacterLandTaxRegTaxfreeProve", "FCF_TransacterLandTaxRegCodeBadge", "FCF_TransacterLandTaxRegSignNetPro",
    "FCF_TransacterLandTaxRegDrawDecPass", "FCF_TransacterLandTaxRegDrawLandTaxCon", "FCF_TransacterLandTaxRegLandTaxRep",
    "FCF_TransacterLandTaxRegStreetRep", "FCF_TransacterLandTaxRegTaxDecMonth", "FCF_TransacterLandTaxRegLandTaxProce",
    "FCF_TransacterLandTaxRegOther", "FCF_TransacterBankOpAccount", "FCF_TransacterOther",
    "FCF_Customer", "FCF_CustomerManager", "FCF_CounLandTaxTransacter",
    "FCF_Time",
};
// clang-format on

static_assert(std::size(DetailColumnByValue) == ComDetailRecord::ValueCount);
static_assert(std::size(FlowColumnByValue) == ComFlowRecord::ValueCount);

QString qs(const char* latin) {
    return QString::fromLatin1(latin);
}

QStringList numbered(const char* prefix, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << qs(prefix) + QString::number(i);
    return out;
}

// What the tests need of one record kind.
struct Kind {
    const char* table;
    const char* key;
    const char* const* names; // column by value index
    int count;
    std::function<int(const QStringList&)> insert;
    std::function<bool(int, const QStringList&)> update;
    std::function<SqlStatement(int)> select;
    std::function<QStringList(const Recordset&)> load; // value array (screen order)
};

// The new key, 0 when nothing was written.
template <FieldRecordSql::Written (*insert)(const QStringList&, int*)>
int insertedKey(const QStringList& values) {
    int key = 0;
    const FieldRecordSql::Written written = insert(values, &key);
    EXPECT_FALSE(written.failed);
    return written.rows == 1 ? key : 0;
}
// Whether the row was written whole.
template <FieldRecordSql::Written (*update)(int, const QStringList&)>
bool updated(int key, const QStringList& values) {
    const FieldRecordSql::Written written = update(key, values);
    return !written.failed && written.rows == 1;
}

Kind detailKind() {
    return {"TBL_For_Com_Detail",
            "FCD_AutoNumber",
            DetailColumnByValue,
            ComDetailRecord::ValueCount,
            insertedKey<ComDetailRecord::InsertRecord>,
            updated<ComDetailRecord::UpdateRecord>,
            ComDetailRecord::GetSelectSql,
            [](const Recordset& rs) {
                return ComDetailRecord::ValuesFromTableOrder(ComDetailRecord::GetRecordValues(rs));
            }};
}

Kind flowKind() {
    return {"TBL_For_Com_Flow",
            "FCF_AutoNumber",
            FlowColumnByValue,
            ComFlowRecord::ValueCount,
            insertedKey<ComFlowRecord::InsertRecord>,
            updated<ComFlowRecord::UpdateRecord>,
            ComFlowRecord::GetSelectSql,
            [](const Recordset& rs) {
                return ComFlowRecord::ValuesFromTableOrder(ComFlowRecord::GetRecordValues(rs));
            }};
}

class FieldRecords : public ProgramFolderFixture, public ::testing::WithParamInterface<bool> {
protected:
    Kind kind() const { return GetParam() ? flowKind() : detailKind(); }

    void SetUp() override {
        ProgramFolderFixture::SetUp();
        ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("admin")));
    }

    RecordsetPtr row(const Kind& k, int key) {
        RecordsetPtr rs = Database::OpenRecordset(
            qs("SELECT * FROM ") + qs(k.table) + qs(" WHERE ") + qs(k.key) + qs(" = ?"), {key});
        EXPECT_TRUE(rs && rs->RecordCount() == 1);
        return rs;
    }

    // Every value read back through the column the independent list names.
    void expectStoredByName(const Kind& k, int key, const QStringList& expected) {
        RecordsetPtr rs = row(k, key);
        ASSERT_TRUE(rs);
        for (int i = 0; i < k.count; ++i) {
            const QString name = qs(k.names[i]);
            ASSERT_GE(rs->columnIndex(name), 0) << "missing column " << k.names[i];
            EXPECT_EQ(rs->Field(name).toString(), expected[i]) << "value " << i << " in " << k.names[i];
        }
    }

    QStringList loaded(const Kind& k, int key) {
        const SqlStatement s = k.select(key);
        RecordsetPtr rs = Database::OpenRecordset(s.text, s.values);
        EXPECT_TRUE(rs && rs->RecordCount() == 1);
        return rs ? k.load(*rs) : QStringList();
    }

    int nullCount(const Kind& k, int key) {
        QStringList tests;
        for (int i = 0; i < k.count; ++i)
            tests << qs("(") + qs(k.names[i]) + qs(" IS NULL)");
        const QVariantList v = queryAdmin(qs("SELECT ") + tests.join(qs(" + ")) + qs(" FROM ") + qs(k.table) +
                                              qs(" WHERE ") + qs(k.key) + qs(" = ?"),
                                          {key});
        return v.isEmpty() ? -1 : v.first().toInt();
    }
};

TEST_P(FieldRecords, InsertAndUpdateStoreEveryValueInItsColumn) {
    const Kind k = kind();
    const QStringList inserted = numbered("v", k.count);
    const int key = k.insert(inserted);
    ASSERT_GT(key, 0);
    expectStoredByName(k, key, inserted);
    EXPECT_EQ(loaded(k, key), inserted);

    const QStringList updated = numbered("u", k.count);
    ASSERT_TRUE(k.update(key, updated));
    expectStoredByName(k, key, updated);
    EXPECT_EQ(loaded(k, key), updated);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_P(FieldRecords, NullFieldsLoadAsEmptyAndAreSavedBackAsText) {
    const Kind k = kind();
    execAdmin(qs("INSERT INTO ") + qs(k.table) + qs(" (") + qs(k.key) + qs(", ") + qs(k.names[0]) +
              qs(") VALUES (7, 'A')"));
    QStringList expected(k.count, QString());
    expected[0] = qs("A");
    const QStringList values = loaded(k, 7);
    EXPECT_EQ(values, expected);
    for (const QString& v : values)
        EXPECT_FALSE(v.isNull());
    EXPECT_EQ(nullCount(k, 7), k.count - 1);

    ASSERT_TRUE(k.update(7, values));
    EXPECT_EQ(nullCount(k, 7), 0);
    EXPECT_EQ(loaded(k, 7), expected);
}

TEST_P(FieldRecords, ApostrophesInStoredDataAreWrittenBackUnchanged) {
    const Kind k = kind();
    const QString quoted = qs("O'Neil's ''x'");
    const int last = k.count - 1;
    execAdmin(qs("INSERT INTO ") + qs(k.table) + qs(" (") + qs(k.key) + qs(", ") + qs(k.names[0]) + qs(", ") +
                  qs(k.names[last]) + qs(") VALUES (40000, ?, ?)"),
              {quoted, quoted});
    const QStringList values = loaded(k, 40000);
    ASSERT_EQ(values.size(), k.count);
    EXPECT_EQ(values[0], quoted);
    EXPECT_EQ(values[last], quoted);
    ASSERT_TRUE(k.update(40000, values));
    EXPECT_EQ(queryAdmin(qs("SELECT ") + qs(k.names[last]) + qs(" FROM ") + qs(k.table)),
              QVariantList{quoted});
    EXPECT_EQ(loaded(k, 40000), values);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, FieldRecords, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Process" : "Errand"; });

TEST(ComFlowRecordNames, StatementsUseTheTablesSpellingOfTheStepEightPayer) {
    EXPECT_EQ(ComFlowRecord::ColumnOfValue(ComFlowRecord::MatrixValue(4, 8)),
              qs("FCF_PayManounTaxRegDrawTaxOriginal"));
    const QStringList values = numbered("v", ComFlowRecord::ValueCount);
    EXPECT_TRUE(ComFlowRecord::GetInsertSql(values).text.contains(qs("FCF_PayManounTaxRegDrawTaxOriginal,")));
    EXPECT_TRUE(
        ComFlowRecord::GetUpdateSql2(1, values).text.contains(qs("FCF_PayManounTaxRegDrawTaxOriginal = ?")));
    EXPECT_FALSE(
        ComFlowRecord::GetUpdateSql2(1, values).text.contains(qs("PayManCounTaxRegDrawTaxOriginal")));
}

TEST(ComFlowRecordNames, TheTwoUpdatesSplitAfterTheNineteenthFee) {
    const QStringList values = numbered("v", ComFlowRecord::ValueCount);
    const SqlStatement first = ComFlowRecord::GetUpdateSql1(5, values);
    const SqlStatement second = ComFlowRecord::GetUpdateSql2(5, values);
    ASSERT_EQ(first.values.size(), 121 + 1);
    ASSERT_EQ(second.values.size(), 81 + 1);
    EXPECT_TRUE(first.text.contains(qs("FCF_MoneyLandTaxRegBuyCA = ? WHERE")));
    EXPECT_TRUE(
        second.text.startsWith(qs("UPDATE TBL_For_Com_Flow SET FCF_MoneyLandTaxRegTenancyBargain = ?")));
    // The telephone and the main business bind to values 3 and 4 (ordinals 2 and 4).
    EXPECT_EQ(first.values[1].toString(), qs("v3"));
    EXPECT_EQ(first.values[3].toString(), qs("v4"));
    EXPECT_EQ(second.values.last().toInt(), 5);
}

class FlowUpdateTransaction : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("admin")));
        key = insertedKey<ComFlowRecord::InsertRecord>(numbered("v", ComFlowRecord::ValueCount));
        ASSERT_GT(key, 0);
    }
    QVariant stored() {
        return queryAdmin(qs("SELECT FCF_CompanyName || FCF_MoneyLandTaxRegBuyCA || FCF_Customer FROM "
                             "TBL_For_Com_Flow"))
            .value(0);
    }
    int key = 0;
};

TEST_F(FlowUpdateTransaction, AFailingSecondHalfLeavesTheStoredRowWhole) {
    // The second statement is the only one that writes the footer.
    execAdmin(qs("CREATE TRIGGER refuse BEFORE UPDATE OF FCF_Customer ON TBL_For_Com_Flow "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const FieldRecordSql::Written written =
        ComFlowRecord::UpdateRecord(key, numbered("u", ComFlowRecord::ValueCount));
    EXPECT_TRUE(written.failed);
    EXPECT_EQ(written.rows, 0);
    EXPECT_EQ(stored(), qs("v0v120v198"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("数据库操作时程序发生内部错误！")});
}

TEST_F(FlowUpdateTransaction, ATransactionThatCannotBeginIsAFailureShown) {
    // A transaction already open on the connection keeps another from beginning.
    QSqlDatabase db = Database::SharedConnection()->database();
    ASSERT_TRUE(db.transaction());
    const FieldRecordSql::Written written =
        ComFlowRecord::UpdateRecord(key, numbered("u", ComFlowRecord::ValueCount));
    db.rollback();
    EXPECT_TRUE(written.failed);
    EXPECT_EQ(stored(), qs("v0v120v198"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("数据库操作时程序发生内部错误！")});
}

TEST_F(FlowUpdateTransaction, ARowThatIsGoneWritesNothingAndIsNoFailure) {
    execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
    const FieldRecordSql::Written written =
        ComFlowRecord::UpdateRecord(key, numbered("u", ComFlowRecord::ValueCount));
    EXPECT_FALSE(written.failed);
    EXPECT_EQ(written.rows, 0);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

} // namespace
