// The table of save paths the kill harness runs. Each entry saves through the very function or
// window a user's save runs, and reads back what a save leaves behind.

#include "KillScenario.h"
#include "TestSeams.h"

#include "admin/CompanyInfo.h"
#include "admin/frmUserEdit.h"
#include "billing/ContractRecord.h"
#include "billing/ContractStore.h"
#include "billing/frmConInfo.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/PasswordHash.h"
#include "core/ProgramFolder.h"
#include "fieldwork/ComDetailRecord.h"
#include "fieldwork/ComFlowRecord.h"
#include "fieldwork/frmComDetail.h"
#include "fieldwork/frmComFlow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <memory>

namespace KillHarness {
namespace {

// ---- reading what the folder holds ----

// Walks the rows of a statement on the business database through a connection of its own; the
// reason when it cannot be read, empty otherwise.
QString forEachAdminRow(const QString& statement, const std::function<void(const QSqlQuery&)>& visit) {
    auto connection = std::make_shared<Connection>();
    QString why;
    if (!connection->open(ProgramFolder::path(QStringLiteral("DB/Admin.zov")), &why)) return why;
    const bool read = Database::ForEachRow(
        statement, {},
        [&](const QSqlQuery& row) {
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
        [&](const QSqlQuery& row) {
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
                        [&](const QSqlQuery& row) {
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
        [&](const QSqlQuery& row) {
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
        [&](const QSqlQuery& row) {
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
    };
    return table;
}

} // namespace KillHarness
