#pragma once

#include "billing/FeeListLink.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StoredDateEdit;

// "客户维护": one customer's pay method, monthly fee and contract period, changed by a supervisor.
// The opener sets CusId and CusRow, runs Form_Load and, when it answers true, shows the dialog
// modally. A successful save closes it and refreshes the list.
class frmCusManage : public QDialog {
    Q_OBJECT
public:
    explicit frmCusManage(FeeListLink list, QWidget* parent = nullptr);

    QString CusId;  // the customer's CUS_Id
    int CusRow = 0; // the customer's row when the list opened the dialog; it finds him again by CusId

    // Loads the customer and centres the dialog; false when the customer cannot be read, the dialog
    // having said so and closed.
    bool Form_Load();
    // The checks of the inputs, in order; the first refusal says why and answers false.
    bool chkData();

    void cmdSave_Click();
    void cmdCancel_Click();

    QGroupBox* frmCus = nullptr;
    QLabel* lblMethod = nullptr;
    QComboBox* comMethod = nullptr;
    QLabel* lblMonthlyPay = nullptr;
    QLineEdit* txtMonthlyPay = nullptr;
    QLabel* lblStart = nullptr;
    StoredDateEdit* DTPickerStart = nullptr;
    QLabel* lblEnd = nullptr;
    StoredDateEdit* DTPickerEnd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool LoadCustomer();
    void SaveCustomer();

    FeeListLink m_list;
};
