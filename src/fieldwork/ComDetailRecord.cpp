#include "fieldwork/ComDetailRecord.h"

#include <array>

namespace ComDetailRecord {

namespace {

using FieldRecordSql::Names;
using FieldRecordSql::ValueAt;

// Value index of each header column's table ordinal: the table stores consigner, telephone,
// company, contract date, address, main business.
constexpr std::array<int, HeaderCount> HeaderOrdinal = {0, 2, 4, 1, 3, 5};
constexpr std::array<int, HeaderCount> HeaderValue = {0, 3, 1, 4, 2, 5};

QStringList buildColumns() {
    QStringList cols = Names({"FCD_ConsignerName", "FCD_Tel", "FCD_CompanyName", "FCD_BargainDate",
                              "FCD_RegistedAddress", "FCD_MainOperation"});
    for (const QString& prefix : FamilyPrefixes())
        for (const QString& suffix : KindSuffixes())
            cols << prefix + suffix;
    cols << Names({"FCD_AccCounTaxDecDate", "FCD_AccCounTaxDecWay", "FCD_AccLandTaxDecDate",
                   "FCD_AccLandTaxDecWay", "FCD_AccAssociate", "FCD_ForTaxTicketGet", "FCD_ForTaxTicketGive",
                   "FCD_ForSubmitTax", "FCD_ForAssociate"});
    return cols;
}

// The values of a value array in table order, bound as text.
QVariantList boundInTableOrder(const QStringList& values) {
    return FieldRecordSql::BoundInTableOrder(values, 0, ValueCount - 1, ValueOfOrdinal);
}

} // namespace

QString TableName() {
    return QStringLiteral("TBL_For_Com_Detail");
}
QString KeyColumn() {
    return QStringLiteral("FCD_AutoNumber");
}
QString NameColumn() {
    return QStringLiteral("FCD_CompanyName");
}

const QStringList& FamilyPrefixes() {
    static const QStringList list =
        Names({"FCD_StdTimePre", "FCD_GovDeptCharge", "FCD_Transacter", "FCD_CompDate", "FCD_Remark"});
    return list;
}

const QStringList& KindSuffixes() {
    static const QStringList list = Names(
        {"Naming",           "Business",    "BusinessAdd",         "BusinessPro",      "BusinessProHouseTax",
         "BusinessStampTax", "BusinessCap", "BusinessCapStampTax", "BusinessConst",    "Report",
         "OrgCode",          "CounTaxReg",  "CounTaxReport",       "CounTaxDecTax",    "CounTaxEaa",
         "LandTaxReg",       "LandTaxRep",  "LandTaxEaa",          "LandTaxTickMaker", "BankOpAccount"});
    return list;
}

const QStringList& ColumnNames() {
    static const QStringList list = buildColumns();
    return list;
}

int OrdinalOfValue(int index) {
    return index >= 0 && index < HeaderCount ? HeaderOrdinal[index] : index;
}
int ValueOfOrdinal(int ordinal) {
    return ordinal >= 0 && ordinal < HeaderCount ? HeaderValue[ordinal] : ordinal;
}
QString ColumnOfValue(int index) {
    return ColumnNames().value(OrdinalOfValue(index));
}

SqlStatement GetSelectSql(int key) {
    return {QStringLiteral("SELECT * FROM TBL_For_Com_Detail WHERE FCD_AutoNumber = ?"), {key}};
}

SqlStatement GetInsertSql(const QStringList& values) {
    return FieldRecordSql::Insert(TableName(), ColumnNames(), boundInTableOrder(values));
}

SqlStatement GetUpdateSql(int key, const QStringList& values) {
    return FieldRecordSql::UpdateByKey(TableName(), KeyColumn(), ColumnNames(), boundInTableOrder(values),
                                       key);
}

SqlStatement GetDeleteSql(int key) {
    return {QStringLiteral("DELETE FROM TBL_For_Com_Detail WHERE FCD_AutoNumber = ?"), {key}};
}

QStringList GetRecordValues(const Recordset& rs) {
    return FieldRecordSql::FieldTexts(rs, 0, ValueCount);
}

QStringList ValuesFromTableOrder(const QStringList& tableOrder) {
    QStringList out;
    out.reserve(ValueCount);
    for (int index = 0; index < ValueCount; ++index)
        out << ValueAt(tableOrder, OrdinalOfValue(index));
    return out;
}

FieldRecordSql::Written InsertRecord(const QStringList& values, int* key) {
    return FieldRecordSql::ExecuteInsert(GetInsertSql(values), key);
}

FieldRecordSql::Written UpdateRecord(int key, const QStringList& values) {
    return FieldRecordSql::Execute(GetUpdateSql(key, values));
}

} // namespace ComDetailRecord
