#include "billing/CustomerFeeList.h"

#include "core/ModCommon.h"
#include "core/Seams.h"
#include "core/StoredDate.h"

namespace CustomerFeeList {

namespace {
enum Field : int { IdField, NameField, CodeField, FeeField, BeginField, EndField, ReceivedField };

// The search's conditions on TBL_Income_Basic (" WHERE ..." or nothing), their values added to `s`.
void addConditions(const Search& search, Statement& s) {
    QStringList conditions;
    if (!search.name.isEmpty()) {
        conditions << QStringLiteral("CUS_Name LIKE ?");
        s.values << QStringLiteral("%") + search.name + QStringLiteral("%");
    }
    if (search.payCode != 0) {
        conditions << QStringLiteral("CUS_PayMethod = ?");
        s.values << search.payCode;
    }
    if (!conditions.isEmpty()) s.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace

Statement BuildSelectSql(const Search& search) {
    // The receipts are summed by the same statement, through the index on the customer's key, so a
    // list of any length is one pass over the customers.
    Statement s{
        QStringLiteral("SELECT CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, CUS_ContractValidBegin, "
                       "CUS_ContractValidEnd, (SELECT total(DET_Fare) FROM TBL_Income_Detail "
                       "WHERE DET_CusId = TBL_Income_Basic.CUS_Id) FROM TBL_Income_Basic"),
        {}};
    addConditions(search, s);
    return s;
}

Statement BuildCountSql(const Search& search) {
    Statement s{QStringLiteral("SELECT count(*) FROM TBL_Income_Basic"), {}};
    addConditions(search, s);
    return s;
}

bool MeetsDates(const Search& search, const FeeModel::Terms& terms) {
    if (search.beginsOnOrAfter && !(terms.begin.isValid() && terms.begin >= *search.beginsOnOrAfter))
        return false;
    if (search.endsOnOrBefore && !(terms.end.isValid() && terms.end <= *search.endsOnOrBefore)) return false;
    return true;
}

namespace {

// A contract date as stored: a date, read from the stored bytes where they are a text; a value
// that is no date is kept as it is stored.
void readDate(const Database::Row& row, int field, QDate& date, QVariant& stored) {
    const QUtf8StringView bytes = row.utf8(field);
    StoredDate::Parts p;
    if (!bytes.isNull() && StoredDate::Parse(bytes.data(), bytes.size(), p)) {
        date = QDate(p.year, p.month, p.day);
        stored = QVariant();
        return;
    }
    stored = row.value(field);
    date = StoredDate::DateOf(stored);
}

} // namespace

bool ForEachCustomer(const Search& search, const QDate& today, const ConnectionPtr& connection,
                     const std::function<void(const Customer&)>& visit) {
    const Statement s = BuildSelectSql(search);
    Customer c;
    return Database::ForEachRow(
        s.text, s.values,
        [&](const Database::Row& row) {
            readDate(row, BeginField, c.terms.begin, c.storedBegin);
            readDate(row, EndField, c.terms.end, c.storedEnd);
            if (!MeetsDates(search, c.terms)) return true;
            c.id = row.text(IdField);
            c.name = row.value(NameField);
            c.monthlyFee = row.value(FeeField);
            // The list reads the code as the text of what is stored.
            c.terms.code = row.text(CodeField);
            c.terms.monthlyFee = c.monthlyFee.toDouble();
            c.figures = FeeModel::CustomerFigures(c.terms, row.real(ReceivedField), today);
            visit(c);
            return true;
        },
        connection);
}

QString ShownDate(const QDate& date, const QVariant& stored) {
    return date.isValid() ? FeeModel::ShortDate(date) : stored.toString();
}

QString PeriodText(const QString& begin, const QString& end) {
    if (begin.isEmpty()) return QString();
    const qsizetype blanks = std::max<qsizetype>(0, 11 - begin.size());
    // Built in one piece: every row of the list has one.
    QString text;
    text.reserve(begin.size() + 2 * blanks + 1 + end.size());
    text.append(begin);
    text.resize(text.size() + blanks, u' ');
    text.append(u'～');
    text.resize(text.size() + blanks, u' ');
    text.append(end);
    return text;
}

RowTexts Texts(const Customer& c) {
    using FeeModel::NumberText;
    const FeeModel::Figures& f = c.figures;
    RowTexts t;
    t[NameColumn - 1] = c.name.toString();
    t[MethodColumn - 1] = FeeModel::PayMethod(c.terms.code);
    t[FeeColumn - 1] = c.monthlyFee.isNull() ? QString() : NumberText(c.terms.monthlyFee);
    t[TotalColumn - 1] = f.contractTotal ? NumberText(*f.contractTotal) : QString();
    t[ReceivedColumn - 1] = NumberText(f.received);
    t[BalanceColumn - 1] = NumberText(f.balance);
    t[PeriodColumn - 1] = PeriodText(ShownDate(c.terms.begin, c.storedBegin), ShownDate(c.terms.end, c.storedEnd));
    t[KeyColumn - 1] = c.id;
    t[DueColumn - 1] = f.dueToDate ? NumberText(*f.dueToDate) : QString();
    t[CurrentBalanceColumn - 1] = NumberText(f.currentBalance);
    return t;
}

Statement BuildDeleteSql(qint64 key) {
    return {QStringLiteral("DELETE FROM TBL_Income_Basic WHERE CUS_Id = ?"), {key}};
}

RecordsetPtr OpenCustomer(const QString& id, const ConnectionPtr& connection) {
    RecordsetPtr rs = Database::GetTemplateRecordSet(
        QStringLiteral("SELECT CUS_Name, CUS_PayMethod, CUS_MonthlyPay, CUS_ContractValidBegin, "
                       "CUS_ContractValidEnd FROM TBL_Income_Basic WHERE CUS_Id = ?"),
        connection, {id.toLongLong()});
    if (!rs)
        ModCommon::ShowMsg(QStringLiteral("找不到指定的用户信息。"), Seams::OkOnly | Seams::IconExclamation);
    return rs;
}

RecordsetPtr ReadCustomer(const QString& id) {
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return nullptr;
    RecordsetPtr rs = OpenCustomer(id, connection);
    Database::CloseConnect(connection);
    return rs;
}

} // namespace CustomerFeeList
