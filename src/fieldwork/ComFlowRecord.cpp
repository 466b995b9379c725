#include "fieldwork/ComFlowRecord.h"

#include "core/Database.h"
#include "core/ModCommon.h"

#include <array>

namespace ComFlowRecord {

namespace {

using FieldRecordSql::Names;
using FieldRecordSql::ValueAt;

// Table ordinal of each header value: company, contact, charge state | telephone, business, date.
constexpr std::array<int, HeaderCount> HeaderOrdinal = {1, 3, 5, 2, 4, 6};
constexpr std::array<int, HeaderCount> HeaderValue = {0, 3, 1, 4, 2, 5}; // by ordinal - 1

QStringList buildColumns() {
    QStringList cols = Names(
        {"FCF_CompanyName", "FCF_Tel", "FCF_ContactMan", "FCF_MainOperation", "FCF_ChargeState", "FCF_Date"});
    for (const QString& prefix : FamilyPrefixes())
        for (const QString& suffix : StepSuffixes())
            cols << prefix + suffix;
    // The stored table lacks the C of CounTax in this one column; every statement must use its name.
    cols[cols.indexOf(QStringLiteral("FCF_PayManCounTaxRegDrawTaxOriginal"))] =
        QStringLiteral("FCF_PayManounTaxRegDrawTaxOriginal");
    cols << Names({"FCF_Customer", "FCF_CustomerManager", "FCF_CounLandTaxTransacter", "FCF_Time"});
    return cols;
}

// Columns of ordinals [first, last] set from their values, then the key.
SqlStatement update(int key, const QStringList& values, int first, int last) {
    const QStringList columns = ColumnNames().mid(first - 1, last - first + 1);
    return FieldRecordSql::UpdateByKey(TableName(), KeyColumn(), columns,
                                       FieldRecordSql::BoundInTableOrder(values, first, last, ValueOfOrdinal),
                                       key);
}

} // namespace

QString TableName() {
    return QStringLiteral("TBL_For_Com_Flow");
}
QString KeyColumn() {
    return QStringLiteral("FCF_AutoNumber");
}
QString NameColumn() {
    return QStringLiteral("FCF_CompanyName");
}

const QStringList& FamilyPrefixes() {
    static const QStringList list =
        Names({"FCF_State", "FCF_TranDate", "FCF_LicDate", "FCF_Money", "FCF_PayMan", "FCF_Transacter"});
    return list;
}

const QStringList& StepSuffixes() {
    static const QStringList list = Names({"BusinessRegDrawLic",
                                           "BusinessRegDrawOrgCode",
                                           "BusinessRegCachet",
                                           "BusinessRegDrawStat",
                                           "BusinessRegBusReg",
                                           "BusinessRegStat",
                                           "BusinessRegOther",
                                           "CounTaxRegDrawTaxOriginal",
                                           "CounTaxRegDrawTaxCopy",
                                           "CounTaxRegBuyCA",
                                           "CounTaxRegCounTaxRep",
                                           "CounTaxRegTaxDcl",
                                           "CounTaxRegTradeProce",
                                           "CounTaxRegAppNormalTaxpayer",
                                           "CounTaxRegAppDecTax",
                                           "CounTaxRegOther",
                                           "LandTaxRegLandKind",
                                           "LandTaxRegDrawTaxCopy",
                                           "LandTaxRegBuyCA",
                                           "LandTaxRegTenancyBargain",
                                           "LandTaxRegTaxfreeProve",
                                           "LandTaxRegCodeBadge",
                                           "LandTaxRegSignNetPro",
                                           "LandTaxRegDrawDecPass",
                                           "LandTaxRegDrawLandTaxCon",
                                           "LandTaxRegLandTaxRep",
                                           "LandTaxRegStreetRep",
                                           "LandTaxRegTaxDecMonth",
                                           "LandTaxRegLandTaxProce",
                                           "LandTaxRegOther",
                                           "BankOpAccount",
                                           "Other"});
    return list;
}

const QStringList& ColumnNames() {
    static const QStringList list = buildColumns();
    return list;
}

int OrdinalOfValue(int index) {
    return index >= 0 && index < HeaderCount ? HeaderOrdinal[index] : index + 1;
}
int ValueOfOrdinal(int ordinal) {
    return ordinal >= 1 && ordinal <= HeaderCount ? HeaderValue[ordinal - 1] : ordinal - 1;
}
QString ColumnOfValue(int index) {
    return ColumnNames().value(OrdinalOfValue(index) - 1);
}

SqlStatement GetSelectSql(int key) {
    return {QStringLiteral("SELECT * FROM TBL_For_Com_Flow WHERE FCF_AutoNumber = ?"), {key}};
}

SqlStatement GetInsertSql(const QStringList& values) {
    return FieldRecordSql::Insert(TableName(), ColumnNames(),
                                  FieldRecordSql::BoundInTableOrder(values, 1, ValueCount, ValueOfOrdinal));
}

SqlStatement GetUpdateSql1(int key, const QStringList& values) {
    return update(key, values, 1, FirstUpdateCount);
}
SqlStatement GetUpdateSql2(int key, const QStringList& values) {
    return update(key, values, FirstUpdateCount + 1, ValueCount);
}

SqlStatement GetDeleteSql(int key) {
    return {QStringLiteral("DELETE FROM TBL_For_Com_Flow WHERE FCF_AutoNumber = ?"), {key}};
}

QStringList GetRecordValues(const Recordset& rs) {
    return FieldRecordSql::FieldTexts(rs, 1, ValueCount);
}

QStringList ValuesFromTableOrder(const QStringList& tableOrder) {
    QStringList out;
    out.reserve(ValueCount);
    for (int index = 0; index < ValueCount; ++index)
        out << ValueAt(tableOrder, OrdinalOfValue(index) - 1);
    return out;
}

FieldRecordSql::Written InsertRecord(const QStringList& values, int* key) {
    return FieldRecordSql::ExecuteInsert(GetInsertSql(values), key);
}

FieldRecordSql::Written UpdateRecord(int key, const QStringList& values) {
    const SqlStatement first = GetUpdateSql1(key, values);
    const SqlStatement second = GetUpdateSql2(key, values);
    FieldRecordSql::Written result;
    bool began = false;
    const bool committed = Database::InTransaction(Database::SharedConnection(), [&] {
        began = true;
        result = FieldRecordSql::Execute(first);
        if (result.failed || result.rows == 0) return false;
        result.failed = FieldRecordSql::Execute(second).failed;
        return !result.failed;
    });
    // Nothing was written, whatever the statements said; no statement has told the user so.
    if (!committed && !result.failed && (!began || result.rows > 0)) {
        ModCommon::ShowInternalError(QStringLiteral("数据库操作时"));
        result.failed = true;
    }
    if (result.failed) result.rows = 0;
    return result;
}

} // namespace ComFlowRecord
