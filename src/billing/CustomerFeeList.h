#pragma once

#include "billing/FeeModel.h"
#include "core/Database.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

// What the customer fee list reads and shows, apart from drawing: the search over TBL_Income_Basic
// with each customer's receipts summed in the same statement, and the texts of a list row.
namespace CustomerFeeList {

// Columns of the list grid.
enum Column : int {
    NameColumn = 1,
    MethodColumn,
    FeeColumn,
    TotalColumn,
    ReceivedColumn,
    BalanceColumn,
    PeriodColumn,
    KeyColumn,
    DueColumn,
    CurrentBalanceColumn,
    ColumnCount = CurrentBalanceColumn
};

struct Search {
    QString name;                         // part of the name; "%" and "_" in it are wildcards
    int payCode = 0;                      // 1 to 4, 0 for every method
    std::optional<QDate> beginsOnOrAfter; // contracts beginning on or after the day
    std::optional<QDate> endsOnOrBefore;  // contracts ending on or before the day
};

struct Statement {
    QString text;
    QVariantList values;
};
// The customers matching the name and pay-method conditions in the table's own order, each with
// its receipts of every year summed. The date conditions are the reader's (ForEachCustomer): the
// dates are read as stored dates are, in whichever form they were stored.
Statement BuildSelectSql(const Search& search);
// How many customers that statement finds, for a grid to take its rows at once: as many as the
// list shows or more, the date conditions being the reader's.
Statement BuildCountSql(const Search& search);

struct Customer {
    QString id;
    QVariant name;        // as stored, Null included
    QVariant monthlyFee;  // as stored
    QVariant storedBegin; // a contract date that is no date, as stored (Null included)
    QVariant storedEnd;
    FeeModel::Terms terms; // a Null code is the empty text, a Null fee 0, a date that is none missing
    FeeModel::Figures figures;
};

// Whether a customer's contract dates meet the search's date conditions; a customer without the
// date a condition needs never does.
bool MeetsDates(const Search& search, const FeeModel::Terms& terms);

// Reads the matching customers forward-only on the connection and hands each one over as it
// comes. False when the statement could not run (what was handed over stays handed over).
bool ForEachCustomer(const Search& search, const QDate& today, const ConnectionPtr& connection,
                     const std::function<void(const Customer&)>& visit);

// A contract date as the list shows it: a date in its short form ("2008-1-5"), a stored text that
// is no date as it is stored, Null as the empty text.
QString ShownDate(const QDate& date, const QVariant& stored);
// "2008-1-5   ～   2009-1-5": the begin as shown, as many blanks as make it up to eleven
// characters, "～", the same blanks and the end as shown; empty without a begin.
QString PeriodText(const QString& begin, const QString& end);

// The texts of one row of the grid, column 1 first. Number cells get two decimals from the grid.
using RowTexts = std::array<QString, ColumnCount>;
RowTexts Texts(const Customer& customer);

// The statement that deletes one customer; the receipts stay.
Statement BuildDeleteSql(qint64 key);

// One customer's fee terms as the dialogs read them: name, code, fee, begin and end, in this order.
enum StoredField : int { StoredName, StoredCode, StoredFee, StoredBegin, StoredEnd };
// The rows of the customer (one is expected) on the connection; nothing when they cannot be read,
// after the box "找不到指定的用户信息。".
RecordsetPtr OpenCustomer(const QString& id, const ConnectionPtr& connection);
// The same on the shared connection, closed again afterwards; nothing after a connection failure too.
RecordsetPtr ReadCustomer(const QString& id);

} // namespace CustomerFeeList
