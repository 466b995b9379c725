#pragma once

#include "billing/CustomerFeeList.h"
#include "billing/FeeListLink.h"
#include "frame/ChildForm.h"

class CheckedDatePicker;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// "收款管理": lists the customers with their fee terms, contract totals, receipts and balances,
// names the customers in arrears, and deletes customers. The customer commands need a supervisor.
class frmGatherManage : public ChildForm {
    Q_OBJECT
public:
    frmGatherManage();

    // Runs the search and fills the grid and the arrears list; no notice. Throws when the list
    // could not be read (the rows read so far stay).
    void getInfo();
    // The arrears notice, when the last fill found customers in arrears; then forgets them.
    void ShowCusList();
    // The names of the customers in arrears of the last fill, each followed by one blank.
    QString ArrearsList() const;
    // The list's active cell on the customer's row; none when he is not listed.
    void ShowCustomer(const QString& key);
    // The search conditions the controls show.
    CustomerFeeList::Search SearchConditions() const;

    void btnSearch_Click();
    void cmdDelete_Click();
    void cmdDetail_Click();
    void cmdCancel_Click();
    void fpSpread1_DblClick(int col, int row);
    void fpSpread1_MouseDown();

    QLabel* lblCutName = nullptr;
    QLineEdit* txtCutName = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* comType = nullptr;
    QLabel* lblDateStart = nullptr;
    CheckedDatePicker* dateStart = nullptr;
    QLabel* lblDateEnd = nullptr;
    CheckedDatePicker* dateEnd = nullptr;
    QPushButton* btnSearch = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    SpreadGrid* fpSpread1 = nullptr;
    QPushButton* cmdDetail = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void formLoad() override;
    void formActivate() override;
    void formUnload() override;
    void formMouseMove() override;
    void layoutControls() override;
    QFrame* separatorLine() const override { return Line1; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Offers the customer commands to a supervisor.
    void enableCustomerCommands();
    bool DeleteCustomer(qint64 key);
    // What the dialogs opened from the list call back when they saved.
    FeeListLink listLink();

    QStringList m_arrears; // the names, in list order
    bool m_firstActivation = false;
};
