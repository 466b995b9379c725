#pragma once

#include "fieldwork/RecordEditorForm.h"

#include <QStringList>

class QGroupBox;
class QPushButton;
class SpreadGrid;

// "外勤代办事项维护界面": one client company's errand record in five grids.
class frmComDetail : public RecordEditorForm {
    Q_OBJECT
public:
    frmComDetail();
    static QString Caption();
    // Lets the query window open, reuse and question this editor.
    static void RegisterWithQueryWindow();

    // Registers the tab, applies the rights and shows the record named by the query window's
    // EditRecordKey ("" a new record).
    void Form_ShowData();
    // Blanks every value cell of the five grids.
    void ClearData() override;

    // The 115 values in screen order, each trimmed.
    QStringList GetGridValues() const override;
    // A record in table order (ComDetailRecord::GetRecordValues) onto the grids; what it lacks
    // shows empty.
    void ShowRecord(const QStringList& tableOrder) override;

    void btnCopExcel_Click();
    void Command1_Click();

    SpreadGrid* fpSpread4 = nullptr; // left header: consigner, company, address
    SpreadGrid* fpSpread5 = nullptr; // right header: telephone, contract date, main business
    SpreadGrid* fpSpread1 = nullptr; // errands
    QGroupBox* Frame1 = nullptr;
    SpreadGrid* fpSpread2 = nullptr; // hand-over to accounting
    QGroupBox* Frame2 = nullptr;
    SpreadGrid* fpSpread3 = nullptr; // hand-over to the field department
    QPushButton* Command1 = nullptr;

    // Row of the company name in fpSpread4, row of the contract date in fpSpread5.
    static constexpr int CompanyRow = 2;
    static constexpr int BargainDateRow = 2;

protected:
    Cell companyCell() const override { return {fpSpread4, 1, CompanyRow}; }
    Cell contractDateCell() const override { return {fpSpread5, 1, BargainDateRow}; }
    QList<SpreadGrid*> valueGrids() const override;
    SqlStatement selectSql(int key) const override;
    QStringList recordValues(const Recordset& rs) const override;
    void showData() override { Form_ShowData(); }
    WriteResult writeRecord(const QStringList& values) override;
    bool commandKey(int keyCode) override;

private:
    void buildControls();
    void buildGrids();
};
