#pragma once

#include "core/Database.h"

#include <QString>
#include <QVariantList>
#include <optional>

// The filed contracts, TBL_Contract_Mag: number, customer name, stored copy's path and upload date.
namespace ContractRecord {

// A statement that lists contracts, columns in the archive list's order, with its bound values.
struct Query {
    QString statement;
    QVariantList values;
};

// Every contract, in the order they were filed.
Query SelectAll();
// The archive's search, from the two boxes as typed: the number exactly (regardless of case, as
// numbers are unique regardless of case), the customer name containing the text. Blanks around
// either are ignored; nothing when both are empty.
std::optional<Query> Search(const QString& number, const QString& customer);

// Inserts one contract with today's date on the shared connection; true when a row was written.
// A failing insert is reported by the data layer.
bool AddContractRecord(const QString& number, const QString& customer, const QString& path);
// The rows of the number on the shared connection; nothing when they cannot be read.
RecordsetPtr GetContractRecord(const QString& number);
// True when the number is filed; throws std::runtime_error when the table cannot be read.
bool ContractNoExists(const QString& number);
// Whether a contract row names a stored copy of this file name (the number and its suffix, as
// ContractStore gives it); nothing when the table cannot be read, which it logs but does not show.
std::optional<bool> CopyIsFiled(const QString& storedName);
// Deletes the rows of the number on the open shared connection: the rows deleted, 0 after a
// failure, which the data layer has reported.
int DeleteContract(const QString& number, bool* failed = nullptr);

} // namespace ContractRecord
