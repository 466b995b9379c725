#pragma once

#include "billing/ContractRecord.h"
#include "frame/ChildForm.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// "合同管理": the filed contracts, searched by number and customer; a contract's stored copy is shown
// in the viewer (a picture) or the desktop's default program, deleted with its row, or filed
// through the upload dialog. The template of the standard contract opens in the browser.
class frmContractManage : public ChildForm {
    Q_OBJECT
public:
    frmContractManage();

    // The list always shows at least this many rows, and every contract found however many.
    static constexpr int MinRows = 23;
    // Grid columns.
    enum Column { NumberColumn = 1, CustomerColumn = 2, PathColumn = 3, DateColumn = 4 };

    // Lists the contracts the query selects, replacing every earlier row.
    void ContractDataFill(const ContractRecord::Query& query);
    // Lists every contract.
    void RefillAll();
    // Opens the standard contract template's address in the browser.
    void openFile();
    // The archive is refused to field staff (and when nobody is signed on): its navigation and its
    // delete check it, whatever enabled them.
    static bool MayUse();

    void cmdSearch_Click();
    void cmdCancelSel_Click();
    void cmdDel_Click();
    void cmdAdd_Click();
    void cmdDown_Click();
    void cmdClose_Click();
    void fpSpreadContr_DblClick(int col, int row);

    QLabel* lblTitle = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* framSearch = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtCode = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtCusmName = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdCancelSel = nullptr;
    SpreadGrid* fpSpreadContr = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void formLoad() override;
    void formUnload() override;
    void layoutControls() override;
    QFrame* separatorLine() const override { return Line1; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void deleteSelected();
    void openSelected(int row);
};
