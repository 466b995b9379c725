#pragma once

#include "fieldwork/FieldRecordSql.h"
#include "frame/ChildForm.h"

#include <QStringList>
#include <functional>

class QFrame;
class QLineEdit;
class QPushButton;
class Recordset;
class SpreadGrid;

// What the errand and the process record editors share: the query window names the record in its
// EditRecordKey and shows the editor maximised; the editor loads the record itself, saves it with F3,
// closes with F12 and asks before closing when something changed.
class RecordEditorForm : public ChildForm {
    Q_OBJECT
public:
    // A stored record is shown and saving updates RecordId; otherwise saving inserts a new row and the
    // window takes up the new key.
    bool IsEditMode = false;
    int RecordId = 0;
    // The user changed a value since the record was shown or last saved.
    bool IsChanged = false;
    // The last key in a grid or box was Ctrl+V, or it was right-clicked.
    bool IsPasting = false;

    // Blanks every value of the window.
    virtual void ClearData() = 0;
    // The values in screen order.
    virtual QStringList GetGridValues() const = 0;
    // A record in table order onto the window; what it lacks shows empty.
    virtual void ShowRecord(const QStringList& tableOrder) = 0;

    enum class SaveResult { Refused, Failed, Saved };
    // Writes the record; the user is told the outcome.
    SaveResult Save();
    // Before the record on screen is given up (closing, another or a new record, leaving the program):
    // asks "是否保存当前数据？" when something changed. False keeps the window as it is. After a save the
    // query window lists the records again unless the program is ending.
    bool QuerySaveChanges(bool refreshList = true);

    void btnSave_Click();
    void btnExit_Click();

    QFrame* fraButton = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnCopExcel = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    SpreadGrid* fpView = nullptr; // print sheet

protected:
    // Windows key codes of the command keys.
    static constexpr int KeyF3 = 114, KeyF4 = 115, KeyF12 = 123;

    struct Settings {
        int minWidth = 0, minHeight = 0; // the smallest frame, in twips
        int buttonBarLeft = 0;           // where a resize puts the button bar, in twips
        QString savedMessage;            // the box after a successful save
    };
    RecordEditorForm(const QString& name, const QString& caption, const Settings& settings);

    // Lets the query window open, reuse and question the editor of the kind.
    template <class Editor> static void registerWithQueryWindow(int kind) {
        registerEditor(
            kind, [] { return Instance<Editor>(); }, [] { return ShowForm<Editor>(); });
    }

    // A control placed in twips.
    static void place(QWidget* w, int left, int top, int width, int height);
    static SpreadGrid* newGrid(QWidget* parent, const char* name, int cols, int rows);
    // Once every control exists: the input guard on the value grids and the boxes, the save and exit
    // buttons connected, and the window sees its keys before its controls.
    void finishControls(const QList<QLineEdit*>& boxes = {});
    // The record sheet shows every one of its cells at the fonts the desktop measures: it grows, never
    // shrinks, and the controls below it in the window move down as far, in their order.
    void showWholeSheet(SpreadGrid* sheet);

    struct Cell {
        SpreadGrid* grid;
        int col, row;
    };
    // The company name, which a save needs; the contract date, which a new window shows as today.
    virtual Cell companyCell() const = 0;
    virtual Cell contractDateCell() const = 0;
    virtual QList<SpreadGrid*> valueGrids() const = 0;
    // The record's own statements.
    virtual SqlStatement selectSql(int key) const = 0;
    virtual QStringList recordValues(const Recordset& rs) const = 0;
    // Registers the tab, applies the rights and shows the record named by the query window.
    virtual void showData() = 0;
    // What a new window shows before any record: the contract date is today.
    virtual void showNewRecordDefaults();
    // What writing the record came to. A failed statement has shown its own box.
    enum class WriteResult { Written, Failed, Gone };
    static WriteResult resultOf(const FieldRecordSql::Written& written);
    // Writes the values on the open shared connection.
    virtual WriteResult writeRecord(const QStringList& values) = 0;
    // A command key (Windows key code); true when the window acted on it.
    virtual bool commandKey(int keyCode);

    // The skeleton of showData.
    void showQueriedRecord();
    // What an insert came to; its new key is taken up, so later saves update that row.
    WriteResult inserted(const FieldRecordSql::Written& written, int key);
    void commitEditors();
    // A number or date the user left in a cell that refuses it: the box that says so, and the focus
    // on that cell to put it right. True when there was one.
    bool refusesInput();

    void formLoad() override;
    bool registersTabOnLoad() const override { return false; }
    // Closing by the close box or the tab menu asks about unsaved changes as F12 does.
    bool formQueryUnload(UnloadMode mode) override;
    // Leaving the program asks about unsaved changes as closing the window does, the window in front.
    bool formQueryExit() override;
    void formResize() override;
    void formMouseMove() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void registerEditor(int kind, const std::function<RecordEditorForm*()>& loaded,
                               const std::function<RecordEditorForm*()>& show);

    Settings m_settings;
};
