#pragma once

#include "fieldwork/FieldRecordSql.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// What the field-work query window does apart from drawing: the search, the list it keeps, the
// selected key and the delete. The list remembers the kind it was filled for, so a key is only ever
// used with its own table and editor, whatever the kind box shows meanwhile.
class SelectDetailController {
public:
    // Positions of the kind box.
    enum Kind : int { ErrandKind = 0, ProcessKind = 1 };
    static constexpr int ColumnCount = 5; // name, telephone, main business, contract date, key
    static constexpr int KeyColumn = 5;

    struct KindInfo {
        QString item;  // the kind box's item
        QString label; // what Label2 shows for it
        QString table;
        QString keyColumn;
        QString editorName;    // object name of the record editor
        QString editorCaption; // its caption and tab key
    };
    static const KindInfo& Info(int kind);
    static QStringList KindItems();

    using Row = std::array<QString, ColumnCount>;

    // Supervisors and field staff add and save field-work records; a user of any higher authority
    // only looks at them. Deleting from the query window is open to every user.
    static bool MayAddOrSave();

    // The search text is refused when, trimmed, it holds an apostrophe.
    static bool RefusesSearchText(const QString& typed);
    // The errand kind searches the trimmed text, the process kind the text as typed.
    static QString SearchName(const QString& typed, int kind);
    // Rows whose company name starts with the name; "%" and "_" typed into it stay wildcards.
    static SqlStatement BuildSelectSql(const QString& name, int kind);
    static SqlStatement BuildDeleteSql(int key, int kind);

    enum class SearchResult { Refused, Found, NotFound, NoDatabase };
    enum class DeleteResult { NoSelection, Cancelled, Invalid, NoDatabase, Deleted, NothingDeleted };

    // The search button: refuses an apostrophe ("查询条件不能有单引号") and a control character
    // ("查询条件不能有不可见的控制字符"), else searches.
    SearchResult SearchClicked(const QString& typed, int kind);
    // The search itself (btnSelect_Click_Action): the list then holds the rows of that kind, the
    // first row selected. Without the business database the list is left empty; a name with a
    // control character finds nothing (the database's LIKE would read it only up to a NUL).
    SearchResult Search(const QString& typed, int kind);
    // Empties the list and the selection.
    void Clear();

    // A click on list row r (1-based; 0 the header) selects its key ("" for the header).
    void Click(int row);
    // A double-click on a listed row hands its key to the editor: true when the editor of ListKind
    // is to open it.
    bool DoubleClick(int row);
    // The new-record command: the editor is to start empty.
    void NewRecord() { EditRecordKey = QString(); }
    // Asks, then deletes the selected record from the table of the listed kind.
    DeleteResult DeleteSelected();

    int ListKind() const { return m_listKind; }
    const QVector<Row>& Rows() const { return m_rows; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    QString KeyOfRow(int row) const;
    // Delete is offered exactly when a search found rows and nothing cleared them since.
    bool DeleteEnabled() const { return m_deleteEnabled; }

    QString EditRecordKey;
    QString SelectedRecordKey;

private:
    QVector<Row> m_rows;
    int m_listKind = ErrandKind;
    bool m_deleteEnabled = false;
};
