// The table of save paths the kill harness runs. Each entry saves through the very function or
// window a user's save runs, and reads back what a save leaves behind.

#include "KillScenario.h"
#include "TestSeams.h"

#include "admin/CompanyInfo.h"
#include "admin/frmUserEdit.h"
#include "billing/ContractRecord.h"
#include "billing/ContractStore.h"
#include "billing/FeeModel.h"
#include "billing/frmConInfo.h"
#include "billing/frmCusManage.h"
#include "billing/frmGatherDetailed.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/PasswordHash.h"
#include "core/ProgramFolder.h"
#include "core/TextCodec.h"
#include "fieldwork/ComDetailRecord.h"
#include "fieldwork/ComFlowRecord.h"
#include "fieldwork/frmComDetail.h"
#include "fieldwork/frmComFlow.h"
#include "frame/StoredDateEdit.h"
#include "reports/LogImport.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QSqlQuery>
#include <cmath>
#include <map>
#include <memory>

namespace KillHarness {
namespace {

// ---- reading what the folder holds ----

// Walks the rows of a statement on the business database through a connection of its own; the
// reason when it cannot be read, empty otherwise.
QString forEachAdminRow(const QString& statement, const std::function<void(const Database::Row&)>& visit) {
    auto connection = std::make_shared<Connection>();
    QString why;
    if (!connection->open(ProgramFolder::path(QStringLiteral("DB/Admin.zov")), &why)) return why;
    const bool read = Database::ForEachRow(
        statement, {},
        [&](const Database::Row& row) {
            visit(row);
            return true;
        },
        connection);
    return read ? QString() : QStringLiteral("cannot be read: ") + statement;
}

// The number after a prefix ("K123" gives 123), -1 when the text is not the prefix and a number.
qint64 numberAfter(const QString& text, const QString& prefix) {
    if (!text.startsWith(prefix)) return -1;
    bool ok = false;
    const qint64 n = text.mid(prefix.size()).toLongLong(&ok);
    return ok ? n : -1;
}

// A unit that could not be read at all.
std::vector<StoredUnit> unreadable(const QString& what, const QString& why) {
    return {StoredUnit{what, 0, why}};
}

// Saves that insert on even ids and update the row the previous id inserted on odd ids: the tag
// of a unit is the id of the save that inserted it.
qint64 tagOf(qint64 id) {
    return id % 2 == 0 ? id : id - 1;
}
QStringList writesTag(qint64 id) {
    return {QString::number(tagOf(id))};
}

// ---- the errand and process records ----

// One record editor and its table. The payload fills every value column with its save id and the
// column's position (as two decimals, which the editors' number cells keep as typed), so a row that
// mixes two saves, or has a column in another's place, shows.
struct RecordTable {
    QString table;
    QStringList columns; // the value columns in table order, as the editor's ShowRecord takes them
    QString nameColumn;
};

QStringList recordPayload(const RecordTable& t, qint64 tag, qint64 version) {
    QStringList values;
    for (int i = 0; i < t.columns.size(); ++i)
        values << (t.columns.at(i) == t.nameColumn
                       ? QStringLiteral("K%1").arg(tag)
                       : QStringLiteral("%1.%2").arg(version).arg(i % 100, 2, 10, QLatin1Char('0')));
    return values;
}

std::vector<StoredUnit> storedRecords(const RecordTable& t) {
    std::vector<StoredUnit> out;
    const QString why = forEachAdminRow(
        QStringLiteral("SELECT ") + t.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t.table,
        [&](const Database::Row& row) {
            StoredUnit unit;
            const int nameAt = static_cast<int>(t.columns.indexOf(t.nameColumn));
            const QString name = row.value(nameAt).toString();
            const qint64 tag = numberAfter(name, QStringLiteral("K"));
            unit.key = tag < 0 ? name : QString::number(tag);
            // The version is read from the first value column that is not the name.
            const int first = nameAt == 0 ? 1 : 0;
            unit.version = row.value(first).toString().section(QLatin1Char('.'), 0, 0).toLongLong();
            const QStringList expected = recordPayload(t, tag, unit.version);
            for (int i = 0; i < t.columns.size() && unit.problem.isEmpty(); ++i) {
                const QVariant v = row.value(i);
                if (tag < 0 || v.toString() != expected.at(i))
                    unit.problem = QStringLiteral("%1 holds \"%2\", not \"%3\"")
                                       .arg(t.columns.at(i), v.toString(), expected.at(i));
            }
            out.push_back(unit);
        });
    return why.isEmpty() ? out : unreadable(t.table, why);
}

// Drives a record editor that is never shown: each save puts the payload onto the window as a
// loaded record would be shown, and runs the window's own save (what F3 and the save button run).
template <class Editor> Saver recordSaver(const RecordTable& t) {
    auto* editor = new Editor();
    auto insertedTag = std::make_shared<qint64>(-1);
    return [editor, insertedTag, t](qint64 id) {
        const bool insert = id % 2 == 0;
        if (!insert && *insertedTag != tagOf(id)) return false;
        if (insert) {
            editor->IsEditMode = false;
            editor->RecordId = 0;
        }
        editor->ClearData();
        editor->ShowRecord(recordPayload(t, tagOf(id), id));
        const bool saved = editor->Save() == RecordEditorForm::SaveResult::Saved;
        if (insert) *insertedTag = saved ? id : -1;
        return saved;
    };
}

RecordTable errandTable() {
    return {ComDetailRecord::TableName(), ComDetailRecord::ColumnNames(), ComDetailRecord::NameColumn()};
}
RecordTable processTable() {
    return {ComFlowRecord::TableName(), ComFlowRecord::ColumnNames(), ComFlowRecord::NameColumn()};
}

// ---- the contract upload ----

QString contractNumber(qint64 id) {
    return QStringLiteral("C") + QString::number(id, 36).toUpper();
}
QString contractSuffix(qint64 id) {
    return id % 4 < 2 ? QStringLiteral(".jpg") : QStringLiteral(".doc");
}
QString contractCustomer(qint64 id) {
    return QStringLiteral("客户%1").arg(id);
}
// A scan of some size, so that a kill can land while it is copied.
QByteArray contractBytes(qint64 id) {
    const QByteArray line = QByteArrayLiteral("contract ") + QByteArray::number(id) + '\n';
    QByteArray bytes;
    const int size = 48 * 1024 + static_cast<int>(id % 7) * 8 * 1024;
    while (bytes.size() < size)
        bytes += line;
    return bytes;
}

Saver contractSaver(TestSeams::Installed&) {
    auto uploaded = std::make_shared<bool>(false);
    frmConInfo::SetUploadedHook([uploaded] { *uploaded = true; });
    const QString sources = ProgramFolder::path(QStringLiteral("Sources"));
    QDir().mkpath(sources);
    return [uploaded, sources](qint64 id) {
        const QString source = sources + QLatin1Char('/') + contractNumber(id) + contractSuffix(id);
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        f.write(contractBytes(id));
        f.close();
        *uploaded = false;
        frmConInfo* dialog = frmConInfo::ShowDialog();
        dialog->txtConNO->setText(contractNumber(id));
        dialog->txtCusName->setText(contractCustomer(id));
        dialog->txtPath->setText(source);
        dialog->cmdYes_Click();
        // A refused upload leaves the dialog open; the next one starts afresh.
        if (frmConInfo* left = frmConInfo::instance()) left->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(source);
        return *uploaded;
    };
}

std::vector<StoredUnit> storedContracts() {
    std::vector<StoredUnit> out;
    QStringList named;
    const QString why =
        forEachAdminRow(QStringLiteral("SELECT CON_NO, CON_CustomerName, CON_Path FROM TBL_Contract_Mag"),
                        [&](const Database::Row& row) {
                            const QString number = row.value(0).toString();
                            bool ok = false;
                            const qint64 id = number.mid(1).toLongLong(&ok, 36);
                            StoredUnit unit{ok ? QString::number(id) : number, id, QString()};
                            const QString path = ContractStore::StoredPath(number, contractSuffix(id));
                            named << QFileInfo(path).fileName();
                            QFile copy(path);
                            if (!ok || number != contractNumber(id))
                                unit.problem = QStringLiteral("a number no upload gives: ") + number;
                            else if (row.value(1).toString() != contractCustomer(id))
                                unit.problem = QStringLiteral("customer \"%1\"").arg(row.value(1).toString());
                            else if (row.value(2).toString() != path)
                                unit.problem =
                                    QStringLiteral("the row names \"%1\"").arg(row.value(2).toString());
                            else if (!copy.open(QIODevice::ReadOnly))
                                unit.problem = QStringLiteral("the row has no stored copy");
                            else if (copy.readAll() != contractBytes(id))
                                unit.problem = QStringLiteral("the stored copy is not the uploaded file");
                            out.push_back(unit);
                        });
    if (!why.isEmpty()) return unreadable(QStringLiteral("TBL_Contract_Mag"), why);
    // Whatever else lies in the folder is part of an upload that never got its row.
    const QDir folder(ContractStore::FolderPath());
    for (const QString& entry :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!named.contains(entry))
            out.push_back(
                StoredUnit{entry, 0, QStringLiteral("a file in the Contracts folder without its row")});
    return out;
}

// ---- the user editor ----

QString userName(qint64 tag) {
    return QStringLiteral("u%1").arg(tag);
}
// New users are field staff; an edit makes the user a supervisor, so a row that mixes a new
// user's fields with an edit's shows.
int userAuthIndex(qint64 version) {
    return version % 2 == 0 ? ClsUser::FieldStaff : ClsUser::Supervisor;
}

// Drives the user editor as the user list opens it: modally, its fields typed while it runs and
// its save button pressed.
Saver userSaver(TestSeams::Installed& seams) {
    auto edited = std::make_shared<ClsUserPtr>();
    auto insertedTag = std::make_shared<qint64>(-1);
    TestSeams::ScriptedDialogs* dialogs = seams.dialogs;
    return [edited, insertedTag, dialogs](qint64 id) {
        const bool insert = id % 2 == 0;
        if (!insert && *insertedTag != tagOf(id)) return false;
        frmUserEdit editor;
        editor.setMode(insert ? QStringLiteral("NEW") : QStringLiteral("EDIT"));
        dialogs->onExec = [&](QDialog*) {
            editor.txtUsrName->setText(userName(tagOf(id)));
            editor.txtUsrPwd->setText(QStringLiteral("p%1").arg(id));
            editor.cmbUsrAuth->setCurrentIndex(userAuthIndex(id));
            editor.txtUsrDesc->setText(QStringLiteral("d%1").arg(id));
            editor.cmdSave_Click();
            return editor.result();
        };
        const int answer = editor.ShowForm(insert ? std::make_shared<ClsUser>() : *edited);
        dialogs->onExec = [](QDialog*) { return 0; };
        const bool saved = answer == QDialog::Accepted;
        if (insert) {
            *insertedTag = saved ? id : -1;
            *edited = editor.editedUser();
        }
        return saved;
    };
}

std::vector<StoredUnit> storedUsers() {
    std::vector<StoredUnit> out;
    const QString why = forEachAdminRow(
        QStringLiteral("SELECT USR_Name, USR_Pwd, USR_Auth, USR_Desc FROM TBL_Admin_User"),
        [&](const Database::Row& row) {
            const QString name = row.value(0).toString();
            const qint64 tag = numberAfter(name, QStringLiteral("u"));
            StoredUnit unit{tag < 0 ? name : QString::number(tag),
                            numberAfter(row.value(3).toString(), QStringLiteral("d")), QString()};
            if (tag < 0 || unit.version < 0)
                unit.problem = QStringLiteral("a name or description no save gives: %1, %2")
                                   .arg(name, row.value(3).toString());
            else if (row.value(2).toInt() != userAuthIndex(unit.version))
                unit.problem = QStringLiteral("the role of another save");
            else if (!PasswordHash::verify(row.value(1).toString(), QStringLiteral("p%1").arg(unit.version)))
                unit.problem = QStringLiteral("the password of another save");
            out.push_back(unit);
        });
    return why.isEmpty() ? out : unreadable(QStringLiteral("TBL_Admin_User"), why);
}

// ---- the settings wizard's company information ----

CompanyInfo::Texts companyTexts(qint64 version) {
    const QString v = QString::number(version);
    return {QStringLiteral("公司") + v,
            QStringLiteral("法人") + v,
            QStringLiteral("010-") + v,
            QStringLiteral("地址") + v,
            QStringLiteral("020-") + v,
            QString::number(version % 1000000).rightJustified(6, QLatin1Char('0')),
            QStringLiteral("a%1@b.cn").arg(v)};
}

// What the wizard's submit runs once its checks pass: the window would then hand over to the logon.
Saver companySaver(TestSeams::Installed&) {
    return [](qint64 id) {
        const CompanyInfo::Texts texts = companyTexts(id);
        if (CompanyInfo::Check(texts)) return false;
        return CompanyInfo::Save(texts) == CompanyInfo::SaveResult::Saved;
    };
}

std::vector<StoredUnit> storedCompany() {
    std::vector<StoredUnit> out;
    const QString why = forEachAdminRow(
        QStringLiteral("SELECT PROXY_CompName, PROXY_CompCorporation, PROXY_CompTel, PROXY_CompAddress, "
                       "PROXY_CompFax, PROXY_CompPostcode, PROXY_CompEmail FROM TBL_ProxyCompInfo"),
        [&](const Database::Row& row) {
            StoredUnit unit{QStringLiteral("company"),
                            numberAfter(row.value(0).toString(), QStringLiteral("公司")), QString()};
            const CompanyInfo::Texts expected = companyTexts(unit.version);
            for (int f = 0; f < CompanyInfo::FieldCount && unit.problem.isEmpty(); ++f)
                if (unit.version < 0 || row.value(f).toString() != expected[f])
                    unit.problem =
                        QStringLiteral("field %1 holds \"%2\"").arg(f).arg(row.value(f).toString());
            out.push_back(unit);
        });
    return why.isEmpty() ? out : unreadable(QStringLiteral("TBL_ProxyCompInfo"), why);
}

// ---- the customers of the fee windows ----

// The console never adds a customer: a child run puts its own in when they are not there yet,
// before it is ready to be killed. Their first terms are no save's payload.
constexpr int Customers = 3;
constexpr qint64 FirstCustomer = 1;
const QString UntouchedBegin = QStringLiteral("2000-01-01");
// The customer whose ledger or terms the save of id writes.
qint64 customerOf(qint64 id) {
    return FirstCustomer + id % Customers;
}

bool putCustomers() {
    auto connection = std::make_shared<Connection>();
    if (!connection->open(ProgramFolder::path(QStringLiteral("DB/Admin.zov")))) return false;
    QSqlQuery insert(connection->database());
    if (!insert.prepare(
            QStringLiteral("INSERT OR IGNORE INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, "
                           "CUS_MonthlyPay, CUS_ContractValidBegin, CUS_ContractValidEnd) "
                           "VALUES (?, ?, 1, 100, ?, '2010-01-01')")))
        return false;
    for (qint64 c = FirstCustomer; c < FirstCustomer + Customers; ++c) {
        insert.addBindValue(c);
        insert.addBindValue(QStringLiteral("客户%1").arg(c));
        insert.addBindValue(UntouchedBegin);
        if (!insert.exec()) return false;
    }
    return true;
}

// ---- the receipts ledger ----

// A ledger is one customer's twelve months of one year; a save types every month. Month m of the
// save of id receives id + m / 100 yuan, so a ledger whose months come from two saves shows.
constexpr int LedgerYears = 2;
constexpr int FirstLedgerYear = 2008;
int ledgerYear(qint64 id) {
    return FirstLedgerYear + int(id / Customers % LedgerYears);
}
QString ledgerKey(qint64 customer, int year) {
    return QStringLiteral("%1/%2").arg(customer).arg(year);
}
QString ledgerAmount(qint64 id, int month) {
    return QStringLiteral("%1.%2").arg(id).arg(month, 2, 10, QLatin1Char('0'));
}

// Opens the ledger from the fee list as a supervisor does, types the months and presses its save.
Saver ledgerSaver(TestSeams::Installed&) {
    if (!putCustomers()) return [](qint64) { return false; };
    return [](qint64 id) {
        frmGatherDetailed ledger{FeeListLink{}};
        ledger.CusId = QString::number(customerOf(id));
        if (!ledger.Form_Load()) return false;
        const int year = ledger.comYear->findText(QString::number(ledgerYear(id)));
        if (year < 0) return false;
        ledger.comYear->setCurrentIndex(year);
        SpreadModel* months = ledger.fpSpread1->model();
        for (int m = 1; m <= 12; ++m)
            months->setData(months->index(m - 1, 2), ledgerAmount(id, m), Qt::EditRole);
        ledger.cmdSave_Click();
        return ledger.result() == QDialog::Accepted;
    };
}

std::vector<StoredUnit> storedLedgers() {
    struct Ledger {
        std::map<int, qint64> versionOfMonth;
        QString problem;
    };
    std::map<QString, Ledger> ledgers;
    const QString why = forEachAdminRow(
        QStringLiteral("SELECT DET_CusId, DET_Year, DET_Month, DET_Fare FROM TBL_Income_Detail"),
        [&](const Database::Row& row) {
            Ledger& ledger = ledgers[ledgerKey(row.value(0).toLongLong(), row.value(1).toInt())];
            const int month = row.value(2).toInt();
            const double fare = row.value(3).toDouble();
            const auto version = static_cast<qint64>(std::floor(fare));
            if (!ledger.versionOfMonth.emplace(month, version).second)
                ledger.problem = QStringLiteral("month %1 stored twice").arg(month);
            else if (month < 1 || month > 12 || fare != ledgerAmount(version, month).toDouble())
                ledger.problem =
                    QStringLiteral("month %1 holds %2").arg(month).arg(FeeModel::NumberText(fare));
        });
    if (!why.isEmpty()) return unreadable(QStringLiteral("TBL_Income_Detail"), why);
    std::vector<StoredUnit> out;
    for (const auto& [key, ledger] : ledgers) {
        StoredUnit unit{key, ledger.versionOfMonth.begin()->second, ledger.problem};
        for (const auto& [month, version] : ledger.versionOfMonth)
            if (unit.problem.isEmpty() && version != unit.version)
                unit.problem = QStringLiteral("month %1 holds save %2, month %3 save %4")
                                   .arg(ledger.versionOfMonth.begin()->first)
                                   .arg(unit.version)
                                   .arg(month)
                                   .arg(version);
        if (unit.problem.isEmpty() && ledger.versionOfMonth.size() != 12)
            unit.problem = QStringLiteral("%1 months of 12").arg(ledger.versionOfMonth.size());
        out.push_back(unit);
    }
    return out;
}

// ---- the fee terms ----

// The terms a save of id gives its customer: method, fee and period all follow from the id.
struct FeeTerms {
    int method;
    QString fee;
    QDate begin, end;
};
FeeTerms feeTerms(qint64 id) {
    const QDate begin = QDate(2001, 1, 1).addDays(id % 3000);
    return {int(id % 4) + 1, QStringLiteral("%1.5").arg(id), begin, begin.addMonths(int(id % 36) + 1)};
}

// Opens the terms editor from the fee list as a supervisor does, changes every field and saves.
Saver termsSaver(TestSeams::Installed&) {
    if (!putCustomers()) return [](qint64) { return false; };
    return [](qint64 id) {
        frmCusManage editor{FeeListLink{}};
        editor.CusId = QString::number(customerOf(id));
        if (!editor.Form_Load()) return false;
        const FeeTerms terms = feeTerms(id);
        editor.comMethod->setCurrentIndex(terms.method - 1);
        editor.txtMonthlyPay->setText(terms.fee);
        editor.DTPickerStart->setDate(terms.begin);
        editor.DTPickerEnd->setDate(terms.end);
        editor.cmdSave_Click();
        return editor.result() == QDialog::Accepted;
    };
}

std::vector<StoredUnit> storedTerms() {
    std::vector<StoredUnit> out;
    const QString why = forEachAdminRow(
        QStringLiteral("SELECT CUS_Id, CUS_PayMethod, CUS_MonthlyPay, CUS_ContractValidBegin, "
                       "CUS_ContractValidEnd FROM TBL_Income_Basic"),
        [&](const Database::Row& row) {
            // A customer no save has reached holds the terms it was put in with.
            if (row.value(3).toString() == UntouchedBegin) return;
            const double fee = row.value(2).toDouble();
            StoredUnit unit{row.value(0).toString(), static_cast<qint64>(std::floor(fee)), QString()};
            const FeeTerms expected = feeTerms(unit.version);
            const QString iso = QStringLiteral("yyyy-MM-dd");
            const QString stored = QStringLiteral("%1 %2 %3 %4")
                                       .arg(row.value(1).toString(), FeeModel::NumberText(fee),
                                            row.value(3).toString(), row.value(4).toString());
            const QString wanted =
                QStringLiteral("%1 %2 %3 %4")
                    .arg(expected.method)
                    .arg(expected.fee, expected.begin.toString(iso), expected.end.toString(iso));
            if (stored != wanted)
                unit.problem = QStringLiteral("holds \"%1\", not \"%2\"").arg(stored, wanted);
            out.push_back(unit);
        });
    return why.isEmpty() ? out : unreadable(QStringLiteral("TBL_Income_Basic"), why);
}

// ---- the log import ----

// Every import reads the files of several clients; the file of each holds a number of lines that
// varies with the save, each line naming the save and its place in the file.
constexpr int LogClients = 3;
QString logClient(int c) {
    return QStringLiteral("客户端%1").arg(c);
}
int logLines(qint64 id, int c) {
    return 40 + int((id * 7 + c * 13) % 160);
}
QString logUser(qint64 id) {
    return QStringLiteral("u%1").arg(id);
}
QString logOperation(int c, int line) {
    return QStringLiteral("%1-%2结账").arg(c).arg(line);
}

// Lays the clients' files of the save into the upload folder, each file whole or not there yet,
// and runs the import the log window runs when it opens; it reported success when it showed no box.
Saver logImportSaver(TestSeams::Installed& seams) {
    const QString upload = ProgramFolder::path(QStringLiteral("upload"));
    QDir().mkpath(upload);
    TestSeams::ScriptedMessageBoxes* boxes = seams.messages;
    return [upload, boxes](qint64 id) {
        for (int c = 0; c < LogClients; ++c) {
            QString text;
            for (int line = 1; line <= logLines(id, c); ++line)
                text += QStringLiteral("2009-6-%1 10:%2:00,%3,%4,成功\r\n")
                            .arg(1 + line % 28)
                            .arg(line % 60)
                            .arg(logUser(id), logOperation(c, line));
            QSaveFile f(upload + QLatin1Char('/') + logClient(c) + QStringLiteral(".dat"));
            if (!f.open(QIODevice::WriteOnly)) return false;
            f.write(TextCodec::toAnsi(text));
            if (!f.commit()) return false;
        }
        boxes->shown.clear();
        LogImport::ImportUploadLogs();
        return boxes->shown.isEmpty();
    };
}

QStringList logClients(qint64) {
    QStringList clients;
    for (int c = 0; c < LogClients; ++c)
        clients << logClient(c);
    return clients;
}

std::vector<StoredUnit> storedLogs() {
    struct ClientRows {
        qint64 version = -1;
        std::map<int, int> countOfLine;
        QString problem;
    };
    std::map<QString, ClientRows> clients;
    const QString why = forEachAdminRow(
        QStringLiteral("SELECT LOG_GuestName, LOG_LogUserName, LOG_LogOp FROM TBL_Log ORDER BY log_logid"),
        [&](const Database::Row& row) {
            ClientRows& rows = clients[row.value(0).toString()];
            const qint64 version = numberAfter(row.value(1).toString(), QStringLiteral("u"));
            if (rows.version < 0) rows.version = version;
            const QString op = row.value(2).toString();
            const int line = op.section(QLatin1Char('-'), 1).chopped(2).toInt();
            ++rows.countOfLine[line];
            if (!rows.problem.isEmpty()) return;
            if (version != rows.version)
                rows.problem = QStringLiteral("rows of saves %1 and %2").arg(rows.version).arg(version);
            else if (op !=
                     logOperation(int(numberAfter(row.value(0).toString(), QStringLiteral("客户端"))), line))
                rows.problem = QStringLiteral("an operation no import gives: ") + op;
        });
    if (!why.isEmpty()) return unreadable(QStringLiteral("TBL_Log"), why);
    std::vector<StoredUnit> out;
    for (const auto& [client, rows] : clients) {
        StoredUnit unit{client, rows.version, rows.problem};
        const int c = int(numberAfter(client, QStringLiteral("客户端")));
        if (unit.problem.isEmpty() && (c < 0 || c >= LogClients))
            unit.problem = QStringLiteral("a client no import has");
        if (unit.problem.isEmpty()) {
            const int lines = logLines(rows.version, c);
            if (int(rows.countOfLine.size()) != lines || rows.countOfLine.begin()->first != 1 ||
                rows.countOfLine.rbegin()->first != lines)
                unit.problem = QStringLiteral("%1 lines of %2").arg(rows.countOfLine.size()).arg(lines);
            for (const auto& [line, count] : rows.countOfLine)
                if (unit.problem.isEmpty() && count != 1)
                    unit.problem = QStringLiteral("line %1 stored %2 times").arg(line).arg(count);
        }
        out.push_back(unit);
    }
    return out;
}

} // namespace

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> table = {
        {"ErrandRecord",
         [](TestSeams::Installed&) { return recordSaver<frmComDetail>(errandTable()); },
         writesTag,
         {},
         [] { return storedRecords(errandTable()); }},
        {"ProcessRecord",
         [](TestSeams::Installed&) { return recordSaver<frmComFlow>(processTable()); },
         writesTag,
         {},
         [] { return storedRecords(processTable()); }},
        {"ContractUpload", contractSaver, [](qint64 id) { return QStringList{QString::number(id)}; },
         // What the archive does when it opens.
         [] { ContractStore::FinishUploads(ContractRecord::CopyIsFiled); }, storedContracts},
        {"UserEdit", userSaver, writesTag, {}, storedUsers},
        {"CompanyInfo",
         companySaver,
         [](qint64) { return QStringList{QStringLiteral("company")}; },
         {},
         storedCompany},
        {"ReceiptsLedger",
         ledgerSaver,
         [](qint64 id) { return QStringList{ledgerKey(customerOf(id), ledgerYear(id))}; },
         {},
         storedLedgers},
        {"FeeTerms",
         termsSaver,
         [](qint64 id) { return QStringList{QString::number(customerOf(id))}; },
         {},
         storedTerms},
        {"LogImport", logImportSaver, logClients, {}, storedLogs},
    };
    return table;
}

} // namespace KillHarness
