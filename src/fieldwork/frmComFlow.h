#pragma once

#include "frame/ChildForm.h"

#include <QDate>
#include <QStringList>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// "外勤代办流程维护界面": one client company's process-flow record, the 32 registration steps in a
// grid with the header and footer around it. Opened and reused by the query window like the errand
// editor; saves with F3 and asks before closing when something changed.
class frmComFlow : public ChildForm {
    Q_OBJECT
public:
    frmComFlow();
    static QString Caption();
    static void RegisterWithQueryWindow();

    bool IsEditMode = false;
    int RecordId = 0;
    bool IsChanged = false;
    bool IsPasting = false;

    void FormShowData();
    // Empties the value cells of the three grids and the three text boxes; the date picker stays.
    void ClearData();

    // The 202 values in screen order, as shown (not trimmed).
    QStringList GetGridValues() const;
    // A record in table order (ComFlowRecord::GetRecordValues) onto the screen, each value trimmed;
    // what it lacks shows empty, a missing or unreadable time the picker's first date.
    void ShowRecord(const QStringList& tableOrder);

    enum class SaveResult { Refused, Failed, Saved };
    SaveResult Save();
    bool QuerySaveChanges();

    void btnSave_Click();
    void btnExit_Click();
    void btnPrint_Click();
    void btnCopExcel_Click();

    // The picker's date as stored: four-digit year, month and day, the same text in every locale.
    static QString TimeText(const QDate& date);
    // A stored time back to a date: that form, older short-date forms, or the locale's own.
    static QDate ParseTime(const QString& text);
    // The date the picker shows before a record's time is shown or picked.
    static QDate DefaultTime() { return QDate(2008, 2, 15); }

    SpreadGrid* fpSpread1 = nullptr; // left header: company, contact, charge state
    SpreadGrid* fpSpread2 = nullptr; // right header: telephone, main business, contract date
    SpreadGrid* fpSpread3 = nullptr; // the steps
    QLabel* Label1 = nullptr;
    QLineEdit* txtUser = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtManager = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txthandle = nullptr;
    QLabel* Label4 = nullptr;
    QDateEdit* DTime = nullptr;
    QFrame* fraButton = nullptr;
    QPushButton* btnCopExcel = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnDel = nullptr;
    SpreadGrid* fpView = nullptr;

    static constexpr int CompanyRow = 1;
    static constexpr int DateRow = 3;
    // The step label column and the state column of the process grid.
    static constexpr int LabelCol = 1;
    static constexpr int StateCol = 2;
    // The label and the state choices of step s (1-32); no choices for the free-text steps.
    static QString StepLabel(int step);
    static QStringList StepStates(int step);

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
    QList<QLineEdit*> boxes() const;
    void commitEditors();
    bool commandKey(int keyCode);
    void setTime(const QDate& date);

    bool m_settingTime = false;
};
