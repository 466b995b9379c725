#pragma once

#include "frame/ChildForm.h"

#include <QStringList>

class QFrame;
class QGroupBox;
class QPushButton;
class SpreadGrid;

// "外勤代办事项维护界面": one client company's errand record in five grids. The query window names
// the record in its EditRecordKey and shows this window maximised; the window loads the record
// itself, saves it with F3 and asks before closing when something changed.
class frmComDetail : public ChildForm {
    Q_OBJECT
public:
    frmComDetail();
    static QString Caption();
    // Lets the query window open, reuse and question this editor.
    static void RegisterWithQueryWindow();

    // A stored record is shown and saving updates RecordId; otherwise saving inserts a new row and the
    // window takes up the new key.
    bool IsEditMode = false;
    int RecordId = 0;
    // The user changed a cell since the record was shown or last saved.
    bool IsChanged = false;
    // The last key in a grid was Ctrl+V, or the grid was right-clicked.
    bool IsPasting = false;

    // Registers the tab, applies the rights and shows the record named by the query window's
    // EditRecordKey ("" a new record).
    void Form_ShowData();
    // Blanks every value cell of the five grids.
    void ClearData();

    // The 115 values in screen order, each trimmed.
    QStringList GetGridValues() const;
    // A record in table order (ComDetailRecord::GetRecordValues) onto the grids; what it lacks
    // shows empty.
    void ShowRecord(const QStringList& tableOrder);

    enum class SaveResult { Refused, Failed, Saved };
    // Writes the record; the user is told the outcome.
    SaveResult Save();
    // Before the record on screen is given up (closing, another or a new record): asks
    // "是否保存当前数据？" when something changed. False keeps the window as it is.
    bool QuerySaveChanges();

    void btnSave_Click();
    void btnExit_Click();
    void btnCopExcel_Click();
    void Command1_Click();

    SpreadGrid* fpSpread4 = nullptr; // left header: consigner, company, address
    SpreadGrid* fpSpread5 = nullptr; // right header: telephone, contract date, main business
    SpreadGrid* fpSpread1 = nullptr; // errands
    QGroupBox* Frame1 = nullptr;
    SpreadGrid* fpSpread2 = nullptr; // hand-over to accounting
    QGroupBox* Frame2 = nullptr;
    SpreadGrid* fpSpread3 = nullptr; // hand-over to the field department
    QFrame* fraButton = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnCopExcel = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    SpreadGrid* fpView = nullptr; // print sheet

    // Row of the company name in fpSpread4, row of the contract date in fpSpread5.
    static constexpr int CompanyRow = 2;
    static constexpr int BargainDateRow = 2;

protected:
    void formLoad() override;
    bool registersTabOnLoad() const override { return false; }
    // Closing by the close box or the tab menu asks about unsaved changes as F12 does.
    bool formQueryUnload(UnloadMode mode) override;
    void formResize() override;
    void formMouseMove() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildGrids();
    QList<SpreadGrid*> valueGrids() const;
    void commitEditors();
    bool commandKey(int keyCode);
};
