#include "fieldwork/SelectDetailController.h"

#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "fieldwork/ComDetailRecord.h"
#include "fieldwork/ComFlowRecord.h"

namespace {

const SelectDetailController::KindInfo& errand() {
    static const SelectDetailController::KindInfo info{
        QStringLiteral("外勤代办事项"), QStringLiteral("代办事项："),
        ComDetailRecord::TableName(),   ComDetailRecord::KeyColumn(),
        QStringLiteral("frmComDetail"), QStringLiteral("外勤代办事项维护界面")};
    return info;
}

const SelectDetailController::KindInfo& process() {
    static const SelectDetailController::KindInfo info{
        QStringLiteral("外勤代办流程"), QStringLiteral("代办流程："), ComFlowRecord::TableName(),
        ComFlowRecord::KeyColumn(),     QStringLiteral("frmComFlow"), QStringLiteral("外勤代办流程维护界面")};
    return info;
}

QString cellText(const Database::Row& row, int column) {
    return row.isNull(column) ? QString(QLatin1String("")) : row.text(column);
}

} // namespace

const SelectDetailController::KindInfo& SelectDetailController::Info(int kind) {
    return kind == ProcessKind ? process() : errand();
}

QStringList SelectDetailController::KindItems() {
    return {errand().item, process().item};
}

bool SelectDetailController::MayAddOrSave() {
    return !CurrentUser || CurrentUser->UserAuth() <= ClsUser::FieldStaff;
}

bool SelectDetailController::RefusesSearchText(const QString& typed) {
    return typed.trimmed().contains(QLatin1Char('\''));
}

QString SelectDetailController::SearchName(const QString& typed, int kind) {
    // Only blanks are trimmed, as the classic Trim did.
    if (kind == ProcessKind) return typed;
    qsizetype first = 0, last = typed.size();
    while (first < last && typed.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && typed.at(last - 1) == QLatin1Char(' '))
        --last;
    return typed.mid(first, last - first);
}

SqlStatement SelectDetailController::BuildSelectSql(const QString& name, int kind) {
    const QString pattern = name + QLatin1Char('%');
    // Ordered without regard to case as the old provider sorted; the index on the name serves both
    // the prefix test and the order.
    if (kind == ProcessKind)
        return {QStringLiteral("SELECT FCF_CompanyName, FCF_Tel, FCF_MainOperation, FCF_Date, FCF_AutoNumber "
                               "FROM TBL_For_Com_Flow WHERE FCF_CompanyName LIKE ? "
                               "ORDER BY FCF_CompanyName COLLATE NOCASE, FCF_AutoNumber"),
                {pattern}};
    return {
        QStringLiteral("SELECT FCD_CompanyName, FCD_Tel, FCD_MainOperation, FCD_BargainDate, FCD_AutoNumber "
                       "FROM TBL_For_Com_Detail WHERE FCD_CompanyName LIKE ? "
                       "ORDER BY FCD_CompanyName COLLATE NOCASE, FCD_AutoNumber"),
        {pattern}};
}

SqlStatement SelectDetailController::BuildDeleteSql(int key, int kind) {
    return kind == ProcessKind ? ComFlowRecord::GetDeleteSql(key) : ComDetailRecord::GetDeleteSql(key);
}

SelectDetailController::SearchResult SelectDetailController::SearchClicked(const QString& typed, int kind) {
    if (RefusesSearchText(typed)) {
        ModCommon::ShowMsg(QStringLiteral("查询条件不能有单引号"), Seams::OkOnly | Seams::IconExclamation);
        return SearchResult::Refused;
    }
    if (ModCommon::HasControlCharacter(typed)) {
        ModCommon::ShowMsg(QStringLiteral("查询条件不能有不可见的控制字符"),
                           Seams::OkOnly | Seams::IconExclamation);
        return SearchResult::Refused;
    }
    return Search(typed, kind);
}

SelectDetailController::SearchResult SelectDetailController::Search(const QString& typed, int kind) {
    const SqlStatement s = BuildSelectSql(SearchName(typed, kind), kind);
    Clear();
    m_listKind = kind == ProcessKind ? ProcessKind : ErrandKind;
    if (ModCommon::HasControlCharacter(typed)) return SearchResult::NotFound;
    if (!Database::OpenDatabase(QStringLiteral("admin"))) return SearchResult::NoDatabase;
    // Read forward only, straight into the list; the grid then shares these texts.
    const bool read = Database::ForEachRow(s.text, s.values, [this](const Database::Row& record) {
        Row row;
        for (int c = 0; c < ColumnCount; ++c)
            row[c] = cellText(record, c);
        m_rows.push_back(std::move(row));
        return true;
    });
    Database::CloseDatabase();
    if (!read) {
        m_rows.clear();
        return SearchResult::NoDatabase;
    }
    if (m_rows.isEmpty()) return SearchResult::NotFound;
    SelectedRecordKey = KeyOfRow(1);
    m_deleteEnabled = true;
    return SearchResult::Found;
}

void SelectDetailController::Clear() {
    m_rows.clear();
    SelectedRecordKey = QString();
    m_deleteEnabled = false;
}

QString SelectDetailController::KeyOfRow(int row) const {
    if (row < 1 || row > RowCount()) return QString();
    return m_rows[row - 1][KeyColumn - 1];
}

void SelectDetailController::Click(int row) {
    SelectedRecordKey = KeyOfRow(row);
}

bool SelectDetailController::DoubleClick(int row) {
    if (m_rows.isEmpty() || row < 1 || row > RowCount()) return false;
    EditRecordKey = KeyOfRow(row);
    return true;
}

SelectDetailController::DeleteResult SelectDetailController::DeleteSelected() {
    if (SelectedRecordKey.isEmpty()) {
        ModCommon::ShowMsg(QStringLiteral("请选择一个要删除的单位名称。"),
                           Seams::OkOnly | Seams::IconInformation);
        return DeleteResult::NoSelection;
    }
    if (ModCommon::ShowMsg(QStringLiteral("删除数据将无法恢复，你确定要删除该数据吗？"),
                           Seams::OkCancel | Seams::IconInformation) != Seams::AnswerOk)
        return DeleteResult::Cancelled;
    bool ok = false;
    const int key = SelectedRecordKey.toInt(&ok);
    if (!ok) return DeleteResult::Invalid;
    if (!Database::OpenDatabase(QStringLiteral("admin"))) return DeleteResult::NoDatabase;
    const SqlStatement s = BuildDeleteSql(key, m_listKind);
    const int deleted = Database::ExecuteSql(s.text, s.values);
    Database::CloseDatabase();
    if (deleted == 0) return DeleteResult::NothingDeleted;
    ModCommon::ShowMsg(QStringLiteral("删除数据成功 "), Seams::OkOnly);
    return DeleteResult::Deleted;
}
