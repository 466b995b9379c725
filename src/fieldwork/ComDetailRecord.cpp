#include "fieldwork/ComDetailRecord.h"

#include "services/Database.h"

#include <array>

namespace ComDetailRecord {

namespace {

QString text(const char* latin) {
    return QString::fromLatin1(latin);
}

QStringList fromLatin(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << text(n);
    return out;
}

// Value index of each header column's table ordinal: the table stores consigner, telephone,
// company, contract date, address, main business.
constexpr std::array<int, HeaderCount> HeaderOrdinal = {0, 2, 4, 1, 3, 5};
constexpr std::array<int, HeaderCount> HeaderValue = {0, 3, 1, 4, 2, 5};

QStringList buildColumns() {
    QStringList cols = fromLatin({"FCD_ConsignerName", "FCD_Tel", "FCD_CompanyName", "FCD_BargainDate",
                                  "FCD_RegistedAddress", "FCD_MainOperation"});
    for (const QString& prefix : FamilyPrefixes())
        for (const QString& suffix : KindSuffixes())
            cols << prefix + suffix;
    cols << fromLatin({"FCD_AccCounTaxDecDate", "FCD_AccCounTaxDecWay", "FCD_AccLandTaxDecDate",
                       "FCD_AccLandTaxDecWay", "FCD_AccAssociate", "FCD_ForTaxTicketGet",
                       "FCD_ForTaxTicketGive", "FCD_ForSubmitTax", "FCD_ForAssociate"});
    return cols;
}

QString padded(const QStringList& values, int index) {
    return index < values.size() ? values.at(index) : QString();
}

// The values of a value array in table order, bound as text.
QVariantList boundInTableOrder(const QStringList& values) {
    QVariantList out;
    out.reserve(ValueCount);
    for (int ordinal = 0; ordinal < ValueCount; ++ordinal)
        out << FieldRecordSql::BoundText(padded(values, ValueOfOrdinal(ordinal)));
    return out;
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
        fromLatin({"FCD_StdTimePre", "FCD_GovDeptCharge", "FCD_Transacter", "FCD_CompDate", "FCD_Remark"});
    return list;
}

const QStringList& KindSuffixes() {
    static const QStringList list = fromLatin(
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
    QStringList marks;
    for (int i = 0; i < ValueCount; ++i)
        marks << QStringLiteral("?");
    return {QStringLiteral("INSERT INTO TBL_For_Com_Detail (") + ColumnNames().join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
            boundInTableOrder(values)};
}

SqlStatement GetUpdateSql(int key, const QStringList& values) {
    SqlStatement s{QStringLiteral("UPDATE TBL_For_Com_Detail SET ") + FieldRecordSql::SetList(ColumnNames()) +
                       QStringLiteral(" WHERE FCD_AutoNumber = ?"),
                   boundInTableOrder(values)};
    s.values << key;
    return s;
}

SqlStatement GetDeleteSql(int key) {
    return {QStringLiteral("DELETE FROM TBL_For_Com_Detail WHERE FCD_AutoNumber = ?"), {key}};
}

QStringList GetRecordValues(const Recordset& rs) {
    QStringList out;
    out.reserve(ValueCount);
    for (int ordinal = 0; ordinal < ValueCount; ++ordinal)
        out << FieldRecordSql::FieldText(rs, ordinal);
    return out;
}

QStringList ValuesFromTableOrder(const QStringList& tableOrder) {
    QStringList out;
    out.reserve(ValueCount);
    for (int index = 0; index < ValueCount; ++index)
        out << padded(tableOrder, OrdinalOfValue(index));
    return out;
}

int InsertRecord(const QStringList& values) {
    const SqlStatement s = GetInsertSql(values);
    bool failed = false;
    if (Database::ExecuteSql(s.text, s.values, &failed) == 0 || failed) return 0;
    return FieldRecordSql::LastInsertKey();
}

bool UpdateRecord(int key, const QStringList& values) {
    const SqlStatement s = GetUpdateSql(key, values);
    bool failed = false;
    Database::ExecuteSql(s.text, s.values, &failed);
    return !failed;
}

} // namespace ComDetailRecord
