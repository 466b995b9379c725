#pragma once

#include "fieldwork/RecordEditorForm.h"

#include <QDate>
#include <QStringList>

class StoredDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// "外勤代办流程维护界面": one client company's process-flow record, the 32 registration steps in a
// grid with the header and footer around it.
class frmComFlow : public RecordEditorForm {
    Q_OBJECT
public:
    frmComFlow();
    static QString Caption();
    static void RegisterWithQueryWindow();

    void FormShowData();
    // Empties the value cells of the three grids and the three text boxes; the date picker stays.
    void ClearData() override;

    // The 202 values in screen order, as shown (not trimmed).
    QStringList GetGridValues() const override;
    // A record in table order (ComFlowRecord::GetRecordValues) onto the screen, each value trimmed and
    // whole, longer than its box's typing limit or not; what it lacks shows empty. A time that cannot
    // be read as a date is shown and saved as stored until the user picks a date.
    void ShowRecord(const QStringList& tableOrder) override;

    void btnPrint_Click();
    void btnCopExcel_Click();

    // A stored time back to a date: that form or the older short-date forms (StoredDate).
    static QDate ParseTime(const QString& text);
    // The picker holds a stored time that is not a date; saving writes it back unchanged.
    bool TimeUnread() const;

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
    StoredDateEdit* DTime = nullptr;
    QPushButton* btnPrint = nullptr;

    static constexpr int CompanyRow = 1;
    static constexpr int DateRow = 3;
    // The step label column and the state column of the process grid.
    static constexpr int LabelCol = 1;
    static constexpr int StateCol = 2;
    // The label and the state choices of step s (1-32); no choices for the free-text steps.
    static QString StepLabel(int step);
    static QStringList StepStates(int step);

protected:
    Cell companyCell() const override { return {fpSpread1, 1, CompanyRow}; }
    Cell contractDateCell() const override { return {fpSpread2, 1, DateRow}; }
    QList<SpreadGrid*> valueGrids() const override;
    SqlStatement selectSql(int key) const override;
    QStringList recordValues(const Recordset& rs) const override;
    void showData() override { FormShowData(); }
    // The contract date and the picker show today.
    void showNewRecordDefaults() override;
    WriteResult writeRecord(const QStringList& values) override;

private:
    void buildControls();
    void buildGrids();
    QList<QLineEdit*> boxes() const;
    void DTime_Change();
};
